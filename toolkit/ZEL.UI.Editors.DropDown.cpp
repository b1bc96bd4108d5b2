#include "ZEL.UI.Editors.DropDown.h"

#include <algorithm>

#include "ZEL.UI.Editors.h"

namespace {

constexpr int32_t kPopupGap = 2;

TZELRect WorkAreaOf(const TZELRect& AScreenRect) {
  const RECT r = ToRECT(AScreenRect);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) return FromRECT(info.rcWork);
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return FromRECT(work);
}

}  // namespace

TZELRect ZELPopupBounds(const TZELRect& AControl, const TZELSize& ASize, TAlignment AAlignment,
                        const TZELRect& AWorkArea) {
  const int32_t width = ASize.Width;
  int32_t height = ASize.Height;
  int32_t left;
  switch (AAlignment) {
    case taRightJustify: left = AControl.Right - width; break;
    case taCenter: left = AControl.Left + (RectWidth(AControl) - width) / 2; break;
    default: left = AControl.Left; break;
  }
  left = std::max(std::min(left, AWorkArea.Right - width), AWorkArea.Left);
  const int32_t below = AControl.Bottom + kPopupGap;
  const int32_t roomBelow = AWorkArea.Bottom - below;
  const int32_t roomAbove = AControl.Top - kPopupGap - AWorkArea.Top;
  if (height <= roomBelow) return RectBounds(left, below, width, height);
  if (height <= roomAbove) return RectBounds(left, AControl.Top - kPopupGap - height, width, height);
  // Fits on neither side: the larger side, cut to the work area.
  if (roomBelow >= roomAbove) return RectBounds(left, below, width, std::max(roomBelow, 0));
  height = std::max(roomAbove, 0);
  return RectBounds(left, AControl.Top - kPopupGap - height, width, height);
}

// ---- TZELCustomPopupForm

TZELCustomPopupForm::TZELCustomPopupForm(HWND AOwnerHandle) {
  SetOwnerHandle(AOwnerHandle);
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
}

TZELCustomPopupForm::~TZELCustomPopupForm() {
  FControl.reset();
  DestroyHandle();
}

void TZELCustomPopupForm::SetControl(std::unique_ptr<TZELControl> AControl) {
  FControl = std::move(AControl);
  if (!FControl) return;
  FControl->SetParent(this);
  FControl->SetAlign(alClient);
}

DWORD TZELCustomPopupForm::WindowExStyle() const {
  return TZELForm::WindowExStyle() | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

void TZELCustomPopupForm::Popup(TZELControl& AControl, TAlignment AAlignment, int32_t AHeight) {
  RECT r{};
  ::GetWindowRect(AControl.Handle(), &r);
  const TZELRect control = FromRECT(r);
  const TZELSize min = MinSize();
  const TZELSize size{std::max(RectWidth(control), min.Width), std::max(AHeight, min.Height)};
  SetBoundsRect(ZELPopupBounds(control, size, AAlignment, WorkAreaOf(control)));
  FPrevHandle = ::GetActiveWindow();
  FPopuped = true;
  Show();
  ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetActiveWindow(Handle());
  if (OnPopup) OnPopup(*this);
}

void TZELCustomPopupForm::ClosePopup(bool ARestoreActivation) {
  if (!FPopuped) return;
  FPopuped = false;
  // The window that was active before takes the activation back before the pop-up hides,
  // so that the system does not hand it to some other window.
  if (ARestoreActivation && FPrevHandle && ::IsWindow(FPrevHandle) && ::IsWindowVisible(FPrevHandle) &&
      ::GetActiveWindow() == Handle())
    ::SetActiveWindow(FPrevHandle);
  Hide();
  if (OnClosePopup) OnClosePopup(*this);
}

bool TZELCustomPopupForm::DialogKey(uint16_t AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE && !(AShift & (ssShift | ssAlt | ssCtrl))) {
    ClosePopup();
    return true;
  }
  return TZELForm::DialogKey(AKey, AShift);
}

