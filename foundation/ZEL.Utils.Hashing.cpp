#include "ZEL.Utils.Hashing.h"

#include <array>

#include "ZEL.Classes.Streams.h"

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t r = n << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[n] = r;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x04C11DB7u);

}  // namespace

uint32_t UpdateCRC32(const void* ABuffer, size_t ACount, uint32_t AValue) noexcept {
  const auto* p = static_cast<const uint8_t*>(ABuffer);
  for (size_t i = 0; i < ACount; ++i) AValue = kTable[(AValue >> 24) ^ p[i]] ^ (AValue << 8);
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
