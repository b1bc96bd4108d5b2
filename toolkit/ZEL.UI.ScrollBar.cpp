/*
 * Implements a skinned scroll bar in two layers. TZELScrollBarViewInfo turns the bounds, texture
 * sizes and a TZELScrollInfo into rectangles for the arrows, thumb and page areas. TZELScrollBar
 * keeps the scroll values, handles the mouse and paints, and every change of values, size, kind or
 * enabled state goes through Recalculate, which rebuilds the view info from FInfo. A press on an
 * arrow or page area scrolls once and starts a repeat timer that keeps scrolling while the capture
 * and the pointer stay on that part, and a press on the thumb starts a drag that maps pointer
 * offsets back to positions. Scroll requests pass through ScrollTo, where OnScroll may adjust the
 * position before it is stored.
 */
#include "ZEL.UI.ScrollBar.h"

#include <algorithm>

#include "ZEL.UI.Animation.h"

namespace {

// Timer id matched in WindowProc's WM_TIMER case.
constexpr UINT_PTR kRepeatTimer = 1;
// Delay before the first repeat of an arrow or page press; later ticks use kRepeatInterval.
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatInterval = 60;
// Pixels around the client rectangle within which a dragged thumb still follows the pointer.
constexpr int32_t kSnapBackDistance = 120;

// A span along the bar as a rectangle of the bar's thickness.
TZELRect Span(const TZELRect& ABounds, TZELScrollBarKind AKind, int32_t AFrom, int32_t ATo) {
  if (ATo <= AFrom) return {};
  return AKind == sbVertical ? TZELRect{ABounds.Left, AFrom, ABounds.Right, ATo}
                             : TZELRect{AFrom, ABounds.Top, ATo, ABounds.Bottom};
}

TZELScrollCode CodeOf(TZELScrollBarPart APart) {
  switch (APart) {
    case sbpLineUp: return scLineUp;
    case sbpLineDown: return scLineDown;
    case sbpPageUp: return scPageUp;
    // Callers pass only arrows and page areas here, so the default case stands for sbpPageDown.
    default: return scPageDown;
  }
}

// A x B / C, truncated, without overflow.
int32_t Scale(int32_t A, int32_t B, int32_t C) {
  // The 64-bit product avoids overflow: Scale(2000000, 3000, 6000) gives 1000000 although 2000000
  // x 3000 exceeds int32.
  return C == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(A) * B / C);
}

}  // namespace

// ---- layout

void TZELScrollBarViewInfo::Calculate(const TZELRect& ABounds, TZELScrollBarKind AKind, bool AEnabled,
                                      int32_t AButtonLength, int32_t AMinThumb, const TZELScrollInfo& AInfo) {
  Bounds = ABounds;
  Kind = AKind;
  const int32_t start = AKind == sbVertical ? ABounds.Top : ABounds.Left;
  const int32_t end = AKind == sbVertical ? ABounds.Bottom : ABounds.Right;
  // On a short bar each arrow shrinks to half the length: a 20-pixel bar with 17-pixel buttons
  // gets two 10-pixel arrows and an empty track.
  const int32_t button = std::min(AButtonLength, (end - start) / 2);
  ButtonUp = Span(ABounds, AKind, start, start + button);
  ButtonDown = Span(ABounds, AKind, end - button, end);
  TrackStart = start + button;
  TrackLength = std::max(0, end - button - TrackStart);
  Thumbnail = PageUp = PageDown = {};
  const int32_t T = TrackLength;
  const int32_t range = AInfo.Max - AInfo.Min;
  // Nothing to scroll (Max equal to Min) or no room: no thumb, so no page areas either.
  if (!AEnabled || range <= 0 || T < AMinThumb) return;
  int32_t length, offset;
  if (AInfo.Page > 0) {
    // Thumb proportional to the page: Min 0, Max 99, Page 10 and a 100-pixel track give MulDiv(10,
    // 100, 100) = 10 pixels.
    length = std::min(::MulDiv(AInfo.Page, T, range + 1), T);
    length = std::max(length, AMinThumb);
    // r counts the positions a page can start at; in that example r is 90, so Position 45 gives
    // offset Scale(90, 45, 90) = 45.
    const int32_t r = range - AInfo.Page + 1;
    offset = r > 0 ? Scale(T - length, std::min(AInfo.Position - AInfo.Min, r), r) : 0;
  } else {
    // Without a page the thumb has its minimal length and Position maps linearly over Max - Min.
    length = AMinThumb;
    offset = Scale(T - length, AInfo.Position - AInfo.Min, range);
  }
  // A position below Min gives a negative offset; the clamp keeps the thumb inside the track.
  offset = std::clamp(offset, 0, T - length);
  Thumbnail = Span(ABounds, AKind, TrackStart + offset, TrackStart + offset + length);
  // The page areas are the track before and after the thumb; Span makes them empty when they have
  // no length.
  PageUp = Span(ABounds, AKind, TrackStart, TrackStart + offset);
  PageDown = Span(ABounds, AKind, TrackStart + offset + length, TrackStart + T);
}

