// Zip archives for the backups an installation makes of the files it replaces. The writer
// is minimal: one pass, files only, deflate, no directories, no encryption, no 64-bit
// extensions. An archive is the local headers with their data, then the central directory,
// then the 22-byte end record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.Classes.Streams.h"

constexpr uint32_t ZipLocalHeaderSignature = 0x04034B50;
constexpr uint32_t ZipCentralHeaderSignature = 0x02014B50;
constexpr uint32_t ZipEndRecordSignature = 0x06054B50;

// Record sizes without the names that follow them.
constexpr size_t ZipFileItemHeaderSize = 26;
constexpr size_t ZipLocalHeaderSize = 4 + ZipFileItemHeaderSize;
constexpr size_t ZipCentralHeaderSize = 46;
constexpr size_t ZipEndRecordSize = 22;

// Without 64-bit extensions sizes and offsets are 32-bit fields, name lengths and entry
// counts 16-bit ones.
constexpr uint64_t ZipMaxSize = 0xFFFFFFFFu;
constexpr uint64_t ZipMaxNameLength = 0xFFFF;
constexpr uint64_t ZipMaxEntries = 0xFFFF;

// An entry or archive the format's fields cannot describe, or a builder that can take no
// more entries. The message names the entry, the archive and the limit.
class EZipBuilderError : public Exception {
public:
  using Exception::Exception;
};

// The part shared by an entry's local header and its central directory entry.
struct TZipFileItemHeader {
  uint16_t Version = 20;  // needed to extract: 2.0
  uint16_t Reserved = 0;  // general-purpose flags: no encryption, data descriptor or UTF-8 name
  uint16_t CompressionMethod = 8;  // deflate
  uint32_t DateTime = 0;  // MS-DOS date in the high 16 bits, time in the low 16 bits
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t FileNameLength = 0;
  uint16_t ExtraFieldLength = 0;
};

// A central directory entry, kept for every added file until the archive is closed.
struct TZipFileHeader {
  uint32_t Signature = ZipCentralHeaderSignature;
  uint16_t MadeBy = 20;  // version 2.0, host system 0
  TZipFileItemHeader Header;
  uint16_t CommentLength = 0;
  uint16_t DiskNumberStart = 0;
  uint16_t InternalFileAttributes = 0;
  uint32_t ExternalFileAttributes = 0;
  uint32_t Offset = 0;   // where the entry's local header starts
  std::string FileName;  // the stored name bytes
};

// How far an archive has grown when an entry is about to be added.
struct TZipArchiveExtent {
  uint64_t EntryCount = 0;            // entries already added
  uint64_t NextOffset = 0;            // where the new entry's local header would start
  uint64_t CentralDirectorySize = 0;  // bytes of the central directory entries so far
};

// Raises EZipBuilderError when an entry with a name of ANameLength bytes, AUncompressedSize
// bytes of data and ACompressedSize bytes of deflate data, added to an archive of AExtent,
// would need a field wider than the format has: the entry itself, the next offset (where
// the central directory would start) or the central directory's size. ACompressedSize may
// be 0 to check an entry before it is compressed. The names serve only the message.
void CheckZipEntryFits(const TZipArchiveExtent& AExtent, uint64_t ANameLength, uint64_t AUncompressedSize,
                       uint64_t ACompressedSize, const std::u16string& AEntryName,
                       const std::u16string& AArchiveName);

class TZipBuilder {
public:
  // Creates the archive file at once, replacing an existing one and holding it
  // exclusively; a failure raises EFCreateError naming the file.
  explicit TZipBuilder(const std::u16string& AFileName);
  // Writes the archive into AStream from its position on; the caller owns the stream and
  // keeps it alive until the builder is closed or destroyed. Offsets count from the
  // stream's start.
  explicit TZipBuilder(TStream& AStream);
  // Completes the archive if Close was not called, ignoring any failure (see Close).
  ~TZipBuilder();
  TZipBuilder(const TZipBuilder&) = delete;
  TZipBuilder& operator=(const TZipBuilder&) = delete;

  // Adds the file AFileName under AName converted to the OEM code page (characters the
  // code page lacks become its replacement character). Names are stored as given: the
  // caller chooses the separators. A file of length 0 adds nothing. The source is opened
  // for reading while others may read but not write it and passes through in blocks of a
  // fixed size: the local header is completed once its data is written.
  // Raises the file layer's error for a missing or locked source, EZipBuilderError for an
  // entry the format cannot describe (nothing is written then), and EWriteError when the
  // archive cannot be written (the partial entry is taken back where the stream allows).
  void AddFile(const std::u16string& AName, const std::u16string& AFileName);
  // The same, with the name bytes as given.
  void AddFile(const std::string& AName, const std::u16string& AFileName);

  // Writes the central directory and the end record and closes the file. An archive is
  // complete only once this has run. Destructors must not throw, so the builder is also
  // completed by its destructor, which cannot report a failure: call Close to learn that
  // the archive was written. Raises EWriteError when a write fails, EZipBuilderError when
  // an earlier failure left the archive in an unknown state; the file is closed either way.
  // Further calls do nothing.
  void Close();

  // The entries added so far.
  int Count() const noexcept { return static_cast<int>(FFileTable.size()); }

private:
  void AddEntry(const std::string& ANameBytes, const std::u16string& AEntryName, const std::u16string& AFileName);
  // The local header and the name, at the stream's position.
  void WriteLocalHeader(const TZipFileHeader& AEntry);
  void WriteCentralDirectory(TStream& AStream);
  TZipArchiveExtent Extent();

  std::vector<TZipFileHeader> FFileTable;
  std::unique_ptr<TZELFileStream> FOwnedStream;  // the archive file, when the builder made it
  TStream* FStream = nullptr;                    // where the archive goes; null once closed
  std::u16string FArchiveName;                   // for messages; empty for a caller's stream
  uint64_t FCentralDirectorySize = 0;
  bool FBroken = false;  // a failed write could not be taken back
};
