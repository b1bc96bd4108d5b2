/*
 * Implements the label style, plain and validation labels, and the host of a formatted-text label.
 * Layout measures the caption with TextSize, may resize the label, and places FTextRect and
 * FLineRect in TextArea; Paint then draws the glyph, effect copies, caption and separator from
 * those rectangles. Style, bounds, text, font and alignment changes all run Layout. The validation
 * label overrides TextArea, AutoSizeFor and PaintGlyph to reserve room for its glyph; the host
 * forwards bounds, enabled state and clicks to its label.
 */
#include "ZEL.UI.Labels.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>


namespace {

constexpr int32_t kGlyphGap = 5;  // between a validation glyph and the text, at 96 dpi

}  // namespace

// ---- TZELLabelStyle

void TZELLabelStyle::SetEffect(TZELLabelEffect AValue) {
  if (FEffect == AValue) return;
  FEffect = AValue;
  Changed();
}

void TZELLabelStyle::SetEffectSize(int32_t AValue) {
  // Negative sizes put the shadow up and left, positive down and right (see Paint).
  AValue = std::clamp(AValue, -10, 10);
  if (FEffectSize == AValue) return;
  FEffectSize = AValue;
  Changed();
}

void TZELLabelStyle::SetShowLine(bool AValue) {
  if (FShowLine == AValue) return;
  FShowLine = AValue;
  // Turning the line on turns wrapping off; SetWordWrap does the reverse, so both are never on.
  if (AValue) FWordWrap = false;
  Changed();
}

void TZELLabelStyle::SetWordWrap(bool AValue) {
  if (FWordWrap == AValue) return;
  FWordWrap = AValue;
  if (AValue) FShowLine = false;
  Changed();
}

void TZELLabelStyle::AssignValues(const TZELStyle& ASource) {
  // Copies only from another label style; any other source leaves these values as they are.
  if (const auto* s = dynamic_cast<const TZELLabelStyle*>(&ASource)) {
    FEffect = s->FEffect;
    FEffectSize = s->FEffectSize;
    FShowLine = s->FShowLine;
    FWordWrap = s->FWordWrap;
  }
}

// ---- TZELLabel

TZELLabel::TZELLabel(TZELComponent* AOwner) : TZELControl(AOwner) {
  SetBounds(0, 0, 75, 15);
  // Effect size and wrapping change the measured text, so every style change lays out again before
  // repainting.
  FStyle.OnChanged = [this](TZELStyle&) {
    Layout();
    Invalidate();
  };
}

TZELLabel::~TZELLabel() {
  FStyle.OnChanged = nullptr;
  DestroyHandle();
}

void TZELLabel::SetAlignment(TAlignment AValue) {
  if (FAlignment == AValue) return;
  FAlignment = AValue;
  Layout();
}

void TZELLabel::SetAlignmentVert(TVerticalAlignment AValue) {
  if (FAlignmentVert == AValue) return;
  FAlignmentVert = AValue;
  Layout();
}

void TZELLabel::SetTransparent(bool AValue) {
  if (FTransparent == AValue) return;
  FTransparent = AValue;
  Invalidate();
}

void TZELLabel::SetAutoSize(bool AValue) {
  if (FAutoSize == AValue) return;
  FAutoSize = AValue;
  Layout();
}

void TZELLabel::SetURL(const std::u16string& AValue) {
  if (FURL == AValue) return;
  FURL = AValue;
  // A link is underlined; clearing the URL removes the underline.
  const TFontStyles style = FURL.empty() ? (Font().Style() & ~fsUnderline) : (Font().Style() | fsUnderline);
  // ParentFont is saved before the style change and restored after it, so the underline does not
  // change that setting.
  const bool parentFont = ParentFont();
  Font().SetStyle(style);  // runs the layout
  SetParentFont(parentFont);
  Layout();
}

UINT TZELLabel::TextFlags() const {
  UINT flags = DT_NOPREFIX | DT_END_ELLIPSIS;
  flags |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  // Single-line text is centred vertically in its rectangle; wrapped text starts at the top.
  flags |= FStyle.WordWrap() ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  return flags;
}