LRESULT TZELCustomPopupForm::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_ACTIVATE:
      if (LOWORD(AWParam) == WA_INACTIVE) {
        ClosePopup(false);
      } else if (FPrevHandle && ::IsWindow(FPrevHandle)) {
        // The window under the pop-up keeps its title bar drawn active.
        ::SendMessageW(FPrevHandle, WM_NCACTIVATE, TRUE, 0);
      }
      break;
    case WM_ACTIVATEAPP:
      if (!AWParam) {
        if (FPrevHandle && ::IsWindow(FPrevHandle)) ::SendMessageW(FPrevHandle, WM_NCACTIVATE, FALSE, 0);
        ClosePopup(false);
      }
      break;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    default: break;
  }
  return TZELForm::WindowProc(AMessage, AWParam, ALParam);
}

// ---- TZELCustomDropDown

TZELCustomDropDown::TZELCustomDropDown(TZELComponent* AOwner) : TZELControl(AOwner), FButtonSubControl(*this) {
  SetTabStop(true);
  FStyle.OnChanged = [this](TZELStyle&) { Invalidate(); };
  FStyleButton.OnChanged = [this](TZELStyle&) { Invalidate(); };
  FButtonSubControl.SetPart(msbpDropMain);
  FButtonSubControl.OnClick = [this](TZELCustomButtonSubControl&) { DropDown(); };
  SetBounds(0, 0, 121, 21);
}

TZELCustomDropDown::~TZELCustomDropDown() {
  FStyle.OnChanged = nullptr;
  FStyleButton.OnChanged = nullptr;
  FDropDown.reset();
  DestroyHandle();
}

void TZELCustomDropDown::ApplyAutoHeight() {
  const int32_t height = ZELOneLineFieldHeight(Font(), FBorders);
  if (Height() != height) SetHeight(height);
}

void TZELCustomDropDown::BoundsChanged() {
  ApplyAutoHeight();
  Calculate();
}

void TZELCustomDropDown::SetBorders(bool AValue) {
  if (FBorders == AValue) return;
  FBorders = AValue;
  ApplyAutoHeight();
  Calculate();
}

void TZELCustomDropDown::Calculate() {
  TZELRect r = ClientRect();
  if (FBorders) r = RectInflate(r, -1, -1);
  // The drop-down button: a square at the right end.
  const int32_t side = std::min(RectHeight(r), RectWidth(r));
  FButtonSubControl.Calculate({r.Right - side, r.Top, r.Right, r.Bottom}, IsEnabledInTree());
  FButtonSubControl.SetDown(DroppedDown());
  r.Right -= side;
  if (FBorders) r = RectInflate(r, -1, -1);
  FFocusRect = r;
  const int32_t inset = ZELScaleValue(2);
  FTextRect = RectInflate(r, -inset, -inset);
  Invalidate();
}

void TZELCustomDropDown::SetText(const std::u16string& AValue) {
  if (FText == AValue) return;
  FText = AValue;
  if (OnChange) OnChange(*this);
  Invalidate();
}

void TZELCustomDropDown::SetTextHint(const std::u16string& AValue) {
  FTextHint = AValue;
  Invalidate();
}

bool TZELCustomDropDown::DropDown() {
  if (DroppedDown() || !IsEnabledInTree() || !HandleAllocated() || !Showing()) return false;
  if (OnDropDown) OnDropDown(*this);
  if (!IsEnabledInTree()) return false;
  FDropDown.reset();  // one closed earlier whose freeing is still on its way
  FDropDown = CreatePopup();
  if (!FDropDown) return false;
  FDropDown->OnClosePopup = [this](TZELCustomPopupForm&) {
    if (HandleAllocated()) ::PostMessageW(Handle(), ZEL_WM_CLOSEPOPUP, 0, 0);
    FButtonSubControl.SetDown(false);
    Invalidate();
  };
  const int32_t height = PopupHeight(*FDropDown);
  FDropDown->Popup(*this, FAlignment, height);
  PopupShown(*FDropDown);
  Calculate();
  return true;
}

void TZELCustomDropDown::CloseUp() {
  if (FDropDown) FDropDown->ClosePopup(true);
}

void TZELCustomDropDown::FreePopup() {
  if (FDropDown && !FDropDown->Popuped()) FDropDown.reset();
  Calculate();
}

void TZELCustomDropDown::EnabledChanged() {
  // Closed now, freed by the posted message: this may run inside the pop-up's own handlers.
  if (!IsEnabledInTree() && FDropDown) FDropDown->ClosePopup(true);
  Calculate();
}

