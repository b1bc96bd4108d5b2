// ZEL.UI.ProgressBars: TZELProgressBar, a bar with a floating-point range and position and
// a waiting mode in which a block runs through the bar. Windows only.
#pragma once

#include <vector>

#include "ZEL.UI.Controls.h"
#include "ZEL.UI.Styles.h"

class TZELProgressBar : public TZELControl {
public:
  explicit TZELProgressBar(TZELComponent* AOwner = nullptr);
  ~TZELProgressBar() override;

  // Values change only while the bar is enabled. Max at or below Min moves Min along, Min
  // above Max moves Max along.
  float Max() const noexcept { return FMax; }
  void SetMax(float AValue);
  float Min() const noexcept { return FMin; }
  void SetMin(float AValue);
  float Progress() const noexcept { return FProgress; }
  // A position above 0 ends waiting mode.
  void SetProgress(float AValue);
  bool WaitingMode() const noexcept { return FWaitingMode; }
  void SetWaitingMode(bool AValue);
  int32_t AnimPosition() const noexcept { return FAnimPosition; }
  TZELStyleProgress& Style() noexcept { return FStyle; }

  // Max - Min, or 100 when both are 0.
  float Range() const;
  // The client area less a pixel on the left and the right.
  TZELRect ContentRect() const;
  // Where frame 1 is drawn (clipped to the content rectangle when painted): the filled
  // part, or the waiting block and its wrapped-around part.
  std::vector<TZELRect> FilledRects() const;
  // One step of waiting mode (the timer's tick).
  void AnimationStep();

protected:
  void Paint(HDC ADC) override;
  bool Transparent() const override;
  void BoundsChanged() override;
  void HandleCreated() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
  void Changed();

  int32_t FAnimPosition = 0;
  float FMax = 0;
  float FMin = 0;
  float FProgress = 0;
  TZELStyleProgress FStyle;
  bool FWaitingMode = false;
  bool FTimerRunning = false;
};
