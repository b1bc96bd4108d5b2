/*
 * Places and runs the pop-up window of drop-down controls, and implements the drop-down frame that
 * opens it. ZELPopupBounds computes where the pop-up goes; TZELCustomPopupForm owns the control
 * that fills it, scales it up from 96 dots per inch, shows it active and closes it when it loses
 * the activation, on Escape or when the application is deactivated. TZELCustomDropDown makes a new
 * pop-up through CreatePopup on each opening, measures it with PopupHeight, shows it and then
 * calls PopupShown. On closing, the pop-up's OnClosePopup posts ZEL_WM_CLOSEPOPUP and the control
 * frees the pop-up when that message arrives, outside the pop-up's own handlers;
 * FDropDownJustClosed keeps the click that closed it from opening it again.
 */
#include "ZEL.UI.Editors.DropDown.h"

#include <algorithm>


namespace {

// Pixels between the control and the pop-up, below or above it.
constexpr int32_t kPopupGap = 2;

TZELRect WorkAreaOf(const TZELRect& AScreenRect) {
  const RECT r = ToRECT(AScreenRect);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // When the monitor's information cannot be read, the primary work area is used.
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
  // The aligned start is first pulled left so the right edge stays inside, then pushed right to
  // the work area's left; when the pop-up is wider than the work area the left edge wins. Example:
  // work area 0 ... 1920, left-aligned control at 1800, width 300: min(1800, 1620) gives 1620.
  const int32_t left = std::max(
      std::min(AlignedStart(AControl.Left, AControl.Right, width, AAlignment), AWorkArea.Right - width), AWorkArea.Left);
  const int32_t below = AControl.Bottom + kPopupGap;
  const int32_t roomBelow = AWorkArea.Bottom - below;
  const int32_t roomAbove = AControl.Top - kPopupGap - AWorkArea.Top;
  // Example: control from 980 to 1000, work area 0 ... 1040, height 200: below is 1002 and leaves
  // 38, too little; above there are 978, so the top is 980 - 2 - 200 = 778.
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
  // Set before any window handle is made.
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
}

TZELCustomPopupForm::~TZELCustomPopupForm() {
  // The control is freed while the form's window still exists, before the handle is destroyed.
  FControl.reset();
  DestroyHandle();
}

void TZELCustomPopupForm::SetControl(std::unique_ptr<TZELControl> AControl) {
  FControl = std::move(AControl);
  if (!FControl) return;
  FControl->SetParent(this);
  // Filling the pop-up also makes ScaleControl leave the control's bounds to the pop-up's size.
  FControl->SetAlign(alClient);
}

DWORD TZELCustomPopupForm::WindowExStyle() const {
  // The tool window style keeps the pop-up off the taskbar.
  return TZELForm::WindowExStyle() | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

namespace {

void ScaleControl(TZELControl& AControl, int32_t AMultiplier, int32_t ADivider) {
  AControl.Font().SetHeight(::MulDiv(AControl.Font().Height(), AMultiplier, ADivider));
  // Aligned controls follow their parent's size.
  if (AControl.Align() == alNone)
    AControl.SetBounds(::MulDiv(AControl.Left(), AMultiplier, ADivider), ::MulDiv(AControl.Top(), AMultiplier, ADivider),
                       ::MulDiv(AControl.Width(), AMultiplier, ADivider), ::MulDiv(AControl.Height(), AMultiplier, ADivider));
  for (int32_t i = 0; i < AControl.ControlCount(); ++i) ScaleControl(*AControl.Controls(i), AMultiplier, ADivider);
}

}  // namespace

void TZELCustomPopupForm::ScaleBy(int32_t AMultiplier, int32_t ADivider) {
  // Non-positive factors and a ratio of one are ignored. Example: ScaleBy(144, 96) turns
  // FScaleMultiplier from 96 into 144, so a minimum of 100 by 20 is taken as 150 by 30; repeated
  // calls multiply.
  if (AMultiplier <= 0 || ADivider <= 0 || AMultiplier == ADivider) return;
  FScaleMultiplier = ::MulDiv(FScaleMultiplier, AMultiplier, ADivider);
  Font().SetHeight(::MulDiv(Font().Height(), AMultiplier, ADivider));
  // Only the size is scaled; Popup sets the position later.
  SetBounds(Left(), Top(), ::MulDiv(Width(), AMultiplier, ADivider), ::MulDiv(Height(), AMultiplier, ADivider));
  for (int32_t i = 0; i < ControlCount(); ++i) ScaleControl(*Controls(i), AMultiplier, ADivider);
}

TZELSize TZELCustomPopupForm::ScaledMinSize() {
  const TZELSize min = MinSize();
  return {::MulDiv(min.Width, FScaleMultiplier, FScaleDivider), ::MulDiv(min.Height, FScaleMultiplier, FScaleDivider)};
}

void TZELCustomPopupForm::Popup(TZELControl& AControl, TAlignment AAlignment, int32_t AHeight) {
  RECT r{};
  ::GetWindowRect(AControl.Handle(), &r);
  const TZELRect control = FromRECT(r);
  const TZELSize min = ScaledMinSize();
  // At least as wide as the control and at least the scaled minimum in each direction.
  const TZELSize size{std::max(RectWidth(control), min.Width), std::max(AHeight, min.Height)};
  SetBoundsRect(ZELPopupBounds(control, size, AAlignment, WorkAreaOf(control)));
  // Remembered before the pop-up takes the activation, so that ClosePopup can hand it back.
  FPrevHandle = ::GetActiveWindow();
  // Set before Show and the activation, so that an activation change while showing already finds
  // the pop-up open for ClosePopup.
  FPopuped = true;
  Show();
  ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetActiveWindow(Handle());
  if (OnPopup) OnPopup(*this);
}

void TZELCustomPopupForm::ClosePopup(bool ARestoreActivation) {
  // A second call does nothing; the flag is cleared first, so a ClosePopup reached again through
  // the activation messages of Hide returns at once.
  if (!FPopuped) return;
  FPopuped = false;
  // The window that was active before takes the activation back before the pop-up hides,
  // so that the system does not hand it to some other window.
  if (ARestoreActivation && FPrevHandle && ::IsWindow(FPrevHandle) && ::IsWindowVisible(FPrevHandle) &&
      ::GetActiveWindow() == Handle())
    ::SetActiveWindow(FPrevHandle);
  Hide();
  // For drop-down controls this handler posts the message that frees the pop-up.
  if (OnClosePopup) OnClosePopup(*this);
}

bool TZELCustomPopupForm::DialogKey(uint16_t AKey, TShiftState AShift) {
  // Only Escape without Shift, Alt or Ctrl closes; other keys go to the form.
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
        // Without restoring: the activation has already gone to another window and is not pulled
        // back.
        ClosePopup(false);
      } else if (FPrevHandle && ::IsWindow(FPrevHandle)) {
        // The window under the pop-up keeps its title bar drawn active.
        ::SendMessageW(FPrevHandle, WM_NCACTIVATE, TRUE, 0);
      }
      break;
    case WM_ACTIVATEAPP:
      if (!AWParam) {
        // The window under the pop-up was kept drawn active; with the application losing the
        // activation it is drawn inactive before the pop-up closes.
        if (FPrevHandle && ::IsWindow(FPrevHandle)) ::SendMessageW(FPrevHandle, WM_NCACTIVATE, FALSE, 0);
        ClosePopup(false);
      }
      break;
    // A click on the pop-up activates it, answered before the form's own handling.
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    default: break;
  }
  return TZELForm::WindowProc(AMessage, AWParam, ALParam);
}

