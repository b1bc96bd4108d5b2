/*
 * Checks a package file step by step and reports each problem as text in TPackageCheck.
 * CheckPackage reads the 12-byte header: the "IPK4" signature, then a little-endian checksum and
 * unpacked size. It unpacks the body with LZMADecodeStream, passing each buffer through
 * ScramblePackageBytes with the build code's key, and compares the body's length and checksum with
 * the header. A bad header, a wrong length or a wrong checksum returns at once, so later steps
 * never read from a body they cannot rely on. Only a sound body reaches CheckTable, which walks
 * the file table at the body's end. CheckTable collects entry problems up to a limit and then
 * counts the rest.
 */
#include "uPackTool.Verify.h"

#include <cstdio>

#include "ZEL.Utils.Hashing.h"
#include "uInstaller.Package.h"
#include "uPackTool.Names.h"

namespace {

// 4 bytes of signature, 4 of checksum and 4 of unpacked size.
constexpr int64_t kHeaderSize = 12;
// Keeps the list readable when a damaged table yields thousands of bad entries; the problems
// beyond this are only counted.
constexpr size_t kMaxEntryProblems = 20;

std::u16string Hex32(uint32_t AValue) {
  char text[16];
  // Eight zero-padded hex digits; 255 becomes "0x000000FF".
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(AValue));
  return Utf8ToU16(text);
}

// The bytes 01 02 03 04 give 0x04030201.
uint32_t LoadUInt32LE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The table at the end of a body whose length and checksum are right.
void CheckTable(TStream& ABody, TPackageCheck& ACheck) {
  auto& problems = ACheck.Problems;
  const int64_t size = ABody.Size();
  if (size < 4) {
    problems.push_back(u"the body is " + IntToStr(size) + u" bytes, too short for the table size field");
    return;
  }
  ABody.SetPosition(size - 4);
  // A negative or oversized value fails the range test below, before any position is derived from
  // it.
  const int64_t tableSize = ABody.ReadInt32();
  if (tableSize < 4 || tableSize > size - 4) {
    problems.push_back(u"the table size " + IntToStr(tableSize) + u" does not fit in the " + IntToStr(size) +
                       u"-byte body with its entry count");
    return;
  }
  // The table size counts the entry count field and the entries. With a 100-byte body and a table
  // size of 30, the data is bytes 0 to 66, the count is at 66, the entries run from 70 to 96, and
  // the size field sits at 96.
  const int64_t dataEnd = size - 4 - tableSize;
  const int64_t tableEnd = size - 4;
  ABody.SetPosition(dataEnd);
  const int32_t count = ABody.ReadInt32();
  if (count < 0) {
    problems.push_back(u"the table's entry count is negative (" + IntToStr(count) + u")");
    return;
  }
  size_t entryProblems = 0;
  auto entryProblem = [&](const std::u16string& AText) {
    if (++entryProblems <= kMaxEntryProblems) problems.push_back(AText);
  };
  TORVUPackageFileTable table;  // the whole entries, for the check of repeated names
  for (int32_t i = 0; i < count; ++i) {
    const std::u16string which = u"entry " + IntToStr(i + 1) + u" of " + IntToStr(count);
    // Each entry starts with a 16-bit name length in UTF-16 code units, so at least those 2 bytes
    // must remain.
    if (tableEnd - ABody.Position() < 2) {
      problems.push_back(which + u" is cut short: the table ends before it");
      break;
    }
    const uint16_t length = ABody.ReadUInt16();
    // The rest of an entry is taken as the name's code units plus 16 bytes for offset and size; a
    // 5-character name needs 26 more bytes. Checking this first keeps LoadFromStream inside the
    // table.
    if (tableEnd - ABody.Position() < static_cast<int64_t>(length) * 2 + 16) {
      problems.push_back(which + u" is cut short: its name, offset or size runs past the end of the table");
      break;
    }
    // Each entry is kept in the table so that repeated names can be found after the loop.
    TORVUPackageFileTableItem& item = table.Add();
    // Steps back over the length just read, so LoadFromStream reads the entry whole.
    ABody.Seek(-2, TSeekOrigin::Current);
    item.LoadFromStream(ABody);
    const std::u16string named = which + u" \"" + DisplayName(item.Name()) + u"\"";
    if (const std::u16string reason = MemberNameProblem(item.Name()); !reason.empty())
      entryProblem(named + u" has a name the setup program refuses: " + reason);
    const int64_t offset = item.FileOffset(), length64 = item.FileSize();
    // The second test is written as length64 > dataEnd - offset so that no sum can overflow. With
    // dataEnd 66, offset 60 and size 10, 10 > 6 reports the entry.
    if (offset < 0 || length64 < 0)
      entryProblem(named + u" has a negative offset (" + IntToStr(offset) + u") or size (" + IntToStr(length64) + u")");
    else if (offset > dataEnd || length64 > dataEnd - offset)
      entryProblem(named + u" spans bytes " + IntToStr(offset) + u" to " + IntToStr(offset + length64) +
                   u", outside the member data (0 to " + IntToStr(dataEnd) + u")");
  }
  // SameNamedEntries gives zero-based indices; the message shows them from 1, like the loop's
  // entries.
  for (const auto& [first, second] : table.SameNamedEntries())
    entryProblem(u"entries " + IntToStr(first + 1) + u" and " + IntToStr(second + 1) +
                 u" have the same name ignoring case (\"" + DisplayName(table.GetItem(first).Name()) + u"\" and \"" +
                 DisplayName(table.GetItem(second).Name()) + u"\"): the setup program refuses the package");
  if (entryProblems > kMaxEntryProblems)
    problems.push_back(u"... and " + IntToStr(static_cast<int64_t>(entryProblems - kMaxEntryProblems)) +
                       u" more problems with entries");
  // Trailing bytes are reported only when nothing else is, since after a cut-short entry the
  // position means nothing.
  if (problems.empty() && ABody.Position() != tableEnd) {
    const int64_t extra = tableEnd - ABody.Position();
    problems.push_back(u"the table holds " + IntToStr(extra) + (extra == 1 ? u" byte" : u" bytes") +
                       u" after its last entry");
  }
  // The count the table declares is stored even when entries were cut short or faulty.
  ACheck.MemberCount = count;
}

}  // namespace

