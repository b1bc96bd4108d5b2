// Labels, validation labels, formatted-text labels and progress bars.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "DrawingTestSupport.h"
#include "ZEL.UI.Labels.h"
#include "ZEL.UI.ProgressBars.h"

using namespace ctltest;

namespace {

TZELSize Extent(TZELFont& AFont, const std::u16string& AText) {
  TZELWindowDC screen;
  TZELSelectObject font(screen.Get(), AFont.Handle());
  SIZE s{};
  ::GetTextExtentPoint32W(screen.Get(), WStr(AText), static_cast<int>(AText.size()), &s);
  return {s.cx, s.cy};
}

}  // namespace

TEST(ProgressBarTest, FillFollowsRangeAndPosition) {
  const struct {
    float Min, Max, Progress;
    int32_t FilledRight;  // content starts at 1 and is 200 wide
  } cases[] = {
      {0, 0, 50, 1 + 100},    // no range set: 0 ... 100
      {0, 0, 100, 1 + 200},
      {0, 0, 150, 1 + 300},   // runs on; painting clips it to the content
      {10, 20, 15, 1 + 100},
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TZELProgressBar bar;
    bar.SetBounds(0, 0, 202, 18);
    bar.SetMax(c.Max);
    bar.SetMin(c.Min);
    bar.SetProgress(c.Progress);
    const auto rects = bar.FilledRects();
    if (c.FilledRight == 0) {
      EXPECT_TRUE(rects.empty());
      continue;
    }
    ASSERT_EQ(rects.size(), 1u) << c.Progress;
    EXPECT_EQ(rects[0].Left, 1);
    EXPECT_EQ(rects[0].Right, c.FilledRight) << c.Min << " " << c.Max << " " << c.Progress;
  }
}

TEST(ProgressBarTest, RangeEndsPushEachOtherAndAnEmptyRangeFillsNothing) {
  TZELProgressBar bar;
  bar.SetMax(50);
  bar.SetMin(80);  // above Max: Max follows
  EXPECT_EQ(bar.Max(), 80);
  bar.SetMax(20);  // at or below Min: Min follows
  EXPECT_EQ(bar.Min(), 20);
  EXPECT_EQ(bar.Range(), 0);
  bar.SetProgress(20);
  EXPECT_TRUE(bar.FilledRects().empty());
}

TEST(ProgressBarTest, KeepsItsHeightAndADisabledBarIgnoresValues) {
  TZELForm form;
  TZELProgressBar bar(&form);
  bar.SetParent(&form);
  bar.SetBounds(0, 0, 100, 25);
  EXPECT_EQ(bar.Height(), ZELScaleValue(18));
  EXPECT_EQ(bar.Width(), 100);

  bar.SetEnabled(false);
  bar.SetProgress(60);
  EXPECT_EQ(bar.Progress(), 0);
  drawtest::TSurface painted(100, 18), expected(100, 18, {0xF0, 0xF0, 0xF0});
  bar.PaintTo(painted.DC());
  bar.Style().Texture().Draw(expected.DC(), {0, 0, 100, 18}, 2);
  for (int x : {1, 30, 50, 98}) EXPECT_EQ(painted.At(x, 9), expected.At(x, 9)) << x;
}

TEST(ProgressBarTest, WaitingBlockRunsThroughAndWrapsAround) {
  TZELForm form;
  TZELProgressBar bar(&form);
  bar.SetParent(&form);
  bar.SetBounds(0, 0, 200, 18);
  bar.SetWaitingMode(true);
  // At position 0 the block (0.3 x 200 = 60 wide) is half out at the left and comes in at
  // the right.
  auto rects = bar.FilledRects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].Left, -30);
  EXPECT_EQ(rects[0].Right, 30);
  EXPECT_EQ(rects[1].Left, 170);
  EXPECT_EQ(rects[1].Right, 230);
  for (int i = 0; i < 20; ++i) bar.AnimationStep();
  EXPECT_EQ(bar.AnimPosition(), 100);
  EXPECT_EQ(bar.FilledRects().size(), 1u);
  for (int i = 0; i < 20; ++i) bar.AnimationStep();
  EXPECT_EQ(bar.AnimPosition(), 200);
  bar.AnimationStep();
  EXPECT_EQ(bar.AnimPosition(), 0);  // passed the width
  // A position above 0 ends waiting mode.
  bar.SetProgress(10);
  EXPECT_FALSE(bar.WaitingMode());
  // A bar without a window yet (nor a parent) can wait too; its timer starts with the window.
  TZELProgressBar loose;
  loose.SetWaitingMode(true);
  EXPECT_TRUE(loose.WaitingMode());
  EXPECT_FALSE(loose.HandleAllocated());
}

