/*
 * Reads and writes package files: a 12-byte header (magic, CRC32 of the unpacked body, its size)
 * followed by the scrambled LZMA stream of the body. The body holds the members one after another,
 * then the file table, then the table's size in 4 bytes. TORVUPackageReader decodes the whole
 * body, checks it, then reads and validates the table from the end, serving members as ranges of
 * the body. TORVUPackageBuilder appends members to a body, and a single Commit adds the table and
 * writes the header and the packed body.
 */
#include "uInstaller.Package.h"

#include <cstring>
#include <exception>
#include <algorithm>
#include <map>

#include "ZEL.Utils.Hashing.h"

namespace {

constexpr char kMagic[4] = {'I', 'P', 'K', '4'};
constexpr int kHeaderSize = 12;
constexpr int kPackageLevel = 9;

uint32_t LoadUInt32LE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsNameSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

std::u16string MemberNameProblem(const std::u16string& AName) {
  if (AName.empty()) return u"the name is empty";
  if (IsNameSeparator(AName.front())) return u"it is an absolute path";
  size_t componentStart = 0;
  // Runs one past the end so that the last component is checked too. For "a/../b", at i = 4 the
  // component from 2 is ".." and the name is refused. "a..b" passes, because only a whole
  // component counts.
  for (size_t i = 0; i <= AName.size(); ++i) {
    if (i == AName.size() || IsNameSeparator(AName[i])) {
      if (AName.compare(componentStart, i - componentStart, u"..") == 0)
        return u"it has a \"..\" path component";
      componentStart = i + 1;
      continue;
    }
    if (AName[i] == u':') return u"it holds a ':' (a drive letter or a file stream)";
    // Tests UTF-16 code units, so any unit below 0x20 is refused.
    if (AName[i] < 0x20) return u"it holds a control character, which Windows file names cannot hold";
  }
  return {};
}

bool TMemberNameLess::operator()(const std::u16string& A, const std::u16string& B) const {
  // A case-insensitive order, so names differing only in case count as the same name in
  // SameNamedEntries.
  return ZELPlatform::CompareTextIgnoreCase(A, B) < 0;
}

EORVUPackageReaderError::EORVUPackageReaderError() : Exception(u"Package was corrupted") {}

// --- table

void TORVUPackageFileTableItem::LoadFromStream(TStream& AStream) {
  // The length counts UTF-16 code units, each stored low byte first.
  const uint16_t length = AStream.ReadUInt16();
  // The characters are taken as far as the body holds them; the offset and size after
  // them must then be present in full.
  std::vector<uint8_t> raw(static_cast<size_t>(length) * 2);
  const int64_t got = raw.empty() ? 0 : AStream.Read(raw.data(), static_cast<int64_t>(raw.size()));
  // A short or odd read keeps only whole characters: 5 bytes read yield 2.
  FName.resize(static_cast<size_t>(got / 2));
  for (size_t i = 0; i < FName.size(); ++i)
    FName[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
  FFileOffset = AStream.ReadInt64();
  FFileSize = AStream.ReadInt64();
}

void TORVUPackageFileTableItem::SaveToStream(TStream& AStream) const {
  AStream.WriteUInt16(static_cast<uint16_t>(FName.size()));
  std::vector<uint8_t> raw(FName.size() * 2);
  for (size_t i = 0; i < FName.size(); ++i) {
    raw[2 * i] = static_cast<uint8_t>(FName[i]);
    raw[2 * i + 1] = static_cast<uint8_t>(FName[i] >> 8);
  }
  AStream.WriteBuffer(raw.data(), static_cast<int64_t>(raw.size()));
  AStream.WriteInt64(FFileOffset);
  AStream.WriteInt64(FFileSize);
}

TORVUPackageFileTableItem& TORVUPackageFileTable::Add() {
  FList.push_back(std::make_unique<TORVUPackageFileTableItem>());
  return *FList.back();
}

// A linear scan that returns the first case-insensitive match.
bool TORVUPackageFileTable::Find(const std::u16string& AName, TORVUPackageFileTableItem*& AItem) const {
  for (const auto& item : FList) {
    if (ZELPlatform::SameTextIgnoreCase(item->Name(), AName)) {
      AItem = item.get();
      return true;
    }
  }
  return false;
}

void TORVUPackageFileTable::LoadFromStream(TStream& AStream) {
  const int32_t count = AStream.ReadInt32();
  // A count of 0 or below loads nothing.
  for (int32_t i = 0; i < count; ++i) Add().LoadFromStream(AStream);
}

void TORVUPackageFileTable::SaveToStream(TStream& AStream) const {
  AStream.WriteInt32(static_cast<int32_t>(FList.size()));
  for (const auto& item : FList) item->SaveToStream(AStream);
}

std::vector<std::pair<int, int>> TORVUPackageFileTable::SameNamedEntries() const {
  // A tree rather than a sort: a comparison that is not a strict order can only miss a
  // pair, never step outside the list.
  std::map<std::u16string, int, TMemberNameLess> first;
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < Count(); ++i) {
    // The map keeps the first index for each name. Each later index with the same name, ignoring
    // case, is paired with it: names "A", "b", "a" give (0, 2).
    const auto [at, added] = first.emplace(GetItem(i).Name(), i);
    if (!added) pairs.emplace_back(at->second, i);
  }
  return pairs;
}

TORVUCustomPackage::TORVUCustomPackage() : FTable(std::make_unique<TORVUPackageFileTable>()) {}

// --- reader

namespace {

std::u16string FolderOf(const std::u16string& AFileName) {
  // Keeps the trailing separator: "C:\pkg\setup.pkg" gives "C:\pkg\". A bare file name gives an
  // empty folder, meaning no fallback.
  const size_t pos = AFileName.find_last_of(u"\\/");
  return pos == std::u16string::npos ? std::u16string() : AFileName.substr(0, pos + 1);
}

}  // namespace

TORVUPackageReader::TORVUPackageReader(const std::u16string& AFileName, int32_t ABuildCode,
                                       const TORVUPackageReadOptions& AOptions) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::OpenRead);
  // A caller's fallback folder wins. Otherwise a body too large for the temporary drive may go
  // beside the package file.
  if (!AOptions.Storage.FallbackFolder.empty()) {
    Load(file, ABuildCode, AOptions, AFileName);
    return;
  }
  TORVUPackageReadOptions options = AOptions;
  options.Storage.FallbackFolder = FolderOf(AFileName);
  Load(file, ABuildCode, options, AFileName);
}

