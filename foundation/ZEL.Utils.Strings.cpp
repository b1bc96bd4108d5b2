/*
 * Converts configuration text into integers and doubles, and orders names naturally. ParseInteger
 * does the integer work for all four public integer readers, which differ only in width and in
 * whether a failure returns false or the default. It writes its output only on success.
 * TryStrToFloat checks the shape of the text itself and rewrites it into plain ASCII for
 * std::from_chars, so a custom decimal separator or a stray character is settled before
 * conversion. CompareLogical walks both texts side by side, comparing digit runs by value and
 * other characters through the platform's case-insensitive comparison.
 */
#include "ZEL.Utils.Strings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "ZEL.Platform.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Parses the integer forms into a value of type T; see TryStrToInt.
template <typename T>
bool ParseInteger(const std::u16string& AText, T& AValue) noexcept {
  using U = std::make_unsigned_t<T>;
  size_t i = 0;
  const size_t n = AText.size();
  while (i < n && IsBlank(AText[i])) ++i;
  bool negative = false;
  // A '+' is consumed and ignored. The sign comes before the prefix, so "-$10" is -16.
  if (i < n && (AText[i] == u'+' || AText[i] == u'-')) negative = AText[i++] == u'-';
  bool hex = false;
  // A lone "x" counts as a prefix ("x1F" is 31). "0x" needs a character after the '0', so a text
  // of "0" alone stays decimal.
  if (i < n && (AText[i] == u'$' || AText[i] == u'x' || AText[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Nothing left after blanks, sign and prefix fails: "", "-" and "$" all return false.
  if (i == n) return false;
  const unsigned base = hex ? 16 : 10;
  // Hexadecimal may fill every bit; decimal must fit the signed range.
  const U limit = hex ? std::numeric_limits<U>::max()
                      : static_cast<U>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  // With the limit from above: for int32 decimal text the limit is 2147483647, or 2147483648 when
  // negative. So "-2147483648" fits and "2147483648" does not.
  U magnitude = 0;
  for (; i < n; ++i) {
    const int digit = hex ? HexDigitValue(AText[i]) : (IsDigit(AText[i]) ? AText[i] - u'0' : -1);
    if (digit < 0) return false;
    // This tests magnitude * base + digit <= limit without overflowing. For int32 at magnitude
    // 214748364, digit 7 gives (2147483647 - 7) / 10 = 214748364 and passes, while digit 8 gives
    // 214748363 and fails.
    if (magnitude > (limit - static_cast<U>(digit)) / base) return false;
    magnitude = static_cast<U>(magnitude * base + static_cast<U>(digit));
  }
  // The negation is done in the unsigned type and wraps. Magnitude 2147483648 becomes 0x80000000,
  // the int32 minimum. Hex "$FFFFFFFF" keeps its bits and becomes -1.
  AValue = static_cast<T>(negative ? static_cast<U>(U(0) - magnitude) : magnitude);
  return true;
}

// Equal units short-circuit. Unequal ones go to the platform as one-character strings, so the
// order between different letters is the platform's.
int CompareChar(char16_t A, char16_t B) {
  if (A == B) return 0;
  return ZELPlatform::CompareTextIgnoreCase(std::u16string(1, A), std::u16string(1, B));
}

}  // namespace

int HexDigitValue(char16_t c) noexcept {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool TryStrToInt(const std::u16string& AText, int32_t& AValue) noexcept {
  return ParseInteger(AText, AValue);
}

bool TryStrToInt64(const std::u16string& AText, int64_t& AValue) noexcept {
  return ParseInteger(AText, AValue);
}

int32_t StrToIntDef(const std::u16string& AText, int32_t ADefault) noexcept {
  int32_t value = ADefault;
  // Any failure, overflow included, gives ADefault: "99999999999" returns the default.
  return ParseInteger(AText, value) ? value : ADefault;
}

int64_t StrToInt64Def(const std::u16string& AText, int64_t ADefault) noexcept {
  int64_t value = ADefault;
  return ParseInteger(AText, value) ? value : ADefault;
}

bool TryStrToFloat(const std::u16string& AText, double& AValue,
                   const std::u16string& ADecimalSeparator) noexcept {
  size_t begin = 0;
  size_t end = AText.size();
  while (begin < end && IsBlank(AText[begin])) ++begin;
  while (end > begin && IsBlank(AText[end - 1])) --end;
  // Rewrite into the plain ASCII form, checking the shape on the way.
  std::string ascii;
  // The function is noexcept, so a failed allocation must become false rather than escape. ascii
  // never grows past end - begin: each accepted character adds at most one byte, and a separator
  // of any length adds one.
  try {
    ascii.reserve(end - begin);
  } catch (...) {
    return false;
  }
  size_t i = begin;
  // A '+' is dropped because std::from_chars does not accept a leading plus.
  if (i < end && (AText[i] == u'+' || AText[i] == u'-')) {
    if (AText[i] == u'-') ascii.push_back('-');
    ++i;
  }
  int mantissaDigits = 0;
  bool point = false;
  while (i < end) {
    const char16_t c = AText[i];
    if (IsDigit(c)) {
      ascii.push_back(static_cast<char>(c));
      ++mantissaDigits;
      ++i;
    } else if (!point && !ADecimalSeparator.empty() &&
               AText.compare(i, ADecimalSeparator.size(), ADecimalSeparator) == 0) {
      ascii.push_back('.');
      point = true;
      i += ADecimalSeparator.size();
    } else {
      break;
    }
  }
  // A separator with no digit fails, but "5." and ".5" pass because digits on either side count.
  if (mantissaDigits == 0) return false;
  if (i < end && (AText[i] == u'e' || AText[i] == u'E')) {
    ascii.push_back('e');
    ++i;
    if (i < end && (AText[i] == u'+' || AText[i] == u'-')) ascii.push_back(static_cast<char>(AText[i++]));
    int exponentDigits = 0;
    while (i < end && IsDigit(AText[i])) {
      ascii.push_back(static_cast<char>(AText[i++]));
      ++exponentDigits;
    }
    // "1e" and "1e+" fail: an exponent needs at least one digit.
    if (exponentDigits == 0) return false;
  }
  // Trailing text fails, e.g. "1.5x", or "1,5" when the separator is ".".
  if (i != end) return false;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // Out-of-range text such as "1e999" is refused through the error code, and anything not finite
  // through std::isfinite.
  if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value)) return false;
  AValue = value;
  return true;
}

std::u16string FloatToStr(double AValue) {
  char buffer[64];
  // std::to_chars without a format gives the shortest form that reads back exactly, well within 64
  // characters.
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, AValue);
  if (ec != std::errc()) return u"0";
  return std::u16string(buffer, ptr);
}

