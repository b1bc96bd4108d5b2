// Small helpers for the skin image tests: byte buffers, little-endian writers and streams
// made from bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Graphics.SkinImage.Types.h"

namespace skintest {

using Bytes = std::vector<uint8_t>;

// Writes the four bytes least significant first, which is how every multi-byte field of the tested
// streams is laid out.
inline void Put32(Bytes& B, uint32_t V) {
  for (int i = 0; i < 4; ++i) B.push_back(static_cast<uint8_t>(V >> (8 * i)));
}
inline void Put16(Bytes& B, uint16_t V) {
  B.push_back(static_cast<uint8_t>(V));
  B.push_back(static_cast<uint8_t>(V >> 8));
}
// Stops at the terminating zero without writing it, so a signature adds exactly its character
// count.
inline void PutText(Bytes& B, const char* AText) {
  for (; *AText; ++AText) B.push_back(static_cast<uint8_t>(*AText));
}
// The four values are written in parameter order. Negative values keep their two's-complement bits
// through the cast, so -8 becomes FF FF FF F8 read from the last byte.
inline void PutRect(Bytes& B, int32_t L, int32_t T, int32_t R, int32_t Bo) {
  Put32(B, static_cast<uint32_t>(L));
  Put32(B, static_cast<uint32_t>(T));
  Put32(B, static_cast<uint32_t>(R));
  Put32(B, static_cast<uint32_t>(Bo));
}
// Bytes go out in blue, green, red, alpha order.
inline void PutPixel(Bytes& B, TZELRGBQuad P) {
  B.insert(B.end(), {P.B, P.G, P.R, P.A});
}
// A chunk: identifier, length, data.
inline void PutChunk(Bytes& B, const char* AIdent, const Bytes& AData) {
  PutText(B, AIdent);
  // The length counts the data only, not the identifier or the length field.
  Put32(B, static_cast<uint32_t>(AData.size()));
  B.insert(B.end(), AData.begin(), AData.end());
}

inline std::unique_ptr<TMemoryStream> StreamOf(const Bytes& B) {
  auto s = std::make_unique<TMemoryStream>();
  // Writing is skipped for an empty buffer, and the position goes back to 0 so a loader reads from
  // the first byte.
  if (!B.empty()) s->WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
  s->SetPosition(0);
  return s;
}

// Copies Size bytes from the start of memory, whatever the stream's current position.
inline Bytes BytesOf(TMemoryStream& S) { return Bytes(S.Memory(), S.Memory() + S.Size()); }

constexpr TZELRGBQuad kMagenta{255, 0, 255, 0};
constexpr TZELRGBQuad kRed{0, 0, 255, 255};

}  // namespace skintest
