/*
 * Runs the window-less parts of buttons and check boxes. Each part keeps bit flags, and
 * CalculateState reduces them to one visual state. RefreshState compares that state with FState,
 * can start a fade when the part leaves hover, and repaints through the owner. Mouse and key
 * handlers set or clear flags and call DoClick, which runs OnClick. Draw paints the texture or the
 * running fade, then a dotted focus frame, then content placed by TextRect, ImageRect and
 * ArrowRect. Calculate must run first, because it sets FBounds. The check box also measures its
 * caption there, so its focus rectangle and auto height follow the text.
 */
#include "ZEL.UI.Buttons.SubControls.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ZEL.UI.Animation.h"
#include "ZEL.UI.Application.h"
#include "ZEL.UI.ImageList.h"

namespace {

// The accelerator of a caption: the character after a single "&" ("&&" is an ampersand).
char16_t AcceleratorOf(const std::u16string& ACaption) {
  // The loop stops one short of the end, so a trailing "&" gives nothing. Example: "Save && E&xit"
  // skips the doubled pair and returns 'x'.
  for (size_t i = 0; i + 1 < ACaption.size(); ++i) {
    if (ACaption[i] != u'&') continue;
    if (ACaption[i + 1] != u'&') return ACaption[i + 1];
    ++i;
  }
  return 0;
}

// CharUpperW, given a pointer value whose high word is zero, upper-cases the single character held
// in the low word and returns it the same way.
char16_t UpperChar(char16_t C) {
  return static_cast<char16_t>(reinterpret_cast<uintptr_t>(::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(C)))));
}

}  // namespace

// ---- TZELCustomButtonSubControl

TZELCustomButtonSubControl::TZELCustomButtonSubControl(IZELButtonOwner& AOwner) : FOwner(AOwner) {}

// The fade is keyed by this address, and its repaint callback calls back into this object, so the
// fade must end before the object is gone.
TZELCustomButtonSubControl::~TZELCustomButtonSubControl() { ZELEndFade(this); }

void TZELCustomButtonSubControl::SetAlignment(TAlignment AValue) {
  if (FAlignment == AValue) return;
  FAlignment = AValue;
  Invalidate();
}

void TZELCustomButtonSubControl::SetCaption(const std::u16string& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  // A new caption can change the measured text size, so the owner recalculates its layout before
  // the repaint.
  RefreshOwner();
  Invalidate();
}

void TZELCustomButtonSubControl::SetFlag(TZELButtonStateFlag AFlag, bool AValue) {
  if (((FFlags & AFlag) != 0) == AValue) return;
  // Setting a flag that already has the requested value returns early, so RefreshState runs only
  // on real changes.
  FFlags = AValue ? (FFlags | AFlag) : (FFlags & ~AFlag);
  // Losing the focus ends a press.
  if (AFlag == bsfFocused && !AValue) FFlags &= ~bsfPressed;
  RefreshState();
}

// Priority runs disabled, pressed, hover, focus. Example: a part that is pressed and hovered gives
// msbsPressed; focused alone gives msbsActive.
TZELButtonState TZELCustomButtonSubControl::CalculateState() {
  if (!(FFlags & bsfEnabled)) return msbsDisabled;
  if (FFlags & bsfPressed) return msbsPressed;
  if (FFlags & bsfActive) return msbsHover;
  if (FFlags & bsfFocused) return msbsActive;
  return msbsNormal;
}

void TZELCustomButtonSubControl::RefreshState() {
  const TZELButtonState state = CalculateState();
  if (state == FState) return;
  // Any fade still running ends first, so each change starts from a plain picture.
  ZELEndFade(this);
  const TZELRect rect = ButtonRect();
  // The part fades only when it leaves hover for normal or active, while enabled and not pressed,
  // and only if it has an area to draw.
  if (CanAnimate() && FState == msbsHover && (state == msbsNormal || state == msbsActive) && !RectIsEmpty(rect)) {
    // The old state is kept before FState changes, so the first picture shows the hover look.
    const TZELButtonState old = FState;
    ZELStartFade(
        this, RectSize(rect), [&](HDC ADC, const TZELRect& R) { DrawTexture(ADC, R, old); },
        [&](HDC ADC, const TZELRect& R) { DrawTexture(ADC, R, state); }, [this] { Invalidate(); });
  }
  // FState is updated only after the fade has captured the old look.
  FState = state;
  DoStateChanged();
  Invalidate();
}

