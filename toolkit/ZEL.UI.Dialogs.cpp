/*
 * Builds the toolkit's message dialog: a shared system icon, a word-wrapped text whose measured
 * height sets the form's height, and a row of buttons aligned to the right, each carrying its
 * kind's modal result. OK and Cancel take their captions from the process-wide strings; the other
 * buttons have fixed captions. Whether a Cancel button is present decides whether Escape and the
 * close box work. ZELMessageDlg builds a dialog and returns ShowModal's result.
 */
#include "ZEL.UI.Dialogs.h"

#include <algorithm>

namespace {

constexpr int32_t kMargin = 16;
constexpr int32_t kIconSize = 32;
constexpr int32_t kButtonWidth = 90;
constexpr int32_t kButtonHeight = 25;
constexpr int32_t kButtonGap = 8;
constexpr int32_t kTextWidth = 360;

LPCWSTR IconOf(TZELMsgDlgType AType) {
  switch (AType) {
    case mtError: return IDI_HAND;
    case mtInformation: return IDI_ASTERISK;
    case mtConfirmation: return IDI_QUESTION;
    // mtWarning falls to the default and gets the exclamation icon.
    default: return IDI_EXCLAMATION;
  }
}

std::u16string CaptionOf(TZELMsgDlgButton AButton) {
  switch (AButton) {
    case mbOK: return ZELDialogStrings().Ok;
    case mbCancel: return ZELDialogStrings().Cancel;
    case mbAbort: return u"&Abort";
    case mbRetry: return u"&Retry";
    // The default case covers mbIgnore.
    default: return u"&Ignore";
  }
}

}  // namespace

TZELDialogStrings& ZELDialogStrings() {
  // One instance for the whole process, so a change is seen by every dialog made after it.
  static TZELDialogStrings strings;
  return strings;
}

int32_t ZELMsgDlgButtonResult(TZELMsgDlgButton AButton) {
  switch (AButton) {
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    default: return mrIgnore;
  }
}

TZELMessageDialog::TZELMessageDialog(const std::u16string& AText, TZELMsgDlgType AType,
                                     const std::vector<TZELMsgDlgButton>& AButtons, TZELMsgDlgButton ADefault,
                                     HWND AOwnerHandle)
    : FIcon(::LoadIconW(nullptr, IconOf(AType))), FIconView(this, FIcon), FText(this) {
  SetOwnerHandle(AOwnerHandle);
  SetBorderStyle(bsDialog);
  const int32_t margin = ZELScaleValue(kMargin), icon = ZELScaleValue(kIconSize);
  FIconView.SetParent(this);
  FIconView.SetBounds(margin, margin, icon, icon);
  FText.SetParent(this);
  FText.Style().SetWordWrap(true);
  FText.SetAlignmentVert(taAlignTop);
  FText.SetBounds(2 * margin + icon, margin, ZELScaleValue(kTextWidth), icon);
  FText.SetCaption(AText);
  // The text's height decides the dialog's; a short text keeps the icon's height.
  const int32_t textHeight = std::max(FText.TextSize().Height, icon);
  FText.SetHeight(textHeight);
  const int32_t buttonTop = margin + textHeight + margin;
  const int32_t width = 3 * margin + icon + ZELScaleValue(kTextWidth);
  const int32_t buttonWidth = ZELScaleValue(kButtonWidth), gap = ZELScaleValue(kButtonGap);
  // The last button ends at the right margin. At 100% scale, width = 440, and two buttons start at
  // 440 - 16 - 196 + 8 = 236 and 334, ending at 424.
  int32_t left = width - margin - static_cast<int32_t>(AButtons.size()) * (buttonWidth + gap) + gap;
  for (TZELMsgDlgButton kind : AButtons) {
    auto button = std::make_unique<TZELButton>(this);
    button->SetParent(this);
    button->SetBounds(left, buttonTop, buttonWidth, ZELScaleValue(kButtonHeight));
    button->SetCaption(CaptionOf(kind));
    button->SetModalResult(ZELMsgDlgButtonResult(kind));
    button->SetDefault(kind == ADefault);
    // The default button also takes the focus.
    if (kind == ADefault) SetActiveControl(button.get());
    left += buttonWidth + gap;
    FButtons.emplace_back(kind, std::move(button));
  }
  // The client height is the text block, one margin, a button row and a bottom margin.
  SetClientSize(width, buttonTop + ZELScaleValue(kButtonHeight) + margin);
  // Centred on the screen's work area.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetBounds(work.left + (work.right - work.left - Width()) / 2, work.top + (work.bottom - work.top - Height()) / 2,
            Width(), Height());
}

TZELMessageDialog::~TZELMessageDialog() {
  // The buttons are freed before the form's handle is destroyed.
  FButtons.clear();
  DestroyHandle();
}

TZELButton& TZELMessageDialog::Button(TZELMsgDlgButton AKind) {
  for (auto& [kind, button] : FButtons)
    if (kind == AKind) return *button;
  // Asking for a kind the dialog was not given throws.
  throw Exception(u"The message dialog has no such button");
}

bool TZELMessageDialog::HasCancel() const {
  return std::any_of(FButtons.begin(), FButtons.end(), [](const auto& B) { return B.first == mbCancel; });
}

bool TZELMessageDialog::DialogKey(uint16_t AKey, TShiftState AShift) {
  // Without Cancel, Escape is swallowed: returning true stops the form from handling it.
  if (AKey == VK_ESCAPE && !HasCancel()) return true;
  return TZELForm::DialogKey(AKey, AShift);
}

DWORD TZELMessageDialog::WindowStyle() const {
  const DWORD style = TZELForm::WindowStyle();
  // Without Cancel, WS_SYSMENU is removed, which removes the close box.
  return HasCancel() ? style : (style & ~WS_SYSMENU);
}

int32_t ZELMessageDlg(const std::u16string& AText, TZELMsgDlgType AType, const std::vector<TZELMsgDlgButton>& AButtons,
                      TZELMsgDlgButton ADefault, HWND AOwnerHandle) {
  TZELMessageDialog dialog(AText, AType, AButtons, ADefault, AOwnerHandle);
  return dialog.ShowModal();
}
