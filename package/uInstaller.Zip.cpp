#include "uInstaller.Zip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <new>
#include <utility>

namespace {

static_assert(ZipFileItemHeaderSize == 2 + 2 + 2 + 4 + 4 + 4 + 4 + 2 + 2);
static_assert(ZipCentralHeaderSize == 4 + 2 + ZipFileItemHeaderSize + 2 + 2 + 2 + 4 + 4);
static_assert(ZipEndRecordSize == 4 + 2 + 2 + 2 + 2 + 4 + 4 + 2);

// Little-endian fields into a record of a fixed size.
template <size_t N>
class TRecordWriter {
public:
  void U16(uint16_t AValue) {
    FBytes[FPos++] = static_cast<uint8_t>(AValue);
    FBytes[FPos++] = static_cast<uint8_t>(AValue >> 8);
  }
  void U32(uint32_t AValue) {
    U16(static_cast<uint16_t>(AValue));
    U16(static_cast<uint16_t>(AValue >> 16));
  }
  void ItemHeader(const TZipFileItemHeader& AHeader) {
    U16(AHeader.Version);
    U16(AHeader.Reserved);
    U16(AHeader.CompressionMethod);
    U32(AHeader.DateTime);
    U32(AHeader.Crc32);
    U32(AHeader.CompressedSize);
    U32(AHeader.UncompressedSize);
    U16(AHeader.FileNameLength);
    U16(AHeader.ExtraFieldLength);
  }
  // Every field written, then the whole record in one write.
  void WriteTo(TStream& AStream) const {
    if (FPos != N) throw Exception(u"Internal error: a zip record was filled incompletely");
    AStream.WriteBuffer(FBytes.data(), N);
  }

private:
  std::array<uint8_t, N> FBytes{};
  size_t FPos = 0;
};

std::u16string ShortName(const std::u16string& AName) {
  constexpr size_t kShown = 60;
  return AName.size() <= kShown ? AName : AName.substr(0, kShown) + u"...";
}

// "the zip archive "name"", or just "the zip archive" for a caller's stream.
std::u16string ArchiveLabel(const std::u16string& AArchiveName) {
  return AArchiveName.empty() ? u"the zip archive" : u"the zip archive \"" + AArchiveName + u"\"";
}

EZipBuilderError EntryError(const std::u16string& AArchiveName, const std::u16string& AEntryName,
                            const std::u16string& AReason) {
  return EZipBuilderError(u"Cannot add \"" + ShortName(AEntryName) + u"\" to " + ArchiveLabel(AArchiveName) + u": " +
                          AReason);
}

std::u16string Num(uint64_t AValue) { return IntToStr(static_cast<int64_t>(AValue)); }

// Name bytes shown in a message as they are, one character per byte.
std::u16string BytesForMessage(const std::string& ABytes) {
  std::u16string result;
  for (const char c : ABytes) result.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return result;
}

// Raw deflate at level 6, window bits 15, memory level 8 and the default strategy (what
// zlib writes between its 2-byte header and Adler-32 trailer), fed and drained in blocks.
class TRawDeflater {
public:
  TRawDeflater() {
    FResult = deflateInit2(&FStream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    FReady = FResult == Z_OK;
  }
  ~TRawDeflater() {
    if (FReady) deflateEnd(&FStream);
  }
  TRawDeflater(const TRawDeflater&) = delete;
  TRawDeflater& operator=(const TRawDeflater&) = delete;

  // zlib's error code of the last step; Z_OK while all is well.
  int Result() const noexcept { return FResult; }
  // Compresses AData (the last block with AFinish), handing each block of output to AWrite.
  // False when zlib fails (Result says how).
  template <typename TWrite>
  bool Feed(const uint8_t* AData, uInt ASize, bool AFinish, TWrite&& AWrite) {
    if (!FReady) return false;
    FStream.next_in = const_cast<Bytef*>(AData);
    FStream.avail_in = ASize;
    for (;;) {
      FStream.next_out = FOut;
      FStream.avail_out = sizeof FOut;
      const int rc = deflate(&FStream, AFinish ? Z_FINISH : Z_NO_FLUSH);
      const size_t produced = sizeof FOut - FStream.avail_out;
      if (produced) AWrite(FOut, produced);
      if (rc == Z_STREAM_END) return true;
      if (rc != Z_OK && rc != Z_BUF_ERROR) {
        FResult = rc;
        return false;
      }
      // Without Z_FINISH, zlib is done with the block once it has taken all the input and
      // left room in the output.
      if (!AFinish && FStream.avail_in == 0 && FStream.avail_out != 0) return true;
    }
  }

private:
  z_stream FStream{};
  int FResult = Z_OK;
  bool FReady = false;
  Bytef FOut[64 * 1024];
};

}  // namespace

void CheckZipEntryFits(const TZipArchiveExtent& AExtent, uint64_t ANameLength, uint64_t AUncompressedSize,
                       uint64_t ACompressedSize, const std::u16string& AEntryName,
                       const std::u16string& AArchiveName) {
  auto refuse = [&](const std::u16string& AReason) { throw EntryError(AArchiveName, AEntryName, AReason); };
  if (ANameLength > ZipMaxNameLength)
    refuse(u"its name is " + Num(ANameLength) + u" bytes long; a zip entry name holds at most " +
           Num(ZipMaxNameLength) + u" bytes");
  if (AExtent.EntryCount >= ZipMaxEntries)
    refuse(u"the archive already holds " + Num(AExtent.EntryCount) + u" entries, the most a zip archive can list (" +
           Num(ZipMaxEntries) + u")");
  if (AUncompressedSize > ZipMaxSize)
    refuse(u"the file is " + Num(AUncompressedSize) + u" bytes long; a zip entry must be smaller than 4 GiB");
  if (ACompressedSize > ZipMaxSize)
    refuse(u"its compressed data is " + Num(ACompressedSize) + u" bytes long; a zip entry must be smaller than 4 GiB");
  // The next local header or the central directory starts where this entry ends; both are
  // found through 32-bit offsets.
  const uint64_t end = AExtent.NextOffset + ZipLocalHeaderSize + ANameLength + ACompressedSize;
  if (AExtent.NextOffset > ZipMaxSize || end > ZipMaxSize)
    refuse(u"the archive would grow to " + Num(end) + u" bytes, past the 4 GiB its 32-bit offsets reach");
  const uint64_t directory = AExtent.CentralDirectorySize + ZipCentralHeaderSize + ANameLength;
  if (directory > ZipMaxSize)
    refuse(u"its central directory would grow to " + Num(directory) + u" bytes, past the 4 GiB its size field holds");
}

TZipBuilder::TZipBuilder(const std::u16string& AFileName)
    : FOwnedStream(std::make_unique<TZELFileStream>(AFileName, TZELFileStream::TFileAccess::Create)),
      FStream(FOwnedStream.get()),
      FArchiveName(AFileName) {}

TZipBuilder::TZipBuilder(TStream& AStream) : FStream(&AStream) {}

// The archive is completed here when the owner did not call Close, as the backup step
// relies on; a destructor must not throw, so a failure can only be swallowed here.
TZipBuilder::~TZipBuilder() {
  try {
    Close();
  } catch (...) {
  }
}

void TZipBuilder::AddFile(const std::u16string& AName, const std::u16string& AFileName) {
  AddEntry(ZELPlatform::UnicodeToOem(AName), AName, AFileName);
}

void TZipBuilder::AddFile(const std::string& AName, const std::u16string& AFileName) {
  AddEntry(AName, BytesForMessage(AName), AFileName);
}

TZipArchiveExtent TZipBuilder::Extent() {
  TZipArchiveExtent extent;
  extent.EntryCount = FFileTable.size();
  extent.NextOffset = static_cast<uint64_t>(FStream->Position());
  extent.CentralDirectorySize = FCentralDirectorySize;
  return extent;
}

void TZipBuilder::AddEntry(const std::string& ANameBytes, const std::u16string& AEntryName,
                           const std::u16string& AFileName) {
  if (!FStream) throw EntryError(FArchiveName, AEntryName, u"the archive is already closed");
  if (FBroken) throw EntryError(FArchiveName, AEntryName, u"an earlier write to the archive failed");

  TZELFileStream source(AFileName, TZELFileStream::TFileAccess::OpenReadDenyWrite);
  const int64_t size = source.Size();
  if (size < 0) throw EStreamError(u"Cannot read \"" + AFileName + u"\": its size is unknown");
  if (size == 0) return;  // an empty file adds nothing
  const uint64_t usize = static_cast<uint64_t>(size);
  const TZipArchiveExtent extent = Extent();
  // Refuse before reading a file that could not be described anyway.
  CheckZipEntryFits(extent, ANameBytes.size(), usize, 0, AEntryName, FArchiveName);

  TZipFileHeader entry;
  entry.Header.DateTime = ZELPlatform::FileCreationDosTime(AFileName);
  entry.Header.UncompressedSize = static_cast<uint32_t>(usize);
  entry.Header.FileNameLength = static_cast<uint16_t>(ANameBytes.size());
  entry.FileName = ANameBytes;
  const int64_t offset = FStream->Position();
  entry.Offset = static_cast<uint32_t>(offset);
  try {
    // The local header goes first with the checksum and the compressed size still unknown;
    // the file passes through in blocks and the header is completed afterwards, so that no
    // file is held whole, however large.
    WriteLocalHeader(entry);
    uint64_t packed = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    TRawDeflater deflater;
    const auto write = [&](const uint8_t* AData, size_t ACount) {
      packed += ACount;
      CheckZipEntryFits(extent, ANameBytes.size(), usize, packed, AEntryName, FArchiveName);
      FStream->WriteBuffer(AData, static_cast<int64_t>(ACount));
    };
    constexpr int64_t kBlock = 64 * 1024;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock]);
    for (int64_t left = size; left > 0;) {
      const int64_t n = std::min(left, kBlock);
      source.ReadBuffer(buffer.get(), n);
      crc = crc32(crc, buffer.get(), static_cast<uInt>(n));
      left -= n;
      if (!deflater.Feed(buffer.get(), static_cast<uInt>(n), left == 0, write)) {
        if (deflater.Result() == Z_MEM_ERROR) throw std::bad_alloc();
        throw EntryError(FArchiveName, AEntryName,
                         u"the compressor failed (zlib error " + IntToStr(deflater.Result()) + u")");
      }
    }
    entry.Header.Crc32 = static_cast<uint32_t>(crc);
    entry.Header.CompressedSize = static_cast<uint32_t>(packed);
    const int64_t end = FStream->Position();
    FStream->SetPosition(offset);
    WriteLocalHeader(entry);
    FStream->SetPosition(end);
  } catch (...) {
    // Take the partial entry back so that the entries before it still make an archive.
    try {
      FStream->SetSize(offset);
      FStream->SetPosition(offset);
      FBroken = FStream->Position() != offset;
    } catch (...) {
      FBroken = true;
    }
    throw;
  }
  FCentralDirectorySize += ZipCentralHeaderSize + entry.FileName.size();
  FFileTable.push_back(std::move(entry));
}

