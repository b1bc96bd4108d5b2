// Text encodings of files: their preambles, conversion both ways, and reading text whose
// encoding is told by its preamble.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TStream;

enum class TZELTextEncoding : uint8_t {
  ANSI,     // the system's ANSI code page, no preamble
  UTF8,     // preamble EF BB BF
  UTF16LE,  // preamble FF FE
  UTF16BE,  // preamble FE FF
};

std::string_view TextPreamble(TZELTextEncoding AEncoding) noexcept;
// The text as bytes, without preamble. Characters that the ANSI code page cannot hold
// become its replacement character; a lone surrogate becomes U+FFFD in UTF-8.
std::string EncodeText(const std::u16string& AText, TZELTextEncoding AEncoding);
// False when the bytes are not valid in the encoding (only UTF-8 can be invalid). An odd
// last byte of UTF-16 is ignored.
bool TryDecodeText(std::string_view ABytes, TZELTextEncoding AEncoding, std::u16string& AText);

// Reads the rest of the stream as text. With fewer than 3 bytes the text is ANSI; else
// the preamble decides (EF BB BF UTF-8, FF FE UTF-16LE, FE FF UTF-16BE, none ANSI) and is
// skipped. Bytes that do not decode in the detected encoding are read as ANSI; AEncoding
// is the detected encoding either way.
std::u16string ReadTextWithEncoding(TStream& AStream, TZELTextEncoding& AEncoding);