bool TZELCustomButtonSubControl::IsAnimating() const { return ZELIsFading(this); }

bool TZELCustomButtonSubControl::IsDialogChar(char16_t ACharacter) {
  const char16_t accelerator = AcceleratorOf(FCaption);
  // A zero accelerator or character never matches; the compare ignores case. Example: "&Ok" with
  // 'o' compares 'O' with 'O' and matches.
  return accelerator && ACharacter && UpperChar(accelerator) == UpperChar(ACharacter);
}

// The focus rectangle is the bounds minus the content offsets of the style's texture.
TZELRect TZELCustomButtonSubControl::FocusRect() {
  const TZELRect o = Style().Texture().ContentOffsets();
  return {FBounds.Left + o.Left, FBounds.Top + o.Top, FBounds.Right - o.Right, FBounds.Bottom - o.Bottom};
}

TZELColor TZELCustomButtonSubControl::TextColor() {
  TZELStyleButton& s = Style();
  // msbsNormal and msbsActive both use the plain text colour.
  switch (FState) {
    case msbsHover: return s.TextColorHover();
    case msbsPressed: return s.TextColorPressed();
    case msbsDisabled: return s.TextColorDisabled();
    default: return s.TextColor();
  }
}

void TZELCustomButtonSubControl::Calculate(const TZELRect& ARect, bool AEnabled) {
  FBounds = ARect;
  // The pressed and active flags are cleared directly, which skips SetFlag's refresh. The
  // RefreshState below then picks up those changes even when the enabled flag itself stays the
  // same.
  if (!AEnabled) FFlags &= ~(bsfPressed | bsfActive);
  SetFlag(bsfEnabled, AEnabled);
  RefreshState();
}

// This returns true for any matching accelerator. Focus moves only to an owner that is a tab stop
// and can take focus, and the click follows only once this part holds focus.
bool TZELCustomButtonSubControl::DialogChar(char16_t ACharacter) {
  if (!IsEnabled() || !IsDialogChar(ACharacter)) return false;
  TZELControl* control = FOwner.ButtonOwnerControl();
  if (control && control->TabStop() && control->CanFocus()) {
    control->SetFocus();
    SetFocused(control->Focused());
  }
  if (IsFocused()) DoClick();
  return true;
}

void TZELCustomButtonSubControl::KeyDown(uint16_t AKey, TShiftState) {
  // Space only arms the press; the click comes on release in KeyUp.
  if (AKey == VK_SPACE) SetFlag(bsfPressed, true);
}

void TZELCustomButtonSubControl::KeyUp(uint16_t AKey, TShiftState) {
  // Escape drops the press, so the Space release that follows no longer clicks.
  if (AKey == VK_ESCAPE) SetFlag(bsfPressed, false);
  if (AKey == VK_SPACE && IsPressed()) {
    // The click runs while the part still looks pressed; the press is cleared afterwards.
    DoClick();
    SetFlag(bsfPressed, false);
  }
}

void TZELCustomButtonSubControl::DoClick() {
  if (OnClick) OnClick(*this);
}

void TZELCustomButtonSubControl::MouseDown(TMouseButton AButton, const TZELPoint& APoint) {
  // Any button down outside the bounds, or any other than the left one, clears the press instead
  // of setting it.
  SetFlag(bsfPressed, IsEnabled() && RectContains(FBounds, APoint) && AButton == mbLeft);
}

void TZELCustomButtonSubControl::MouseMove(const TZELPoint& APoint) {
  // A point outside the bounds clears hover. This is how the owner's MouseLeave ends hover.
  SetFlag(bsfActive, IsEnabled() && RectContains(FBounds, APoint));
}

void TZELCustomButtonSubControl::MouseUp(TMouseButton AButton, const TZELPoint& APoint) {
  // A click needs the press to have started here and the left button to be released inside the
  // bounds. The press is always cleared afterwards.
  if (AButton == mbLeft && IsPressed() && RectContains(FBounds, APoint)) DoClick();
  SetFlag(bsfPressed, false);
}

void TZELCustomButtonSubControl::Invalidate() { FOwner.ButtonOwnerInvalidate(FBounds); }

