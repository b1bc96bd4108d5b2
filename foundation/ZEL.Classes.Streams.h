// Byte streams: the abstract TStream, the in-memory TMemoryStream, the file streams over a
// handle (TZELFileStream, TZELTemporaryFileStream) and the read-only TResourceStream over a
// resource of a module. Every format reads and writes through them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ZEL.Platform.h"
#include "ZEL.SysUtils.h"

using ZELPlatform::TSeekOrigin;

// A stream stands for one source or sink of bytes: it is never copied.
class TStream {
public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;
  // Each returns the number of bytes moved, which may be fewer than asked.
  virtual int64_t Read(void* ABuffer, int64_t ACount) = 0;
  virtual int64_t Write(const void* ABuffer, int64_t ACount) = 0;
  virtual int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) = 0;
  virtual void SetSize(int64_t ASize) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::Current); }
  void SetPosition(int64_t APosition) { Seek(APosition, TSeekOrigin::Beginning); }
  virtual int64_t Size();

  // Move exactly ACount bytes or raise EReadError / EWriteError.
  void ReadBuffer(void* ABuffer, int64_t ACount);
  void WriteBuffer(const void* ABuffer, int64_t ACount);
  // Copies ACount bytes from ASource's position (all of ASource from its start when ACount
  // is 0); a source with fewer bytes raises EReadError. Returns the count copied.
  int64_t CopyFrom(TStream& ASource, int64_t ACount);

  // Little-endian integers.
  uint8_t ReadUInt8();
  uint16_t ReadUInt16();
  uint32_t ReadUInt32();
  int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
  int64_t ReadInt64();
  void WriteUInt8(uint8_t AValue) { WriteBuffer(&AValue, 1); }
  void WriteUInt16(uint16_t AValue);
  void WriteUInt32(uint32_t AValue);
  void WriteInt32(int32_t AValue) { WriteUInt32(static_cast<uint32_t>(AValue)); }
  void WriteInt64(int64_t AValue);
};

// A stream held in one growable block of memory.
class TMemoryStream : public TStream {
public:
  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  void SetSize(int64_t ASize) override;
  int64_t Size() override { return FSize; }

  uint8_t* Memory() noexcept { return FMemory.get(); }
  const uint8_t* Memory() const noexcept { return FMemory.get(); }
  int64_t Capacity() const noexcept { return FCapacity; }
  // Makes room for at least ACapacity bytes without changing the size.
  void Reserve(int64_t ACapacity);
  void Clear();
  void LoadFromStream(TStream& AStream);  // the whole of AStream, from its start
  void LoadFromFile(const std::u16string& AFileName);
  void SaveToStream(TStream& AStream);    // the whole contents, whatever the position
  void SaveToFile(const std::u16string& AFileName);

private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const noexcept;
  };
  std::unique_ptr<uint8_t, FreeDeleter> FMemory;
  int64_t FSize = 0;
  int64_t FCapacity = 0;
  int64_t FPosition = 0;
};

// A stream over an open file of the platform, which it owns and closes. The file and
// temporary file streams differ only in how they open it.
class TZELHandleStream : public TStream {
public:
  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  void SetSize(int64_t ASize) override;

protected:
  // AFileText names the file in failures, as in: Cannot change the size of <AFileText>.
  TZELHandleStream(ZELPlatform::TFile AFile, std::u16string AFileText);
  ZELPlatform::TFileHandle Handle() const noexcept { return FFile.Get(); }

private:
  ZELPlatform::TFile FFile;
  std::u16string FFileText;
};

// A file on disk. Opening an existing file for reading shares it for reading and
// writing; creating a file replaces it and holds it exclusively. A failure raises
// EFOpenError / EFCreateError naming the file.
class TZELFileStream : public TZELHandleStream {
public:
  using TFileAccess = ZELPlatform::TFileAccess;
  TZELFileStream(const std::u16string& AFileName, TFileAccess AAccess);
  const std::u16string& FileName() const noexcept { return FFileName; }

private:
  std::u16string FFileName;
};

// The type of raw data resources (RCDATA), as TResourceStream takes a numeric type.
inline constexpr char16_t ZELResourceTypeRCData[] = u"#10";

// A read-only stream over a resource of a module (nullptr: the program's own). Names and
// types are as the system reads them: "#" and digits for a numeric identifier.
class TResourceStream : public TStream {
public:
  // Raises EResNotFound naming the resource when the module does not hold it.
  TResourceStream(const void* AModule, const std::u16string& AName, const std::u16string& AType);

  int64_t Read(void* ABuffer, int64_t ACount) override;
  // The resource cannot change: writing or resizing raises EStreamError.
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  void SetSize(int64_t ASize) override;
  int64_t Size() override { return FSize; }

private:
  const uint8_t* FData = nullptr;  // the module's, not owned
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A file of the process's own in a folder, which the system deletes once it is closed, also
// when the process ends abruptly (ZELPlatform::CreateTemporaryFile): room on disk for data
// too large to hold in memory. A failure to create it raises EFCreateError naming the folder.
class TZELTemporaryFileStream : public TZELHandleStream {
public:
  explicit TZELTemporaryFileStream(const std::u16string& AFolder);

  // Reads up to ACount bytes at AOffset whatever the position; several threads may read at
  // once this way while nothing writes. Returns the count read. The position afterwards is
  // the platform's (Windows leaves it after the bytes read): seek before the next Read or Write.
  int64_t ReadAt(int64_t AOffset, void* ABuffer, int64_t ACount) const;
  const std::u16string& Folder() const noexcept { return FFolder; }

private:
  std::u16string FFolder;
};
