// Little-endian fields of the binary formats the setup builder reads and writes (programs,
// their resources, icon files), over byte ranges whose bounds the caller has checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline uint16_t LoadWord(std::span<const uint8_t> ABytes, size_t AOffset) {
  return static_cast<uint16_t>(ABytes[AOffset] | ABytes[AOffset + 1] << 8);
}

inline uint32_t LoadDword(std::span<const uint8_t> ABytes, size_t AOffset) {
  return static_cast<uint32_t>(ABytes[AOffset]) | static_cast<uint32_t>(ABytes[AOffset + 1]) << 8 |
         static_cast<uint32_t>(ABytes[AOffset + 2]) << 16 | static_cast<uint32_t>(ABytes[AOffset + 3]) << 24;
}

inline void StoreWord(std::vector<uint8_t>& ABytes, size_t AOffset, uint16_t AValue) {
  ABytes[AOffset] = static_cast<uint8_t>(AValue);
  ABytes[AOffset + 1] = static_cast<uint8_t>(AValue >> 8);
}

inline void StoreDword(std::vector<uint8_t>& ABytes, size_t AOffset, uint32_t AValue) {
  for (size_t i = 0; i < 4; ++i) ABytes[AOffset + i] = static_cast<uint8_t>(AValue >> (8 * i));
}

inline void AppendWord(std::vector<uint8_t>& ABytes, uint16_t AValue) {
  ABytes.push_back(static_cast<uint8_t>(AValue));
  ABytes.push_back(static_cast<uint8_t>(AValue >> 8));
}

inline void AppendDword(std::vector<uint8_t>& ABytes, uint32_t AValue) {
  for (size_t i = 0; i < 4; ++i) ABytes.push_back(static_cast<uint8_t>(AValue >> (8 * i)));
}

// UTF-16LE code units, without a terminator.
inline void AppendText(std::vector<uint8_t>& ABytes, const std::u16string& AText) {
  for (const char16_t c : AText) AppendWord(ABytes, static_cast<uint16_t>(c));
}

// Zeros up to the next multiple of AAlignment (a power of two).
inline void PadTo(std::vector<uint8_t>& ABytes, size_t AAlignment) {
  ABytes.resize((ABytes.size() + AAlignment - 1) & ~(AAlignment - 1), 0);
}

// AValue rounded up to a multiple of AAlignment (a power of two); 64 bits, so that no 32-bit
// field of a damaged header overflows on the way.
inline uint64_t AlignUp(uint64_t AValue, uint64_t AAlignment) { return (AValue + AAlignment - 1) & ~(AAlignment - 1); }