TEST(LabelTest, WordWrappedBodyKeepsItsSizeAndAutoSizeShrinksToTheText) {
  TZELForm form;
  TZELLabel body(&form);
  body.SetParent(&form);
  body.SetBounds(0, 0, 120, 80);
  body.Style().SetWordWrap(true);
  body.SetAutoSize(true);
  body.SetAlignmentVert(taAlignTop);
  body.SetCaption(u"A body text that is long enough to need several lines here.");
  EXPECT_EQ(body.BoundsRect(), (TZELRect{0, 0, 120, 80}));
  EXPECT_EQ(body.TextRect().Top, 0);
  EXPECT_GT(body.TextRect().Bottom, Extent(body.Font(), u"Qq").Height);
  EXPECT_LE(body.TextRect().Right, 120);

  body.Style().SetWordWrap(false);
  const TZELSize one = Extent(body.Font(), body.Caption());
  EXPECT_EQ(body.Width(), one.Width);
  EXPECT_EQ(body.Height(), one.Height);
  // An effect adds its margin on both axes; ShowLine and WordWrap exclude each other.
  body.Style().SetEffect(sleShadow);
  body.Style().SetEffectSize(3);
  EXPECT_EQ(body.Width(), one.Width + 6);
  EXPECT_EQ(body.Height(), one.Height + 6);
  body.Style().SetShowLine(true);
  body.Style().SetWordWrap(true);
  EXPECT_FALSE(body.Style().ShowLine());
  body.Style().SetEffectSize(40);
  EXPECT_EQ(body.Style().EffectSize(), 10);
}

TEST(LabelTest, AmpersandIsShownAsItIs) {
  TZELLabel label;
  label.SetAutoSize(true);
  label.SetCaption(u"Terms && Conditions");
  EXPECT_EQ(label.Width(), Extent(label.Font(), u"Terms && Conditions").Width);
}

// What the label paints is the caption as the system draws it without prefix processing:
// "&&" stays two ampersands, a lone "&" is drawn and underlines nothing, also at the end;
// on one line and word-wrapped. The system's prefix processing would draw "&&" as one
// ampersand and "Rock&Roll" as "RockRoll" with the second R underlined.
TEST(LabelTest, AmpersandIsPaintedAsItIs) {
  const drawtest::RGB background{0xF0, 0xF0, 0xF0};
  const struct {
    std::u16string Caption;
    bool PrefixWouldChangeIt;  // the system's prefix processing draws it differently
  } cases[] = {
      {u"Terms && Conditions", true},
      {u"Rock&Roll", true},
      {u"Save &", false},  // prefix processing may keep a final "&" (Wine's does): drawn either way
  };
  for (const bool wordWrap : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(U16ToUtf8(c.Caption) + (wordWrap ? " (word wrap)" : ""));
      TZELForm form;
      TZELLabel label(&form);
      label.SetParent(&form);
      label.SetBounds(0, 0, 200, 40);
      label.Style().SetWordWrap(wordWrap);
      label.SetAlignmentVert(taAlignTop);
      label.SetCaption(c.Caption);
      const TZELRect all{0, 0, 200, 40};
      drawtest::TSurface painted(200, 40, background);
      label.PaintTo(painted.DC());

      // The caption drawn by the system into the label's text box, as it is and prefixed.
      const auto draw = [&](drawtest::TSurface& ASurface, UINT APrefix) {
        TZELSelectObject font(ASurface.DC(), label.Font().Handle());
        ::SetBkMode(ASurface.DC(), TRANSPARENT);
        RECT r = ToRECT(label.TextRect());
        const UINT lines = wordWrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
        ::DrawTextW(ASurface.DC(), WStr(c.Caption), static_cast<int>(c.Caption.size()), &r,
                    DT_LEFT | DT_END_ELLIPSIS | lines | APrefix);
      };
      drawtest::TSurface asIs(200, 40, background), prefixed(200, 40, background);
      draw(asIs, DT_NOPREFIX);
      draw(prefixed, 0);

      const int ink = painted.CountNot(all, background);
      EXPECT_GT(ink, 0);
      EXPECT_EQ(ink, asIs.CountNot(all, background));
      if (c.PrefixWouldChangeIt) {
        EXPECT_NE(ink, prefixed.CountNot(all, background));
      }
    }
  }
}

