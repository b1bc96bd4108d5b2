#include "ORVUErrorDialog.h"

#include "ZEL.UI.Dialogs.h"
#include "ZEL.Win32.h"

namespace {

// Client area of the design and its minimum outer size.
constexpr int32_t kClientWidth = 378;
constexpr int32_t kClientHeight = 142;
constexpr int32_t kMinWidth = 300;
constexpr int32_t kMinHeight = 180;

// The edit control shows line breaks only as CR LF.
std::u16string WithCrLf(const std::u16string& AText) {
  std::u16string result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c == u'\r') {
      result += u"\r\n";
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

// ---- TORVUReportView

TORVUReportView::TORVUReportView(TZELComponent* AOwner) : TZELControl(AOwner) { SetTabStop(true); }

TORVUReportView::~TORVUReportView() { DestroyHandle(); }

void TORVUReportView::SetText(const std::u16string& AValue) {
  FText = WithCrLf(AValue);
  if (FEditor) ::SetWindowTextW(FEditor, WStr(FText));
  UpdateScrollBar();
}

void TORVUReportView::UpdateScrollBar() {
  if (!FEditor) return;
  // Shown first, so the lines are counted at the width they have beside the bar.
  ::ShowScrollBar(FEditor, SB_VERT, TRUE);
  TZELScreenDC screen;
  TZELSelectObject font(screen.Get(), Font().Handle());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(screen.Get(), &metrics);
  RECT r{};
  ::SendMessageW(FEditor, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  const LRESULT lines = ::SendMessageW(FEditor, EM_GETLINECOUNT, 0, 0);
  const int32_t visible = metrics.tmHeight > 0 ? (r.bottom - r.top) / metrics.tmHeight : 0;
  if (lines <= visible) ::ShowScrollBar(FEditor, SB_VERT, FALSE);
}

void TORVUReportView::HandleCreated() {
  FEditor = ::CreateWindowExW(0, L"EDIT", WStr(FText),
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0,
                              Width(), Height(), Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (FEditor) ::SendMessageW(FEditor, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
  UpdateScrollBar();
}

void TORVUReportView::BoundsChanged() {
  if (FEditor) ::MoveWindow(FEditor, 0, 0, Width(), Height(), TRUE);
  UpdateScrollBar();
}

void TORVUReportView::FocusChanged(bool AFocused) {
  if (AFocused && FEditor) ::SetFocus(FEditor);
}

bool TORVUReportView::WantsKey(uint16_t AKey, TShiftState /*AShift*/) {
  return AKey != VK_TAB && AKey != VK_RETURN && AKey != VK_ESCAPE;
}

LRESULT TORVUReportView::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      // The report lies on the dialog's own colour, in black.
      const auto dc = reinterpret_cast<HDC>(AWParam);
      const COLORREF color = ColorToRGB(Color(), ::GetSysColor(COLOR_BTNFACE));
      if (!FBrush.Valid()) FBrush.Reset(::CreateSolidBrush(color));
      ::SetBkColor(dc, color);
      ::SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(FBrush.Get());
    }
    default:
      break;
  }
  return TZELControl::WindowProc(AMessage, AWParam, ALParam);
}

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
  seReport.SetBounds(48, 8, kClientWidth - 48 - 8, kClientHeight - 8 - 40);
  seReport.SetAnchors(akLeft | akTop | akRight | akBottom);
  seReport.SetColor(Color());
  seReport.SetTabOrder(0);

  btnOk.SetParent(this);
  btnOk.SetBounds((kClientWidth - 98) / 2, 109, 98, 25);
  btnOk.SetAnchors(akBottom);
  btnOk.SetCaption(ZELDialogStrings().Ok);
  btnOk.SetModalResult(mrOk);
  btnOk.SetDefault(true);
  btnOk.SetTabOrder(1);
  btnOk.OnClick = [this](TZELControl&) {
    if (IsModal())
      SetModalResult(mrOk);
    else
      Close();
  };

  // Centred over the window that owns it, or on the screen.
  RECT over{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (!AOwnerHandle || !::IsWindowVisible(AOwnerHandle) || !::GetWindowRect(AOwnerHandle, &over))
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
  SetBounds(over.left + (over.right - over.left - Width()) / 2, over.top + (over.bottom - over.top - Height()) / 2,
            Width(), Height());
}

TORVUErrorDialog::~TORVUErrorDialog() { DestroyHandle(); }

void TORVUErrorDialog::SetReport(const std::u16string& AValue) {
  FReport = AValue;
  seReport.SetText(AValue);
}

void TORVUErrorDialog::VisibleChanged() {
  TZELForm::VisibleChanged();
  if (Visible()) ::MessageBeep(MB_ICONEXCLAMATION);
}

LRESULT TORVUErrorDialog::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  if (AMessage == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(ALParam);
    info->ptMinTrackSize.x = kMinWidth;
    info->ptMinTrackSize.y = kMinHeight;
    return 0;
  }
  return TZELForm::WindowProc(AMessage, AWParam, ALParam);
}

void ShowErrorReport(const std::u16string& AReport, const std::u16string& ACaption, HWND AOwner) {
  TORVUErrorDialog dialog(nullptr, AOwner);
  dialog.SetCaption(ACaption);
  dialog.SetReport(AReport);
  dialog.ShowModal();
}
