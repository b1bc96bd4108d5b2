#include "uInstaller.Package.Codec.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kBlockSize = 65536;
// The decoder's output goes to the body in blocks of this size: a body in a temporary file
// costs one write a MiB, not sixteen.
constexpr size_t kOutBlockSize = size_t{1} << 20;
constexpr uint32_t kMinDictionary = 4096;
// Input kept ahead of the decoder's last call: far more than the last symbol, an end
// marker and the range coder's final bytes take together.
constexpr size_t kLookahead = 4096;

// No LZMA stream expands one coded byte to more than about 7,100 bytes: a bit the range
// decoder takes costs at least 0.022 bits of input (probabilities stop at 2017/2048), and
// the cheapest symbol, a repeated match of 273 bytes, takes 14 bits.
constexpr uint64_t kMaxExpansion = 8192;
constexpr uint64_t kExpansionSlack = 65536;
// A memory destination is given room for at most this expansion of the packed bytes at once;
// real setup data stays far below it, and a forged size cannot reserve more.
constexpr uint64_t kReserveExpansion = 32;

// The dictionary size as the property bytes state it: the smallest 2 * 2^i or 3 * 2^i
// (i from 11 to 30) not below the configured size.
uint32_t AnnouncedDictionarySize(uint32_t ASize) {
  for (int i = 11; i <= 30; ++i) {
    if ((2u << i) >= ASize) return 2u << i;
    if ((3u << i) >= ASize) return 3u << i;
  }
  return 3u << 30;
}

struct TLzmaStream {
  lzma_stream FStream = LZMA_STREAM_INIT;
  ~TLzmaStream() { lzma_end(&FStream); }
};

[[noreturn]] void RaiseCoderError(lzma_ret ACode) {
  if (ACode == LZMA_MEM_ERROR) throw std::bad_alloc();
  throw ELZMAError(u"The LZMA encoder failed (liblzma error " + IntToStr(ACode) + u")");
}

}  // namespace

TPackageKey MakePackageKey(int32_t ABuildCode) {
  const auto v = static_cast<uint32_t>(ABuildCode);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

void ScramblePackageBytes(const TPackageKey& AKey, uint8_t* ABuffer, size_t ACount, int32_t& ACounter) {
  const auto len = static_cast<int32_t>(AKey.size());
  if (len == 0) return;
  int32_t counter = ACounter % len;
  if (counter < 0) counter += len;
  const uint8_t* key = AKey.data();
  size_t i = 0;
  // key xor not b equals b xor not key: with a key length dividing 16, the complemented
  // key repeats in every 16-byte run, which the compiler handles a vector at a time.
  constexpr size_t kRun = 16;
  if (kRun % static_cast<size_t>(len) == 0 && ACount >= kRun) {
    uint8_t pattern[kRun];
    for (size_t j = 0; j < kRun; ++j) pattern[j] = static_cast<uint8_t>(~key[(counter + j) % len]);
    for (; i + kRun <= ACount; i += kRun)
      for (size_t j = 0; j < kRun; ++j) ABuffer[i + j] ^= pattern[j];
  }
  for (; i < ACount; ++i) {
    ABuffer[i] = static_cast<uint8_t>(key[counter] ^ static_cast<uint8_t>(~ABuffer[i]));
    if (++counter == len) counter = 0;
  }
  ACounter = counter;
}

void LZMAEncodeStream(TStream& ASource, TStream& ADest, int ALevel, const TPreprocessor& ADestPreprocessor) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, static_cast<uint32_t>(std::clamp(ALevel, 0, 9))))
    throw ELZMAError(u"Unsupported LZMA level " + IntToStr(ALevel));
  if (ALevel >= 9) {
    options.dict_size = LZMAPackageDictionarySize;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.mode = LZMA_MODE_NORMAL;
    options.nice_len = 64;
    options.mf = LZMA_MF_BT4;
    options.depth = 48;
  }
  const uint32_t announced = AnnouncedDictionarySize(options.dict_size);

  // The property bytes always announce the configured dictionary, but the encoder works
  // with one no larger than the input: matches never reach further back than the input.
  const int64_t inputSize = std::max<int64_t>(0, ASource.Size() - ASource.Position());
  options.dict_size = static_cast<uint32_t>(
      std::clamp<int64_t>(inputSize, kMinDictionary, static_cast<int64_t>(options.dict_size)));
  options.ext_flags = 0;  // no end marker
  options.ext_size_low = options.ext_size_high = 0;

  uint8_t props[5] = {static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc),
                      static_cast<uint8_t>(announced), static_cast<uint8_t>(announced >> 8),
                      static_cast<uint8_t>(announced >> 16), static_cast<uint8_t>(announced >> 24)};
  if (ADestPreprocessor) ADestPreprocessor(props, sizeof props);
  ADest.WriteBuffer(props, sizeof props);

  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  TLzmaStream coder;
  lzma_stream& strm = coder.FStream;
  if (const lzma_ret r = lzma_raw_encoder(&strm, filters); r != LZMA_OK) RaiseCoderError(r);

  // A memory source is fed in one piece; any other is read block by block.
  auto* memory = dynamic_cast<TMemoryStream*>(&ASource);
  std::unique_ptr<uint8_t[]> inBuffer;
  if (memory) {
    const int64_t pos = memory->Position();
    strm.next_in = memory->Memory() + pos;
    strm.avail_in = static_cast<size_t>(inputSize);
    memory->Seek(0, TSeekOrigin::End);
  } else {
    inBuffer.reset(new uint8_t[kBlockSize]);
  }
  std::unique_ptr<uint8_t[]> outBuffer(new uint8_t[kBlockSize]);
  bool finished = memory != nullptr;
  for (;;) {
    if (!finished && strm.avail_in == 0) {
      const int64_t n = ASource.Read(inBuffer.get(), kBlockSize);
      strm.next_in = inBuffer.get();
      strm.avail_in = static_cast<size_t>(n);
      finished = n == 0;
    }
    strm.next_out = outBuffer.get();
    strm.avail_out = kBlockSize;
    const lzma_ret r = lzma_code(&strm, finished ? LZMA_FINISH : LZMA_RUN);
    const size_t produced = kBlockSize - strm.avail_out;
    if (produced) {
      if (ADestPreprocessor) ADestPreprocessor(outBuffer.get(), produced);
      ADest.WriteBuffer(outBuffer.get(), static_cast<int64_t>(produced));
    }
    if (r == LZMA_STREAM_END) break;
    if (r != LZMA_OK) RaiseCoderError(r);
  }
}