TZELScrollBarPart TZELScrollBarViewInfo::HitTest(const TZELPoint& APoint) const {
  // Parts are tried in this order and the first that contains the point wins.
  for (TZELScrollBarPart part : {sbpThumbnail, sbpLineUp, sbpLineDown, sbpPageUp, sbpPageDown})
    if (RectContains(PartRect(part), APoint)) return part;
  return sbpNone;
}

TZELRect TZELScrollBarViewInfo::PartRect(TZELScrollBarPart APart) const {
  switch (APart) {
    case sbpLineUp: return ButtonUp;
    case sbpLineDown: return ButtonDown;
    case sbpThumbnail: return Thumbnail;
    case sbpPageUp: return PageUp;
    case sbpPageDown: return PageDown;
    default: return {};
  }
}

// ---- the control

TZELScrollBar::TZELScrollBar(TZELComponent* AOwner) : TZELControl(AOwner) {
  FStyle.OnChanged = [this](TZELStyle&) {
    // A style change can alter the thickness and texture sizes, so the size and layout are redone
    // before repainting.
    BoundsChanged();
    Invalidate();
  };
  // BoundsChanged then corrects the height to the style's thickness.
  SetBounds(0, 0, 121, 15);
}

TZELScrollBar::~TZELScrollBar() {
  FStyle.OnChanged = nullptr;
  // Ends the fades keyed on this bar's fields before the bar is destroyed.
  for (TZELScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail}) ZELEndFade(FadeKey(part));
  DestroyHandle();
}

void TZELScrollBar::SetKind(TZELScrollBarKind AValue) {
  if (FKind == AValue) return;
  FKind = AValue;
  // Swapping width and height turns a 121 x 15 bar into a 15 x 121 one.
  SetBounds(Left(), Top(), Height(), Width());
  // Called directly because a square bar keeps its size, yet its layout still changes with the
  // kind.
  BoundsChanged();
}

TZELTexture& TZELScrollBar::ButtonsTexture() {
  return FKind == sbVertical ? FStyle.TextureButtonsVert() : FStyle.TextureButtonsHorz();
}

void TZELScrollBar::Recalculate() {
  const bool vertical = FKind == sbVertical;
  // The arrow length and the smallest thumb length come from the frame sizes along the bar.
  const int32_t button = vertical ? ButtonsTexture().FrameSize().Height : ButtonsTexture().FrameSize().Width;
  const int32_t thumb = vertical ? FStyle.TextureThumbVert().FrameSize().Height : FStyle.TextureThumbHorz().FrameSize().Width;
  FViewInfo.Calculate(ClientRect(), FKind, IsEnabledInTree(), button, thumb, FInfo);
}

void TZELScrollBar::BoundsChanged() {
  // The bar is always as thick as the style says.
  const int32_t thickness =
      FKind == sbVertical ? FStyle.TextureBackgroundVert().FrameSize().Width : FStyle.TextureBackgroundHorz().FrameSize().Height;
  if (thickness > 0) {
    // Returns once the size is changed; Recalculate runs here only when the thickness already
    // matches, and a zero thickness leaves the size alone.
    if (FKind == sbVertical && Width() != thickness) return SetWidth(thickness);
    if (FKind == sbHorizontal && Height() != thickness) return SetHeight(thickness);
  }
  Recalculate();
}

