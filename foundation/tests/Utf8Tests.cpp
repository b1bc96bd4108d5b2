/*
 * Covers UTF-8 decoding and encoding to and from UTF-16. TryDecodeUtf8 is strict: on any bad
 * sequence it returns false and leaves its output untouched, and by default it also refuses the
 * encoded form of a surrogate. DecodeUtf8 is lenient and, in these cases, writes one U+FFFD per
 * offending byte. EncodeUtf8 writes a surrogate pair as one four-byte sequence, and a lone
 * surrogate as U+FFFD unless surrogates are allowed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEL.Utils.Utf8.h"

namespace {

struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  bool Valid;                // strictly, surrogates invalid
  bool ValidWithSurrogates;  // strictly, surrogates allowed
  std::u16string Lenient;
};

TEST(Utf8, DecodesStrictlyOrLenientlyAsAsked) {
  const std::vector<TDecodeCase> cases = {
      {"ASCII", "abc", true, true, u"abc"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", true, true, u"\u00E9\u20AC\U0001F3B5"},
      {"overlong", "a\xC0\xAF", false, false, u"a\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut short", "a\xE2\x82", false, false, u"a\uFFFD\uFFFD"},
      {"a lone continuation byte", "\x80z", false, false, u"\uFFFDz"},
      {"a surrogate's three-byte form", "\xED\xA0\x80", false, true, u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const TDecodeCase& c : cases) {
    std::u16string text = u"unchanged";
    EXPECT_EQ(TryDecodeUtf8(c.Bytes, text), c.Valid) << c.Name;
    // Only a failed strict decode is checked for leaving text unchanged; a successful one
    // overwrites it.
    if (!c.Valid) EXPECT_EQ(text, u"unchanged") << c.Name;
    EXPECT_EQ(TryDecodeUtf8(c.Bytes, text, TUtf8Surrogates::Allowed), c.ValidWithSurrogates) << c.Name;
    EXPECT_EQ(DecodeUtf8(c.Bytes), c.Lenient) << c.Name;
  }
  std::u16string surrogate;
  // With surrogates allowed, the three bytes decode to the single unit 0xD800.
  ASSERT_TRUE(TryDecodeUtf8("\xED\xA0\x80", surrogate, TUtf8Surrogates::Allowed));
  EXPECT_EQ(surrogate, std::u16string(1, char16_t(0xD800)));
}

TEST(Utf8, EncodesPairsAsOneSequenceAndLoneSurrogatesAsAsked) {
  EXPECT_EQ(EncodeUtf8(u"\u00E9\u20AC\U0001F3B5"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5");
  const std::u16string lone = std::u16string(u"a") + char16_t(0xDC00);
  EXPECT_EQ(EncodeUtf8(lone), "a\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(lone, TUtf8Surrogates::Allowed), "a\xED\xB0\x80");
}

}  // namespace
