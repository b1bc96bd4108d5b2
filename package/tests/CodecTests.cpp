/*
 * Tests the package codec: the byte scrambler keyed by a 32-bit value, and the LZMA stream encoder
 * and decoder with their optional preprocessor hook. Sample makes deterministic data, and Encode
 * and Decode wrap the stream functions over memory streams. EncodeWithEndMarker calls liblzma
 * directly to make streams that carry an end marker, which Encode never writes. The decoder tests
 * check round trips, the five-byte properties header, that trailing bytes and end markers are
 * tolerated, and that bad input only gives short output; the last test checks that a short write
 * while encoding raises.
 */
#include <gtest/gtest.h>

#include <lzma.h>

#include <random>
#include <set>

#include "PackageTestSupport.h"
#include "uInstaller.Package.Codec.h"

using namespace packagetest;

namespace {

Bytes Sample(size_t ASize, uint32_t ASeed = 1) {
  std::mt19937 rng(ASeed);
  Bytes data(ASize);
  // Offsets where i % 97 is below 50 get a repeating run of 'a' to 'g', and the rest get random
  // bytes, so the data is part compressible and part not. rng() is only called for random bytes,
  // so a given seed always gives the same data.
  for (size_t i = 0; i < ASize; ++i) data[i] = static_cast<uint8_t>(i % 97 < 50 ? 'a' + i % 7 : rng());
  return data;
}

TEST(Scrambling, IsItsOwnInverseAndIndependentOfBlocking) {
  const TPackageKey key = MakePackageKey(0x11223344);
  // The key holds the 32-bit value's bytes lowest first.
  EXPECT_EQ(key, (TPackageKey{0x44, 0x33, 0x22, 0x11}));
  const Bytes original = Sample(1000);

  Bytes oneBlock = original;
  int32_t counter = 0;
  ScramblePackageBytes(key, oneBlock.data(), oneBlock.size(), counter);
  // The counter carries the offset modulo 4 from call to call. After 1000 bytes it is back to 0.
  EXPECT_EQ(counter, 1000 % 4);

  // None of these sizes except 64 is a multiple of 4, so each block after the first starts at a
  // different key byte. The result can only match if the counter carries that offset across calls.
  for (size_t blockSize : {1u, 3u, 7u, 17u, 37u, 64u, 999u}) {
    Bytes blocks = original;
    counter = 0;
    for (size_t pos = 0; pos < blocks.size(); pos += blockSize)
      ScramblePackageBytes(key, blocks.data() + pos, std::min(blockSize, blocks.size() - pos), counter);
    EXPECT_EQ(blocks, oneBlock) << "block size " << blockSize;
  }

  counter = 0;
  // Scrambling is x XOR key plus a bit flip, so a second pass with the counter reset restores the
  // data: k ^ ~(k ^ ~x) = x.
  ScramblePackageBytes(key, oneBlock.data(), oneBlock.size(), counter);
  EXPECT_EQ(oneBlock, original);
}

TEST(Scrambling, EachByteDependsOnlyOnItsOffsetModFourAndThatKeyByte) {
  const Bytes original = Sample(64);
  Bytes a = original, b = original;
  int32_t ca = 0, cb = 0;
  ScramblePackageBytes(MakePackageKey(0x11223344), a.data(), a.size(), ca);
  // The two keys differ only in the byte at index 2, so only offsets where i % 4 == 2 may differ.
  ScramblePackageBytes(MakePackageKey(0x11FF3344), b.data(), b.size(), cb);  // key byte 2 differs
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i], static_cast<uint8_t>(MakePackageKey(0x11223344)[i % 4] ^ static_cast<uint8_t>(~original[i])));
    EXPECT_EQ(a[i] != b[i], i % 4 == 2) << i;
  }
}

Bytes Encode(const Bytes& AData, const TPreprocessor& APre = nullptr) {
  TMemoryStream source, dest;
  Fill(source, AData);
  LZMAEncodeStream(source, dest, 9, APre);
  return Bytes(dest.Memory(), dest.Memory() + dest.Size());
}

Bytes Decode(const Bytes& APacked, uint32_t ASize, const TPreprocessor& APre = nullptr) {
  TMemoryStream source, dest;
  Fill(source, APacked);
  LZMADecodeStream(source, dest, ASize, APre);
  return Bytes(dest.Memory(), dest.Memory() + dest.Size());
}

TEST(LZMACodec, RoundTripsAndAnnouncesLevelNineProperties) {
  for (size_t size : {0u, 1u, 4095u, 70000u, 300000u}) {
    const Bytes data = Sample(size, static_cast<uint32_t>(size));
    const Bytes packed = Encode(data);
    ASSERT_GE(packed.size(), 5u);
    // The first five bytes are the properties byte and the four little-endian dictionary-size
    // bytes. The properties byte is the same one that EncodeWithEndMarker writes by hand.
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 5), (Bytes{0x5D, 0x00, 0x00, 0x00, 0x04})) << size;
    EXPECT_EQ(Decode(packed, static_cast<uint32_t>(size)), data) << size;
  }
}

TEST(LZMACodec, WritesNoEndMarkerAndTheDecoderNeedsNoneButToleratesTrailingBytes) {
  const Bytes data = Sample(5000);
  Bytes packed = Encode(data);
  // Without an end marker the stream cannot be shortened by the decoder's own judgement:
  // asking for one byte less yields exactly that prefix.
  EXPECT_EQ(Decode(packed, 4999), Bytes(data.begin(), data.end() - 1));
  // The decoder stops once it has the requested 5000 bytes, so the 100 extra bytes after the
  // stream are never taken as data.
  packed.insert(packed.end(), 100, 0xAB);
  EXPECT_EQ(Decode(packed, 5000), data);
}

