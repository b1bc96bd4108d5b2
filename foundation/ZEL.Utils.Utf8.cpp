/*
 * Implements the UTF-8 codec. ReadSequence checks and decodes one sequence, and Append writes a
 * code point as one or two UTF-16 units. The two decoders differ only in how a failed sequence is
 * handled. TryDecodeUtf8 builds into a local string and swaps it into AText only at the end, so a
 * failure leaves the caller's text untouched. DecodeUtf8 replaces one byte with U+FFFD and tries
 * again at the next. EncodeUtf8 joins surrogate pairs into code points before choosing the one- to
 * four-byte form.
 */
#include "ZEL.Utils.Utf8.h"

namespace {

// The sequence at ABytes[AAt]: its code point and length; false when it is invalid.
bool ReadSequence(std::string_view ABytes, size_t AAt, TUtf8Surrogates ASurrogates, uint32_t& ACodePoint,
                  size_t& ALength) {
  // Callers pass AAt below the size, so this read is in range.
  const auto c = static_cast<unsigned char>(ABytes[AAt]);
  if (c < 0x80) {
    ACodePoint = c, ALength = 1;
    return true;
  }
  uint32_t minimum;
  // The lead byte's high bits give the length. Continuation bytes (10xxxxxx) and bytes F8 to FF
  // start no sequence.
  if ((c & 0xE0) == 0xC0) {
    ALength = 2, ACodePoint = c & 0x1F, minimum = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    ALength = 3, ACodePoint = c & 0x0F, minimum = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    ALength = 4, ACodePoint = c & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  // A cut-short sequence is refused before reading past the end: E2 82 as the last two bytes
  // leaves 2 < 3.
  if (ABytes.size() - AAt < ALength) return false;
  for (size_t k = 1; k < ALength; ++k) {
    const auto cc = static_cast<unsigned char>(ABytes[AAt + k]);
    if ((cc & 0xC0) != 0x80) return false;
    // Each continuation adds six bits. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    ACodePoint = (ACodePoint << 6) | (cc & 0x3F);
  }
  const bool surrogate = ACodePoint >= 0xD800 && ACodePoint <= 0xDFFF;
  // The minimum refuses overlong forms: C0 80 decodes to 0, below 0x80. The upper bound refuses F4
  // 90 80 80, which is 0x110000.
  return ACodePoint >= minimum && ACodePoint <= 0x10FFFF && (!surrogate || ASurrogates == TUtf8Surrogates::Allowed);
}

void Append(std::u16string& AText, uint32_t ACodePoint) {
  if (ACodePoint >= 0x10000) {
    ACodePoint -= 0x10000;
    // 0x1F600 less 0x10000 is 0xF600, giving 0xD83D then 0xDC00 + 0x200 = 0xDE00.
    AText.push_back(static_cast<char16_t>(0xD800 + (ACodePoint >> 10)));
    AText.push_back(static_cast<char16_t>(0xDC00 + (ACodePoint & 0x3FF)));
  } else {
    AText.push_back(static_cast<char16_t>(ACodePoint));
  }
}

}  // namespace

bool TryDecodeUtf8(std::string_view ABytes, std::u16string& AText, TUtf8Surrogates ASurrogates) {
  std::u16string result;
  // A sequence of n bytes yields at most n units, so this reserve is enough.
  result.reserve(ABytes.size());
  for (size_t i = 0; i < ABytes.size();) {
    uint32_t codePoint;
    size_t length;
    if (!ReadSequence(ABytes, i, ASurrogates, codePoint, length)) return false;
    Append(result, codePoint);
    i += length;
  }
  AText.swap(result);
  return true;
}

std::u16string DecodeUtf8(std::string_view ABytes) {
  std::u16string result;
  result.reserve(ABytes.size());
  for (size_t i = 0; i < ABytes.size();) {
    uint32_t codePoint;
    size_t length;
    // Only the lead byte is replaced, and the following bytes are examined again. E2 82 41 gives
    // U+FFFD, U+FFFD (the stray 82), then 'A'.
    if (!ReadSequence(ABytes, i, TUtf8Surrogates::Invalid, codePoint, length)) codePoint = 0xFFFD, length = 1;
    Append(result, codePoint);
    i += length;
  }
  return result;
}

std::string EncodeUtf8(std::u16string_view AText, TUtf8Surrogates ALoneSurrogates) {
  std::string result;
  // This is a lower bound; non-ASCII text grows past it.
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    uint32_t cp = AText[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (AText[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF && ALoneSurrogates == TUtf8Surrogates::Invalid) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (cp < 0x80) {
      result.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return result;
}
