/*
 * Checks CalcStreamMD5, which digests a stream from its current position to its end and returns 32
 * lower-case hexadecimal digits. DigestOf fills a memory stream, sets its starting position, and
 * also checks that the call leaves the stream at its end.
 */
#include <gtest/gtest.h>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Utils.MD5.h"

namespace {

std::u16string DigestOf(const std::string& ABytes, int64_t AFrom = 0) {
  TMemoryStream stream;
  stream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  stream.SetPosition(AFrom);
  std::u16string digest = CalcStreamMD5(stream);
  // The digest consumes the stream, so its position must end at its size.
  EXPECT_EQ(stream.Position(), stream.Size());
  return digest;
}

// The test suite of RFC 1321.
TEST(MD5, ReferenceDigests) {
  struct Case {
    std::string text;
    std::u16string digest;
  };
  const Case cases[] = {
      {"", u"d41d8cd98f00b204e9800998ecf8427e"},
      {"a", u"0cc175b9c0f1b6a831c399e269772661"},
      {"abc", u"900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", u"f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", u"c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       u"d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       u"57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(DigestOf(c.text), c.digest) << c.text;
}

TEST(MD5, LongStreamsAndStartingPositions) {
  // A million bytes span many read blocks.
  EXPECT_EQ(DigestOf(std::string(1000000, 'a')), u"7707d6ae4e027c70eea2a935c2296f21");
  // Starting at 5 skips 'skip:', so the digest equals the one for 'abc'.
  EXPECT_EQ(DigestOf("skip:abc", 5), u"900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
