// Scroll bars: thumb arithmetic, limits of the scroll information, scroll steps, the repeat
// timer of the arrows, pressing, Shift+clicking and dragging the thumb, and the fade of a
// part the pointer leaves.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "DrawingTestSupport.h"
#include "ZEL.UI.ScrollBar.h"

using namespace ctltest;

TEST(ScrollBarViewInfoTest, ThumbLengthAndPlace) {
  // A vertical bar 130 high with 15-pixel buttons: a 100-pixel track from 15 to 115.
  const struct {
    TZELScrollInfo Info;
    int32_t Top, Bottom;  // 0, 0: no thumb
  } cases[] = {
      {{0, 99, 10, 0}, 15, 30},      // 10 pixels, raised to the minimum of 15
      {{0, 99, 10, 90}, 100, 115},   // the last page puts it at the end of the track
      {{0, 99, 50, 25}, 40, 90},     // half the range: half the track
      {{0, 100, 0, 50}, 57, 72},     // no page: minimum length, proportional place
      {{0, 100, 0, 100}, 100, 115},
      {{5, 5, 0, 5}, 0, 0},          // nothing to scroll: no thumb
  };
  for (const auto& c : cases) {
    TZELScrollBarViewInfo view;
    view.Calculate({0, 0, 15, 130}, sbVertical, true, 15, 15, c.Info);
    EXPECT_EQ(view.Thumbnail.Top, c.Top) << c.Info.Max << " " << c.Info.Page << " " << c.Info.Position;
    EXPECT_EQ(view.Thumbnail.Bottom, c.Bottom) << c.Info.Max << " " << c.Info.Page << " " << c.Info.Position;
    if (c.Top == 0) {
      EXPECT_TRUE(RectIsEmpty(view.PageUp));
      EXPECT_TRUE(RectIsEmpty(view.PageDown));
    }
  }
  TZELScrollBarViewInfo view;
  view.Calculate({0, 0, 15, 130}, sbVertical, true, 15, 15, {0, 99, 50, 25});
  const struct {
    TZELPoint Point;
    TZELScrollBarPart Part;
  } hits[] = {{{7, 3}, sbpLineUp}, {{7, 125}, sbpLineDown}, {{7, 20}, sbpPageUp},
              {{7, 60}, sbpThumbnail}, {{7, 100}, sbpPageDown}, {{20, 60}, sbpNone}};
  for (const auto& h : hits) EXPECT_EQ(view.HitTest(h.Point), h.Part) << h.Point.Y;
  // A disabled bar has no thumb.
  view.Calculate({0, 0, 15, 130}, sbVertical, false, 15, 15, {0, 99, 50, 25});
  EXPECT_TRUE(RectIsEmpty(view.Thumbnail));
}

TEST(ScrollBarTest, ScrollInformationIsKeptWithinItsLimits) {
  TZELScrollBar bar;
  const struct {
    int32_t Min, Max, Page, Position;
    TZELScrollInfo Expected;
  } cases[] = {
      {10, 5, 0, 7, {10, 10, 0, 10}},     // Max raised to Min
      {0, 50, 80, 0, {0, 50, 50, 0}},     // Page at most Max - Min
      {0, 99, 10, 95, {0, 99, 10, 90}},   // the last page starts at 90
      {0, 99, 0, 150, {0, 99, 0, 99}},    // without a page, Max itself
      {0, 99, 0, -5, {0, 99, 0, 0}},
  };
  for (const auto& c : cases) {
    bar.SetScrollParams(c.Min, c.Max, c.Page, c.Position, true);
    EXPECT_EQ(bar.ScrollInfo(), c.Expected) << c.Max << " " << c.Page << " " << c.Position;
  }
  bar.SetSmallChange(0);
  EXPECT_EQ(bar.SmallChange(), 1);
}

TEST(ScrollBarTest, StepsAndTheScrollEvent) {
  TZELScrollBar bar;
  bar.SetScrollParams(0, 99, 10, 50, true);
  bar.SetSmallChange(3);
  const struct {
    TZELScrollCode Code;
    int32_t Expected;
  } steps[] = {{scLineDown, 53}, {scLineUp, 50}, {scPageDown, 60}, {scPageUp, 50},
               {scBottom, 90}, {scTop, 0}, {scEndScroll, 0}};
  for (const auto& s : steps) {
    bar.Scroll(s.Code);
    EXPECT_EQ(bar.Position(), s.Expected) << s.Code;
  }
  // The handler may change the position; the result is limited again.
  bar.OnScroll = [](TZELScrollBar&, TZELScrollCode, int32_t& APosition) { APosition = 1000; };
  bar.Scroll(scLineDown);
  EXPECT_EQ(bar.Position(), 90);
}

class ScrollBarMouseTest : public ::testing::Test {
protected:
  void SetUp() override {
    Bar.SetParent(&Form);
    Bar.SetKind(sbVertical);
    Bar.SetBounds(10, 10, 40, 130);
    Bar.SetScrollParams(0, 99, 10, 0, true);
    Form.ShowNow();
  }
  TShownForm Form;
  TZELScrollBar Bar{&Form};
};

