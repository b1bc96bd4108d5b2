// The package checksum: CRC-32 polynomial 04C11DB7 processed most significant bit first,
// no reflection, initial value 0, no final XOR ("abc" gives 2C17398C). Not the zip CRC.
#pragma once

#include <cstddef>
#include <cstdint>

class TStream;

uint32_t UpdateCRC32(const void* ABuffer, size_t ACount, uint32_t AValue) noexcept;
// The checksum of the bytes from the stream's position to its end; leaves it at the end.
uint32_t CalcStreamCRC32(TStream& AStream);