void TZipBuilder::WriteLocalHeader(const TZipFileHeader& AEntry) {
  TRecordWriter<ZipLocalHeaderSize> local;
  local.U32(ZipLocalHeaderSignature);
  local.ItemHeader(AEntry.Header);
  local.WriteTo(*FStream);
  FStream->WriteBuffer(AEntry.FileName.data(), static_cast<int64_t>(AEntry.FileName.size()));
}

void TZipBuilder::WriteCentralDirectory(TStream& AStream) {
  const int64_t start = AStream.Position();
  for (const TZipFileHeader& entry : FFileTable) {
    TRecordWriter<ZipCentralHeaderSize> record;
    record.U32(entry.Signature);
    record.U16(entry.MadeBy);
    record.ItemHeader(entry.Header);
    record.U16(entry.CommentLength);
    record.U16(entry.DiskNumberStart);
    record.U16(entry.InternalFileAttributes);
    record.U32(entry.ExternalFileAttributes);
    record.U32(entry.Offset);
    record.WriteTo(AStream);
    AStream.WriteBuffer(entry.FileName.data(), static_cast<int64_t>(entry.FileName.size()));
  }
  const int64_t size = AStream.Position() - start;
  TRecordWriter<ZipEndRecordSize> end;
  end.U32(ZipEndRecordSignature);
  end.U16(0);  // number of this disk
  end.U16(0);  // disk where the central directory starts
  end.U16(static_cast<uint16_t>(FFileTable.size()));
  end.U16(static_cast<uint16_t>(FFileTable.size()));
  end.U32(static_cast<uint32_t>(size));
  end.U32(static_cast<uint32_t>(start));
  end.U16(0);  // comment length
  end.WriteTo(AStream);
}

void TZipBuilder::Close() {
  if (!FStream) return;
  TStream* stream = std::exchange(FStream, nullptr);
  // The archive file is closed however this ends.
  const std::unique_ptr<TZELFileStream> owned = std::move(FOwnedStream);
  if (FBroken)
    throw EZipBuilderError(u"Cannot complete " + ArchiveLabel(FArchiveName) + u": an earlier write to it failed");
  // Entries were admitted only while the central directory's offset and size stayed
  // within 32 bits; a caller's stream may have started beyond that.
  if (static_cast<uint64_t>(stream->Position()) > ZipMaxSize)
    throw EZipBuilderError(u"Cannot complete " + ArchiveLabel(FArchiveName) +
                           u": its central directory would start past the 4 GiB its 32-bit offsets reach");
  WriteCentralDirectory(*stream);
}