bool TZELScrollBar::SetScrollParams(int32_t AMin, int32_t AMax, int32_t APage, int32_t APosition, bool ARedraw) {
  AMax = std::max(AMax, AMin);
  APage = std::clamp(APage, 0, AMax - AMin);
  // The last position a page can start at; with no page that is Max itself.
  APosition = std::clamp(APosition, AMin, AMax - std::max(APage - 1, 0));
  const TZELScrollInfo old = FInfo;
  // Without ARedraw only Position is stored and the other arguments are used only for clamping.
  if (ARedraw) {
    FInfo.Min = AMin;
    FInfo.Max = AMax;
    FInfo.Page = APage;
  }
  FInfo.Position = APosition;
  Recalculate();
  // Repaints only on a real change; during a drag Update paints at once so the thumb keeps up.
  if (ARedraw && !(old == FInfo)) {
    Invalidate();
    if (FDragging) Update();
  }
  return old.Position != FInfo.Position;
}

void TZELScrollBar::ScrollTo(TZELScrollCode ACode, int32_t APosition) {
  // Clamped before OnScroll and again after it, since the handler may move the position out of
  // range; SetScrollParams later applies the tighter page limit.
  int32_t position = std::clamp(APosition, FInfo.Min, FInfo.Max);
  if (OnScroll) OnScroll(*this, ACode, position);
  position = std::clamp(position, FInfo.Min, FInfo.Max);
  if (position == FInfo.Position) return;
  // Tracking stores the position without the page limit or a layout pass; DragThumbTo places the
  // thumb itself.
  if (ACode == scTrack) {
    FInfo.Position = position;
    Invalidate();
  } else {
    SetScrollParams(FInfo.Min, FInfo.Max, FInfo.Page, position, true);
  }
}

void TZELScrollBar::Scroll(TZELScrollCode ACode) {
  int32_t position = FInfo.Position;
  // A page step is at least FSmallChange, so a bar with Page 0 pages by the small change.
  const int32_t page = std::max<int32_t>(FInfo.Page, FSmallChange);
  switch (ACode) {
    case scLineUp: position -= FSmallChange; break;
    case scLineDown: position += FSmallChange; break;
    case scPageUp: position -= page; break;
    case scPageDown: position += page; break;
    case scTop: position = FInfo.Min; break;
    case scBottom: position = FInfo.Max; break;
    default: break;
  }
  // Codes that move nothing still reach OnScroll, since ScrollTo calls it before comparing
  // positions.
  ScrollTo(ACode, position);
}

// ---- mouse and timer

void TZELScrollBar::StartTimer(UINT AInterval) {
  // Asking for the running interval does nothing, so repeated mouse moves over the pressed part do
  // not restart the timer.
  if (FTimerInterval == AInterval) return;
  FTimerInterval = AInterval;
  if (HandleAllocated()) ::SetTimer(Handle(), kRepeatTimer, AInterval, nullptr);
}

void TZELScrollBar::StopTimer() {
  if (FTimerInterval == 0) return;
  FTimerInterval = 0;
  if (HandleAllocated()) ::KillTimer(Handle(), kRepeatTimer);
}

void TZELScrollBar::MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) {
  // A right press acts as a left press with Shift.
  if (AButton == mbRight) AShift |= ssShift;  // the right button is the left one with Shift
  else if (AButton != mbLeft) return;
  if (!IsEnabledInTree()) return;
  TZELScrollBarPart part = FViewInfo.HitTest(APoint);
  if (part == sbpNone) return;
  // Shift with a press off the thumb jumps the thumb to the pointer; it needs a thumb to jump.
  if (part != sbpThumbnail && (AShift & ssShift) && !RectIsEmpty(FViewInfo.Thumbnail)) {
    // The thumb jumps so that its centre lies under the pointer, and is dragged from there.
    const TZELRect& thumb = FViewInfo.Thumbnail;
    const int32_t half = (FKind == sbVertical ? RectHeight(thumb) : RectWidth(thumb)) / 2;
    const int32_t centre = (FKind == sbVertical ? thumb.Top : thumb.Left) + half;
    // Pretends the press was at the thumb's centre, so DragThumbTo moves the thumb centre under
    // the pointer; the real point and the new thumb are then stored so later moves are relative to
    // them.
    FPressPoint = FKind == sbVertical ? TZELPoint{APoint.X, centre} : TZELPoint{centre, APoint.Y};
    FPressThumb = thumb;
    FDragging = true;
    part = sbpThumbnail;
    FPressedPart = FHotPart = part;
    DragThumbTo(APoint);
    FPressPoint = APoint;
    FPressThumb = FViewInfo.Thumbnail;
  } else if (part == sbpThumbnail) {
    FPressPoint = APoint;
    FPressThumb = FViewInfo.Thumbnail;
    FDragging = true;
    FPressedPart = FHotPart = part;
    // Position is unchanged; this only tells OnScroll that tracking started.
    Scroll(scTrack);
  } else {
    FPressedPart = FHotPart = part;
    Scroll(CodeOf(part));
    // The first repeat follows after kFirstDelay.
    StartTimer(kFirstDelay);
  }
  RefreshPartStates();
  Invalidate();
  Update();
}

