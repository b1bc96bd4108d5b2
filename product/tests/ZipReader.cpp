/*
 * Parses a zip archive held in memory for the tests. It finds the end record, assuming the archive
 * has no comment, and walks the central directory. It follows each entry to its local header,
 * inflates deflated data with raw zlib and checks the CRC-32. Get reads bounds-checked
 * little-endian fields, Inflate fills a buffer of the declared size, and any inconsistency throws
 * std::runtime_error.
 */
#include "ZipReader.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// Reads ASize bytes little-endian by shifting in from the last byte down, so bytes 50 4B 05 06
// give 0x06054B50.
uint32_t Get(const std::string& A, size_t AOffset, int ASize) {
  if (AOffset + ASize > A.size()) throw std::runtime_error("truncated archive");
  uint32_t value = 0;
  for (int i = ASize - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(A[AOffset + i]);
  return value;
}

std::string Inflate(const std::string& AData, size_t ASize) {
  std::string out(ASize, '\0');
  z_stream z{};
  // Negative window bits select raw deflate with no zlib header, which is how zip stores entries.
  if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  z.avail_in = static_cast<uInt>(AData.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  // A single Z_FINISH call into a buffer of exactly ASize: more data ends without Z_STREAM_END,
  // and less leaves total_out short.
  if (rc != Z_STREAM_END || z.total_out != ASize) throw std::runtime_error("bad deflate data");
  return out;
}

}  // namespace

std::map<std::string, std::string> ReadZipArchive(const std::string& A) {
  if (A.size() < 22) throw std::runtime_error("too short");
  // The end record is 22 fixed bytes, so it sits at the very end only when the comment length is
  // zero.
  const size_t end = A.size() - 22;  // no archive comment
  if (Get(A, end, 4) != 0x06054B50) throw std::runtime_error("no end record");
  const uint32_t count = Get(A, end + 10, 2);
  size_t p = Get(A, end + 16, 4);
  std::map<std::string, std::string> entries;
  for (uint32_t i = 0; i < count; ++i) {
    if (Get(A, p, 4) != 0x02014B50) throw std::runtime_error("bad central header");
    const uint32_t method = Get(A, p + 10, 2), crc = Get(A, p + 16, 4), packed = Get(A, p + 20, 4),
                   size = Get(A, p + 24, 4), nameLength = Get(A, p + 28, 2), extra = Get(A, p + 30, 2),
                   comment = Get(A, p + 32, 2), local = Get(A, p + 42, 4);
    const std::string name = A.substr(p + 46, nameLength);
    if (Get(A, local, 4) != 0x04034B50) throw std::runtime_error("bad local header " + name);
    // The local header's name and extra lengths may differ from the central ones, so the data
    // offset is computed from the local header.
    const size_t data = local + 30 + Get(A, local + 26, 2) + Get(A, local + 28, 2);
    if (data + packed > A.size()) throw std::runtime_error("truncated entry " + name);
    const std::string stored = A.substr(data, packed);
    // Any method other than 8 is taken as stored.
    const std::string contents = method == 8 ? Inflate(stored, size) : stored;
    if (crc32(0, reinterpret_cast<const Bytef*>(contents.data()), static_cast<uInt>(contents.size())) != crc)
      throw std::runtime_error("CRC mismatch " + name);
    entries[name] = contents;
    // Skips the fixed 46 bytes plus the variable name, extra and comment fields.
    p += 46 + nameLength + extra + comment;
  }
  return entries;
}