TORVUPackageReader::TORVUPackageReader(TStream& AStream, int32_t ABuildCode, const TORVUPackageReadOptions& AOptions) {
  Load(AStream, ABuildCode, AOptions, u"the package");
}

void TORVUPackageReader::Load(TStream& AStream, int32_t ABuildCode, const TORVUPackageReadOptions& AOptions,
                              const std::u16string& AWhat) {
  uint8_t header[kHeaderSize];
  AStream.ReadBuffer(header, kHeaderSize);
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) throw EORVUPackageReaderError();
  const uint32_t checksum = LoadUInt32LE(header + 4);
  const uint32_t unpackedSize = LoadUInt32LE(header + 8);
  // A size that the coded bytes cannot produce is refused before room is made for it.
  const int64_t packedSize = std::max<int64_t>(0, AStream.Size() - AStream.Position());
  if (unpackedSize > LZMAMaxUnpackedSize(static_cast<uint64_t>(packedSize))) throw EORVUPackageReaderError();

  // Built with the header's size, so a large body picks its file, or fails for lack of room,
  // before decoding starts.
  FBody = std::make_unique<TORVUPackageBody>(AOptions.Storage, unpackedSize, AWhat);
  const TPackageKey key = MakePackageKey(ABuildCode);
  // Lives outside the lambda so that the key position carries over from one decoder block to the
  // next. It starts at 0, as in the builder's single pass over property bytes and coded data.
  int32_t counter = 0;
  TORVUPackageBodyWriter sink(*FBody, unpackedSize, AOptions.Progress);
  const bool ended = LZMADecodeStream(AStream, sink, unpackedSize, [&key, &counter](uint8_t* ABuffer, size_t ACount) {
    ScramblePackageBytes(key, ABuffer, ACount, counter);
  });
  // All three must hold: the coder reached the stream's end, the size matches the header, and the
  // CRC32 of the decoded bytes matches.
  if (!ended || FBody->Size() != static_cast<int64_t>(unpackedSize) || sink.Checksum() != checksum)
    throw EORVUPackageReaderError();
  const std::unique_ptr<TStream> body = FBody->OpenRange(0, FBody->Size());
  ReadFileTable(*body, *FTable);
  CheckFileTable(*FTable, FBody->Size());
}