void TZELCustomDropDown::FontChanged() {
  ApplyAutoHeight();
  Calculate();
}

void TZELCustomDropDown::FocusChanged(bool) { Invalidate(); }

LRESULT TZELCustomDropDown::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case ZEL_WM_CLOSEPOPUP: FreePopup(); return 0;
    case WM_MOUSEACTIVATE:
      // A click that closed the pop-up (by taking the activation from it) does not open
      // it again.
      FDropDownJustClosed = FDropDown != nullptr;
      break;
    default: break;
  }
  return TZELControl::WindowProc(AMessage, AWParam, ALParam);
}

// ---- painting

void TZELCustomDropDown::Paint(HDC ADC) {
  const bool enabled = IsEnabledInTree();
  const RECT all = ToRECT(ClientRect());
  {
    TZELBrushHandle content(::CreateSolidBrush(
        ColorToRGB(enabled ? FStyle.ColorContent() : FStyle.ColorContentDisabled(), RGB(255, 255, 255))));
    ::FillRect(ADC, &all, content.Get());
  }
  if (FBorders) {
    TZELBrushHandle border(::CreateSolidBrush(ColorToRGB(FStyle.ColorBorder())));
    ::FrameRect(ADC, &all, border.Get());
  }
  PaintContent(ADC);
  if (Focused() && !DroppedDown()) {
    const RECT focus = ToRECT(FFocusRect);
    ::SetTextColor(ADC, ColorToRGB(FStyle.ColorText()));
    ::SetBkColor(ADC, ColorToRGB(FStyle.ColorContent(), RGB(255, 255, 255)));
    ::DrawFocusRect(ADC, &focus);
  }
  FButtonSubControl.Draw(ADC);
}

void TZELCustomDropDown::PaintContent(HDC ADC) {
  const bool enabled = IsEnabledInTree();
  TZELSelectObject font(ADC, Font().Handle());
  ::SetBkMode(ADC, TRANSPARENT);
  RECT r = ToRECT(FTextRect);
  const bool hint = FText.empty() && !Focused();
  const std::u16string& text = hint ? FTextHint : FText;
  ::SetTextColor(ADC, hint ? ::GetSysColor(COLOR_GRAYTEXT)
                           : ColorToRGB(enabled ? FStyle.ColorText() : FStyle.ColorTextDisabled()));
  ::DrawTextW(ADC, WStr(text), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// ---- input

void TZELCustomDropDown::MouseDown(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  if (CanFocus() && !Focused()) SetFocus();
  const bool justClosed = FDropDownJustClosed;
  FDropDownJustClosed = false;
  if (justClosed || AButton != mbLeft) return;
  if (DroppedDown()) {
    CloseUp();
    return;
  }
  if (RectContains(FButtonSubControl.Bounds(), APoint)) {
    FButtonSubControl.MouseDown(AButton, APoint);
    return;
  }
  if (RectContains(ClientRect(), APoint)) DropDown();
}

void TZELCustomDropDown::MouseMove(TShiftState, const TZELPoint& APoint) {
  FButtonSubControl.MouseMove(APoint);
}

void TZELCustomDropDown::MouseUp(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  FDropDownJustClosed = false;
  FButtonSubControl.MouseUp(AButton, APoint);
}

void TZELCustomDropDown::MouseLeave() { FButtonSubControl.MouseMove({-1, -1}); }

HCURSOR TZELCustomDropDown::Cursor(const TZELPoint& APoint) {
  if (FButtonSubControl.IsEnabled() && RectContains(FButtonSubControl.Bounds(), APoint))
    return ::LoadCursorW(nullptr, IDC_HAND);
  return ::LoadCursorW(nullptr, IDC_ARROW);
}

bool TZELCustomDropDown::WantsKey(uint16_t AKey, TShiftState AShift) {
  const TShiftState modifiers = AShift & (ssShift | ssAlt | ssCtrl);
  return (AKey == VK_F4 && modifiers == 0) || (AKey == VK_DOWN && modifiers == ssAlt);
}

void TZELCustomDropDown::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const TShiftState modifiers = AShift & (ssShift | ssAlt | ssCtrl);
  if ((AKey == VK_F4 && modifiers == 0) || (AKey == VK_DOWN && modifiers == ssAlt)) {
    DropDown();
    AKey = 0;
  }
}
