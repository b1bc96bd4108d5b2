// The package codec: LZMA (first format) through liblzma's raw coder, the keyed byte
// scrambling of the packed bytes, and the framing of the packed body:
//   1 byte  properties ((pb * 5 + lp) * 9 + lc), 4 bytes dictionary size (little-endian),
//   then the range-coder data, with no size field and no end marker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ZEL.Classes.Streams.h"

// Changes a block of bytes in place, on their way to or from a stream.
using TPreprocessor = std::function<void(uint8_t* ABuffer, size_t ACount)>;

using TPackageKey = std::vector<uint8_t>;

// The dictionary every package announces; no builder writes a larger one.
constexpr uint32_t LZMAPackageDictionarySize = 1u << 26;

// The key is the build code's four bytes, lowest first.
TPackageKey MakePackageKey(int32_t ABuildCode);

// b := key[counter] xor not b; counter advances modulo the key length. Its own inverse.
void ScramblePackageBytes(const TPackageKey& AKey, uint8_t* ABuffer, size_t ACount, int32_t& ACounter);

// Raised when the encoder itself fails, so that no damaged package is left behind.
class ELZMAError : public Exception {
public:
  using Exception::Exception;
};

// Compresses the source from its position to its end into the destination, starting with
// the 5 property bytes. Level 9 is the package setting (64 MiB announced, lc 3, lp 0, pb 2,
// BT4, 64 fast bytes, 48 cycles); the working dictionary is no larger than the input
// needs. Raises ELZMAError when the coder fails and EWriteError on a short write.
void LZMAEncodeStream(TStream& ASource, TStream& ADest, int ALevel, const TPreprocessor& ADestPreprocessor);

// The most bytes that APackedSize coded bytes (property bytes included) can unpack to: a
// larger claimed size is false, whatever the coded bytes hold.
uint64_t LZMAMaxUnpackedSize(uint64_t APackedSize) noexcept;

// Decodes at most AUnpackedSize bytes into the destination. Raises nothing: a damaged
// stream yields short or wrong output, which the package's size and checksum checks catch,
// and the result says whether the coded stream also ended as a whole one does (a damaged
// last byte can leave the output intact, and only the coder's final state shows it). Input
// is read on after the output is complete until the coder has seen the stream's end, its
// last byte or an end marker, even where that lies in a block of its own. The
// window is never larger than the output needs, and a claimed size that the remaining
// coded bytes cannot possibly produce ends decoding at once.
bool LZMADecodeStream(TStream& ASource, TStream& ADest, uint32_t AUnpackedSize,
                      const TPreprocessor& ASourcePreprocessor);
