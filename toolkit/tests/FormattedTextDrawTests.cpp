/*
 * Checks formatted text against real fonts and real drawing rather than fixed measures. The first
 * test lays text out with Arial and checks where lines break and how wide a bold run is. The
 * second draws runs onto a surface and counts pixels of each colour inside the rectangles that
 * ViewInfo reports; it then checks alignment and clipping in the other DrawTo overload. The last
 * test drives a TZELBBLabel through its link colour, cursor, click callback and disabled colour.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DrawingTestSupport.h"
#include "ZEL.Graphics.FormattedText.Label.h"
#include "ZEL.Graphics.FormattedText.h"

using namespace drawtest;

namespace {

// The colour tests use wide bounds so that antialiased edge pixels in the glyphs still count.
bool IsReddish(RGB c) { return c.R > 150 && c.G < 100 && c.B < 100; }
bool IsBluish(RGB c) { return c.B > 150 && c.R < 100 && c.G < 100; }
bool IsDark(RGB c) { return c.R < 100 && c.G < 100 && c.B < 100; }
bool IsNotWhite(RGB c) { return !(c == kWhite); }

TEST(FormattedTextWindows, WrapsWithTheFontsMeasures) {
  TZELFont font;
  font.SetName(u"Arial");
  font.SetHeight(-13);
  TZELFormatedText text(font);
  text.SetWordWrap(true);
  text.SetText(u"The quick brown fox jumps over the lazy dog and runs far away");
  // The layout is at least five of the font's widest characters wide.
  TZELWindowDC screen;
  // The font must be selected into the screen DC before GetTextMetricsW, or the metrics would be
  // those of the DC's current font.
  TZELSelectObject select(screen.Get(), font.Handle());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(screen.Get(), &metrics);
  // The width is at least five of the font's widest characters, so the layout uses this width as
  // given and the line checks below hold for any Arial metrics.
  const int32_t width = std::max<int32_t>(120, 5 * metrics.tmMaxCharWidth);
  text.Calculate(width);
  const auto& info = text.ViewInfo();
  ASSERT_GT(info.Count(), 2);
  int32_t lastTop = -1;
  for (const auto& item : info.Items()) {
    EXPECT_LE(item.Rect().Right, width);
    EXPECT_GT(item.Rect().Top, lastTop);  // one piece per line here
    lastTop = item.Rect().Top;
    // TextStart indexes the stored text, so a line that starts with a blank would mean the wrap
    // kept a delimiter at the head of a line.
    EXPECT_NE(text.Text()[static_cast<size_t>(item.TextStart())], u' ') << "a line begins with a blank";
  }
  // The content height ends at the bottom of the last line, with no margin below it.
  EXPECT_EQ(info.ContentHeight(), info.Items().back().Rect().Bottom);
  // A bold run is wider than the same text in the plain style.
  TZELFormatedText plain(font), bold(font);
  plain.SetText(u"Wide words");
  bold.SetText(u"[b]Wide words[/b]");
  EXPECT_GT(bold.ViewInfo().ContentWidth(), plain.ViewInfo().ContentWidth());
}

TEST(FormattedTextWindows, DrawsRunsInTheirColoursAndPlaces) {
  TZELFont font;
  font.SetName(u"Arial");
  font.SetHeight(-16);
  TZELFormatedText text(font);
  // The "\\n" in the source is a backslash and an n, which the parser treats as a line break.
  text.SetText(u"[color=red]WWWW[/color] [url=x]MMMM[/url]\\nWWWW");
  text.Calculate(400);
  TSurface s(300, 60);
  text.DrawTo(s.DC(), {0, 0, 300, 60}, TZELPoint{0, 0});
  // The four items are the red run, the blank between the runs, the link run, and the line after
  // the break.
  ASSERT_EQ(text.ViewInfo().Count(), 4);
  const TZELRect red = text.ViewInfo().Item(0).Rect();
  const TZELRect link = text.ViewInfo().Item(2).Rect();
  const TZELRect second = text.ViewInfo().Item(3).Rect();
  EXPECT_GT(s.CountWhere(red, IsReddish), 10);
  EXPECT_EQ(s.CountWhere(red, IsBluish), 0);
  EXPECT_GT(s.CountWhere(link, IsBluish), 10);  // a link without colour: blue
  EXPECT_GT(s.CountWhere(second, IsDark), 10);   // plain text: black
  EXPECT_GT(second.Top, red.Top);

  // Placed at the bottom right of a rectangle and clipped to it.
  TSurface t(300, 100);
  // With bottom and right alignment the content ends at 280,90, so its box is from 280-w,90-h to
  // 280,90; nothing is drawn to the left of it or above it.
  text.DrawTo(t.DC(), {100, 20, 280, 90}, taAlignBottom, taRightJustify);
  const int32_t w = text.ViewInfo().ContentWidth(), h = text.ViewInfo().ContentHeight();
  EXPECT_EQ(t.CountWhere({0, 0, 280 - w, 100}, IsNotWhite), 0);
  EXPECT_EQ(t.CountWhere({0, 0, 300, 90 - h}, IsNotWhite), 0);
  EXPECT_GT(t.CountWhere({280 - w, 90 - h, 280, 90}, IsNotWhite), 20);
  // A rectangle smaller than the text: the text starts at its top left, cut at its edges.
  TSurface u(300, 100);
  // Here the 30 by 10 rectangle is smaller than the content, so the alignment is not applied, and
  // the pixel counts check that nothing is drawn to the right of x 40 or below y 20.
  text.DrawTo(u.DC(), {10, 10, 40, 20}, taAlignBottom, taRightJustify);
  EXPECT_GT(u.CountWhere({10, 10, 40, 20}, IsNotWhite), 5);
  EXPECT_EQ(u.CountWhere({40, 0, 300, 100}, IsNotWhite), 0);
  EXPECT_EQ(u.CountWhere({0, 20, 300, 100}, IsNotWhite), 0);
}

TEST(BBLabel, LinksTakeTheStyleColourTheHandAndTheClick) {
  TZELBBLabel label;
  label.Font().SetName(u"Arial");
  label.Font().SetHeight(-16);
  label.SetText(u"Read the [url=https://orvu.example/terms]terms[/url] now");
  label.SetBoundsRect({10, 10, 310, 40});
  ASSERT_EQ(label.FormattedText().ViewInfo().Count(), 3);
  // ViewInfo rectangles are relative to the label, so they are moved by the label's 10,10 origin
  // to give surface coordinates.
  const TZELRect linkRect = RectOffset(label.FormattedText().ViewInfo().Item(1).Rect(), 10, 10);
  const TZELPoint onLink{(linkRect.Left + linkRect.Right) / 2, (linkRect.Top + linkRect.Bottom) / 2};

  label.Style().SetColorHyperText(clRed);
  TSurface s(320, 50);
  label.Paint(s.DC());
  EXPECT_GT(s.CountWhere(linkRect, IsReddish), 10);

  // Only the link run gets the hand cursor; a point near the label's top left, away from the link,
  // gets the arrow.
  EXPECT_EQ(label.CursorAt(onLink), ::LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(label.CursorAt({12, 12}), ::LoadCursorW(nullptr, IDC_ARROW));

  std::u16string text, link;
  // The handler receives the run's text and the tag's target and sets AHandled; the checks below
  // show that Click returns true when the point is on a link.
  label.OnLinkExecute = [&](TZELBBLabel&, const std::u16string& AText, const std::u16string& ALink, bool& AHandled) {
    text = AText;
    link = ALink;
    AHandled = true;
  };
  EXPECT_TRUE(label.Click(onLink));
  EXPECT_EQ(text, u"terms");
  EXPECT_EQ(link, u"https://orvu.example/terms");
  link.clear();
  EXPECT_FALSE(label.Click({12, 12}));
  EXPECT_TRUE(link.empty());

  // Disabled, every run without a colour of its own takes the disabled text colour.
  label.SetEnabled(false);
  label.Style().SetColorTextDisabled(clBlue);
  TSurface d(320, 50);
  label.Paint(d.DC());
  EXPECT_GT(d.CountWhere(linkRect, IsBluish), 10);
  // No pixel anywhere is reddish, so the hyperlink colour set earlier is no longer used once the
  // label is disabled.
  EXPECT_EQ(d.CountWhere({0, 0, 320, 50}, IsReddish), 0);
}

}  // namespace
