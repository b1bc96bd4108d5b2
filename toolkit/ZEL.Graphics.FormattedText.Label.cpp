/*
 * Joins the label's font, text layout and bounds: font changes reach the layout through OnChange,
 * new bounds lay the text out again, and pointer and clicks go through LinkAt.
 */
#include "ZEL.Graphics.FormattedText.Label.h"

#include <shellapi.h>

TZELColor TZELBBLabel::TLabelText::GetDefaultColor(const TZELFormatedTextRun& ARun) const {
  if (!FLabel.FEnabled) return FLabel.FStyle.ColorTextDisabled();
  return ARun.Link().empty() ? FLabel.FStyle.ColorText() : FLabel.FStyle.ColorHyperText();
}

TZELBBLabel::TZELBBLabel() {
  // The lambda holds this, which stays valid because the label cannot be copied.
  FFont.OnChange = [this](TZELFont&) { FText.FontChanged(); };
}

void TZELBBLabel::SetBoundsRect(const TZELRect& AValue) {
  FBounds = AValue;
  FText.Calculate(RectWidth(AValue));
}

void TZELBBLabel::Paint(HDC ADC) { FText.DrawTo(ADC, FBounds, TZELPoint{FBounds.Left, FBounds.Top}); }

const TZELFormatedTextRun* TZELBBLabel::LinkAt(const TZELPoint& APoint) const {
  if (!RectContains(FBounds, APoint)) return nullptr;
  const TZELFormatedTextViewInfoItem* item = nullptr;
  // Hit-testing uses coordinates relative to the bounds' top left.
  if (!FText.ViewInfo().HitTest({APoint.X - FBounds.Left, APoint.Y - FBounds.Top}, item)) return nullptr;
  return item->Object().Link().empty() ? nullptr : &item->Object();
}

HCURSOR TZELBBLabel::CursorAt(const TZELPoint& APoint) const {
  return ::LoadCursorW(nullptr, LinkAt(APoint) ? IDC_HAND : IDC_ARROW);
}

bool TZELBBLabel::Click(const TZELPoint& APoint) {
  const TZELFormatedTextRun* run = LinkAt(APoint);
  if (!run) return false;
  // The handler gets copies; a click on a link returns true whether the handler or the shell took
  // it.
  const std::u16string text = run->Text(), link = run->Link();
  bool handled = false;
  if (OnLinkExecute) OnLinkExecute(*this, text, link, handled);
  if (!handled) ::ShellExecuteW(nullptr, L"open", WStr(link), nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}
