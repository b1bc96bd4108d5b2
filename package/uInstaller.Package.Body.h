// Where a package's unpacked body is kept: in memory up to a limit, beyond it in a temporary
// file of its own that the system deletes when it is closed. Members are then read as
// read-only streams over ranges of the body, each with a buffer of a fixed size, so that no
// step holds a whole member or a whole body of a large package.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZEL.Classes.Streams.h"

// Bodies of at most this many bytes stay in memory: the setup data in the program's
// resource and the uninstall data. Larger ones go to a temporary file.
constexpr int64_t ORVUPackageMemoryBodyLimit = int64_t{16} << 20;

// Where bodies go.
struct TORVUPackageStorage {
  // Bodies of at most this many bytes are held in memory.
  int64_t MemoryLimit = ORVUPackageMemoryBodyLimit;
  // The temporary file's folder; empty: the system's temporary folder.
  std::u16string TempFolder;
  // Where the file goes when the temporary folder's drive lacks room or the file cannot be
  // made there; empty: nowhere else. A reader of a named package file uses that file's
  // folder when this is empty, a builder the folder of the package it writes.
  std::u16string FallbackFolder;
  // The free bytes of a folder's drive, -1 when unknown; empty: the system's figure.
  std::function<int64_t(const std::u16string& AFolder)> FreeSpace;
};

// The settings that readers and builders start from. Tests change them and put them back.
TORVUPackageStorage& ORVUPackageDefaultStorage();

// No folder has room for a body: the message says how many bytes are needed and how many
// each folder has.
class EORVUPackageSpaceError : public Exception {
public:
  using Exception::Exception;
};

class TORVUPackageBody {
public:
  // An empty body about to be written. AExpectedSize is its final size when known (a
  // reader's, from the package header): a body above the memory limit then goes to a file
  // at once, in the first folder whose drive has room for all of it, or raises
  // EORVUPackageSpaceError before anything is written. -1 (a builder's): held in memory
  // until it passes the limit, then moved to a file. AWhat names the package in messages.
  TORVUPackageBody(const TORVUPackageStorage& AStorage, int64_t AExpectedSize, std::u16string AWhat);
  ~TORVUPackageBody();
  TORVUPackageBody(const TORVUPackageBody&) = delete;
  TORVUPackageBody& operator=(const TORVUPackageBody&) = delete;

  // Adds bytes at the end. A file that cannot take them raises EStreamError naming its
  // folder.
  void Append(const void* AData, size_t ACount);
  // Cuts the body back to ASize bytes (no larger than its size).
  void Truncate(int64_t ASize);

  int64_t Size() const noexcept { return FSize; }
  bool InMemory() const noexcept { return !FFile; }
  // The whole body when it is held in memory, else nullptr.
  const uint8_t* Memory() const noexcept;
  // The room reserved in memory (for the check that a body is reserved once).
  int64_t MemoryCapacity() const noexcept { return FMemory.Capacity(); }
  // The folder of the temporary file, empty while the body is in memory.
  std::u16string Folder() const;

  // Reads ACount bytes at AOffset; EReadError when the body does not hold them all. Safe
  // from several threads at once once the body is written.
  void ReadAt(int64_t AOffset, void* ABuffer, int64_t ACount) const;
  // A read-only stream over ASize bytes at AOffset, positioned at 0, which reads through a
  // buffer of its own; it must not outlive the body. EReadError unless the body holds the
  // range.
  std::unique_ptr<TStream> OpenRange(int64_t AOffset, int64_t ASize) const;

private:
  // Moves the body into a temporary file with room for at least ANeeded bytes.
  void MoveToFile(int64_t ANeeded);

  TORVUPackageStorage FStorage;
  std::u16string FWhat;
  TMemoryStream FMemory;
  std::unique_ptr<TZELTemporaryFileStream> FFile;
  int64_t FSize = 0;
};

// A stream that appends what is written to a body, keeps the package checksum of it
// (ZEL.Utils.Hashing) and reports the bytes so far after each write: where a decoder's
// output goes. It reads nothing, and any seek answers the body's size.
class TORVUPackageBodyWriter : public TStream {
public:
  using TProgress = std::function<void(int64_t ADone, int64_t ATotal)>;
  // ATotal: the size expected, for the progress report only.
  explicit TORVUPackageBodyWriter(TORVUPackageBody& ABody, int64_t ATotal = -1, TProgress AProgress = nullptr);

  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  void SetSize(int64_t ASize) override;
  uint32_t Checksum() const noexcept { return FChecksum; }

private:
  TORVUPackageBody& FBody;
  int64_t FTotal;
  TProgress FProgress;
  uint32_t FChecksum = 0;
};

// A byte count for messages: "3,500,000,000 bytes (3.3 GB)".
std::u16string FormatByteCount(int64_t ABytes);