void TZELCustomButtonSubControl::Draw(HDC ADC) {
  TZELSelectObject font(ADC, Font().Handle());
  const TZELRect button = ButtonRect();
  // A running fade paints the background in place of the texture.
  if (!ZELPaintFade(this, ADC, button)) DrawTexture(ADC, button, FState);
  if (IsFocused()) {
    const TZELRect f = FocusRect();
    if (!RectIsEmpty(f)) {
      // A 1-pixel dotted frame, its dots aligned to the window's origin.
      const COLORREF color = ColorToRGB(TextColor());
      // A pixel is set only where x plus y is even. Example: with f.Top = 4, the top edge gets
      // dots at even x.
      for (int32_t x = f.Left; x < f.Right; ++x) {
        if ((x + f.Top) % 2 == 0) ::SetPixel(ADC, x, f.Top, color);
        if ((x + f.Bottom - 1) % 2 == 0) ::SetPixel(ADC, x, f.Bottom - 1, color);
      }
      for (int32_t y = f.Top; y < f.Bottom; ++y) {
        if ((f.Left + y) % 2 == 0) ::SetPixel(ADC, f.Left, y, color);
        if ((f.Right - 1 + y) % 2 == 0) ::SetPixel(ADC, f.Right - 1, y, color);
      }
    }
  }
  DrawContent(ADC);
}

void TZELCustomButtonSubControl::DrawCaption(HDC ADC, const TZELRect& ARect, bool AWordWrap) {
  if (FCaption.empty() || RectIsEmpty(ARect)) return;
  // DT_NOCLIP lets DrawText skip its own clipping; the clip rectangle set below, inside a saved
  // DC, keeps the text in ARect, and the old clip returns when save is destroyed.
  UINT flags = DT_END_ELLIPSIS | DT_NOCLIP;
  flags |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  // A single line is centred vertically. Wrapped text starts at the top and breaks between words.
  flags |= AWordWrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  RECT r = ToRECT(ARect);
  ::SetBkMode(ADC, TRANSPARENT);
  ::SetTextColor(ADC, ColorToRGB(TextColor()));
  TZELSaveDC save(ADC);
  ::IntersectClipRect(ADC, r.left, r.top, r.right, r.bottom);
  ::DrawTextW(ADC, WStr(FCaption), static_cast<int>(FCaption.size()), &r, flags);
}

// By default the content is only the caption, laid out in TextRect.
void TZELCustomButtonSubControl::DrawContent(HDC ADC) { DrawCaption(ADC, TextRect(), IsWordWrap()); }

// ---- TZELButtonSubControl

void TZELButtonSubControl::SetDefault(bool AValue) {
  if (FDefault == AValue) return;
  FDefault = AValue;
  RefreshState();
}

void TZELButtonSubControl::SetDown(bool AValue) {
  if (FDown == AValue) return;
  FDown = AValue;
  RefreshState();
}

void TZELButtonSubControl::SetImageIndex(int32_t AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Invalidate();
}

void TZELButtonSubControl::SetHasArrow(bool AValue) {
  if (FHasArrow == AValue) return;
  FHasArrow = AValue;
  Invalidate();
}

void TZELButtonSubControl::SetPart(TZELButtonPart AValue) {
  if (FPart == AValue) return;
  FPart = AValue;
  Invalidate();
}

// A drop-right strip never shows a picture, even when an index is set.
bool TZELButtonSubControl::HasImage() {
  return Owner().ButtonOwnerImages() != nullptr && FImageIndex >= 0 && FPart != msbpDropRight;
}

// Down forces the pressed look unless the part is disabled. Default turns only a normal look into
// active. Example: a default button under the pointer stays msbsHover.
TZELButtonState TZELButtonSubControl::CalculateState() {
  TZELButtonState state = TZELCustomButtonSubControl::CalculateState();
  if (FDown && state != msbsDisabled) state = msbsPressed;
  if (FDefault && state == msbsNormal) state = msbsActive;
  return state;
}

bool TZELButtonSubControl::IsDialogChar(char16_t ACharacter) {
  // Enter (character 13) counts as the dialog character of the default button or of the focused
  // one.
  if (ACharacter == 13 && (FDefault || IsFocused())) return true;
  return TZELCustomButtonSubControl::IsDialogChar(ACharacter);
}

