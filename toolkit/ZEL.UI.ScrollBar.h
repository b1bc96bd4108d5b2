// ZEL.UI.ScrollBar: TZELScrollBar, the toolkit's skinned scroll bar. The layout of its
// parts and the thumb arithmetic are TZELScrollBarViewInfo (plain data); the control adds
// painting (with the fade of a part the pointer leaves), the mouse with the repeat timer
// and thumb dragging, and the scroll event. Windows only.
#pragma once

#include <functional>

#include "ZEL.UI.Controls.h"
#include "ZEL.UI.Styles.h"

enum TZELScrollBarPart : uint8_t { sbpNone, sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown };
enum TZELScrollBarKind : uint8_t { sbHorizontal, sbVertical };
// The system's scroll codes.
enum TZELScrollCode : uint8_t {
  scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll
};

struct TZELScrollInfo {
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t Page = 0;
  int32_t Position = 0;
  friend bool operator==(const TZELScrollInfo&, const TZELScrollInfo&) = default;
};

class TZELScrollBarViewInfo {
public:
  // Lays the parts out in ABounds; AButtonLength and AMinThumb along the bar.
  void Calculate(const TZELRect& ABounds, TZELScrollBarKind AKind, bool AEnabled, int32_t AButtonLength,
                 int32_t AMinThumb, const TZELScrollInfo& AInfo);
  // The thumb, the arrows, then the page areas.
  TZELScrollBarPart HitTest(const TZELPoint& APoint) const;
  TZELRect PartRect(TZELScrollBarPart APart) const;

  TZELRect Bounds, ButtonUp, ButtonDown, Thumbnail, PageUp, PageDown;
  int32_t TrackStart = 0;   // along the bar
  int32_t TrackLength = 0;
  TZELScrollBarKind Kind = sbHorizontal;
};

class TZELScrollBar : public TZELControl {
public:
  using TScrollEvent = std::function<void(TZELScrollBar& ASender, TZELScrollCode ACode, int32_t& APosition)>;

  explicit TZELScrollBar(TZELComponent* AOwner = nullptr);
  ~TZELScrollBar() override;

  TZELScrollBarKind Kind() const noexcept { return FKind; }
  void SetKind(TZELScrollBarKind AValue);
  TZELStyleScrollBox& Style() noexcept { return FStyle; }
  uint16_t SmallChange() const noexcept { return FSmallChange; }
  void SetSmallChange(uint16_t AValue) { FSmallChange = AValue <= 1 ? 1 : AValue; }
  const TZELScrollInfo& ScrollInfo() const noexcept { return FInfo; }
  int32_t Min() const noexcept { return FInfo.Min; }
  int32_t Max() const noexcept { return FInfo.Max; }
  int32_t Page() const noexcept { return FInfo.Page; }
  int32_t Position() const noexcept { return FInfo.Position; }
  void SetPosition(int32_t AValue) { SetScrollParams(FInfo.Min, FInfo.Max, FInfo.Page, AValue, true); }
  // Limits the values (Max at least Min, Page at most Max - Min, Position within Min and
  // the last position a page can start at) and stores them; true when the position changed.
  bool SetScrollParams(int32_t AMin, int32_t AMax, int32_t APage, int32_t APosition, bool ARedraw);
  // One step of that code; OnScroll may change the position.
  void Scroll(TZELScrollCode ACode);
  const TZELScrollBarViewInfo& ViewInfo() const noexcept { return FViewInfo; }
  TZELScrollBarPart HotPart() const noexcept { return FHotPart; }
  TZELScrollBarPart PressedPart() const noexcept { return FPressedPart; }
  // The repeat timer's interval while it runs, 0 when it is stopped.
  UINT TimerInterval() const noexcept { return FTimerInterval; }
  // Whether an arrow or the thumb is fading from its hover look to its normal one.
  bool PartFading(TZELScrollBarPart APart) const;
  TScrollEvent OnScroll;

  void MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseMove(TShiftState AShift, const TZELPoint& APoint) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseEnter() override { Invalidate(); }
  void MouseLeave() override;
  // The repeat timer's tick.
  void TimerTick();

protected:
  void Paint(HDC ADC) override;
  void BoundsChanged() override;
  void EnabledChanged() override;
  void VisibleChanged() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
  void Recalculate();
  void ScrollTo(TZELScrollCode ACode, int32_t APosition);
  void StartTimer(UINT AInterval);
  void StopTimer();
  void CancelPress();
  void DragThumbTo(const TZELPoint& APoint);
  int32_t Along(const TZELPoint& P) const { return FKind == sbVertical ? P.Y : P.X; }
  TZELTexture& ButtonsTexture();
  TZELButtonState PartState(TZELScrollBarPart APart) const;
  // The texture and frame a part is drawn with in a state.
  void DrawPart(HDC ADC, TZELScrollBarPart APart, const TZELRect& ARect, TZELButtonState AState);
  // Takes the parts' states after a change of the hot or pressed part or of the enabled
  // state; a part that goes from hover to normal starts its fade.
  void RefreshPartStates();
  // The fade's key of an arrow or the thumb.
  const void* FadeKey(TZELScrollBarPart APart) const { return &FPartStates[APart - sbpLineUp]; }

  TZELScrollBarKind FKind = sbHorizontal;
  TZELStyleScrollBox FStyle;
  TZELScrollBarViewInfo FViewInfo;
  TZELScrollInfo FInfo;
  uint16_t FSmallChange = 1;
  TZELScrollBarPart FHotPart = sbpNone;
  TZELScrollBarPart FPressedPart = sbpNone;
  UINT FTimerInterval = 0;
  bool FDragging = false;
  TZELPoint FPressPoint{};
  TZELRect FPressThumb{};
  // The states the arrows and the thumb were last drawn in (up, down, thumb).
  TZELButtonState FPartStates[3] = {msbsNormal, msbsNormal, msbsNormal};
};