// A stream as another LZMA writer may leave it: the end marker after the data, which the
// decoder accepts but never needs.
Bytes EncodeWithEndMarker(const Bytes& AData) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 9);
  // The header below is written by hand, so the dictionary size must match its four size bytes,
  // 0x00010000 read little-endian.
  options.dict_size = 1u << 16;
  const uint8_t props[5] = {0x5D, 0x00, 0x00, 0x01, 0x00};  // lc 3, lp 0, pb 2; 64 KiB
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) return {};
  Bytes out(props, props + 5);
  // The output leaves room for incompressible input plus slack. If the buffer runs out, lzma_code
  // does not reach LZMA_STREAM_END and the function returns an empty result.
  out.resize(5 + AData.size() + AData.size() / 8 + 4096);
  strm.next_in = AData.data();
  strm.avail_in = AData.size();
  strm.next_out = out.data() + 5;
  strm.avail_out = out.size() - 5;
  const lzma_ret r = lzma_code(&strm, LZMA_FINISH);
  out.resize(out.size() - strm.avail_out);
  lzma_end(&strm);
  return r == LZMA_STREAM_END ? out : Bytes{};
}

TEST(LZMACodec, DecodesStreamsEndingJustPastAnInputBlock) {
  // When one block holds all the coded data but the range coder's last byte (or the end
  // marker), the output is complete before the rest has been read; the end is judged only
  // once it has been.
  const struct {
    std::string Kind;
    std::vector<TBlockEndCase> Streams;
  } kinds[] = {
      {"no end marker", ContentsEndingJustPastAnInputBlock(16, 0, [](const Bytes& AData) { return Encode(AData); })},
      {"end marker", ContentsEndingJustPastAnInputBlock(4, 0, EncodeWithEndMarker)},
  };
  std::set<std::pair<std::string, int64_t>> covered;
  for (const auto& k : kinds)
    for (const auto& s : k.Streams) covered.emplace(k.Kind, s.Past);
  // There are two kinds, so six distinct (kind, distance) pairs means the generated cases cover
  // every distance for both the marked and unmarked streams.
  EXPECT_EQ(covered.size(), 6u) << "the sweep should find each kind of stream at each distance";

  for (const auto& k : kinds) {
    for (const auto& s : k.Streams) {
      TMemoryStream source, dest;
      Fill(source, s.Coded);
      EXPECT_TRUE(LZMADecodeStream(source, dest, static_cast<uint32_t>(s.Content.size()), nullptr))
          << k.Kind << ", " << s.What();
      EXPECT_TRUE(Bytes(dest.Memory(), dest.Memory() + dest.Size()) == s.Content) << k.Kind << ", " << s.What();
    }
  }
}

TEST(LZMACodec, PreprocessorsSeeEveryByteOnBothSides) {
  const Bytes data = Sample(200000);
  const TPackageKey key = MakePackageKey(12345);
  int32_t counter = 0;
  auto scramble = [&](uint8_t* p, size_t n) { ScramblePackageBytes(key, p, n, counter); };
  const Bytes packed = Encode(data, scramble);
  // The preprocessor also runs over the header, so even the properties bytes come out scrambled.
  // The decoder must unscramble them before it reads them.
  EXPECT_NE(Bytes(packed.begin(), packed.begin() + 5), (Bytes{0x5D, 0x00, 0x00, 0x00, 0x04}));
  // Decoding must start the scrambler at the same offset as encoding did.
  counter = 0;
  EXPECT_EQ(Decode(packed, static_cast<uint32_t>(data.size()), scramble), data);
}

TEST(LZMACodec, DecodingStopsQuietlyOnBadInput) {
  const Bytes data = Sample(20000);
  const Bytes packed = Encode(data);
  struct Case {
    const char* what;
    Bytes packed;
    uint32_t size;
  };
  Bytes badProps = packed;
  // A properties byte packs lc, lp and pb with 9·5·5 = 225 combinations, 0 to 224, so 225 is the
  // first value no stream can carry.
  badProps[0] = 225;
  Bytes hugeDictionary = packed;
  hugeDictionary[1] = hugeDictionary[2] = hugeDictionary[3] = hugeDictionary[4] = 0xFF;
  const Case cases[] = {
      {"size 0 writes nothing", packed, 0},
      {"properties byte 225", badProps, 20000},
      {"4 GiB dictionary", hugeDictionary, 20000},
      {"fewer than 5 bytes", Bytes(packed.begin(), packed.begin() + 3), 20000},
      {"cut short", Bytes(packed.begin(), packed.begin() + packed.size() / 2), 20000},
  };
  for (const auto& c : cases) {
    const Bytes out = Decode(c.packed, c.size);
    // For size 0, max(1, 0) = 1, so the output must be empty. For every other case the output must
    // stay shorter than the size asked for.
    EXPECT_LT(out.size(), std::max<size_t>(1, c.size)) << c.what;
  }
  // A size far beyond what the coded bytes can hold is refused before any work.
  EXPECT_TRUE(Decode(packed, 0xFFFFFFF0u).empty());
}

TEST(LZMACodec, ShortWriteWhileEncodingRaises) {
  struct TFullStream : TMemoryStream {
    int64_t Write(const void* ABuffer, int64_t ACount) override {
      // Each call accepts at most 3 bytes, so the encoder's writes come up short and it must raise
      // rather than go on.
      return TMemoryStream::Write(ABuffer, std::min<int64_t>(ACount, 3));
    }
  } full;
  TMemoryStream source;
  Fill(source, Sample(100));
  EXPECT_THROW(LZMAEncodeStream(source, full, 9, nullptr), EWriteError);
}

}  // namespace