TEST(LabelTest, LinkTurnsToTheHyperlinkColourAndOnlyItsTextIsHit) {
  TShownForm form;
  TZELLabel link(&form);
  link.SetParent(&form);
  link.SetBounds(10, 10, 300, 20);
  link.SetCaption(u"www.example.org");
  link.Font().SetColor(0xCC6600);
  link.SetURL(u"http://www.example.org/");
  int clicks = 0;
  std::u16string opened;
  link.OnClick = [&](TZELControl&) { ++clicks; };
  link.OnOpenURL = [&](const std::u16string& U) {
    EXPECT_EQ(clicks, 1);  // the click notification comes first
    opened = U;
  };
  form.ShowNow();
  EXPECT_TRUE(link.Font().Style() & fsUnderline);
  EXPECT_EQ(link.CurrentTextColor(), 0xCC6600u);
  MouseMove(link, 3, 10);
  EXPECT_EQ(link.CurrentTextColor(), link.Style().ColorHyperText());
  MouseLeave(link);
  EXPECT_EQ(link.CurrentTextColor(), 0xCC6600u);

  EXPECT_TRUE(link.HitTest({3, 10}));
  EXPECT_FALSE(link.HitTest({280, 10}));
  ClickAt(link, 280, 10);  // beside the text
  EXPECT_EQ(clicks, 0);
  ClickAt(link, 3, 10);
  EXPECT_EQ(opened, u"http://www.example.org/");

  link.SetURL(u"");
  EXPECT_FALSE(link.Font().Style() & fsUnderline);
}

TEST(LabelTest, ValidationLabelDrawsItsGlyphAndStartsTheTextAfterIt) {
  TZELForm form;
  TZELValidationLabel warning(&form);
  warning.SetParent(&form);
  warning.SetCaption(u"Not enough disk space");
  EXPECT_EQ(warning.Icon(), vliWarning);
  const TZELSize glyph = warning.Style().ValidationGlyphs().FrameSize();
  ASSERT_EQ(glyph, (TZELSize{16, 16}));
  EXPECT_EQ(warning.TextRect().Left, 16 + ZELScaleValue(5));
  EXPECT_EQ(warning.Width(), 21 + Extent(warning.Font(), warning.Caption()).Width);

  drawtest::TSurface painted(16, warning.Height()), expected(16, warning.Height(), {0xF0, 0xF0, 0xF0});
  warning.PaintTo(painted.DC());
  const int top = (warning.Height() - 16) / 2;
  warning.Style().ValidationGlyphs().Draw(expected.DC(), RectBounds(0, top, 16, 16), 1);
  EXPECT_EQ(painted.CountNot({0, 0, 16, warning.Height()}, {0xF0, 0xF0, 0xF0}),
            expected.CountNot({0, 0, 16, warning.Height()}, {0xF0, 0xF0, 0xF0}));
  EXPECT_EQ(painted.At(8, top + 8), expected.At(8, top + 8));
}

TEST(LabelTest, CyrillicCaptionRenders) {
  TZELForm form;
  TZELLabel label(&form);
  label.SetParent(&form);
  label.SetAutoSize(true);
  label.SetCaption(u"Установка завершена");
  drawtest::TSurface surface(label.Width(), label.Height(), {0xF0, 0xF0, 0xF0});
  label.PaintTo(surface.DC());
  EXPECT_GT(label.Width(), 50);
  EXPECT_GT(surface.CountNot({0, 0, label.Width(), label.Height()}, {0xF0, 0xF0, 0xF0}), 50);
}

TEST(LabelTest, FormattedTextLabelIsHostedWithItsBounds) {
  TZELForm form;
  TZELBBLabelControl label(&form);
  label.SetParent(&form);
  label.SetBounds(5, 5, 200, 40);
  label.SetText(u"[b]Bold[/b] and [url=http://example.org]a link[/url]");
  EXPECT_EQ(label.Label().BoundsRect(), (TZELRect{0, 0, 200, 40}));
  drawtest::TSurface surface(200, 40, {0xF0, 0xF0, 0xF0});
  label.PaintTo(surface.DC());
  EXPECT_GT(surface.CountNot({0, 0, 200, 40}, {0xF0, 0xF0, 0xF0}), 20);
}