void TZELScrollBar::DragThumbTo(const TZELPoint& APoint) {
  const TZELRect outer = RectInflate(ClientRect(), kSnapBackDistance, kSnapBackDistance);
  int32_t thumbStart = Along({FPressThumb.Left, FPressThumb.Top});
  const int32_t length = FKind == sbVertical ? RectHeight(FPressThumb) : RectWidth(FPressThumb);
  // Far outside the bar the thumb returns to where the drag began.
  if (RectContains(outer, APoint)) thumbStart += Along(APoint) - Along(FPressPoint);
  const int32_t free = FViewInfo.TrackLength - length;
  const int32_t offset = std::clamp(thumbStart - FViewInfo.TrackStart, 0, std::max(free, 0));
  // Same count of start positions as r in Calculate, so a 90-pixel free track and span 90 map
  // offset to position one to one.
  const int32_t span = FInfo.Page > 0 ? FInfo.Max - FInfo.Min - FInfo.Page + 1 : FInfo.Max - FInfo.Min;
  const int32_t position = free > 0 ? FInfo.Min + Scale(offset, span, free) : FInfo.Min;
  if (position != FInfo.Position) ScrollTo(scTrack, position);
  // The thumb is drawn where the pointer put it, not where the position would.
  Recalculate();
  FViewInfo.Thumbnail = FKind == sbVertical
                            ? TZELRect{FPressThumb.Left, FViewInfo.TrackStart + offset, FPressThumb.Right,
                                       FViewInfo.TrackStart + offset + length}
                            : TZELRect{FViewInfo.TrackStart + offset, FPressThumb.Top,
                                       FViewInfo.TrackStart + offset + length, FPressThumb.Bottom};
  Invalidate();
}

void TZELScrollBar::MouseMove(TShiftState, const TZELPoint& APoint) {
  if (FDragging) {
    DragThumbTo(APoint);
    return;
  }
  const TZELScrollBarPart part = FViewInfo.HitTest(APoint);
  if (part != FHotPart) {
    FHotPart = part;
    RefreshPartStates();
    Invalidate();
  }
  // For a held arrow or page area, pointer back on the part resumes repeating and pointer off it
  // stops.
  if (FPressedPart != sbpNone && FPressedPart != sbpThumbnail) {
    if (part == FPressedPart)
      StartTimer(FTimerInterval ? FTimerInterval : kRepeatInterval);
    else
      StopTimer();
  }
}

void TZELScrollBar::TimerTick() {
  // Repeats only while this window holds the capture; otherwise the press is treated as over.
  const bool captured = HandleAllocated() && ::GetCapture() == Handle();
  if (!captured || FPressedPart == sbpNone || FPressedPart == sbpThumbnail) {
    CancelPress();
    return;
  }
  // Switches from the first delay to the repeat interval.
  StartTimer(kRepeatInterval);
  Scroll(CodeOf(FPressedPart));
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  // A page area shrinks as the thumb moves toward the pointer; once the thumb reaches the pointer
  // the hit part differs and repeating stops.
  if (FViewInfo.HitTest({p.x, p.y}) != FPressedPart) StopTimer();
}

void TZELScrollBar::CancelPress() {
  StopTimer();
  if (FDragging) {
    FDragging = false;
    // At the end of a drag OnScroll gets scPosition, then SetScrollParams applies the page limit
    // and snaps the thumb to the stored position.
    ScrollTo(scPosition, FInfo.Position);
    SetScrollParams(FInfo.Min, FInfo.Max, FInfo.Page, FInfo.Position, true);
  }
  const bool pressed = FPressedPart != sbpNone;
  FPressedPart = FHotPart = sbpNone;
  // Every finished press ends with scEndScroll.
  if (pressed) ScrollTo(scEndScroll, FInfo.Position);
  Recalculate();
  RefreshPartStates();
  Invalidate();
}

