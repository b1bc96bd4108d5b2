/*
 * Builds the error dialog: a warning icon, a read-only frameless report memo anchored on all four
 * sides so it resizes with the window, and a centred OK button. SetReport keeps the text as given
 * and hands the memo a copy whose breaks are CR LF. Escape in the memo closes the dialog, and OK
 * sets mrOk when modal or closes it otherwise. ShowErrorReport creates, fills and runs one modally
 * on the stack.
 */
#include "ORVUErrorDialog.h"

#include "ZEL.UI.Dialogs.h"
#include "ZEL.Win32.h"

namespace {

// Client area of the design and its minimum outer size.
constexpr int32_t kClientWidth = 378;
constexpr int32_t kClientHeight = 142;
constexpr int32_t kMinWidth = 300;
constexpr int32_t kMinHeight = 180;

// The memo shows line breaks only as CR LF.
std::u16string WithCrLf(const std::u16string& AText) {
  std::u16string result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c == u'\r') {
      result += u"\r\n";
      // A CR LF pair becomes one break, not two, because the LF after a CR is skipped; e.g.
      // "a\rb\r\nc\n" gives "a\r\nb\r\nc\r\n".
      if (i + 1 < AText.size() && AText[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      result += u"\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

// ---- TORVUErrorDialog

TORVUErrorDialog::TORVUErrorDialog(TZELComponent* AOwner, HWND AOwnerHandle)
    : TZELForm(AOwner), FIcon(::LoadIconW(nullptr, IDI_WARNING)), btnOk(this), imIcon(this, FIcon), seReport(this) {
  SetName(u"ORVUErrorDialog");
  SetCaption(u"Error");
  SetOwnerHandle(AOwnerHandle);
  Font().SetName(u"Segoe UI");
  Font().SetHeight(-11);
  SetClientSize(kClientWidth, kClientHeight);

  imIcon.SetParent(this);
  imIcon.SetBounds(8, 8, 32, 32);

  seReport.SetParent(this);
  // Left 48 is the icon's 8 + 32 plus an 8 gap, so the memo is 378-56 = 322 wide; its height
  // 142-48 = 94 leaves the bottom 40 pixels for the button row.
  seReport.SetBounds(48, 8, kClientWidth - 48 - 8, kClientHeight - 8 - 40);
  seReport.SetAnchors(akLeft | akTop | akRight | akBottom);
  seReport.SetReadOnly(true);
  seReport.SetScrollBars(ssVertical);
  seReport.SetBorders(false);
  seReport.Font().SetName(u"Segoe UI");
  seReport.Font().SetHeight(-11);
  seReport.Style().SetColorText(clBlack);
  // The report lies on the dialog's own colour.
  seReport.Style().SetColorContent(Color());
  seReport.SetColor(Color());
  seReport.SetTabOrder(0);
  seReport.OnKeyDown = [this](TZELControl&, uint16_t& AKey, TShiftState) {
    if (AKey != VK_ESCAPE) return;
    // Zeroing the by-reference key consumes Escape before the form closes.
    AKey = 0;
    Close();  // shown modally: ends with a cancel result
  };

  btnOk.SetParent(this);
  // (378-98)/2 = 140 centres the 98-wide button; rows 109..134 leave an 8-pixel bottom margin.
  btnOk.SetBounds((kClientWidth - 98) / 2, 109, 98, 25);
  btnOk.SetAnchors(akBottom);
  btnOk.SetCaption(ZELDialogStrings().Ok);
  btnOk.SetModalResult(mrOk);
  btnOk.SetDefault(true);
  btnOk.SetTabOrder(1);
  btnOk.OnClick = [this](TZELControl&) {
    // Outside a modal loop there is no modal result to set, so the form is closed instead.
    if (IsModal())
      SetModalResult(mrOk);
    else
      Close();
  };

  // Centred over the window that owns it, or on the screen.
  RECT over{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  // Without a visible owner whose rectangle can be read, the dialog centres on the work area
  // instead.
  if (!AOwnerHandle || !::IsWindowVisible(AOwnerHandle) || !::GetWindowRect(AOwnerHandle, &over))
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
  SetBounds(over.left + (over.right - over.left - Width()) / 2, over.top + (over.bottom - over.top - Height()) / 2,
            Width(), Height());
}

// The window is destroyed here, while the member controls still exist.
TORVUErrorDialog::~TORVUErrorDialog() { DestroyHandle(); }

void TORVUErrorDialog::SetReport(const std::u16string& AValue) {
  // Report() returns this original text; only the memo sees the CR LF copy.
  FReport = AValue;
  seReport.SetText(WithCrLf(AValue));
}

void TORVUErrorDialog::VisibleChanged() {
  TZELForm::VisibleChanged();
  // Beeps on each change to visible, not only the first showing.
  if (Visible()) ::MessageBeep(MB_ICONEXCLAMATION);
}

LRESULT TORVUErrorDialog::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  if (AMessage == WM_GETMINMAXINFO) {
    // The 300 by 180 outer minimum stops the user from shrinking the window further; returning 0
    // marks the message as handled.
    auto* info = reinterpret_cast<MINMAXINFO*>(ALParam);
    info->ptMinTrackSize.x = kMinWidth;
    info->ptMinTrackSize.y = kMinHeight;
    return 0;
  }
  return TZELForm::WindowProc(AMessage, AWParam, ALParam);
}

void ShowErrorReport(const std::u16string& AReport, const std::u16string& ACaption, HWND AOwner) {
  // ShowModal blocks until the dialog closes; leaving the function then runs the destructor, which
  // destroys the window.
  TORVUErrorDialog dialog(nullptr, AOwner);
  dialog.SetCaption(ACaption);
  dialog.SetReport(AReport);
  dialog.ShowModal();
}