// ---- TZELCustomDropDown

TZELCustomDropDown::TZELCustomDropDown(TZELComponent* AOwner) : TZELCustomTextEdit(AOwner), FButtonSubControl(*this) {
  FButtonSubControl.SetPart(msbpDropMain);
  // The drop-down button opens the pop-up through the same DropDown as the keys and the text area.
  FButtonSubControl.OnClick = [this](TZELCustomButtonSubControl&) { DropDown(); };
  Calculate();  // the base's layout ran before the drop-down button existed
}

TZELCustomDropDown::~TZELCustomDropDown() {
  // The pop-up goes before the control's own window handle.
  FDropDown.reset();
  DestroyHandle();
}

void TZELCustomDropDown::CalculateBesideButtons(TZELRect& R) {
  // A square as high as the area, or as wide if the area is narrower, never negative. Example: a
  // 200 by 22 area gives a 22 pixel button and leaves 178 pixels.
  const int32_t side = std::max(std::min(RectHeight(R), RectWidth(R)), 0);
  FButtonSubControl.Calculate({R.Right - side, R.Top, R.Right, R.Bottom}, IsEnabledInTree());
  // The button is drawn pressed while the pop-up is open.
  FButtonSubControl.SetDown(DroppedDown());
  R.Right -= side;
}

bool TZELCustomDropDown::DropDown() {
  if (DroppedDown() || !IsEnabledInTree() || !HandleAllocated() || !Showing()) return false;
  if (OnDropDown) OnDropDown(*this);
  // OnDropDown may disable the control, so this is checked again.
  if (!IsEnabledInTree()) return false;
  FDropDown.reset();  // one closed earlier whose freeing is still on its way
  FDropDown = CreatePopup();
  if (!FDropDown) return false;
  // Designed at 96 dots per inch.
  if (const int32_t dpi = ZELScreenDPI(); dpi != 96) FDropDown->ScaleBy(dpi, 96);
  FDropDown->OnClosePopup = [this](TZELCustomPopupForm&) {
    // Posted rather than freed here, since this runs inside the pop-up's ClosePopup. Without a
    // handle nothing is posted and the pop-up stays until the next DropDown or the destructor.
    if (HandleAllocated()) ::PostMessageW(Handle(), ZEL_WM_CLOSEPOPUP, 0, 0);
    FButtonSubControl.SetDown(false);
    Invalidate();
  };
  // Measured after scaling, so the rows have their scaled height.
  const int32_t height = PopupHeight(*FDropDown);
  FDropDown->Popup(*this, FAlignment, height);
  PopupShown(*FDropDown);
  // Laying out again makes the button follow DroppedDown.
  Calculate();
  return true;
}