TZELRect TZELButtonSubControl::ArrowRect() {
  // Without an arrow the rectangle is empty, so TextRect and ImageRect take nothing away for it.
  if (!FHasArrow) return {};
  if (FPart == msbpDropRight) return FBounds;
  // The arrow column is 7 wide and ends 7 in from the right edge. Example, with unscaled values
  // and Right = 100: the column runs from 86 to 93.
  const int32_t right = FBounds.Right - ZELScaleValue(2 + 5);
  return {right - ZELScaleValue(7), FBounds.Top, right, FBounds.Bottom};
}

TZELRect TZELButtonSubControl::ImageRect() {
  TZELImageList* images = Owner().ButtonOwnerImages();
  if (!images || !HasImage()) return {};
  // Inside the bounds less 2 on every side: centred vertically; after a margin of 5 with a
  // caption, else centred (left of the arrow when there is one).
  TZELRect area = RectInflate(FBounds, -ZELScaleValue(2), -ZELScaleValue(2));
  const int32_t w = images->Width(), h = images->Height();
  // The picture is centred vertically. Example: an area 21 high and a 16-high picture give a top
  // of area.Top + 2.
  const int32_t top = area.Top + (RectHeight(area) - h) / 2;
  if (!FCaption.empty()) return RectBounds(area.Left + ZELScaleValue(5), top, w, h);
  if (FHasArrow) area.Right = ArrowRect().Left - ZELScaleValue(2);
  return RectBounds(area.Left + (RectWidth(area) - w) / 2, top, w, h);
}

TZELRect TZELButtonSubControl::TextRect() {
  TZELRect r = TZELCustomButtonSubControl::FocusRect();
  // The text starts 2 to the right of the picture and ends 2 before the arrow.
  if (HasImage()) r.Left = ImageRect().Right + ZELScaleValue(2);
  if (FHasArrow) r.Right = std::min(r.Right, ArrowRect().Left - ZELScaleValue(2));
  // The drop-right strip shows no caption, so its text rectangle is empty.
  return FPart == msbpDropRight ? TZELRect{} : r;
}

void TZELButtonSubControl::DrawTexture(HDC ADC, const TZELRect& ARect, TZELButtonState AState) {
  Style().DrawTexture(ADC, ARect, FPart, AState);
}

void TZELButtonSubControl::DrawContent(HDC ADC) {
  TZELCustomButtonSubControl::DrawContent(ADC);
  if (HasImage()) {
    const TZELRect r = ImageRect();
    Owner().ButtonOwnerImages()->Draw(ADC, r.Left, r.Top, FImageIndex, IsEnabled());
  }
  if (!FHasArrow) return;
  // A filled downward triangle, 7 wide and 3 high, centred in the arrow rectangle.
  const TZELRect a = ArrowRect();
  const int32_t w = ZELScaleValue(7), h = ZELScaleValue(3);
  const int32_t x = a.Left + (RectWidth(a) - w) / 2, y = a.Top + (RectHeight(a) - h) / 2;
  TZELBrushHandle brush(::CreateSolidBrush(ColorToRGB(TextColor())));
  for (int32_t row = 0; row < h; ++row) {
    // Each row is inset row × w / (2h) on both sides. Unscaled, w = 7 and h = 3 give insets 0, 1,
    // 2 and rows 7, 5 and 3 wide.
    const int32_t inset = row * w / (2 * h);
    RECT line{x + inset, y + row, x + w - inset, y + row + 1};
    ::FillRect(ADC, &line, brush.Get());
  }
}

// ---- TZELCheckBoxSubControl

TZELCheckBoxSubControl::TZELCheckBoxSubControl(IZELButtonOwner& AOwner) : TZELCustomButtonSubControl(AOwner) {
  // Check and radio box captions start out left-aligned, unlike buttons.
  FAlignment = taLeftJustify;
}

void TZELCheckBoxSubControl::SetCheckState(TCheckBoxState AValue) {
  if (FCheckState == AValue) return;
  FCheckState = AValue;
  Invalidate();
}

