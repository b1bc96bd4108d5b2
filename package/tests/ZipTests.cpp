/*
 * Tests a zip archive builder by rebuilding what it must write and reading back what it did write
 * with an independent little-endian parser. ParseZip walks from the end record to the central
 * directory and from each directory entry to its local header. InflateEntry and ExpectedDeflate
 * use zlib to check each entry's data against a reference deflate stream. TLimitedStream simulates
 * short writes and a stream that refuses truncation. TFarStream places an archive just below the 4
 * GiB offset limit without writing gigabytes. The tests cover exact layout, name encoding, error
 * recovery and the format's count, size and offset limits.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "PackageTestSupport.h"
#include "uInstaller.Zip.h"

using namespace packagetest;

namespace {

// --- An independent reader of what the builder wrote

uint16_t Get16(const Bytes& AB, size_t APos) {
  // Throwing here, rather than reading past the end, turns a truncated archive into a test failure
  // instead of undefined behaviour. The low byte comes first, so bytes 0x34, 0x12 give 0x1234.
  if (APos + 2 > AB.size()) throw std::runtime_error("zip record cut short");
  return static_cast<uint16_t>(AB[APos] | (AB[APos + 1] << 8));
}

// Two bounds-checked halves with the low half first, so a 32-bit field cut short also throws.
uint32_t Get32(const Bytes& AB, size_t APos) {
  return Get16(AB, APos) | (static_cast<uint32_t>(Get16(AB, APos + 2)) << 16);
}

// Appends the low byte first, so 20 appends 0x14 then 0x00, matching how Get16 reads it back.
void Put16(Bytes& AB, uint16_t AValue) {
  AB.push_back(static_cast<uint8_t>(AValue));
  AB.push_back(static_cast<uint8_t>(AValue >> 8));
}

void Put32(Bytes& AB, uint32_t AValue) {
  Put16(AB, static_cast<uint16_t>(AValue));
  Put16(AB, static_cast<uint16_t>(AValue >> 16));
}

void Append(Bytes& AB, const std::string& AText) { AB.insert(AB.end(), AText.begin(), AText.end()); }
void Append(Bytes& AB, const Bytes& AMore) { AB.insert(AB.end(), AMore.begin(), AMore.end()); }

// Mirrors one central directory record; Data is a copy of the raw deflate bytes that follow the
// local header's name.
struct TEntry {
  uint16_t Version, Flags, Method, NameLength, ExtraLength, MadeBy;
  uint32_t DateTime, Crc, CompressedSize, UncompressedSize, Offset;
  std::string Name;
  Bytes Data;  // the stored deflate data
};

// Holds the end record's counts and the entries in central directory order.
struct TArchive {
  uint16_t EntriesOnDisk = 0, TotalEntries = 0;
  uint32_t DirectorySize = 0, DirectoryOffset = 0;
  std::vector<TEntry> Entries;
};

// Reads the end record, each central directory entry and the local header it points at,
// checking that the pieces meet with no gaps and that both headers of an entry agree.
TArchive ParseZip(const Bytes& AZip) {
  TArchive zip;
  // The parser takes the last 22 bytes as the end record, which holds only when the archive has no
  // comment.
  if (AZip.size() < 22) throw std::runtime_error("no end record");
  const size_t end = AZip.size() - 22;
  EXPECT_EQ(Get32(AZip, end), 0x06054B50u);
  // Both disk numbers and, below, the comment length must be zero.
  EXPECT_EQ(Get16(AZip, end + 4), 0);
  EXPECT_EQ(Get16(AZip, end + 6), 0);
  zip.EntriesOnDisk = Get16(AZip, end + 8);
  zip.TotalEntries = Get16(AZip, end + 10);
  zip.DirectorySize = Get32(AZip, end + 12);
  zip.DirectoryOffset = Get32(AZip, end + 16);
  EXPECT_EQ(Get16(AZip, end + 20), 0);
  EXPECT_EQ(zip.EntriesOnDisk, zip.TotalEntries);
  // The directory must end exactly where the end record begins, leaving no gap between them.
  EXPECT_EQ(static_cast<size_t>(zip.DirectoryOffset) + zip.DirectorySize, end);

  size_t cd = zip.DirectoryOffset;
  // Where the next local header must begin; it starts at 0 because the first entry must open the
  // file.
  size_t nextLocal = 0;
  for (int i = 0; i < zip.TotalEntries; ++i) {
    TEntry e;
    EXPECT_EQ(Get32(AZip, cd), 0x02014B50u);
    e.MadeBy = Get16(AZip, cd + 4);
    e.Version = Get16(AZip, cd + 6);
    e.Flags = Get16(AZip, cd + 8);
    e.Method = Get16(AZip, cd + 10);
    e.DateTime = Get32(AZip, cd + 12);
    e.Crc = Get32(AZip, cd + 16);
    e.CompressedSize = Get32(AZip, cd + 20);
    e.UncompressedSize = Get32(AZip, cd + 24);
    e.NameLength = Get16(AZip, cd + 28);
    e.ExtraLength = Get16(AZip, cd + 30);
    // The five 16-bit fields from 32 to 40 are the comment length, the start disk, the internal
    // attributes and both halves of the external attributes; all must be zero.
    for (size_t field = 32; field < 42; field += 2) EXPECT_EQ(Get16(AZip, cd + field), 0) << "at " << field;
    e.Offset = Get32(AZip, cd + 42);
    if (cd + 46 + e.NameLength > end) throw std::runtime_error("central name cut short");
    e.Name.assign(AZip.begin() + cd + 46, AZip.begin() + cd + 46 + e.NameLength);

    // Each entry's local header must start where the previous entry's data ended, so entries have
    // no gaps or overlaps.
    const size_t local = e.Offset;
    EXPECT_EQ(local, nextLocal) << "entry " << i << " does not follow the one before";
    EXPECT_EQ(Get32(AZip, local), 0x04034B50u);
    if (local + 30 > AZip.size()) throw std::runtime_error("local header cut short");
    // Central bytes 6..31 are the 26 bytes from version needed through extra length; local bytes
    // 4..29 hold the same fields, shifted by the made-by field that only the central record has.
    EXPECT_TRUE(std::equal(AZip.begin() + cd + 6, AZip.begin() + cd + 32, AZip.begin() + local + 4))
        << "local and central headers differ for entry " << i;
    // The extra field is not skipped, so this walk relies on ExtraLength being zero, as the layout
    // tests expect.
    const size_t name = local + 30, data = name + e.NameLength, dataEnd = data + e.CompressedSize;
    if (dataEnd > zip.DirectoryOffset) throw std::runtime_error("entry data runs into the central directory");
    EXPECT_EQ(std::string(AZip.begin() + name, AZip.begin() + data), e.Name);
    e.Data.assign(AZip.begin() + data, AZip.begin() + dataEnd);
    nextLocal = dataEnd;
    // Steps over the 46 fixed bytes plus the name; the extra and comment fields are expected to be
    // empty.
    cd += 46 + e.NameLength;
    zip.Entries.push_back(std::move(e));
  }
  // The last entry's data must end where the directory starts, and the directory walk must end at
  // the end record.
  EXPECT_EQ(nextLocal, zip.DirectoryOffset);
  EXPECT_EQ(cd, end);
  return zip;
}

// Raw inflate of an entry: the stream ends exactly at CompressedSize, yields exactly
// UncompressedSize bytes and their CRC-32 is the stored one.
Bytes InflateEntry(const TEntry& AEntry) {
  z_stream z{};
  // Negative window bits select raw deflate with no zlib header or trailer, which is the form a
  // zip entry stores.
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  // One spare output byte means a stream that yields too much shows up as a larger total_out
  // rather than as a full buffer.
  Bytes out(static_cast<size_t>(AEntry.UncompressedSize) + 1);
  // The copy gives next_in a non-const buffer.
  Bytes in = AEntry.Data;
  z.next_in = in.data();
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // A single call with all input and output; Z_STREAM_END shows the stream finished inside the
  // buffers.
  const int rc = inflate(&z, Z_FINISH);
  EXPECT_EQ(rc, Z_STREAM_END) << AEntry.Name;
  EXPECT_EQ(z.avail_in, 0u) << "bytes follow the deflate stream of " << AEntry.Name;
  EXPECT_EQ(z.total_out, AEntry.UncompressedSize) << AEntry.Name;
  out.resize(z.total_out);
  inflateEnd(&z);
  EXPECT_EQ(crc32(0, out.data(), static_cast<uInt>(out.size())), AEntry.Crc) << AEntry.Name;
  return out;
}

// What the stored data must be: zlib's level-6 stream without its header and trailer.
Bytes ExpectedDeflate(const Bytes& AData) {
  // compressBound gives the worst-case size; compress2 then updates size to the real length.
  uLongf size = compressBound(static_cast<uLong>(AData.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, AData.data(), static_cast<uLong>(AData.size()), 6), Z_OK);
  // Drops zlib's 2-byte header and 4-byte Adler-32 trailer. A 20-byte result leaves bytes 2..15,
  // the raw stream the builder must match byte for byte.
  return Bytes(out.begin() + 2, out.begin() + static_cast<long>(size) - 4);
}

// Writes the data to a temp file named after AName and returns its path, so each distinct AName
// gives its own file.
std::u16string Source(const std::string& AName, const Bytes& AData) {
  const auto path = TempFile("zipsrc_" + AName);
  WriteAll(path, AData);
  return path;
}

void ExpectUnzipAccepts(const std::u16string& APath) {
#ifdef _WIN32
  (void)APath;
#else
  // If no unzip tool is installed, the check silently passes.
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) return;
  // Test mode with double quiet; the path is wrapped in single quotes for the shell.
  const std::string command = "unzip -tqq '" + U16ToUtf8(APath) + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "unzip -t rejects " << U16ToUtf8(APath);
#endif
}

// A stream that stores what it is given up to Limit bytes and can refuse to be cut back.
class TLimitedStream : public TStream {
public:
  TMemoryStream Mem;
  int64_t Limit = INT64_MAX;
  bool CanTruncate = true;

  int64_t Read(void* ABuffer, int64_t ACount) override { return Mem.Read(ABuffer, ACount); }
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    // Clamps the count to the room left before Limit. With Limit 120 and position 100, a write of
    // 50 stores 20 and returns 20, and the tests expect the builder to report that short count as
    // EWriteError.
    return Mem.Write(ABuffer, std::min(ACount, std::max<int64_t>(0, Limit - Mem.Position())));
  }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override { return Mem.Seek(AOffset, AOrigin); }
  void SetSize(int64_t ASize) override {
    // With CanTruncate off, a builder that tries to take back a partial entry gets an
    // EStreamError.
    if (!CanTruncate) throw EStreamError(u"cannot truncate");
    Mem.SetSize(ASize);
  }
  Bytes Contents() { return Bytes(Mem.Memory(), Mem.Memory() + Mem.Size()); }
};

// A stream whose first byte lies at Base: only the bytes written from there are kept,
// so an archive can reach the 4 GiB offsets without gigabytes on disk.
class TFarStream : public TStream {
public:
  // The position starts at Base, so the first write lands at index 0 of Written.
  explicit TFarStream(int64_t ABase) : Base(ABase), FPos(ABase) {}
  const int64_t Base;
  Bytes Written;

  // Reads yield nothing; the stream is only written.
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    // Converts the position to an index into Written. Writes past the end grow the buffer, and
    // writes after a backward seek overwrite bytes already kept.
    const auto at = static_cast<size_t>(FPos - Base);
    Written.resize(std::max(Written.size(), at + static_cast<size_t>(ACount)));
    std::memcpy(Written.data() + at, ABuffer, static_cast<size_t>(ACount));
    FPos += ACount;
    return ACount;
  }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override {
    // The end origin is Base plus the bytes kept, so the stream's size counts the unstored region
    // below Base.
    const int64_t base = AOrigin == TSeekOrigin::Beginning ? 0 : AOrigin == TSeekOrigin::Current ? FPos : Base + static_cast<int64_t>(Written.size());
    // Positions below Base are clamped up to it, so no index into Written goes negative.
    FPos = std::max(Base, base + AOffset);
    return FPos;
  }
  // Sizes are also relative to Base; any size at or below Base empties the buffer.
  void SetSize(int64_t ASize) override { Written.resize(static_cast<size_t>(std::max(ASize - Base, int64_t{0}))); }

private:
  int64_t FPos;
};

// The exact 22 bytes that an archive with no entries must consist of.
const Bytes kEndRecordOnly = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// --- Layout

TEST(ZipLayout, EmptyArchiveIsTheEndRecordAloneWhetherClosedOrDestroyed) {
  // The archive is finished once by an explicit Close and once only by the destructor; both must
  // give the same bytes.
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "Close" : "destructor");
    const auto path = TempFile("empty.zip");
    // The 100 filler bytes show that the builder truncates an existing file rather than writing
    // over its start.
    WriteAll(path, Bytes(100, 0xAA));  // an existing file is replaced
    {
      TZipBuilder zip(path);
      // Created at once (and held exclusively, so only its size is looked at).
      EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(path)), 0u);
      zip.AddFile(u"nothing.txt", Source("empty", {}));  // a file of length 0 adds nothing
      // The empty source made no entry, so the count stays zero.
      EXPECT_EQ(zip.Count(), 0);
      if (close) {
        zip.Close();
        zip.Close();  // a second Close does nothing
      }
    }
    EXPECT_EQ(ReadAll(path), kEndRecordOnly);
  }
}

TEST(ZipLayout, OneFileArchiveIsByteExact) {
  const Bytes digits = ToBytes("123456789");
  const auto source = Source("digits", digits);
  const auto path = TempFile("one.zip");
  {
    TZipBuilder zip(path);
    zip.AddFile(u"digits.txt", source);
  }
  // The builder stores the source's creation time in DOS form, so the expected header takes it
  // from the same call.
  const uint32_t dosTime = ZELPlatform::FileCreationDosTime(source);
  EXPECT_NE(dosTime, 0u) << "a file made just now has a creation time";
  const Bytes packed = ExpectedDeflate(digits);

  // These 26 bytes appear unchanged in the local header after its signature and in the central
  // header after made-by.
  Bytes itemHeader;
  Put16(itemHeader, 20);  // version needed
  Put16(itemHeader, 0);   // flags
  Put16(itemHeader, 8);   // deflate
  Put32(itemHeader, dosTime);
  Put32(itemHeader, 0xCBF43926);  // the CRC-32 check value of "123456789"
  Put32(itemHeader, static_cast<uint32_t>(packed.size()));
  Put32(itemHeader, 9);
  Put16(itemHeader, 10);  // name length
  Put16(itemHeader, 0);   // extra field length

  Bytes expected;
  Put32(expected, 0x04034B50);
  Append(expected, itemHeader);
  Append(expected, "digits.txt");
  Append(expected, packed);
  // The directory offset is the length of the single local header, name and data.
  const auto directory = static_cast<uint32_t>(expected.size());
  Put32(expected, 0x02014B50);
  Put16(expected, 20);  // made by
  Append(expected, itemHeader);
  // The 10 zero bytes are the comment length, start disk and internal attributes (2 bytes each)
  // and the external attributes (4 bytes).
  Append(expected, Bytes(10, 0));  // comment length, disk, internal and external attributes
  Put32(expected, 0);              // the entry's local header is at 0
  Append(expected, "digits.txt");
  Put32(expected, 0x06054B50);
  // One 32-bit zero covers both 16-bit disk numbers.
  Put32(expected, 0);  // disk numbers
  // Entries on this disk, then total entries.
  Put16(expected, 1);
  Put16(expected, 1);
  // Directory size: one 46-byte record plus the 10-byte name, giving 56.
  Put32(expected, 46 + 10);
  Put32(expected, directory);
  Put16(expected, 0);

  EXPECT_EQ(ReadAll(path), expected);
  ExpectUnzipAccepts(path);
}

TEST(ZipLayout, EntriesFollowInOrderAndInflateToTheirFiles) {
  Bytes mixed;
  // i * 7919 % 1000 scatters line numbers, so i = 1 gives 919 and i = 2 gives 838, making text
  // that compresses but not trivially.
  for (int i = 0; i < 5000; ++i) Append(mixed, "line " + std::to_string(i * 7919 % 1000) + "\r\n");
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"Readme.txt", ToBytes("The quick brown fox jumps over the lazy dog.\r\n")},
      {"repetitive.bin", Bytes(1 << 20, 'z')},
      {"random.bin", RandomBytes(200000, 7)},  // incompressible: stored blocks
      {"one.byte", Bytes{0x42}},
      {"Profiles\\Default\\ORVU.ini", mixed},
  };
  const auto path = TempFile("several.zip");
  {
    TZipBuilder zip(path);
    // Source files are named by data size, so these five sizes (46, 1048576, 200000, 1 and the
    // mixed text) must all differ.
    for (const auto& [name, data] : files) zip.AddFile(Utf8ToU16(name), Source(std::to_string(data.size()), data));
    EXPECT_EQ(zip.Count(), 5);
    zip.Close();
  }
  const TArchive zip = ParseZip(ReadAll(path));
  ASSERT_EQ(zip.TotalEntries, files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const TEntry& e = zip.Entries[i];
    SCOPED_TRACE(files[i].first);
    EXPECT_EQ(e.Name, files[i].first);
    EXPECT_EQ(e.Version, 20);
    EXPECT_EQ(e.MadeBy, 20);
    EXPECT_EQ(e.Flags, 0);
    EXPECT_EQ(e.Method, 8);
    EXPECT_EQ(e.ExtraLength, 0);
    EXPECT_EQ(e.UncompressedSize, files[i].second.size());
    // The builder must produce exactly zlib's level-6 stream, not just any stream that inflates
    // correctly.
    EXPECT_EQ(e.Data, ExpectedDeflate(files[i].second));
    EXPECT_EQ(InflateEntry(e), files[i].second);
  }
  EXPECT_EQ(zip.Entries[0].Offset, 0u);
  ExpectUnzipAccepts(path);
}

// --- Names

TEST(ZipNames, UnicodeNamesGoThroughTheOemCodePageByteNamesAsGiven) {
  struct TCase {
    std::u16string Unicode;  // empty: add Bytes through the 8-bit overload
    std::string Bytes;       // the expected stored name
  };
  const std::vector<TCase> cases = {
      {u"Profiles\\User 1\\ORVU.ini", "Profiles\\User 1\\ORVU.ini"},  // no separator conversion
      {u"skins/dark.png", "skins/dark.png"},
      {u"a\u0C85b.txt", "a?b.txt"},  // no OEM code page has Kannada letters
      {u"Tëst€.txt", ZELPlatform::UnicodeToOem(u"Tëst€.txt")},
      {u"", "Caf\x82\\\xff.txt"},
  };
  const auto source = Source("names", ToBytes("name test"));
  const auto path = TempFile("names.zip");
  {
    TZipBuilder zip(path);
    for (const TCase& c : cases) {
      // An empty Unicode name selects the std::string overload.
      if (c.Unicode.empty())
        zip.AddFile(c.Bytes, source);
      else
        zip.AddFile(c.Unicode, source);
    }
  }
  const TArchive zip = ParseZip(ReadAll(path));
  ASSERT_EQ(zip.Entries.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(zip.Entries[i].Name, cases[i].Bytes) << "case " << i;
    EXPECT_EQ(zip.Entries[i].NameLength, cases[i].Bytes.size());
  }
  EXPECT_EQ(ZELPlatform::UnicodeToOem(u"\u20AC").size(), 1u);
}

// --- Failures

TEST(ZipErrors, MissingSourceOrFolderRaisesTheFileLayersErrorNamingIt) {
  const auto path = TempFile("errors.zip");
  {
    TZipBuilder zip(path);
    const auto missing = TempFile("no_such_source.txt");
    // The file is erased so the source surely does not exist.
    ZELPlatform::EraseFile(missing);
    try {
      zip.AddFile(u"x.txt", missing);
      ADD_FAILURE() << "a missing source was accepted";
    } catch (const EFOpenError& e) {
      // The error message must contain the missing path.
      EXPECT_NE(e.Message().find(missing), std::u16string::npos);
    }
    // A failed AddFile leaves the builder usable; only this entry ends up in the archive.
    zip.AddFile(u"y.txt", Source("after_error", ToBytes("still fine")));
  }
  const TArchive zip = ParseZip(ReadAll(path));
  ASSERT_EQ(zip.Entries.size(), 1u);
  EXPECT_EQ(zip.Entries[0].Name, "y.txt");

  const auto inMissingFolder = TempFile("no_such_folder") + u"/a.zip";
  EXPECT_THROW(TZipBuilder zip(inMissingFolder), EFCreateError);
}

TEST(ZipErrors, ArchiveIsHeldExclusivelyAndASourceBeingWrittenIsRefused) {
#ifndef _WIN32
  GTEST_SKIP() << "the native build has no mandatory file locks";
#else
  const auto path = TempFile("locked.zip");
  const auto source = Source("locked", ToBytes("being written"));
  TZipBuilder zip(path);
  // While the builder is alive, even a read-only open of the archive must fail.
  EXPECT_THROW(TZELFileStream(path, TZELFileStream::TFileAccess::OpenRead), EFOpenError);
  {
    // The writer holds the source open for writing only inside this block, so AddFile is refused
    // there and accepted after it.
    TZELFileStream writer(source, TZELFileStream::TFileAccess::OpenReadWrite);
    EXPECT_THROW(zip.AddFile(u"locked.txt", source), EFOpenError);
  }
  zip.AddFile(u"locked.txt", source);  // free again
  zip.Close();
  EXPECT_EQ(ParseZip(ReadAll(path)).Entries.size(), 1u);
#endif
}

TEST(ZipErrors, AddingAfterCloseIsRefused) {
  const auto path = TempFile("closed.zip");
  TZipBuilder zip(path);
  zip.Close();
  try {
    zip.AddFile(u"late.txt", Source("late", ToBytes("late")));
    ADD_FAILURE() << "an entry was added to a closed archive";
  } catch (const EZipBuilderError& e) {
    // The refusal names the entry and says the archive is closed.
    EXPECT_NE(e.Message().find(u"late.txt"), std::u16string::npos);
    EXPECT_NE(e.Message().find(u"closed"), std::u16string::npos);
  }
  // The refused entry wrote nothing after the end record that Close had already written.
  EXPECT_EQ(ReadAll(path), kEndRecordOnly);
}

// Every write is checked, the central directory's too, and a failed entry is taken back
// so that the entries before it still make an archive.
TEST(ZipErrors, WriteFailuresAreReportedAndPartialEntriesTakenBack) {
  const auto first = Source("w1", ToBytes("first entry"));
  const auto second = Source("w2", RandomBytes(5000, 3));

  {  // a failure inside an entry
    TLimitedStream out;
    TZipBuilder zip(out);
    zip.AddFile(u"1.txt", first);
    const int64_t afterFirst = out.Mem.Size();
    // Only 100 bytes of the second entry fit, so it fails part way through.
    out.Limit = afterFirst + 100;
    EXPECT_THROW(zip.AddFile(u"2.bin", second), EWriteError);
    // The builder cut the stream back to where the first entry ended.
    EXPECT_EQ(out.Mem.Size(), afterFirst);
    out.Limit = INT64_MAX;
    zip.Close();
    const TArchive archive = ParseZip(out.Contents());
    ASSERT_EQ(archive.Entries.size(), 1u);
    EXPECT_EQ(InflateEntry(archive.Entries[0]), ToBytes("first entry"));
  }

  // Failures in the central directory and in the end record reach the caller of Close.
  TLimitedStream whole;
  {
    TZipBuilder zip(whole);
    zip.AddFile(u"1.txt", first);
    zip.AddFile(u"2.bin", second);
  }
  const TArchive complete = ParseZip(whole.Contents());
  // One limit stops 10 bytes into the central directory and the other stops 5 bytes short of the
  // end record's last byte.
  for (const int64_t limit : {int64_t{complete.DirectoryOffset} + 10, whole.Mem.Size() - 5}) {
    SCOPED_TRACE(limit);
    TLimitedStream out;
    TZipBuilder zip(out);
    zip.AddFile(u"1.txt", first);
    zip.AddFile(u"2.bin", second);
    out.Limit = limit;
    EXPECT_THROW(zip.Close(), EWriteError);
    EXPECT_NO_THROW(zip.Close());  // the builder is closed; nothing more is written
    // The stream holds exactly the bytes that fitted; the second Close added none.
    EXPECT_EQ(out.Mem.Size(), limit);
  }

  {  // a partial entry that cannot be taken back leaves nothing more to write
    TLimitedStream out;
    out.CanTruncate = false;
    TZipBuilder zip(out);
    // 20 bytes cannot hold the 30-byte fixed local header, and with truncation refused the partial
    // header stays.
    out.Limit = 20;
    EXPECT_THROW(zip.AddFile(u"1.txt", first), EWriteError);
    out.Limit = INT64_MAX;
    // From then on the builder refuses further entries and Close alike, so the 20 bytes are never
    // followed by anything.
    EXPECT_THROW(zip.AddFile(u"2.txt", first), EZipBuilderError);
    EXPECT_THROW(zip.Close(), EZipBuilderError);
    EXPECT_EQ(out.Mem.Size(), 20);
  }
}

// --- Limits of the format

TEST(ZipLimits, EntriesAreCheckedAtEveryFieldsBoundary) {
  constexpr uint64_t k4G = 0x100000000ull;
  struct TCase {
    // Judging by the refusals below, the extent's three values are the entries already held, the
    // bytes written so far and the central directory size.
    TZipArchiveExtent Extent;
    uint64_t NameLength, Size, Packed;
    const char16_t* Refusal;  // a piece of the message, or nullptr when the entry fits
  };
  // Local entries cost 30 + name + packed bytes, so {k4G - 1 - 45} with a 5-byte name and 10
  // packed bytes ends at 0xFFFFFFFF, while one byte later reaches 4294967296 and is refused. A
  // directory record costs 46 + name, so k4G - 1 - 51 still fits.
  const std::vector<TCase> cases = {
      {{0, 0, 0}, 65535, 1, 1, nullptr},
      {{0, 0, 0}, 65536, 1, 1, u"65536 bytes long; a zip entry name holds at most 65535"},
      {{65534, 0, 0}, 1, 1, 1, nullptr},
      {{65535, 0, 0}, 1, 1, 1, u"already holds 65535 entries"},
      {{0, 0, 0}, 1, k4G - 1, 0, nullptr},  // checked before compressing
      {{0, 0, 0}, 1, k4G, 0, u"the file is 4294967296 bytes long"},
      {{0, 0, 0}, 1, 1, k4G, u"compressed data is 4294967296 bytes"},
      {{0, k4G - 1 - 30 - 5 - 10, 0}, 5, 10, 10, nullptr},  // ends exactly at the last offset
      {{0, k4G - 30 - 5 - 10, 0}, 5, 10, 10, u"would grow to 4294967296 bytes"},
      {{0, k4G, 0}, 5, 1, 0, u"past the 4 GiB"},
      {{100, 1000, k4G - 1 - 46 - 5}, 5, 1, 1, nullptr},
      {{100, 1000, k4G - 46 - 5}, 5, 1, 1, u"central directory would grow to 4294967296"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(i);
    try {
      CheckZipEntryFits(c.Extent, c.NameLength, c.Size, c.Packed, u"Profiles\\big.dat", u"C:\\b.zip");
      EXPECT_EQ(c.Refusal, nullptr) << "the entry was admitted";
    } catch (const EZipBuilderError& e) {
      ASSERT_NE(c.Refusal, nullptr) << U16ToUtf8(e.Message());
      EXPECT_NE(e.Message().find(c.Refusal), std::u16string::npos) << U16ToUtf8(e.Message());
      // Every refusal starts with the same prefix naming the entry and the archive.
      EXPECT_EQ(e.Message().rfind(u"Cannot add \"Profiles\\big.dat\" to the zip archive \"C:\\b.zip\": ", 0), 0u)
          << U16ToUtf8(e.Message());
    }
  }
}

TEST(ZipLimits, TooLongNamesAreRefusedAndTheArchiveStaysWhole) {
  const auto source = Source("longname", ToBytes("long names"));
  const auto path = TempFile("longnames.zip");
  {
    TZipBuilder zip(path);
    // 65535 bytes is the most the 16-bit name length field holds.
    zip.AddFile(std::string(65535, 'n'), source);  // the longest name there is
    // Both overloads must refuse a 65536-unit name; the ASCII 'u' name converts to 65536 bytes.
    for (const bool unicode : {false, true}) {
      try {
        if (unicode)
          zip.AddFile(std::u16string(65536, u'u'), source);
        else
          zip.AddFile(std::string(65536, 'b'), source);
        ADD_FAILURE() << "a name of 65536 bytes was accepted";
      } catch (const EZipBuilderError& e) {
        EXPECT_NE(e.Message().find(path), std::u16string::npos) << "the message names the archive";
        EXPECT_NE(e.Message().find(unicode ? u"\"uuuu" : u"\"bbbb"), std::u16string::npos) << "and the entry";
        EXPECT_NE(e.Message().find(u"at most 65535 bytes"), std::u16string::npos) << "and the limit";
      }
    }
    // After the refusals the builder still accepts entries, and only the two good entries are
    // stored.
    zip.AddFile(u"short.txt", source);
  }
  const TArchive zip = ParseZip(ReadAll(path));
  ASSERT_EQ(zip.Entries.size(), 2u);
  EXPECT_EQ(zip.Entries[0].Name, std::string(65535, 'n'));
  EXPECT_EQ(zip.Entries[1].Name, "short.txt");
}

TEST(ZipLimits, The65536thEntryIsRefused) {
#ifdef _WIN32
  // 65,535 opens of the source take about 20 s under Wine; the count check is portable
  // code, checked here natively and at its boundary by the table above on both builds.
  GTEST_SKIP() << "too slow under Wine";
#endif
  const auto source = Source("many", ToBytes("m"));
  TLimitedStream out;
  TZipBuilder zip(out);
  // All 65535 entries share the name "e"; repeated names are accepted.
  for (int i = 0; i < 65535; ++i) zip.AddFile(std::string("e"), source);
  const int64_t size = out.Mem.Size();
  try {
    zip.AddFile(u"one too many", source);
    ADD_FAILURE() << "the 65536th entry was accepted";
  } catch (const EZipBuilderError& e) {
    EXPECT_NE(e.Message().find(u"\"one too many\""), std::u16string::npos);
    EXPECT_NE(e.Message().find(u"already holds 65535 entries"), std::u16string::npos);
  }
  // A refused entry writes nothing, so the stream size is unchanged.
  EXPECT_EQ(out.Mem.Size(), size) << "nothing is written for a refused entry";
  zip.Close();
  const TArchive archive = ParseZip(out.Contents());
  EXPECT_EQ(archive.TotalEntries, 65535);
}

TEST(ZipLimits, NoOffsetPast4GiBIsWritten) {
  constexpr int64_t kLast = 0xFFFFFFFF;
  const auto source = Source("far", ToBytes("x"));
  const Bytes packed = ExpectedDeflate(ToBytes("x"));
  // The first entry ends exactly at the last offset a 32-bit field can hold.
  const int64_t start = kLast - 30 - 5 - static_cast<int64_t>(packed.size());
  TFarStream out(start);
  TZipBuilder zip(out);
  zip.AddFile(u"a.txt", source);
  EXPECT_EQ(out.Position(), kLast);
  // A second entry would push the central directory start past the last 32-bit offset.
  EXPECT_THROW(zip.AddFile(u"b.txt", source), EZipBuilderError);
  EXPECT_EQ(out.Position(), kLast) << "nothing is written for a refused entry";
  zip.Close();
  const Bytes& w = out.Written;
  // Kept bytes are the one entry, its 46 + 5-byte directory record and the 22-byte end record.
  ASSERT_EQ(w.size(), 30 + 5 + packed.size() + 46 + 5 + 22);
  // The end record's directory offset field sits 6 bytes before the archive's end.
  EXPECT_EQ(Get32(w, w.size() - 6), static_cast<uint32_t>(kLast)) << "the central directory's offset";
  // Field 42 of the directory record holds the local header's offset, which is start.
  EXPECT_EQ(Get32(w, 30 + 5 + packed.size() + 42), static_cast<uint32_t>(start)) << "the entry's offset";

  // A central directory that would start past 4 GiB is not written at all.
  TFarStream beyond(kLast + 1);
  // The stream starts at 4 GiB, so no offset here fits 32 bits; both the entry and Close are
  // refused, and nothing is kept.
  TZipBuilder late(beyond);
  EXPECT_THROW(late.AddFile(u"a.txt", source), EZipBuilderError);
  EXPECT_THROW(late.Close(), EZipBuilderError);
  EXPECT_TRUE(beyond.Written.empty());
}

}  // namespace
