/*
 * Tests the CRC-32 routines used for package checksums: known values, a stream against a one-shot
 * result, chaining, and the table-driven routine against a bit-by-bit reference at many lengths
 * and alignments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Utils.Hashing.h"

namespace {

struct CrcCase {
  std::string bytes;
  uint32_t crc;
};

TEST(PackageChecksum, KnownValues) {
  const CrcCase cases[] = {
      {"123456789", 0x89A1897Fu},
      {"abc", 0x2C17398Cu},
      {"", 0u},
      {std::string("\0\0\0\0\x04\0\0\0", 8), 0x7CF54C05u},  // the body of an empty package
      {std::string("\0\0abc", 5), 0x2C17398Cu},             // leading zeros change nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateCRC32(c.bytes.data(), c.bytes.size(), 0), c.crc) << c.bytes.size();
  }
}

TEST(PackageChecksum, StreamFromPositionInAnyBlockingEqualsOneShot) {
  std::string data(1000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
  TMemoryStream s;
  s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  // CalcStreamCRC32 covers only the bytes from the current position, and must leave the position
  // at the end.
  s.SetPosition(10);
  EXPECT_EQ(CalcStreamCRC32(s), UpdateCRC32(data.data() + 10, data.size() - 10, 0));
  EXPECT_EQ(s.Position(), s.Size());
  // Passing the previous result as the start value continues the checksum, so a split at 300 must
  // match one call.
  uint32_t running = UpdateCRC32(data.data(), 300, 0);
  running = UpdateCRC32(data.data() + 300, data.size() - 300, running);
  EXPECT_EQ(running, UpdateCRC32(data.data(), data.size(), 0));
}

// The definition itself, one bit at a time, against the table-driven routine at every
// length and alignment that its eight-byte steps and byte-wise tail meet.
uint32_t BitwiseCRC32(const uint8_t* AData, size_t ACount, uint32_t AValue) {
  // The reference is most-significant bit first with polynomial 0x04C11DB7, no reflection and no
  // final inversion. A zero byte leaves a zero value at zero, hence the leading-zeros case.
  for (size_t i = 0; i < ACount; ++i) {
    AValue ^= static_cast<uint32_t>(AData[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) AValue = (AValue & 0x80000000u) ? (AValue << 1) ^ 0x04C11DB7u : AValue << 1;
  }
  return AValue;
}

TEST(PackageChecksum, EqualsTheBitwiseDefinitionAtEveryLengthAndAlignment) {
  std::vector<uint8_t> data(300);
  uint32_t seed = 12345;
  // A fixed-seed linear congruential generator gives repeatable bytes, taking the top byte of each
  // step.
  for (auto& b : data) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  // Offsets 0 to 7 meet every alignment against eight-byte steps, and counts run to 40 - offset.
  // The non-zero start value checks that the routine carries its input value through.
  for (size_t offset = 0; offset < 8; ++offset)
    for (size_t count = 0; count + offset <= 40; ++count)
      EXPECT_EQ(UpdateCRC32(data.data() + offset, count, 0x5A5A5A5Au),
                BitwiseCRC32(data.data() + offset, count, 0x5A5A5A5Au)) << offset << "+" << count;
  EXPECT_EQ(UpdateCRC32(data.data(), data.size(), 0), BitwiseCRC32(data.data(), data.size(), 0));
}

}  // namespace