void TZELCustomDropDown::CloseUp() {
  // The pop-up is only closed here; it is freed when the posted message arrives.
  if (FDropDown) FDropDown->ClosePopup(true);
}

void TZELCustomDropDown::FreePopup() {
  // A message posted for an earlier pop-up may arrive after DropDown has made a new, open one;
  // that one is kept.
  if (FDropDown && !FDropDown->Popuped()) FDropDown.reset();
  Calculate();
}

void TZELCustomDropDown::EnabledChanged() {
  // Closed now, freed by the posted message: this may run inside the pop-up's own handlers.
  if (!IsEnabledInTree() && FDropDown) FDropDown->ClosePopup(true);
  TZELCustomTextEdit::EnabledChanged();
}

LRESULT TZELCustomDropDown::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case ZEL_WM_CLOSEPOPUP: FreePopup(); return 0;
    case WM_MOUSEACTIVATE:
      // A click that closed the pop-up (by taking the activation from it) does not open
      // it again.
      FDropDownJustClosed = FDropDown != nullptr;
      // FDropDown is still set here when a pop-up has just closed and waits for its freeing.
      break;
    default: break;
  }
  return TZELCustomTextEdit::WindowProc(AMessage, AWParam, ALParam);
}

// ---- painting

void TZELCustomDropDown::Paint(HDC ADC) {
  TZELCustomTextEdit::Paint(ADC);
  // The focus rectangle is drawn only while the pop-up is closed.
  if (Focused() && !DroppedDown()) {
    const RECT focus = ToRECT(FocusRect());
    ::SetTextColor(ADC, ColorToRGB(Style().ColorText()));
    ::SetBkColor(ADC, ColorToRGB(Style().ColorContent(), RGB(255, 255, 255)));
    ::DrawFocusRect(ADC, &focus);
  }
  FButtonSubControl.Draw(ADC);
}

// ---- input

void TZELCustomDropDown::MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) {
  // Any button focuses the control.
  if (CanFocus() && !Focused()) SetFocus();
  const bool justClosed = FDropDownJustClosed;
  FDropDownJustClosed = false;
  // The closing click is swallowed whole, edit buttons included.
  if (justClosed) return;
  // The base runs first so that edit buttons get the press.
  TZELCustomTextEdit::MouseDown(AButton, AShift, APoint);  // the edit buttons
  if (AButton != mbLeft) return;
  // A left click while the pop-up is open only closes it.
  if (DroppedDown()) {
    CloseUp();
    return;
  }
  if (RectContains(FButtonSubControl.Bounds(), APoint)) {
    FButtonSubControl.MouseDown(AButton, APoint);
    return;
  }
  // Elsewhere outside the drop-down button, only the drop-down area opens the pop-up.
  if (RectContains(DropDownArea(), APoint)) DropDown();
}

void TZELCustomDropDown::MouseMove(TShiftState AShift, const TZELPoint& APoint) {
  TZELCustomTextEdit::MouseMove(AShift, APoint);
  FButtonSubControl.MouseMove(APoint);
}

void TZELCustomDropDown::MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) {
  // Cleared on release as well, so that a flag set by an activation without a following press
  // cannot swallow a later click.
  FDropDownJustClosed = false;
  TZELCustomTextEdit::MouseUp(AButton, AShift, APoint);
  FButtonSubControl.MouseUp(AButton, APoint);
}

void TZELCustomDropDown::MouseLeave() {
  TZELCustomTextEdit::MouseLeave();
  // A point outside every button clears the button's hover state.
  FButtonSubControl.MouseMove({-1, -1});
}

HCURSOR TZELCustomDropDown::Cursor(const TZELPoint& APoint) {
  if (FButtonSubControl.IsEnabled() && RectContains(FButtonSubControl.Bounds(), APoint))
    return ::LoadCursorW(nullptr, IDC_HAND);
  if (TZELEditButton* b = ButtonAt(APoint); b && b->SubControl().IsEnabled()) return ::LoadCursorW(nullptr, IDC_HAND);
  return ::LoadCursorW(nullptr, IDC_ARROW);
}

bool TZELCustomDropDown::WantsKey(uint16_t AKey, TShiftState AShift) {
  const TShiftState modifiers = AShift & (ssShift | ssAlt | ssCtrl);
  // Only F4 and Alt+Down are asked for; the base's wishes are not consulted.
  return (AKey == VK_F4 && modifiers == 0) || (AKey == VK_DOWN && modifiers == ssAlt);
}

void TZELCustomDropDown::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const TShiftState modifiers = AShift & (ssShift | ssAlt | ssCtrl);
  if ((AKey == VK_F4 && modifiers == 0) || (AKey == VK_DOWN && modifiers == ssAlt)) {
    DropDown();
    // The key counts as handled even when DropDown returned false.
    AKey = 0;
  }
}
