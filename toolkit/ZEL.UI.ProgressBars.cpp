/*
 * Implements a progress bar control. It paints a background texture frame and, over it, one of two
 * things: a filled part proportional to Progress between Min and Max, or, in waiting mode, a block
 * that a window timer moves along the bar and wraps at its ends. The setters store a value and
 * repaint, and any positive progress ends waiting mode. The timer starts in SetWaitingMode when a
 * window exists, otherwise in HandleCreated. FTimerRunning tracks it and is cleared on WM_DESTROY.
 * Paint asks FilledRects for rectangles and draws texture frame 1 into them, clipped to
 * ContentRect.
 */
#include "ZEL.UI.ProgressBars.h"

#include <cmath>


namespace {

// Timer id given to SetTimer and matched against the WPARAM of WM_TIMER in WindowProc.
constexpr UINT_PTR kWaitTimer = 1;
// Milliseconds between waiting-mode steps; with kStep of 5 pixels the block moves about 167 pixels
// a second.
constexpr UINT kWaitInterval = 30;
// Unscaled height; BoundsChanged keeps the bar at ZELScaleValue of it.
constexpr int32_t kBarHeight = 18;
constexpr int32_t kStep = 5;

}  // namespace

TZELProgressBar::TZELProgressBar(TZELComponent* AOwner) : TZELControl(AOwner) {
  SetBounds(0, 0, 150, kBarHeight);
  // Any style change repaints; the destructor clears this callback so the captured this is not
  // called after the bar is gone.
  FStyle.OnChanged = [this](TZELStyle&) { Invalidate(); };
}

TZELProgressBar::~TZELProgressBar() {
  FStyle.OnChanged = nullptr;
  DestroyHandle();  // ends the timer with the window
}

void TZELProgressBar::Changed() { Invalidate(); }

void TZELProgressBar::HandleCreated() {
  // Covers a bar put into waiting mode before it had a window; SetTimer returns 0 on failure,
  // which leaves FTimerRunning false.
  if (FWaitingMode && !FTimerRunning) FTimerRunning = ::SetTimer(Handle(), kWaitTimer, kWaitInterval, nullptr) != 0;
}

void TZELProgressBar::SetMax(float AValue) {
  // A disabled bar drops the value outright; it is not kept for later.
  if (!Enabled() || AValue == FMax) return;
  FMax = AValue;
  // Keeps Min not above Max: setting Max to 10 while Min is 20 makes Min 10 as well.
  if (FMax <= FMin) FMin = FMax;
  Changed();
}

void TZELProgressBar::SetMin(float AValue) {
  if (!Enabled() || AValue == FMin) return;
  FMin = AValue;
  if (FMin > FMax) FMax = FMin;
  Changed();
}

void TZELProgressBar::SetProgress(float AValue) {
  if (!Enabled() || AValue == FProgress) return;
  FProgress = AValue;
  // Positive progress switches waiting mode off, which also kills its timer.
  if (FProgress > 0) SetWaitingMode(false);
  Changed();
}

void TZELProgressBar::SetWaitingMode(bool AValue) {
  if (FWaitingMode == AValue) return;
  FWaitingMode = AValue;
  // A bar without a window yet starts its timer when the window is made.
  if (AValue && !FTimerRunning && HandleAllocated())
    FTimerRunning = ::SetTimer(Handle(), kWaitTimer, kWaitInterval, nullptr) != 0;
  if (!AValue && FTimerRunning) {
    if (HandleAllocated()) ::KillTimer(Handle(), kWaitTimer);
    FTimerRunning = false;
  }
  Invalidate();
  // Paints at once instead of waiting for the next paint message.
  Update();
}

// With both bounds at their default 0, progress reads as a percentage: Progress 40 fills 40 % of
// the content width.
float TZELProgressBar::Range() const { return (FMax == 0 && FMin == 0) ? 100.0f : FMax - FMin; }

TZELRect TZELProgressBar::ContentRect() const {
  const TZELRect client = ClientRect();
  return {client.Left + 1, client.Top, client.Right - 1, client.Bottom};
}

std::vector<TZELRect> TZELProgressBar::FilledRects() const {
  const TZELRect content = ContentRect();
  if (FWaitingMode) {
    const int32_t width = Width();
    // 30 % of the width, in integers: 0.3 has no exact binary form, and 0.3 x 200 in
    // doubles truncates to 59.
    const int32_t block = width * 3 / 10;
    // Block centred on FAnimPosition: width 200 gives a 60-pixel block, and position 10 spans -20
    // to 40.
    const int32_t left = FAnimPosition - block / 2, right = FAnimPosition + block / 2;
    std::vector<TZELRect> rects{{left, content.Top, right, content.Bottom}};
    // The part that runs past one end comes in at the other.
    if (left < 0) rects.push_back({left + width, content.Top, right + width, content.Bottom});
    if (right > width) rects.push_back({left - width, content.Top, right - width, content.Bottom});
    return rects;
  }
  const float range = Range();
  if (range <= 0) return {};
  const int32_t filled =
      static_cast<int32_t>(std::trunc(static_cast<double>(RectWidth(content)) * (FProgress - FMin) / range));
  if (filled <= 0) return {};
  return {{content.Left, content.Top, content.Left + filled, content.Bottom}};
}

void TZELProgressBar::AnimationStep() {
  FAnimPosition += kStep;
  // Past the right edge the block restarts centred at 0, and FilledRects shows its left half at
  // the right end.
  if (FAnimPosition > Width()) FAnimPosition = 0;
  Invalidate();
}

bool TZELProgressBar::Transparent() const { return const_cast<TZELStyleProgress&>(FStyle).Texture().HasAlpha(); }

void TZELProgressBar::BoundsChanged() {
  // Whatever height is asked for, the bar keeps its own.
  const int32_t height = ZELScaleValue(kBarHeight);
  // Resizes only on a mismatch, so a call back into here after SetHeight finds the heights equal
  // and stops.
  if (Height() != height) SetHeight(height);
}

LRESULT TZELProgressBar::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  if (AMessage == WM_TIMER && AWParam == kWaitTimer) {
    AnimationStep();
    return 0;
  }
  // The window, and its timer with it, is gone; clearing the flag lets HandleCreated start a timer
  // for a new window.
  if (AMessage == WM_DESTROY) FTimerRunning = false;
  return TZELControl::WindowProc(AMessage, AWParam, ALParam);
}

void TZELProgressBar::Paint(HDC ADC) {
  TZELTexture& texture = FStyle.Texture();
  const bool enabled = IsEnabledInTree();
  // Frame 0 when enabled, frame 2 when disabled; a disabled bar shows no fill at all.
  texture.Draw(ADC, ClientRect(), enabled ? 0 : 2);
  if (!enabled) return;
  const TZELRect content = ContentRect();
  TZELSaveDC save(ADC);
  ::IntersectClipRect(ADC, content.Left, content.Top, content.Right, content.Bottom);
  // The clip set above trims the wrapped copies of the waiting block to the content rectangle.
  for (const TZELRect& r : FilledRects()) texture.Draw(ADC, r, 1);
}
