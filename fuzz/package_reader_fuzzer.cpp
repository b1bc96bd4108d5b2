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

// A table that passed the reader's checks has every entry inside the body: extracting any
// of them may not fail.
void ExtractAll(TORVUPackageReader& AReader, bool AChecked) {
  TORVUPackageFileTable& table = AReader.Table();
  for (int i = 0; i < table.Count(); ++i) {
    const std::u16string name = table.GetItem(i).Name();
    std::unique_ptr<TMemoryStream> member;
    try {
      if (!AReader.ExtractFile(name, member) || member->Position() != 0) __builtin_trap();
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

  // The bytes as an unpacked body that passed the checks, put into the reader of a valid
  // package with no members (an empty table and its size).
  static TMemoryStream* emptyPackage = [] {
    auto* package = new TMemoryStream;
    packagetest::Fill(*package, packagetest::PackBody({0, 0, 0, 0, 4, 0, 0, 0}));
    return package;
  }();
  emptyPackage->SetPosition(0);
  TORVUPackageReader reader(*emptyPackage);
  reader.Stream().Clear();
  reader.Stream().WriteBuffer(AData, static_cast<int64_t>(ASize));
  reader.Table() = TORVUPackageFileTable();
  bool checked = false;
  try {
    TORVUPackageReader::ReadFileTable(reader.Stream(), reader.Table());
    TORVUPackageReader::CheckFileTable(reader.Table(), reader.Stream().Size());
    checked = true;
  } catch (const EReadError&) {
  } catch (const EORVUPackageReaderError&) {
  }
  ExtractAll(reader, checked);
  return 0;
}