void TZELCheckBoxSubControl::SetShowCheckMark(bool AValue) {
  if (FShowCheckMark == AValue) return;
  FShowCheckMark = AValue;
  // Showing or hiding the glyph moves the text, so the owner lays out again.
  RefreshOwner();
}

void TZELCheckBoxSubControl::SetWordWrap(bool AValue) {
  if (FWordWrap == AValue) return;
  FWordWrap = AValue;
  RefreshOwner();
}

TZELRect TZELCheckBoxSubControl::ButtonRect() {
  if (!FShowCheckMark) return {};
  const TZELSize frame = TextureSize();
  // With word wrap the glyph sits 1 below the top, level with the first line. Otherwise it is
  // centred in the height.
  const int32_t top = FWordWrap ? FBounds.Top + 1 : FBounds.Top + (RectHeight(FBounds) - frame.Height) / 2;
  return RectBounds(FBounds.Left, top, frame.Width, frame.Height);
}

TZELRect TZELCheckBoxSubControl::TextRect() {
  TZELRect r = FBounds;
  // The caption starts 5 to the right of the glyph, or at the left edge when there is no glyph.
  if (FShowCheckMark) r.Left = ButtonRect().Right + ZELScaleValue(5);
  r.Bottom -= 1;
  return r;
}

void TZELCheckBoxSubControl::Calculate(const TZELRect& ARect, bool AEnabled) {
  // The base call sets FBounds and the flags first, which TextRect below depends on.
  TZELCustomButtonSubControl::Calculate(ARect, AEnabled);
  TZELWindowDC screen;
  TZELSelectObject font(screen.Get(), Font().Handle());
  const TZELRect text = TextRect();
  // The measuring width is the text rectangle's width, clamped at 0. DT_CALCRECT only measures and
  // fills r; nothing is drawn.
  RECT r{0, 0, std::max<int32_t>(RectWidth(text), 0), 0};
  UINT flags = DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  if (!FCaption.empty()) ::DrawTextW(screen.Get(), WStr(FCaption), static_cast<int>(FCaption.size()), &r, flags);
  SIZE line{};
  ::GetTextExtentPoint32W(screen.Get(), L"Qq", 2, &line);
  // The width is capped at the available width. The height is at least one line of "Qq", so an
  // empty caption still counts as one line.
  FTextSize = {std::min<int32_t>(r.right - r.left, std::max<int32_t>(RectWidth(text), 0)),
               std::max<int32_t>(r.bottom - r.top, line.cy)};
}

int32_t TZELCheckBoxSubControl::GetAutoHeight() {
  // The auto height is the taller of text and glyph, plus 2.
  return std::max(FTextSize.Height, TextureSize().Height) + ZELScaleValue(2);
}

TZELRect TZELCheckBoxSubControl::FocusRect() {
  const TZELRect text = TextRect();
  // Without visible text, focus is shown around the glyph, or around the whole bounds when the
  // glyph is hidden.
  if (RectIsEmpty(text) || FCaption.empty()) {
    const TZELRect glyph = ButtonRect();
    return RectIsEmpty(glyph) ? FBounds : glyph;
  }
  const int32_t left = AlignedStart(text.Left, text.Right, FTextSize.Width, FAlignment);
  int32_t top = text.Top;
  if (!FWordWrap) {
    const int32_t diff = RectHeight(text) - FTextSize.Height;
    // An odd difference puts the extra pixel above the text. Example: a difference of 5 gives an
    // offset of 3.
    top = text.Top + diff / 2 + (diff % 2 != 0 ? 1 : 0);
  }
  // The text box grows by 2 on each side and is then cut to the bounds.
  const TZELRect f = RectInflate(RectBounds(left, top, FTextSize.Width, FTextSize.Height), 2, 2);
  return RectIntersect(f, FBounds);
}

bool TZELCheckBoxSubControl::HitTest(const TZELPoint& APoint) {
  // Only the glyph and the text area respond, not the empty rest of the bounds.
  return RectContains(ButtonRect(), APoint) || RectContains(FocusRect(), APoint);
}

void TZELCheckBoxSubControl::DrawTexture(HDC ADC, const TZELRect& ARect, TZELButtonState AState) {
  // A hidden glyph has an empty rectangle, and then nothing is drawn.
  if (!RectIsEmpty(ARect)) Style().DrawTexture(ADC, ARect, FCheckState, AState);
}
