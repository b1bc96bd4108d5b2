// Feeds arbitrary bytes to the package reader, and, so that the table parser is reached
// whatever the checksum says, to the table reader directly as an unpacked body; every
// member found is extracted. A damaged package may only ever raise the reader's own error
// or the stream layer's read error; anything else escaping is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "../package/tests/PackageTestSupport.h"
#include "uInstaller.Package.h"

namespace {

// Reads every byte of a member stream; the count must match the entry.
void ReadWhole(TStream& AStream, int64_t ASize) {
  uint8_t buffer[4096];
  int64_t total = 0;
  for (int64_t n; (n = AStream.Read(buffer, sizeof buffer)) > 0;) total += n;
  if (total != ASize) __builtin_trap();
}

// A table that passed the reader's checks has every entry inside the body: extracting any
// of them, copied or streamed, may not fail.
void ExtractAll(TORVUPackageReader& AReader, bool AChecked) {
  TORVUPackageFileTable& table = AReader.Table();
  for (int i = 0; i < table.Count(); ++i) {
    const std::u16string name = table.GetItem(i).Name();
    std::unique_ptr<TMemoryStream> member;
    std::unique_ptr<TStream> streamed;
    try {
      if (!AReader.ExtractFile(name, member) || member->Position() != 0) __builtin_trap();
      if (!AReader.OpenFile(name, streamed)) __builtin_trap();
      ReadWhole(*streamed, member->Size());
    } catch (const EReadError&) {
      if (AChecked) __builtin_trap();  // an entry outside the body got past the checks
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  // The bytes as a whole package file.
  try {
    TMemoryStream source;
    source.WriteBuffer(AData, static_cast<int64_t>(ASize));
    source.SetPosition(0);
    TORVUPackageReader reader(source);
    ExtractAll(reader, true);
  } catch (const EORVUPackageReaderError&) {
  } catch (const EReadError&) {
  }

  // The bytes as an unpacked body, so that the table parser is reached whatever the
  // checksum says; the ranges of a table that passed the checks must all be readable.
  TORVUPackageBody body(TORVUPackageStorage{}, static_cast<int64_t>(ASize), u"fuzz input");
  body.Append(AData, ASize);
  TORVUPackageFileTable table;
  bool checked = false;
  try {
    const std::unique_ptr<TStream> whole = body.OpenRange(0, body.Size());
    TORVUPackageReader::ReadFileTable(*whole, table);
    TORVUPackageReader::CheckFileTable(table, body.Size());
    checked = true;
  } catch (const EReadError&) {
  } catch (const EORVUPackageReaderError&) {
  }
  for (int i = 0; i < table.Count(); ++i) {
    const TORVUPackageFileTableItem& item = table.GetItem(i);
    try {
      const std::unique_ptr<TStream> member = body.OpenRange(item.FileOffset(), item.FileSize());
      ReadWhole(*member, item.FileSize());
    } catch (const EReadError&) {
      if (checked) __builtin_trap();
    }
  }
  return 0;
}
