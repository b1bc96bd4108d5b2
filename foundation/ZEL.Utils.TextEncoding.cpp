/*
 * Converts between the program's UTF-16 strings and file bytes in four encodings, and reads whole
 * streams as text. UTF-8 goes through the shared codec and ANSI through the platform's code-page
 * conversion, while the two UTF-16 byte orders are handled here byte by byte. ReadTextWithEncoding
 * reads everything left in the stream and uses TextPreamble to recognise and strip a byte-order
 * mark. It falls back to ANSI when the detected encoding rejects the body.
 */
#include "ZEL.Utils.TextEncoding.h"

#include <limits>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.Utf8.h"

namespace {

std::u16string DecodeUtf16(std::string_view ABytes, bool ABigEndian) {
  // Halving drops an odd last byte. Little-endian bytes 41 00 give unit 0x0041.
  std::u16string result(ABytes.size() / 2, u'\0');
  for (size_t k = 0; k < result.size(); ++k) {
    const auto b0 = static_cast<unsigned char>(ABytes[2 * k]);
    const auto b1 = static_cast<unsigned char>(ABytes[2 * k + 1]);
    result[k] = static_cast<char16_t>(ABigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  }
  return result;
}

// No surrogate checks are made: each unit, paired or not, becomes its two bytes.
std::string EncodeUtf16(const std::u16string& AText, bool ABigEndian) {
  std::string result(AText.size() * 2, '\0');
  for (size_t k = 0; k < AText.size(); ++k) {
    const char hi = static_cast<char>(AText[k] >> 8);
    const char lo = static_cast<char>(AText[k] & 0xFF);
    result[2 * k] = ABigEndian ? hi : lo;
    result[2 * k + 1] = ABigEndian ? lo : hi;
  }
  return result;
}

}  // namespace

std::string_view TextPreamble(TZELTextEncoding AEncoding) noexcept {
  switch (AEncoding) {
    case TZELTextEncoding::UTF8: return "\xEF\xBB\xBF";
    case TZELTextEncoding::UTF16LE: return "\xFF\xFE";
    case TZELTextEncoding::UTF16BE: return "\xFE\xFF";
    case TZELTextEncoding::ANSI: break;
  }
  // ANSI has no preamble, so an empty view is returned.
  return {};
}

std::string EncodeText(const std::u16string& AText, TZELTextEncoding AEncoding) {
  switch (AEncoding) {
    case TZELTextEncoding::UTF8: return U16ToUtf8(AText);
    case TZELTextEncoding::UTF16LE: return EncodeUtf16(AText, false);
    case TZELTextEncoding::UTF16BE: return EncodeUtf16(AText, true);
    case TZELTextEncoding::ANSI: break;
  }
  // ANSI, and any value outside the named enumerators, goes to the platform's conversion.
  return ZELPlatform::UnicodeToAnsi(AText);
}

bool TryDecodeText(std::string_view ABytes, TZELTextEncoding AEncoding, std::u16string& AText) {
  switch (AEncoding) {
    case TZELTextEncoding::UTF8: return TryDecodeUtf8(ABytes, AText);
    // UTF-16 decoding cannot fail, so these branches always return true.
    case TZELTextEncoding::UTF16LE: AText = DecodeUtf16(ABytes, false); return true;
    case TZELTextEncoding::UTF16BE: AText = DecodeUtf16(ABytes, true); return true;
    case TZELTextEncoding::ANSI: break;
  }
  AText = ZELPlatform::AnsiToUnicode(std::string(ABytes));
  return true;
}

std::u16string ReadTextWithEncoding(TStream& AStream, TZELTextEncoding& AEncoding) {
  std::string bytes;
  // An empty or overrun stream reads nothing and yields empty ANSI text.
  const int64_t left = AStream.Size() - AStream.Position();
  if (left > 0) {
    // Text larger than half the address space cannot be held; refuse it rather than
    // let the count wrap on a 32-bit build.
    if (static_cast<uint64_t>(left) > std::numeric_limits<size_t>::max() / 2) throw EReadError();
    bytes.resize(static_cast<size_t>(left));
    const int64_t read = AStream.Read(bytes.data(), left);
    // Read may deliver fewer bytes than asked; the buffer is cut to what arrived, and a negative
    // result empties it.
    bytes.resize(static_cast<size_t>(read > 0 ? read : 0));
  }
  std::string_view body(bytes);
  AEncoding = TZELTextEncoding::ANSI;
  // Below three bytes nothing is checked, so a two-byte file FF FE is read as ANSI.
  if (body.size() >= 3) {
    for (const TZELTextEncoding e :
         {TZELTextEncoding::UTF8, TZELTextEncoding::UTF16LE, TZELTextEncoding::UTF16BE}) {
      const std::string_view preamble = TextPreamble(e);
      if (body.substr(0, preamble.size()) == preamble) {
        AEncoding = e;
        body.remove_prefix(preamble.size());
        break;
      }
    }
  }
  std::u16string text;
  // The fallback's result is ignored because ANSI decoding always succeeds.
  if (!TryDecodeText(body, AEncoding, text)) TryDecodeText(body, TZELTextEncoding::ANSI, text);
  return text;
}
