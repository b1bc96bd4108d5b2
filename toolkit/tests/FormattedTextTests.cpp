/*
 * Tests the BBCode parser and the layout of formatted text with TTestText, whose fixed glyph sizes
 * make every position an exact number. Runs parses a string and flattens each run into a RunView,
 * while Items lays out text and pairs each view item's substring with its rectangle; both use
 * defaulted equality and PrintTo so that gtest can compare them and print them. The parser tests
 * cover tags, colour values, link and address detection, line breaks and word delimiters. The
 * layout tests cover wrapping, pieces that overflow, the minimum width, skipped recalculation and
 * hit testing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEL.Graphics.FormattedText.Parser.h"
#include "ZEL.Graphics.FormattedText.Text.h"

namespace {

// Measures every character 6 pixels wide (7 in bold) and 10 high; lines are 12 apart.
class TTestText : public TZELCustomFormatedText {
public:
  // Word wrap and width are set before the text, so the text is laid out with them; at this point
  // Calculate runs on empty text.
  explicit TTestText(const std::u16string& AText = {}, bool AWordWrap = false, int32_t AWidth = 0) {
    SetWordWrap(AWordWrap);
    Calculate(AWidth);
    SetText(AText);
  }
  // Counts MeasureText calls, so a test can see whether a layout pass measured anything.
  int Measured = 0;

protected:
  // For example, "ab " measures 3 x 6 = 18 and bold "cd" measures 2 x 7 = 14; the height is always
  // 10.
  TZELSize MeasureText(std::u16string_view AText, TFontStyles AStyle) override {
    ++Measured;
    return {static_cast<int32_t>(AText.size()) * ((AStyle & fsBold) ? 7 : 6), 10};
  }
  // The layout's minimum width comes from this value: five characters of 8 pixels give 40.
  int32_t MaxCharWidth() override { return 8; }
  int32_t LineHeight() override { return 12; }
};

// A comparable copy of one run; the defaults describe a plain run with no colour of its own, no
// link and no hard break.
struct RunView {
  RunView(std::u16string AText, TFontStyles AStyle = 0, TZELColor AColor = clDefault, std::u16string ALink = {},
          bool ABreak = false)
      : Text(std::move(AText)), Style(AStyle), Color(AColor), Link(std::move(ALink)), Break(ABreak) {}
  std::u16string Text;
  TFontStyles Style;
  TZELColor Color;
  std::u16string Link;
  bool Break;
  friend bool operator==(const RunView&, const RunView&) = default;
};

// gtest calls this to print a RunView in a failure message; each UTF-16 unit is narrowed to a
// char, so non-ASCII text prints garbled.
void PrintTo(const RunView& R, std::ostream* os) {
  *os << "{\"" << std::string(R.Text.begin(), R.Text.end()) << "\" style " << int(R.Style) << " color " << std::hex
      << R.Color << std::dec << " link \"" << std::string(R.Link.begin(), R.Link.end()) << "\"" << (R.Break ? " br" : "")
      << "}";
}

// Parses with word wrap off and width 0, because the tests below look only at the runs.
std::vector<RunView> Runs(const std::u16string& AText) {
  TTestText text(AText);
  std::vector<RunView> runs;
  for (int i = 0; i < text.RunCount(); ++i) {
    const auto& r = text.Run(i);
    runs.push_back({r.Text(), r.FontStyle(), r.FontColor(), r.Link(), r.HardBreakLine()});
  }
  return runs;
}

constexpr TFontStyles B = fsBold, I = fsItalic, U = fsUnderline, S = fsStrikeOut;

// Tag names ignore case; an unknown tag or a stray close is dropped; a [color] without a value
// gives black. In "see [1] here" the "[1]" is read as an unknown tag and removed, which leaves two
// runs.
TEST(BBCodeParser, TagsBecomeStyledRuns) {
  const struct {
    std::u16string Text;
    std::vector<RunView> Expected;
  } cases[] = {
      {u"[b]bold[/b] plain", {{u"bold", B}, {u" plain"}}},
      {u"[B]bold[/B] plain", {{u"bold", B}, {u" plain"}}},
      {u"[b][i]x[/b]y[/i]z", {{u"x", B | I}, {u"y", I}, {u"z"}}},
      {u"[u]a[s]b[/s][/u]", {{u"a", U}, {u"b", U | S}}},
      {u"[b][b]x[/b]y[/b]z", {{u"x", B}, {u"y", B}, {u"z"}}},  // nested: one close, one entry
      {u"[/b]x", {{u"x"}}},                                    // closing what is not open
      {u"[x]abc", {{u"abc"}}},                                 // unknown tag disappears
      {u"see [1] here", {{u"see "}, {u" here"}}},
      {u"[x=5]abc", {{u"5]abc"}}},     // an unknown name ends the tag at its "="
      {u"a[b", {{u"a"}}},              // a tag running to the end hides the rest
      {u"[color=red]x[/color][color]y", {{u"x", 0, clRed}, {u"y", 0, clBlack}}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Runs(c.Text), c.Expected) << std::string(c.Text.begin(), c.Text.end());
  }
}

// Each value is checked both on its own and through a [color=] tag, so the parser must use the
// same conversion. Names ignore case and accept a "cl" prefix; hex values may have a "#"; from
// "12345678" only the first three bytes are used; anything else gives black.
TEST(BBCodeParser, ColourValues) {
  const struct {
    std::u16string Value;
    TZELColor Expected;
  } cases[] = {
      {u"red", clRed},
      {u"clRed", clRed},
      {u"RED", clRed},
      {u"Lime", clLime},
      {u"#FF8000", RGBToColor(0xFF, 0x80, 0x00)},
      {u"f80", RGBToColor(0x0F, 0x80, 0x00)},
      {u"0000ff", RGBToColor(0, 0, 0xFF)},
      {u"12345678", RGBToColor(0x12, 0x34, 0x56)},
      {u"zz", clBlack},
      {u"", clBlack},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TZELBBCodeParser::ColorFromValue(c.Value), c.Expected) << std::string(c.Value.begin(), c.Value.end());
    EXPECT_EQ(Runs(u"[color=" + c.Value + u"]x")[0].Color, c.Expected);
  }
}

// A [url] with no value gets the link "_". In a nested [url] the inner target holds until its
// close, and then the outer target applies again. A found address is underlined and becomes its
// own run, and it takes in the trailing ")".
TEST(BBCodeParser, LinksAndAddresses) {
  const struct {
    std::u16string Text;
    std::vector<RunView> Expected;
  } cases[] = {
      {u"[url=target]here[/url]", {{u"here", U, clDefault, u"target"}}},
      {u"[url]here[/url] x", {{u"here", U, clDefault, u"_"}, {u" x"}}},
      {u"[url=a][url=b]x[/url]y[/url]", {{u"x", U, clDefault, u"b"}, {u"y", U, clDefault, u"a"}}},
      {u"see http://example.com/x now",
       {{u"see "}, {u"http://example.com/x", U, clDefault, u"http://example.com/x"}, {u" now"}}},
      {u"(ftp:\\\\host\\share) ok",
       {{u"("}, {u"ftp:\\\\host\\share)", U, clDefault, u"ftp:\\\\host\\share)"}, {u" ok"}}},
      // Too short after the delimiter: no address.
      {u"a http://a.b", {{u"a http://a.b"}}},
      // The scheme must lie in the first ten characters; "//" must be doubled and equal.
      {u"x abcdefghij://example.org", {{u"x abcdefghij://example.org"}}},
      {u"x http:/\\example.org", {{u"x http:/\\example.org"}}},
      // An address that starts the text or a line is a run of its own too.
      {u"https://orvu.example/ more",
       {{u"https://orvu.example/", U, clDefault, u"https://orvu.example/"}, {u" more"}}},
      {u"a\nhttps://orvu.example/",
       {{u"a", 0, clDefault, u"", true}, {u"https://orvu.example/", U, clDefault, u"https://orvu.example/"}}},
      // Inside [url] the tag's target wins; the address is still a run of its own.
      {u"[url=t]go http://orvu.example[/url]",
       {{u"go ", U, clDefault, u"t"}, {u"http://orvu.example", U, clDefault, u"t"}}},
      {u"[b]x http://orvu.example[/b]", {{u"x ", B}, {u"http://orvu.example", B | U, clDefault, u"http://orvu.example"}}},
      {u"[url=http://orvu.example]http://orvu.example[/url]!",
       {{u"http://orvu.example", U, clDefault, u"http://orvu.example"}, {u"!"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Runs(c.Text), c.Expected) << std::string(c.Text.begin(), c.Text.end());
  }
}

// A literal backslash-n, CRLF, a lone CR and a lone LF each end a run with HardBreakLine. An empty
// line gives an empty run, and a backslash at the end stays as text.
TEST(BBCodeParser, LineBreaks) {
  const struct {
    std::u16string Text;
    std::vector<RunView> Expected;
  } cases[] = {
      {u"one\\ntwo", {{u"one", 0, clDefault, u"", true}, {u"two"}}},
      {u"one\r\ntwo", {{u"one", 0, clDefault, u"", true}, {u"two"}}},
      {u"one\rtwo\nthree", {{u"one", 0, clDefault, u"", true}, {u"two", 0, clDefault, u"", true}, {u"three"}}},
      {u"a\n\nb", {{u"a", 0, clDefault, u"", true}, {u"", 0, clDefault, u"", true}, {u"b"}}},
      {u"[b]a\n[/b]", {{u"a", B, clDefault, u"", true}}},
      {u"x\\", {{u"x\\"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Runs(c.Text), c.Expected) << std::string(c.Text.begin(), c.Text.end());
  }
  TTestText text(u"one\\ntwo");
  // Text() keeps the converted text, with the backslash-n replaced by CRLF, and this stored text
  // is what item positions index.
  EXPECT_EQ(text.Text(), u"one\r\ntwo");
}

TEST(BBCodeParser, RunsCarryTheirDelimiters) {
  // Positions in "ab cd,ef[b]g h": the blank is at 2, the comma at 5, the "[" of the tag at 8, the
  // "]" at 10, the second blank at 12, and the end at 14.
  TTestText text(u"ab cd,ef[b]g h");
  ASSERT_EQ(text.RunCount(), 2);
  EXPECT_EQ(text.Run(0).WordDelimeters(), (std::vector<int32_t>{2, 5, 8}));
  // The "]" that closed the tag is recorded before the run; the run's own blank and end.
  EXPECT_EQ(text.Run(1).WordDelimeters(), (std::vector<int32_t>{10, 12, 14}));
}

struct ItemView {
  std::u16string Text;
  TZELRect Rect;
  friend bool operator==(const ItemView&, const ItemView&) = default;
};

void PrintTo(const ItemView& I, std::ostream* os) {
  *os << "{\"" << std::string(I.Text.begin(), I.Text.end()) << "\" " << I.Rect.Left << "," << I.Rect.Top << ","
      << I.Rect.Right << "," << I.Rect.Bottom << "}";
}

// Takes substrings of Text() rather than of the source string, because TextStart and TextLength
// index the stored text.
std::vector<ItemView> Items(const TTestText& AText) {
  std::vector<ItemView> items;
  for (const auto& item : AText.ViewInfo().Items())
    items.push_back({AText.Text().substr(item.TextStart(), item.TextLength()), item.Rect()});
  return items;
}

TEST(FormattedTextLayout, WithoutWordWrapEveryRunIsOnePiece) {
  // Width 40 with no wrap: "ab " is 0..18, bold "cd" is 18..32, and after the break "longer text
  // here" is 16 x 6 = 96 wide on the second line at top 12. ContentWidth is the widest line, and
  // ContentHeight is 12 + 10 = 22.
  TTestText text(u"ab [b]cd[/b]\\nlonger text here", false, 40);
  const std::vector<ItemView> expected = {
      {u"ab ", {0, 0, 18, 10}}, {u"cd", {18, 0, 32, 10}}, {u"longer text here", {0, 12, 96, 22}}};
  EXPECT_EQ(Items(text), expected);
  EXPECT_EQ(text.ViewInfo().ContentWidth(), 96);
  EXPECT_EQ(text.ViewInfo().ContentHeight(), 22);
}

TEST(FormattedTextLayout, WordWrapBreaksAtTheLastDelimiterThatFits) {
  // 60 pixels: ten characters a line.
  TTestText text(u"The quick brown fox jumps over", true, 60);
  const std::vector<ItemView> expected = {
      {u"The quick", {0, 0, 54, 10}}, {u"brown fox", {0, 12, 54, 22}}, {u"jumps over", {0, 24, 60, 34}}};
  EXPECT_EQ(Items(text), expected);
  ASSERT_EQ(text.ViewInfo().Count(), 3);
  EXPECT_EQ(text.ViewInfo().Item(1).DelimeterStart(), 10);
  EXPECT_EQ(text.ViewInfo().Item(1).DelimeterFinish(), 19);

  // Several blanks at a break are all skipped; a run that fits the rest of a line stays
  // whole.
  TTestText blanks(u"aaaa   bbbb[b]cc[/b]", true, 48);
  const std::vector<ItemView> expectedBlanks = {{u"aaaa  ", {0, 0, 36, 10}}, {u"bbbb", {0, 12, 24, 22}},
                                                {u"cc", {24, 12, 38, 22}}};
  EXPECT_EQ(Items(blanks), expectedBlanks);
}

TEST(FormattedTextLayout, PiecesWiderThanALineArePlacedAnyway) {
  // 48 pixels: eight characters a line. A piece wider than that is placed where the pen
  // is, overflowing; a narrower one that does not fit the rest of the line moves down.
  TTestText text(u"ab [u]abcdefghijkl[/u] c", true, 48);
  const std::vector<ItemView> expected = {
      {u"ab ", {0, 0, 18, 10}}, {u"abcdefghijkl", {18, 0, 90, 10}}, {u" c", {0, 12, 12, 22}}};
  EXPECT_EQ(Items(text), expected);
  // Here the over-wide word is inside one plain run; it starts its own line at 0,12, and "cc" goes
  // down to a third line.
  TTestText inside(u"aa bbbbbbbbbbbb cc", true, 48);
  const std::vector<ItemView> expectedInside = {
      {u"aa", {0, 0, 12, 10}}, {u"bbbbbbbbbbbb", {0, 12, 72, 22}}, {u"cc", {0, 24, 12, 34}}};
  EXPECT_EQ(Items(inside), expectedInside);
}

TEST(FormattedTextLayout, WidthIsAtLeastFiveWidestCharacters) {
  // Width 1 is raised to 5 x 8 = 40; "aaaaaa" is 36 and fits, but adding " bbbbbb" would reach 78,
  // so the second word wraps.
  TTestText text(u"aaaaaa bbbbbb", true, 1);  // 40 pixels after all
  const std::vector<ItemView> expected = {{u"aaaaaa", {0, 0, 36, 10}}, {u"bbbbbb", {0, 12, 36, 22}}};
  EXPECT_EQ(Items(text), expected);
}

// Calculate with the same width and SetText with the same text measure nothing and keep the same
// run object. Calculate(100, true) forces the measuring. Turning wrap off puts "a b c" into one
// item, and empty text leaves no runs and zero height.
TEST(FormattedTextLayout, RecalculatesOnlyWhenNeeded) {
  TTestText text(u"a b c", true, 100);
  const auto* firstRun = &text.Run(0);
  text.Measured = 0;
  text.Calculate(100);
  text.SetText(u"a b c");
  EXPECT_EQ(text.Measured, 0);
  EXPECT_EQ(&text.Run(0), firstRun);
  text.Calculate(100, true);
  EXPECT_GT(text.Measured, 0);
  text.SetWordWrap(false);
  EXPECT_EQ(text.ViewInfo().Count(), 1);
  text.SetText(u"");
  EXPECT_EQ(text.RunCount(), 0);
  EXPECT_EQ(text.ViewInfo().ContentHeight(), 0);
}

TEST(FormattedTextLayout, HitTestFindsTheFirstItemUnderThePoint) {
  // "go " covers x 0..18 and the link "there" covers 18..48. A link without a colour of its own is
  // blue and plain text is black. The point 60,5 lies right of the text, and y 10 is the items'
  // bottom edge, which counts as outside.
  TTestText text(u"go [url=x]there[/url]", false, 200);
  const TZELFormatedTextViewInfoItem* item = nullptr;
  ASSERT_TRUE(text.ViewInfo().HitTest({20, 5}, item));
  EXPECT_EQ(item->Object().Link(), u"x");
  EXPECT_EQ(text.RunColor(item->Object()), clBlue);
  ASSERT_TRUE(text.ViewInfo().HitTest({0, 0}, item));
  EXPECT_EQ(text.RunColor(item->Object()), clBlack);
  EXPECT_FALSE(text.ViewInfo().HitTest({60, 5}, item));
  EXPECT_FALSE(text.ViewInfo().HitTest({5, 10}, item));
}

}  // namespace