void TZELScrollBar::MouseUp(TMouseButton, TShiftState, const TZELPoint& APoint) {
  // A release with no press or drag in progress is ignored.
  if (FPressedPart == sbpNone && !FDragging) return;
  CancelPress();
  // The hot part is taken from the release point, since CancelPress cleared it.
  FHotPart = FViewInfo.HitTest(APoint);
  RefreshPartStates();
}

void TZELScrollBar::MouseLeave() {
  // While dragging, the thumb keeps its pressed look outside the bar.
  if (FDragging) return;
  FHotPart = sbpNone;
  RefreshPartStates();
  Invalidate();
}

void TZELScrollBar::EnabledChanged() {
  CancelPress();
  RefreshPartStates();
}

void TZELScrollBar::VisibleChanged() {
  if (!Visible()) CancelPress();
}

LRESULT TZELScrollBar::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_TIMER:
      if (AWParam == kRepeatTimer) {
        TimerTick();
        return 0;
      }
      break;
    case WM_CANCELMODE:
      CancelPress();
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The system scroll codes share this enum's order; codes above scEndScroll become
      // scEndScroll, which Scroll leaves without moving.
      Scroll(static_cast<TZELScrollCode>(std::min<int>(LOWORD(AWParam), scEndScroll)));
      return 0;
    default: break;
  }
  return TZELControl::WindowProc(AMessage, AWParam, ALParam);
}

// ---- painting

TZELButtonState TZELScrollBar::PartState(TZELScrollBarPart APart) const {
  // Disabled wins over pressed, pressed over hover.
  if (!IsEnabledInTree()) return msbsDisabled;
  if (APart == FPressedPart) return msbsPressed;
  if (APart == FHotPart) return msbsHover;
  return msbsNormal;
}

void TZELScrollBar::DrawPart(HDC ADC, TZELScrollBarPart APart, const TZELRect& ARect, TZELButtonState AState) {
  switch (APart) {
    case sbpLineUp: ButtonsTexture().Draw(ADC, ARect, AState); break;
    // The down arrow's frames follow the up arrow's four states.
    case sbpLineDown: ButtonsTexture().Draw(ADC, ARect, AState + 4); break;
    case sbpThumbnail:
      (FKind == sbVertical ? FStyle.TextureThumbVert() : FStyle.TextureThumbHorz()).Draw(ADC, ARect, AState);
      break;
    default: break;
  }
}

void TZELScrollBar::RefreshPartStates() {
  for (TZELScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail}) {
    // The arrows and the thumb are the consecutive parts from sbpLineUp, so they index 0 to 2.
    TZELButtonState& drawn = FPartStates[part - sbpLineUp];
    const TZELButtonState state = PartState(part);
    if (state == drawn) continue;
    ZELEndFade(FadeKey(part));
    const TZELRect rect = FViewInfo.PartRect(part);
    // Only a visible part leaving hover for normal fades; any other change is drawn at once.
    if (drawn == msbsHover && state == msbsNormal && !RectIsEmpty(rect)) {
      const TZELButtonState old = drawn;
      ZELStartFade(
          FadeKey(part), RectSize(rect), [&](HDC ADC, const TZELRect& R) { DrawPart(ADC, part, R, old); },
          [&](HDC ADC, const TZELRect& R) { DrawPart(ADC, part, R, state); },
          [this, part] { InvalidateRect(FViewInfo.PartRect(part)); });
    }
    // Recorded whether or not a fade started, so the next call compares against the new state.
    drawn = state;
  }
}

bool TZELScrollBar::PartFading(TZELScrollBarPart APart) const {
  // Only the arrows and the thumb have fade keys; other parts never fade.
  return APart >= sbpLineUp && APart <= sbpThumbnail && ZELIsFading(FadeKey(APart));
}

void TZELScrollBar::Paint(HDC ADC) {
  const bool vertical = FKind == sbVertical;
  (vertical ? FStyle.TextureBackgroundVert() : FStyle.TextureBackgroundHorz()).Draw(ADC, ClientRect(), 0);
  for (TZELScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail}) {
    const TZELRect rect = FViewInfo.PartRect(part);
    if (RectIsEmpty(rect)) continue;
    // A running fade paints the part in place of its texture.
    if (!ZELPaintFade(FadeKey(part), ADC, rect)) DrawPart(ADC, part, rect, PartState(part));
  }
}
