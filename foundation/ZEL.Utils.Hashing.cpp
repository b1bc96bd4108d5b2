#include "ZEL.Utils.Hashing.h"

#include <array>

#include "ZEL.Classes.Streams.h"

namespace {

using TCrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is the byte-wise table; table k advances a byte by k further zero bytes, so
// that eight bytes are taken per step (the value is the same as byte by byte).
constexpr TCrcTables MakeTables() {
  TCrcTables tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t r = n << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    tables[0][n] = r;
  }
  for (size_t k = 1; k < 8; ++k)
    for (size_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] << 8) ^ tables[0][tables[k - 1][n] >> 24];
  return tables;
}

constexpr TCrcTables kTables = MakeTables();
static_assert(kTables[0][1] == 0x04C11DB7u);

}  // namespace

uint32_t UpdateCRC32(const void* ABuffer, size_t ACount, uint32_t AValue) noexcept {
  const auto* p = static_cast<const uint8_t*>(ABuffer);
  const auto& t = kTables;
  for (; ACount >= 8; ACount -= 8, p += 8) {
    const uint32_t v = AValue ^ ((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                 (static_cast<uint32_t>(p[2]) << 8) | p[3]);
    AValue = t[7][v >> 24] ^ t[6][(v >> 16) & 0xFF] ^ t[5][(v >> 8) & 0xFF] ^ t[4][v & 0xFF] ^ t[3][p[4]] ^
             t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; ACount > 0; --ACount, ++p) AValue = t[0][(AValue >> 24) ^ *p] ^ (AValue << 8);
  return AValue;
}

uint32_t CalcStreamCRC32(TStream& AStream) {
  uint32_t crc = 0;
  // A memory stream is hashed in place; the value is the same as block by block.
  if (auto* mem = dynamic_cast<TMemoryStream*>(&AStream)) {
    const int64_t pos = mem->Position();
    if (pos < mem->Size()) crc = UpdateCRC32(mem->Memory() + pos, static_cast<size_t>(mem->Size() - pos), 0);
    mem->Seek(0, TSeekOrigin::End);
    return crc;
  }
  uint8_t block[256];
  const int64_t size = AStream.Size();
  while (AStream.Position() < size) {
    const int64_t n = AStream.Read(block, sizeof block);
    if (n <= 0) break;
    crc = UpdateCRC32(block, static_cast<size_t>(n), crc);
  }
  return crc;
}
