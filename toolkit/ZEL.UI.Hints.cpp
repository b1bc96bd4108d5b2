/*
 * Implements the hint window and the process's hint controller that decides when it appears. Each
 * MouseMoved records the control and its hint text and, for a non-empty text, starts a Windows
 * timer with no window; when the pause ends, the callback runs ShowPendingHint, which creates the
 * window on first use and shows it below the cursor. The window measures the text with the
 * control's font, keeps itself inside the monitor's work area and paints a vertical gradient, a
 * frame and wrapped text from its hint style. Every path that hides a hint first stops the timer
 * and then hides the window.
 */
#include "ZEL.UI.Hints.h"

#include <algorithm>

#include "ZEL.UI.Application.h"

namespace {

// Room around the text inside the hint's frame.
constexpr int32_t kPaddingX = 4;
constexpr int32_t kPaddingY = 2;
constexpr UINT kTextFlags = DT_NOPREFIX | DT_LEFT | DT_WORDBREAK;
constexpr int32_t kMaxTextWidth = 400;

// MONITOR_DEFAULTTONEAREST maps a point outside every monitor to the nearest one; if
// GetMonitorInfoW still fails, the primary work area from SystemParametersInfoW is used.
TZELRect WorkAreaAt(const TZELPoint& APoint) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoW(::MonitorFromPoint(POINT{APoint.X, APoint.Y}, MONITOR_DEFAULTTONEAREST), &info))
    return FromRECT(info.rcWork);
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return FromRECT(work);
}

// Runs from the timer's dispatch, so a std::exception is handed to ZELHandleException here instead
// of leaving the callback.
void CALLBACK HintPauseEnded(HWND, UINT, UINT_PTR, DWORD) noexcept {
  try {
    ZELHints().ShowPendingHint();
  } catch (const std::exception& E) {
    ZELHandleException(E);
  }
}

}  // namespace

// ---- TZELHintWindow

TZELHintWindow::TZELHintWindow() {
  // Starts hidden; only ActivateHint makes it visible, and any style change repaints it.
  SetVisible(false);
  FStyle.OnChanged = [this](TZELStyle&) { Invalidate(); };
}

TZELHintWindow::~TZELHintWindow() {
  // Cleared before the handle goes, so the lambda that captures this cannot run while the window
  // is being torn down.
  FStyle.OnChanged = nullptr;
  DestroyHandle();
}

DWORD TZELHintWindow::WindowStyle() const { return WS_POPUP | WS_CLIPCHILDREN; }

// A tool window stays off the task bar; topmost with no activation keeps the hint above other
// windows without taking the focus from the form.
DWORD TZELHintWindow::WindowExStyle() const { return WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE; }

TZELSize TZELHintWindow::CalcHintSize(const std::u16string& AText) {
  TZELWindowDC screen;
  TZELSelectObject font(screen.Get(), Font().Handle());
  // The width limit makes DT_WORDBREAK wrap long text at 400 pixels; with DT_CALCRECT, DrawTextW
  // only measures and sets r.bottom to the text height.
  RECT r{0, 0, kMaxTextWidth, 0};
  ::DrawTextW(screen.Get(), WStr(AText), static_cast<int>(AText.size()), &r, kTextFlags | DT_CALCRECT);
  // Each side gets its padding plus one pixel for the frame: a 100 by 13 text gives 100 + 8 + 2 =
  // 110 by 13 + 4 + 2 = 19.
  return {r.right - r.left + 2 * kPaddingX + 2, r.bottom - r.top + 2 * kPaddingY + 2};
}