TEST_F(ScrollBarMouseTest, KeepsItsThicknessAndRepeatsOnTheArrowWhileThePointerStaysOnIt) {
  EXPECT_EQ(Bar.Width(), 15);
  MouseDown(Bar, 7, 125);
  EXPECT_EQ(Bar.Position(), 1);  // once at once
  EXPECT_EQ(Bar.TimerInterval(), 400u);
  EXPECT_EQ(Bar.PressedPart(), sbpLineDown);
  // The tick: one more step, then every 60 ms (the pointer is on the arrow).
  POINT p{7, 125};
  ::ClientToScreen(Bar.Handle(), &p);
  ::SetCursorPos(p.x, p.y);
  Bar.TimerTick();
  EXPECT_EQ(Bar.Position(), 2);
  EXPECT_EQ(Bar.TimerInterval(), 60u);
  MouseMove(Bar, 7, 60);  // off the arrow: paused
  EXPECT_EQ(Bar.TimerInterval(), 0u);
  MouseMove(Bar, 7, 126);  // back: resumed
  EXPECT_EQ(Bar.TimerInterval(), 60u);
  MouseUp(Bar, 7, 126);
  EXPECT_EQ(Bar.TimerInterval(), 0u);
  EXPECT_EQ(Bar.PressedPart(), sbpNone);
  EXPECT_EQ(Bar.Position(), 2);
}

TEST_F(ScrollBarMouseTest, ShiftClickPutsTheThumbCentreUnderThePointer) {
  ::SendMessageW(Bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(7, 80));
  const TZELRect thumb = Bar.ViewInfo().Thumbnail;
  EXPECT_EQ((thumb.Top + thumb.Bottom) / 2, 80);
  MouseUp(Bar, 7, 80);
  // The position matches the thumb's place: offset 73 - 15 of 85 free pixels, x 90 / 85;
  // released, the thumb is placed from the position again (within the rounding).
  EXPECT_EQ(Bar.Position(), (80 - 7 - 15) * 90 / 85);
  EXPECT_NEAR((Bar.ViewInfo().Thumbnail.Top + Bar.ViewInfo().Thumbnail.Bottom) / 2, 80, 1);
}

TEST_F(ScrollBarMouseTest, DraggingFarAwayReturnsTheThumbToWhereTheDragBegan) {
  std::vector<TZELScrollCode> codes;
  Bar.OnScroll = [&](TZELScrollBar&, TZELScrollCode ACode, int32_t&) { codes.push_back(ACode); };
  MouseDown(Bar, 7, 20);  // on the thumb (15 ... 30)
  MouseMove(Bar, 7, 60);
  EXPECT_EQ(Bar.ViewInfo().Thumbnail.Top, 55);
  EXPECT_GT(Bar.Position(), 0);
  MouseMove(Bar, 300, 60);  // more than 120 pixels beside the bar
  EXPECT_EQ(Bar.ViewInfo().Thumbnail.Top, 15);
  EXPECT_EQ(Bar.Position(), 0);
  MouseUp(Bar, 300, 60);
  EXPECT_EQ(Bar.Position(), 0);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), scTrack);
  EXPECT_EQ(codes.back(), scEndScroll);
}

// A press on the thumb scrolls with track at once, at the position the bar holds.
TEST_F(ScrollBarMouseTest, APressOnTheThumbScrollsWithTrackAtOnce) {
  Bar.SetPosition(30);
  const TZELRect thumb = Bar.ViewInfo().Thumbnail;
  std::vector<std::pair<TZELScrollCode, int32_t>> scrolls;
  Bar.OnScroll = [&](TZELScrollBar&, TZELScrollCode ACode, int32_t& APosition) { scrolls.emplace_back(ACode, APosition); };
  MouseDown(Bar, 7, thumb.Top + 2);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0], std::make_pair(scTrack, int32_t{30}));
  EXPECT_EQ(Bar.PressedPart(), sbpThumbnail);
  MouseUp(Bar, 7, thumb.Top + 2);
  EXPECT_EQ(Bar.Position(), 30);
}

// A part that goes from hover to normal fades over 200 ms, as buttons do; a pressed part
// that is released does not.
TEST_F(ScrollBarMouseTest, LeavingAHoveredPartFades) {
  const TZELRect thumb = Bar.ViewInfo().Thumbnail;
  MouseMove(Bar, 7, 125);  // the down arrow
  EXPECT_EQ(Bar.HotPart(), sbpLineDown);
  EXPECT_FALSE(Bar.PartFading(sbpLineDown));
  MouseMove(Bar, 7, thumb.Top + 2);  // onto the thumb: the arrow fades
  EXPECT_TRUE(Bar.PartFading(sbpLineDown));
  EXPECT_FALSE(Bar.PartFading(sbpThumbnail));
  MouseLeave(Bar);  // the thumb fades too
  EXPECT_TRUE(Bar.PartFading(sbpThumbnail));
  // A running fade paints without failing, in the bar's place.
  drawtest::TSurface surface(Bar.Width(), Bar.Height(), drawtest::kRed);
  Bar.PaintTo(surface.DC());
  EXPECT_EQ(surface.CountWhere({0, 0, Bar.Width(), Bar.Height()}, [](drawtest::RGB C) { return C == drawtest::kRed; }),
            0);

  // Pressed and released on the arrow, then left: pressed goes to hover, which then fades.
  MouseDown(Bar, 7, 3);
  EXPECT_FALSE(Bar.PartFading(sbpLineUp));
  MouseUp(Bar, 7, 3);
  EXPECT_FALSE(Bar.PartFading(sbpLineUp));
  MouseLeave(Bar);
  EXPECT_TRUE(Bar.PartFading(sbpLineUp));
  // A disabled bar does not fade.
  MouseMove(Bar, 7, 125);
  Bar.SetEnabled(false);
  EXPECT_FALSE(Bar.PartFading(sbpLineDown));
}