void TORVUPackageReader::ReadFileTable(TStream& ABody, TORVUPackageFileTable& ATable) {
  const int64_t size = ABody.Size();
  if (size < 4) throw EReadError();
  ABody.SetPosition(size - 4);
  // The body ends with the table's size, and the table lies just before it: a 1,000-byte body with
  // tableSize 40 has its table at 956.
  const int64_t tableSize = ABody.ReadInt32();
  if (tableSize < 0 || tableSize + 4 > size) throw EReadError();
  ABody.SetPosition(size - 4 - tableSize);
  ATable.LoadFromStream(ABody);
}

void TORVUPackageReader::CheckFileTable(const TORVUPackageFileTable& ATable, int64_t ABodySize) {
  for (int i = 0; i < ATable.Count(); ++i) {
    const TORVUPackageFileTableItem& item = ATable.GetItem(i);
    const int64_t offset = item.FileOffset(), size = item.FileSize();
    // Uses subtraction so that offset + size cannot overflow.
    if (offset < 0 || size < 0 || offset > ABodySize || size > ABodySize - offset) throw EORVUPackageReaderError();
    if (!IsValidMemberName(item.Name())) throw EORVUPackageReaderError();
  }
  // Without this check, Find would never reach a later entry whose name differs from an earlier
  // one only in case.
  if (!ATable.SameNamedEntries().empty()) throw EORVUPackageReaderError();
}

bool TORVUPackageReader::Exists(const std::u16string& AName) const {
  TORVUPackageFileTableItem* item = nullptr;
  return Find(AName, item);
}

bool TORVUPackageReader::Find(const std::u16string& AName, TORVUPackageFileTableItem*& AItem) const {
  return FTable->Find(AName, AItem);
}

bool TORVUPackageReader::ExtractFile(const std::u16string& AName, std::unique_ptr<TMemoryStream>& AMemStream) {
  TORVUPackageFileTableItem* item = nullptr;
  if (!Find(AName, item)) return false;
  const int64_t offset = item->FileOffset();
  const int64_t size = item->FileSize();
  // Applies CheckFileTable's range rule again at the point of use.
  if (offset < 0 || size < 0 || offset > FBody->Size() || size > FBody->Size() - offset) throw EReadError();
  auto result = std::make_unique<TMemoryStream>();
  if (size > 0) {
    // The stream is sized first, then filled straight from the body. A member of 0 bytes gives an
    // empty stream with no read.
    result->SetSize(size);
    FBody->ReadAt(offset, result->Memory(), size);
  }
  result->SetPosition(0);
  AMemStream = std::move(result);
  return true;
}

bool TORVUPackageReader::OpenFile(const std::u16string& AName, std::unique_ptr<TStream>& AStream) const {
  TORVUPackageFileTableItem* item = nullptr;
  if (!Find(AName, item)) return false;
  // The stream reads the reader's body by reference and must not outlive this reader.
  AStream = OpenMember(*item);
  return true;
}

std::unique_ptr<TStream> TORVUPackageReader::OpenMember(const TORVUPackageFileTableItem& AItem) const {
  return FBody->OpenRange(AItem.FileOffset(), AItem.FileSize());
}

// --- builder

TORVUPackageBuilder::TORVUPackageBuilder(const std::u16string& AFileName, int32_t ABuildCode,
                                         const TORVUPackageStorage& AStorage)
    : FFileName(AFileName), FKey(MakePackageKey(ABuildCode)) {
  TORVUPackageStorage storage = AStorage;
  if (storage.FallbackFolder.empty()) storage.FallbackFolder = FolderOf(AFileName);
  // -1 keeps the body in memory until it passes the limit.
  FBody = std::make_unique<TORVUPackageBody>(storage, -1, AFileName);
}

