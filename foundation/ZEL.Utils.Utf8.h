// The program's one UTF-8 codec: strict decoding for files that must be valid (text files,
// XML documents), lenient decoding for texts that must always read (messages, names), and
// encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether the three-byte forms of surrogate code points count as characters (XML documents
// read back the lone surrogates older writers put in) or as invalid sequences.
enum class TUtf8Surrogates : uint8_t { Invalid, Allowed };

// Strict: no overlong form, nothing above U+10FFFF, no sequence cut short, surrogates as
// ASurrogates says. False, with AText unchanged, when any sequence is invalid.
bool TryDecodeUtf8(std::string_view ABytes, std::u16string& AText,
                   TUtf8Surrogates ASurrogates = TUtf8Surrogates::Invalid);
// Lenient: each byte that starts no valid sequence becomes U+FFFD.
std::u16string DecodeUtf8(std::string_view ABytes);
// A surrogate pair becomes one four-byte sequence; a lone surrogate becomes U+FFFD, or its
// own three-byte form with TUtf8Surrogates::Allowed.
std::string EncodeUtf8(std::u16string_view AText, TUtf8Surrogates ALoneSurrogates = TUtf8Surrogates::Invalid);