TPackageCheck CheckPackage(TStream& AStream, int32_t ABuildCode) {
  TPackageCheck check;
  auto& problems = check.Problems;
  uint8_t header[kHeaderSize];
  // A short read means the file is smaller than the header.
  const int64_t got = AStream.Read(header, kHeaderSize);
  if (got < kHeaderSize) {
    problems.push_back(u"the file holds " + IntToStr(got) + u" bytes, fewer than the 12-byte header");
    return check;
  }
  if (header[0] != 'I' || header[1] != 'P' || header[2] != 'K' || header[3] != '4') {
    problems.push_back(u"the file does not start with \"IPK4\": not a package");
    return check;
  }
  const uint32_t checksum = LoadUInt32LE(header + 4);
  const uint32_t unpackedSize = LoadUInt32LE(header + 8);

  // The body in memory when small, else in a temporary file: a package of several GB is
  // checked in bounded memory. Its size is not taken from the header, which may be damaged.
  TORVUPackageBody body(ORVUPackageDefaultStorage(), -1, u"the package");
  TORVUPackageBodyWriter sink(body);
  const TPackageKey key = MakePackageKey(ABuildCode);
  // counter lives outside the callback and is passed to each call, so ScramblePackageBytes keeps
  // its state from one buffer to the next.
  int32_t counter = 0;
  const bool ended = LZMADecodeStream(AStream, sink, unpackedSize, [&key, &counter](uint8_t* ABuffer, size_t ACount) {
    ScramblePackageBytes(key, ABuffer, ACount, counter);
  });
  check.BodySize = body.Size();
  // A wrong length returns at once. A body of the right length that merely did not end properly is
  // still checked further below.
  if (body.Size() != static_cast<int64_t>(unpackedSize)) {
    problems.push_back(u"the packed body unpacks to " + IntToStr(body.Size()) + u" bytes, the header says " +
                       IntToStr(unpackedSize) + u" (damaged, cut short, or made with another build code)");
    return check;
  }
  if (!ended)
    problems.push_back(u"the packed body does not end as a whole one does (damaged near its end)");
  // The checksum is taken from the sink the body was written through, so the body is not read
  // again for it.
  check.Checksum = sink.Checksum();
  if (check.Checksum != checksum) {
    problems.push_back(u"the unpacked body's checksum is " + Hex32(check.Checksum) + u", the header says " +
                       Hex32(checksum) + u" (damaged, or made with another build code)");
    return check;
  }
  // CheckTable reads through one stream over the whole body, whether the body lies in memory or in
  // a temporary file.
  const std::unique_ptr<TStream> whole = body.OpenRange(0, body.Size());
  CheckTable(*whole, check);
  return check;
}