void TORVUPackageBuilder::AddFile(TStream& AStream, const std::u16string& AName) {
  if (FCommitted) throw EORVUPackageBuilderError(u"The package \"" + FFileName + u"\" is already written");
  if (AName.size() > ORVUPackageMaxNameLength)
    throw EORVUPackageBuilderError(u"The member name \"" + AName.substr(0, 60) + u"...\" is longer than " +
                                   IntToStr(ORVUPackageMaxNameLength) + u" characters");
  if (const std::u16string problem = MemberNameProblem(AName); !problem.empty())
    throw EORVUPackageBuilderError(u"The member name \"" + AName + u"\" is refused: " + problem);
  if (const auto same = FNames.find(AName); same != FNames.end())
    throw EORVUPackageBuilderError(u"The member name \"" + AName + u"\" is already in the package (as \"" + *same +
                                   u"\"); lookups would find only the first");
  // The size is the source's whole Size(), while ReadBuffer reads from the source's current
  // position.
  const int64_t size = AStream.Size();
  const int64_t offset = FBody->Size();
  try {
    // Block by block: a member never has to fit in memory whole.
    constexpr int64_t kBlock = 1 << 20;
    // Allocates at most 1 MiB and at least 1 byte, so an empty member still gets a buffer.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[static_cast<size_t>(std::min<int64_t>(kBlock, std::max<int64_t>(size, 1)))]);
    for (int64_t left = size; left > 0;) {
      const int64_t n = std::min(left, kBlock);
      AStream.ReadBuffer(buffer.get(), n);
      FBody->Append(buffer.get(), static_cast<size_t>(n));
      left -= n;
    }
  } catch (...) {
    FBody->Truncate(offset);  // a failed copy leaves no part of its bytes
    throw;
  }
  // The name and entry are recorded only after the copy succeeds, so a failed AddFile leaves no
  // entry.
  FNames.insert(AName);
  TORVUPackageFileTableItem& item = FTable->Add();
  item.SetName(AName);
  item.SetFileSize(size);
  item.SetFileOffset(offset);
}

void TORVUPackageBuilder::AddFile(const std::u16string& AFileName, const std::u16string& AName) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::OpenRead);
  AddFile(file, AName);
}

void TORVUPackageBuilder::WriteFileTable() {
  TMemoryStream table;
  FTable->SaveToStream(table);
  // The table goes after the members and its size after it, low byte first, which is where
  // ReadFileTable looks.
  FBody->Append(table.Memory(), static_cast<size_t>(table.Size()));
  const uint32_t size = static_cast<uint32_t>(table.Size());
  const uint8_t sizeBytes[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
  FBody->Append(sizeBytes, sizeof sizeBytes);
}

void TORVUPackageBuilder::Commit() {
  if (FCommitted) throw EORVUPackageBuilderError(u"The package \"" + FFileName + u"\" is already written");
  // Set before any work, so AddFile and Commit are refused afterwards even when this Commit fails.
  FCommitted = true;
  WriteFileTable();
  // Checked after the table is appended, because the header's size field holds the whole body in
  // 32 bits. This raises before the file is opened.
  if (FBody->Size() > static_cast<int64_t>(UINT32_MAX))
    throw EORVUPackageBuilderError(u"The package \"" + FFileName + u"\" would hold " + IntToStr(FBody->Size()) +
                                   u" bytes; the format carries less than 4 GiB");
  std::exception_ptr failure;
  {
    // The inner scope closes the file before the erase below; on success, the return inside it
    // skips the erase.
    TZELFileStream file(FFileName, TZELFileStream::TFileAccess::Create);
    try {
      std::unique_ptr<TStream> body = FBody->OpenRange(0, FBody->Size());
      // A full pass computes the CRC32 for the header. SetPosition(0) then rewinds the body for
      // the encoder.
      const uint32_t checksum = CalcStreamCRC32(*body);
      file.WriteBuffer(kMagic, sizeof kMagic);
      file.WriteUInt32(checksum);
      file.WriteUInt32(static_cast<uint32_t>(FBody->Size()));
      int32_t counter = 0;
      body->SetPosition(0);
      LZMAEncodeStream(*body, file, kPackageLevel, [this, &counter](uint8_t* ABuffer, size_t ACount) {
        ScramblePackageBytes(FKey, ABuffer, ACount, counter);
      });
      return;
    } catch (...) {
      // The exception is held so that the file can be closed and erased before it propagates.
      failure = std::current_exception();
    }
  }
  // The file is closed before it is removed: no damaged package is left behind.
  ZELPlatform::EraseFile(FFileName);
  std::rethrow_exception(failure);
}