int CompareLogical(const std::u16string& A, const std::u16string& B) {
  size_t i = 0;
  size_t j = 0;
  while (i < A.size() && j < B.size()) {
    // Digit runs are compared only when both sides are at a digit. A digit against a letter goes
    // to CompareChar.
    if (IsDigit(A[i]) && IsDigit(B[j])) {
      // Compare the runs by value: skip leading zeros, then the longer run is larger,
      // else the first differing digit decides.
      while (i < A.size() && A[i] == u'0') ++i;
      while (j < B.size() && B[j] == u'0') ++j;
      const size_t startA = i;
      const size_t startB = j;
      while (i < A.size() && IsDigit(A[i])) ++i;
      while (j < B.size() && IsDigit(B[j])) ++j;
      const size_t lengthA = i - startA;
      const size_t lengthB = j - startB;
      // "file2" against "file10": run lengths are 1 and 2, so -1. "007" against "7": both runs are
      // "7" after zeros and the walk goes on.
      if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
      // Runs of equal length compare by code unit, which for ASCII digits is numeric order.
      const int r = A.compare(startA, lengthA, B, startB, lengthB);
      if (r != 0) return r < 0 ? -1 : 1;
      continue;
    }
    const int r = CompareChar(A[i], B[j]);
    if (r != 0) return r < 0 ? -1 : 1;
    ++i;
    ++j;
  }
  // When one side runs out first, the longer text is larger: "file" sorts before "file1".
  if (i < A.size()) return 1;
  if (j < B.size()) return -1;
  // This is reached only when every piece compared equal, e.g. "a07" and "A7". The
  // case-insensitive whole-text comparison then the code-unit order break the tie, so 0 is
  // returned only for identical texts.
  const int r = ZELPlatform::CompareTextIgnoreCase(A, B);
  if (r != 0) return r < 0 ? -1 : 1;
  return A.compare(B) < 0 ? -1 : (A == B ? 0 : 1);
}