void TZELHintWindow::ActivateHint(const TZELPoint& AScreenPoint, const std::u16string& AText, TZELFont& AFont) {
  Font().Assign(AFont);
  SetCaption(AText);
  const TZELSize size = CalcHintSize(AText);
  const TZELRect work = WorkAreaAt(AScreenPoint);
  // Pulled left so the right edge stays in the work area, then not past its left edge: work 0 to
  // 1920, width 110, point x 1900 gives 1810. A hint wider than the work area keeps its left edge,
  // because max is applied last.
  const int32_t left = std::max(std::min(AScreenPoint.X, work.Right - size.Width), work.Left);
  const int32_t top = std::max(std::min(AScreenPoint.Y, work.Bottom - size.Height), work.Top);
  SetBounds(left, top, size.Width, size.Height);
  // Creates the window handle before it is painted and shown.
  Handle();
  Invalidate();
  SetVisible(true);
  ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TZELHintWindow::Paint(HDC ADC) {
  const TZELRect client = ClientRect();
  // The content runs from the first colour at the top to the second at the bottom.
  const COLORREF top = ColorToRGB(FStyle.ColorContent1(), RGB(255, 255, 255));
  const COLORREF bottom = ColorToRGB(FStyle.ColorContent2(), top);
  // TRIVERTEX channels are 16-bit, so each 8-bit value is shifted left by 8: 0xFF becomes 0xFF00.
  TRIVERTEX vertices[2] = {
      {client.Left, client.Top, static_cast<COLOR16>(GetRValue(top) << 8), static_cast<COLOR16>(GetGValue(top) << 8),
       static_cast<COLOR16>(GetBValue(top) << 8), 0},
      {client.Right, client.Bottom, static_cast<COLOR16>(GetRValue(bottom) << 8),
       static_cast<COLOR16>(GetGValue(bottom) << 8), static_cast<COLOR16>(GetBValue(bottom) << 8), 0}};
  // Vertex 0 is the upper left corner and vertex 1 the lower right; GRADIENT_FILL_RECT_V blends
  // from top to bottom.
  GRADIENT_RECT gradient{0, 1};
  ::GradientFill(ADC, vertices, 2, &gradient, 1, GRADIENT_FILL_RECT_V);
  TZELBrushHandle border(::CreateSolidBrush(ColorToRGB(FStyle.ColorBorder())));
  const RECT all = ToRECT(client);
  ::FrameRect(ADC, &all, border.Get());
  TZELSelectObject font(ADC, Font().Handle());
  ::SetBkMode(ADC, TRANSPARENT);
  ::SetTextColor(ADC, ColorToRGB(FStyle.ColorText()));
  // Inset by the padding plus the one-pixel frame, the same amounts CalcHintSize added, so the
  // text wraps just as it was measured.
  RECT text = ToRECT(RectInflate(client, -(kPaddingX + 1), -(kPaddingY + 1)));
  const std::u16string& caption = Caption();
  ::DrawTextW(ADC, WStr(caption), static_cast<int>(caption.size()), &text, kTextFlags);
}

// ---- TZELHintController

TZELHintController& ZELHints() {
  // Never destroyed: controls that outlive static destruction still tell it they go.
  static TZELHintController* controller = new TZELHintController;
  return *controller;
}

// Only the timer needs releasing here; the window belongs to the unique_ptr.
TZELHintController::~TZELHintController() { StopTimer(); }

bool TZELHintController::Showing() const { return FWindow && FWindow->Visible(); }

void TZELHintController::StopTimer() {
  // FTimer 0 means no hint waits; ShowPendingHint relies on this.
  if (!FTimer) return;
  ::KillTimer(nullptr, FTimer);
  FTimer = 0;
}

void TZELHintController::HideWindow() {
  if (FWindow) FWindow->SetVisible(false);
}

void TZELHintController::MouseMoved(TZELControl& AControl, const TZELPoint& APoint) {
  std::u16string text = AControl.HintAt(APoint);
  // The same control with the same text keeps the running pause or the showing hint, so small
  // moves do not restart the pause; after CancelHint this return also keeps the hint hidden.
  if (FKnown && FControl == &AControl && FText == text) return;
  // Another hint: the one showing goes, the new one shows after the pause.
  StopTimer();
  HideWindow();
  FControl = &AControl;
  FText = std::move(text);
  FKnown = true;
  // With a null window handle and ID 0, SetTimer picks the ID and returns it. An empty hint
  // schedules nothing, but the position is still remembered.
  if (!FText.empty()) FTimer = ::SetTimer(nullptr, 0, HintPause, &HintPauseEnded);
}

void TZELHintController::MouseLeft(TZELControl& AControl) {
  // A leave from any control other than the hint's own is ignored.
  if (FControl == &AControl) HideHint();
}

// Clearing FKnown makes the next MouseMoved, even over the same hint, start the pause again.
void TZELHintController::HideHint() {
  StopTimer();
  HideWindow();
  FControl = nullptr;
  FText.clear();
  FKnown = false;
}

// Keeps FControl, FText and FKnown, so MouseMoved over the same hint returns early and it stays
// hidden until the control or text changes.
void TZELHintController::CancelHint() {
  StopTimer();
  HideWindow();
}

void TZELHintController::ControlDestroyed(TZELControl& AControl) {
  // The hint window is itself a control; its destruction must not drop the hint it was showing.
  if (FWindow && &AControl == FWindow.get()) return;
  if (FControl == &AControl) HideHint();
}

void TZELHintController::ShowPendingHint() {
  if (!FTimer) return;  // nothing waits
  // SetTimer repeats, so the timer is killed before the single show.
  StopTimer();
  // The control may have lost its handle or been hidden during the pause; then nothing shows.
  if (!FControl || FText.empty() || !FControl->HandleAllocated() || !FControl->Showing()) return;
  if (!FWindow) FWindow = std::make_unique<TZELHintWindow>();
  POINT p{};
  ::GetCursorPos(&p);
  // Under the pointer's picture.
  FWindow->ActivateHint({p.x, p.y + ::GetSystemMetrics(SM_CYCURSOR) / 2 + 4}, FText, FControl->Font());
}