TZELSize TZELLabel::TextSize() {
  TZELWindowDC screen;
  TZELSelectObject font(screen.Get(), Font().Handle());
  TZELSize size{};
  const std::u16string& text = Caption();
  if (FStyle.WordWrap()) {
    // At least 1 pixel wide, so a zero-width area still gives a measurable rectangle.
    RECT r{0, 0, std::max<int32_t>(RectWidth(TextArea()), 1), 0};
    ::DrawTextW(screen.Get(), WStr(text), static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    size = {r.right - r.left, r.bottom - r.top};
  } else {
    SIZE s{};
    ::GetTextExtentPoint32W(screen.Get(), text.empty() ? L" " : WStr(text), text.empty() ? 1 : static_cast<int>(text.size()), &s);
    size = {text.empty() ? 0 : s.cx, s.cy};
    if (Font().Style() & fsItalic) {
      TEXTMETRICW metrics{};
      ::GetTextMetricsW(screen.Get(), &metrics);
      // Half an average character is added so the slant of the last italic letter is not cut.
      size.Width += metrics.tmAveCharWidth / 2;
    }
  }
  if (FStyle.Effect() != sleNone) {
    // The effect margin counts on both sides: EffectSize -3 adds 6 to width and height.
    const int32_t margin = 2 * std::abs(FStyle.EffectSize());
    size.Width += margin;
    size.Height += margin;
  }
  return size;
}

TZELRect TZELLabel::TextArea() { return ClientRect(); }

TZELSize TZELLabel::AutoSizeFor(const TZELSize& AText) { return AText; }

void TZELLabel::Layout() {
  // SetBounds below runs BoundsChanged, which calls Layout again; this flag stops that nested run.
  if (FLayingOut) return;
  FLayingOut = true;
  TZELSize text = TextSize();
  // Only single-line labels without a separator size themselves.
  if (FAutoSize && !FStyle.WordWrap() && !FStyle.ShowLine()) {
    const TZELSize size = AutoSizeFor(text);
    if (size != TZELSize{Width(), Height()}) SetBounds(Left(), Top(), size.Width, size.Height);
  }
  const TZELRect area = TextArea();
  // Text wider than the area is limited to it; DT_END_ELLIPSIS then shortens it when drawn.
  text.Width = std::min(text.Width, RectWidth(area));
  const TZELRect r = RectBounds(AlignedStart(area.Left, area.Right, text.Width, FAlignment),
                                AlignedStart(area.Top, area.Bottom, text.Height, FAlignmentVert), text.Width,
                                text.Height);
  FTextRect = r;
  // The separator: a band 2 high through the middle of the text's (even) height, across.
  const int32_t height = RectHeight(r) + (RectHeight(r) % 2);
  const int32_t top = r.Top + (height - 2) / 2;
  const TZELRect client = ClientRect();
  FLineRect = {client.Left, top, client.Right, top + 2};
  FLayingOut = false;
  Invalidate();
}

TZELColor TZELLabel::CurrentTextColor() {
  if (!FURL.empty() && FHovered) return FStyle.ColorHyperText();
  // An explicit font colour wins only when it is neither black nor the system window text colour;
  // otherwise the style's text colour, or its disabled colour when the label is not enabled in its
  // tree.
  if (Font().Color() != clBlack && Font().Color() != static_cast<TZELColor>(::GetSysColor(COLOR_WINDOWTEXT)))
    return Font().Color();
  return IsEnabledInTree() ? FStyle.ColorText() : FStyle.ColorTextDisabled();
}

void TZELLabel::PaintBackground(HDC ADC) {
  // An opaque label fills itself with the default skin's content colour instead.
  if (FTransparent) {
    TZELControl::PaintBackground(ADC);
    return;
  }
  TZELBrushHandle brush(::CreateSolidBrush(ColorToRGB(ZELDefaultStyleSource().StyleContent().ColorContent1())));
  const RECT r = ToRECT(ClientRect());
  ::FillRect(ADC, &r, brush.Get());
}

void TZELLabel::DrawCaption(HDC ADC, const TZELRect& ARect, TZELColor AColor) {
  const std::u16string& text = Caption();
  // Nothing is drawn for an empty caption or the colour clNone.
  if (text.empty() || AColor == clNone) return;
  RECT r = ToRECT(ARect);
  ::SetTextColor(ADC, ColorToRGB(AColor));
  ::DrawTextW(ADC, WStr(text), static_cast<int>(text.size()), &r, TextFlags());
}

void TZELLabel::Paint(HDC ADC) {
  PaintGlyph(ADC);
  TZELSelectObject font(ADC, Font().Handle());
  ::SetBkMode(ADC, TRANSPARENT);
  TZELRect r = FTextRect;
  const int32_t size = FStyle.EffectSize();
  const int32_t n = std::abs(size);
  if (FStyle.Effect() != sleNone && size != 0) {
    const TZELColor shadow = FStyle.ColorShadow();
    if (FStyle.Effect() == sleContour) {
      // The text shrinks by n and n rings of four diagonal copies surround it inside the margin: n
      // = 2 gives 8 copies at offsets of plus or minus 1 and 2.
      r = RectInflate(r, -n, -n);
      for (int32_t i = 1; i <= n; ++i)
        for (auto [dx, dy] : {std::pair{i, i}, std::pair{i, -i}, std::pair{-i, i}, std::pair{-i, -i}})
          DrawCaption(ADC, RectOffset(r, dx, dy), shadow);
    } else {
      // The text gives up the margin on the side away from the shadow: size 3 trims right and
      // bottom by 3 and draws the copy 3 down and right; size -3 trims left and top and draws it 3
      // up and left.
      if (size >= 0) {
        r.Right -= size;
        r.Bottom -= size;
      } else {
        r.Left += n;
        r.Top += n;
      }
      DrawCaption(ADC, RectOffset(r, size, size), shadow);
    }
  }
  // The caption goes last, over its effect copies.
  DrawCaption(ADC, r, CurrentTextColor());
  if (FStyle.ShowLine()) {
    // An etched line through the middle of the text, interrupted around it.
    const TZELRect gap = RectInflate(FTextRect, 4, 0);
    TZELBrushHandle line1(::CreateSolidBrush(ColorToRGB(FStyle.ColorLine1())));
    TZELBrushHandle line2(::CreateSolidBrush(ColorToRGB(FStyle.ColorLine2())));
    for (auto [from, to] : {std::pair{FLineRect.Left, gap.Left}, std::pair{gap.Right, FLineRect.Right}}) {
      // A segment is skipped when the text reaches that edge of the label.
      if (to <= from) continue;
      // Two rows of one pixel each: the first colour on top, the second below it.
      RECT a{from, FLineRect.Top, to, FLineRect.Top + 1}, b{from, FLineRect.Top + 1, to, FLineRect.Top + 2};
      ::FillRect(ADC, &a, line1.Get());
      ::FillRect(ADC, &b, line2.Get());
    }
  }
}

// A plain label is hit anywhere; a link label only over its text.
bool TZELLabel::HitTest(const TZELPoint& APoint) { return FURL.empty() || RectContains(FTextRect, APoint); }

HCURSOR TZELLabel::Cursor(const TZELPoint& APoint) {
  return ::LoadCursorW(nullptr, !FURL.empty() && RectContains(FTextRect, APoint) ? IDC_HAND : IDC_ARROW);
}

void TZELLabel::MouseEnter() {
  FHovered = true;
  if (!FURL.empty()) Invalidate();
}

void TZELLabel::MouseLeave() {
  FHovered = false;
  if (!FURL.empty()) Invalidate();
}

void TZELLabel::MouseUp(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  if (AButton != mbLeft || !IsEnabledInTree()) return;
  // Only a left release on an enabled label counts; a link label clicks only when released over
  // its text.
  if (FURL.empty() || RectContains(FTextRect, APoint)) Click();
}

void TZELLabel::Click() {
  TZELControl::Click();
  if (FURL.empty()) return;
  // OnOpenURL, when set, replaces the shell's open.
  if (OnOpenURL)
    OnOpenURL(FURL);
  else
    ::ShellExecuteW(nullptr, L"open", WStr(FURL), nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- TZELValidationLabel

TZELValidationLabel::TZELValidationLabel(TZELComponent* AOwner) : TZELLabel(AOwner) { SetAutoSize(true); }

void TZELValidationLabel::SetIcon(TZELValidationLabelIcon AValue) {
  if (FIcon == AValue) return;
  FIcon = AValue;
  Invalidate();
}

TZELSize TZELValidationLabel::GlyphSize() { return Style().ValidationGlyphs().FrameSize(); }

TZELRect TZELValidationLabel::TextArea() {
  TZELRect r = ClientRect();
  // The text starts after the glyph and the gap scaled for the screen's dpi; min keeps Left from
  // passing Right on a narrow label.
  r.Left = std::min(r.Right, r.Left + GlyphSize().Width + ZELScaleValue(kGlyphGap));
  return r;
}

TZELSize TZELValidationLabel::AutoSizeFor(const TZELSize& AText) {
  const TZELSize glyph = GlyphSize();
  // A 16 by 16 glyph, a 5-pixel gap at 96 dpi and a 50 by 13 text give 71 by 16.
  return {glyph.Width + ZELScaleValue(kGlyphGap) + AText.Width, std::max(AText.Height, glyph.Height)};
}

void TZELValidationLabel::PaintGlyph(HDC ADC) {
  const TZELSize glyph = GlyphSize();
  const TZELRect client = ClientRect();
  // The glyph is centred vertically at the client area's left edge.
  const int32_t top = client.Top + (RectHeight(client) - glyph.Height) / 2;
  Style().ValidationGlyphs().Draw(ADC, RectBounds(client.Left, top, glyph.Width, glyph.Height), FIcon);
}

// ---- TZELBBLabelControl

TZELBBLabelControl::TZELBBLabelControl(TZELComponent* AOwner) : TZELControl(AOwner) {
  // The hosted label always covers the client area; SetText and BoundsChanged keep it so.
  FLabel.SetBoundsRect(ClientRect());
}

void TZELBBLabelControl::SetText(const std::u16string& AValue) {
  FLabel.SetText(AValue);
  FLabel.SetBoundsRect(ClientRect());
  Invalidate();
}

void TZELBBLabelControl::BoundsChanged() {
  FLabel.SetBoundsRect(ClientRect());
  Invalidate();
}

void TZELBBLabelControl::EnabledChanged() {
  FLabel.SetEnabled(IsEnabledInTree());
  Invalidate();
}

void TZELBBLabelControl::MouseUp(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  if (AButton != mbLeft) return;
  // The control's own Click runs only when FLabel.Click returns false for that point.
  if (!FLabel.Click(APoint)) Click();
}
