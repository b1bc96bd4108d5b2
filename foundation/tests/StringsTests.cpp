/*
 * Covers several text routines. Integers are parsed from the whole text in 32 and 64 bits, decimal
 * or hexadecimal. Floats are parsed with a chosen decimal separator, and FloatToStr output must
 * read back exactly. Also checked are the natural-order comparison and the platform layer's case
 * mapping and code page conversions. TryStrToInt and TryStrToInt64 leave their output alone on
 * failure, and StrToIntDef returns its default instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ZEL.Platform.h"
#include "ZEL.SysUtils.h"
#include "ZEL.Utils.Strings.h"

namespace {

// Leading whitespace is skipped and trailing whitespace refused. Hex may start with "$", "x" or
// "0x" in either case, after an optional sign. A 32-bit hex value is read as a bit pattern, so
// $80000000 gives INT32_MIN, while decimal must fit the signed range: 2147483648 fails.
TEST(IntegerText, ConversionTable) {
  struct Case {
    std::u16string text;
    bool converts;
    int32_t value;
  };
  const Case cases[] = {
      {u"0", true, 0},
      {u"42", true, 42},
      {u"  42", true, 42},
      {u"\t-7", true, -7},
      {u"+5", true, 5},
      {u"007", true, 7},
      {u"$10", true, 16},
      {u"x1f", true, 31},
      {u"X1F", true, 31},
      {u"0x1F", true, 31},
      {u"0X0409", true, 1033},
      {u"-$10", true, -16},
      {u"$FFFFFFFF", true, -1},  // hexadecimal fills every bit
      {u"$80000000", true, INT32_MIN},
      {u"2147483647", true, INT32_MAX},
      {u"-2147483648", true, INT32_MIN},
      {u"2147483648", false, 0},
      {u"-2147483649", false, 0},
      {u"99999999999999999999", false, 0},
      {u"$100000000", false, 0},
      {u"", false, 0},
      {u"   ", false, 0},
      {u"-", false, 0},
      {u"5 ", false, 0},  // nothing may follow
      {u"5a", false, 0},
      {u"1.5", false, 0},
      {u"$", false, 0},
      {u"0x", false, 0},
      {u"x", false, 0},
      {u"$G", false, 0},
      {u"- 5", false, 0},
      {u"--5", false, 0},
      {u"yes", false, 0},
      {u"\u0663", false, 0},  // only ASCII digits
  };
  for (const auto& c : cases) {
    // 12345 is a sentinel that must survive a failed conversion.
    int32_t value = 12345;
    EXPECT_EQ(TryStrToInt(c.text, value), c.converts) << U16ToUtf8(c.text);
    EXPECT_EQ(value, c.converts ? c.value : 12345) << U16ToUtf8(c.text);
    EXPECT_EQ(StrToIntDef(c.text, -99), c.converts ? c.value : -99) << U16ToUtf8(c.text);
  }
}

// Hex fills all 64 bits here, so $FFFFFFFFFFFFFFFF is -1 and 17 hex digits overflow. In decimal,
// one past INT64_MAX fails.
TEST(IntegerText, SixtyFourBitRange) {
  struct Case {
    std::u16string text;
    bool converts;
    int64_t value;
  };
  const Case cases[] = {
      {u"4294967296", true, 4294967296LL},
      {u"9223372036854775807", true, INT64_MAX},
      {u"-9223372036854775808", true, INT64_MIN},
      {u"9223372036854775808", false, 0},
      {u"$FFFFFFFFFFFFFFFF", true, -1},
      {u"$10000000000000000", false, 0},
      {u"0x7fffffffffffffff", true, INT64_MAX},
  };
  for (const auto& c : cases) {
    int64_t value = 0;
    EXPECT_EQ(TryStrToInt64(c.text, value), c.converts) << U16ToUtf8(c.text);
    if (c.converts) {
      EXPECT_EQ(value, c.value) << U16ToUtf8(c.text);
    }
  }
}

// Unlike integers, floats may have spaces on both sides. Only the given separator is a decimal
// mark, so "1,5" passes with "," but fails with ".". Infinity, NaN, hexadecimal and out-of-range
// values such as 1e400 are refused.
TEST(FloatText, ConversionTable) {
  struct Case {
    std::u16string text;
    std::u16string separator;
    bool converts;
    double value;
  };
  const Case cases[] = {
      {u"1.5", u".", true, 1.5},
      {u" -2.25 ", u".", true, -2.25},
      {u"+1", u".", true, 1},
      {u"1e3", u".", true, 1000},
      {u"1.5E-2", u".", true, 0.015},
      {u".5", u".", true, 0.5},
      {u"5.", u".", true, 5},
      {u"1,5", u",", true, 1.5},
      {u"1,5", u".", false, 0},
      {u"1.5", u",", false, 0},
      {u"", u".", false, 0},
      {u".", u".", false, 0},
      {u"abc", u".", false, 0},
      {u"1.5x", u".", false, 0},
      {u"1..2", u".", false, 0},
      {u"1e", u".", false, 0},
      {u"inf", u".", false, 0},
      {u"nan", u".", false, 0},
      {u"1e400", u".", false, 0},
      {u"0x10", u".", false, 0},
  };
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(TryStrToFloat(c.text, value, c.separator), c.converts) << U16ToUtf8(c.text);
    if (c.converts) {
      EXPECT_DOUBLE_EQ(value, c.value) << U16ToUtf8(c.text);
    }
  }
}

// Each value is written and read back with the default separator, checked from the smallest
// denormal 5e-324 to the largest finite double, and must return the same double bit for bit.
TEST(FloatText, WrittenWithFullStopAndReadBackExactly) {
  EXPECT_EQ(FloatToStr(1.5), u"1.5");
  EXPECT_EQ(FloatToStr(-2), u"-2");
  for (const double v : {0.1, 1.5, -2.25, 1e20, 123456789.125, 5e-324, 1.7976931348623157e308}) {
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back)) << U16ToUtf8(FloatToStr(v));
    EXPECT_EQ(back, v);
  }
}

// Sign reduces a comparison to -1, 0 or 1, since only the sign of CompareLogical's result is
// checked.
int Sign(int v) { return (v > 0) - (v < 0); }

// Digit runs compare by value and other characters ignoring case, so "v1.10" sorts after "v1.9"
// and "9" before "10". A prefix sorts before the longer text.
TEST(NaturalOrder, ComparisonTable) {
  struct Case {
    std::u16string a, b;
    int sign;
  };
  const Case cases[] = {
      {u"file2", u"file10", -1},
      {u"file10", u"file2", 1},
      {u"9", u"10", -1},
      {u"a", u"B", -1},  // other characters ignore case
      {u"B", u"a", 1},
      {u"x1y", u"x1y", 0},
      {u"a", u"a1", -1},
      {u"a99999999999999999999999", u"a100000000000000000000000", -1},  // no overflow
      {u"v1.10", u"v1.9", 1},
      {u"", u"", 0},
      {u"", u"a", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareLogical(c.a, c.b)), c.sign) << U16ToUtf8(c.a) << " vs " << U16ToUtf8(c.b);
  }
  // Texts equal in value and ignoring case still get a fixed, antisymmetric order.
  for (const auto& [a, b] : {std::pair<std::u16string, std::u16string>{u"a01", u"a1"}, {u"abc", u"ABC"}}) {
    EXPECT_NE(CompareLogical(a, b), 0);
    EXPECT_EQ(Sign(CompareLogical(a, b)), -Sign(CompareLogical(b, a)));
  }
}

// Ignoring case, "lang9" and "Lang09a" tie on "lang" and on the value 9, so the next characters
// decide: '.' sorts before 'a'.
TEST(NaturalOrder, SortsLanguageFileNames) {
  std::vector<std::u16string> names = {u"lang10.lng", u"English.lng", u"lang9.lng",
                                       u"deutsch.lng", u"Lang09a.lng"};
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return CompareLogical(a, b) < 0; });
  EXPECT_EQ(names, (std::vector<std::u16string>{u"deutsch.lng", u"English.lng", u"lang9.lng",
                                                u"Lang09a.lng", u"lang10.lng"}));
}

// Names that compare equal ignoring case must upper-case equally: the INI's lookup hashes
// depend on it.
TEST(PlatformText, UpperCaseAgreesWithCaseInsensitiveComparison) {
  // The letters cover ASCII, Latin-1 with Latin Extended-A, Greek and Cyrillic.
  std::vector<char16_t> letters;
  for (char16_t c = 0x20; c < 0x7F; ++c) letters.push_back(c);
  for (char16_t c = 0xC0; c <= 0x17F; ++c) letters.push_back(c);
  // Greek without the unassigned U+03A2 and the final sigma, which Wine does not upper-case
  // (Windows maps it to the capital sigma).
  for (char16_t c = 0x391; c <= 0x3C9; ++c)
    if (c != 0x3A2 && c != 0x3C2) letters.push_back(c);
  for (char16_t c = 0x400; c <= 0x45F; ++c) letters.push_back(c);
  for (const char16_t c : letters) {
    const std::u16string s(1, c);
    const std::u16string upper = ZELPlatform::UpperCase(s);
    EXPECT_EQ(ZELPlatform::UpperCase(upper), upper) << std::hex << int{c};
    // These deltas reach the case partners in the ranges covered: 1 for adjacent pairs in Latin
    // Extended-A, and 32 in ASCII, Latin-1, Greek and Cyrillic U+0410–U+044F. 80 links Cyrillic
    // U+0400–U+040F with U+0450–U+045F.
    for (const int delta : {1, -1, 32, -32, 80, -80}) {
      const std::u16string other(1, static_cast<char16_t>(c + delta));
      // The same two characters are skipped when they appear as the partner.
      if (other[0] == 0x3A2 || other[0] == 0x3C2) continue;
      if (ZELPlatform::SameTextIgnoreCase(s, other)) {
        EXPECT_EQ(ZELPlatform::UpperCase(other), upper) << std::hex << int{c} << " ~ " << (c + delta);
      }
    }
  }
  EXPECT_EQ(ZELPlatform::UpperCase(u"\u00E4rger \u0451\u0436"), u"\u00C4RGER \u0401\u0416");
  EXPECT_EQ(ZELPlatform::UpperCase(u"abc xyz"), u"ABC XYZ");
}

// Plain ASCII must pass through the ANSI and OEM conversions unchanged on every build.
TEST(PlatformText, CodePagesKeepAscii) {
  const std::u16string ascii = u"Setup [Common] key=value 0123";
  EXPECT_EQ(ZELPlatform::UnicodeToAnsi(ascii), "Setup [Common] key=value 0123");
  EXPECT_EQ(ZELPlatform::AnsiToUnicode("Setup [Common] key=value 0123"), ascii);
  EXPECT_EQ(ZELPlatform::OemToUnicode("Setup"), u"Setup");
}

#ifndef _WIN32
// The native build's documented code pages: Windows-1252 and 437.
TEST(PlatformText, NativeCodePageTables) {
  EXPECT_EQ(ZELPlatform::UnicodeToAnsi(u"\u00E9\u20AC\u0178\u00FF"), "\xE9\x80\x9F\xFF");
  EXPECT_EQ(ZELPlatform::AnsiToUnicode("\xE9\x80\x9F\xFF\x81"), u"\u00E9\u20AC\u0178\u00FF\u0081");
  // The character above U+FFFF is stored as a surrogate pair, yet it still gives only one '?'.
  EXPECT_EQ(ZELPlatform::UnicodeToAnsi(u"\u0416\U0001F600"), "??");  // one replacement each
  EXPECT_EQ(ZELPlatform::OemToUnicode("\x82\xB0\xDB\xFF"), u"\u00E9\u2591\u2588\u00A0");
  EXPECT_EQ(ZELPlatform::UnicodeToOem(u"\u00E9\u2591"), "\x82\xB0");
}
#endif

}  // namespace