uint64_t LZMAMaxUnpackedSize(uint64_t APackedSize) noexcept {
  const uint64_t coded = APackedSize > 5 ? APackedSize - 5 : 0;
  return coded > (UINT64_MAX - kExpansionSlack) / kMaxExpansion ? UINT64_MAX : coded * kMaxExpansion + kExpansionSlack;
}

bool LZMADecodeStream(TStream& ASource, TStream& ADest, uint32_t AUnpackedSize,
                      const TPreprocessor& ASourcePreprocessor) {
  uint8_t props[5];
  if (ASource.Read(props, sizeof props) != sizeof props) return false;
  if (ASourcePreprocessor) ASourcePreprocessor(props, sizeof props);
  if (props[0] >= 9 * 5 * 5 || AUnpackedSize == 0) return false;

  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  options.lc = props[0] % 9;
  options.lp = (props[0] / 9) % 5;
  options.pb = props[0] / 45;
  options.dict_size = static_cast<uint32_t>(props[1]) | (static_cast<uint32_t>(props[2]) << 8) |
                      (static_cast<uint32_t>(props[3]) << 16) | (static_cast<uint32_t>(props[4]) << 24);
  if (options.dict_size > LZMAPackageDictionarySize) return false;
  const uint64_t packedLeft = static_cast<uint64_t>(std::max<int64_t>(0, ASource.Size() - ASource.Position()));
  if (AUnpackedSize > LZMAMaxUnpackedSize(packedLeft + 5)) return false;
  // A window larger than the whole output is never used.
  options.dict_size = std::clamp(std::min(options.dict_size, AUnpackedSize), kMinDictionary,
                                 LZMAPackageDictionarySize);
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  options.ext_size_low = AUnpackedSize;
  options.ext_size_high = 0;

  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  TLzmaStream coder;
  lzma_stream& strm = coder.FStream;
  if (lzma_raw_decoder(&strm, filters) != LZMA_OK) return false;
  // Growing a memory destination step by step holds the old and the new block together and
  // leaves up to half again as much unused; the whole body is wanted, so its room comes first.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&ADest)) {
    const uint64_t room = std::min<uint64_t>(AUnpackedSize, packedLeft * kReserveExpansion + kExpansionSlack);
    memory->Reserve(memory->Position() + static_cast<int64_t>(room));
  }

  // The input buffer keeps the unread rest of a block in front of the next one.
  std::unique_ptr<uint8_t[]> inBuffer(new uint8_t[kLookahead + kBlockSize]);
  std::unique_ptr<uint8_t[]> outBuffer(new uint8_t[kOutBlockSize]);
  uint32_t owed = AUnpackedSize;
  bool exhausted = false;
  lzma_ret r = LZMA_OK;
  // The output can be complete while the coder still wants input: the range coder's last
  // byte, or an end marker. liblzma takes an end marker only in the call that finishes the
  // output, so the last output byte is asked for in a call of its own, with input ahead;
  // and decoding goes on until the coder reports the end, wherever the blocks split it.
  while (r == LZMA_OK) {
    if (strm.avail_in < kLookahead && !exhausted) {
      if (strm.avail_in > 0) std::memmove(inBuffer.get(), strm.next_in, strm.avail_in);
      uint8_t* const fresh = inBuffer.get() + strm.avail_in;
      const int64_t n = ASource.Read(fresh, kBlockSize);
      if (n > 0 && ASourcePreprocessor) ASourcePreprocessor(fresh, static_cast<size_t>(n));
      strm.next_in = inBuffer.get();
      strm.avail_in += static_cast<size_t>(n);
      exhausted = n == 0;
    }
    const size_t inBefore = strm.avail_in;
    const size_t room = owed > 1 && owed <= kOutBlockSize ? owed - 1 : std::min<size_t>(kOutBlockSize, owed);
    strm.next_out = outBuffer.get();
    strm.avail_out = room;
    r = lzma_code(&strm, exhausted ? LZMA_FINISH : LZMA_RUN);
    const size_t produced = room - strm.avail_out;
    if (produced) {
      ADest.WriteBuffer(outBuffer.get(), static_cast<int64_t>(produced));
      owed -= static_cast<uint32_t>(produced);
    }
    if (r == LZMA_OK && produced == 0 && inBefore == strm.avail_in) break;  // the source is exhausted
  }
  // Anything but the end is an error or a cut: the caller judges the output. With the size
  // known the coder reports the end itself, once its range coder has come out exactly as
  // the encoder left it.
  return owed == 0 && r == LZMA_STREAM_END;
}
