/*
 * Implements the byte streams declared in the header. TStream's exact-count reads and writes, its
 * copying and its little-endian integers are built only on the four virtual methods, so every
 * stream has them. The memory and resource streams share one pair of helpers for reading and
 * seeking in a block of bytes. The handle streams pass data to the platform in bounded pieces. The
 * file, temporary file and resource constructors turn a platform failure into an exception whose
 * message names the file, folder or resource.
 */
#include "ZEL.Classes.Streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// Seeks to the end and then back to the saved position, so the caller's position survives; the
// result of the seek to the end is the size.
int64_t TStream::Size() {
  const int64_t pos = Seek(0, TSeekOrigin::Current);
  const int64_t size = Seek(0, TSeekOrigin::End);
  Seek(pos, TSeekOrigin::Beginning);
  return size;
}

// A short read, such as one at the end of the data, becomes EReadError; a count of zero or less
// never calls Read.
void TStream::ReadBuffer(void* ABuffer, int64_t ACount) {
  if (ACount > 0 && Read(ABuffer, ACount) != ACount) throw EReadError();
}

void TStream::WriteBuffer(const void* ABuffer, int64_t ACount) {
  if (ACount > 0 && Write(ABuffer, ACount) != ACount) throw EWriteError();
}

// With ACount 0 the source is rewound and its whole size is taken, so CopyFrom(src, 0) copies all
// of it whatever its position was.
int64_t TStream::CopyFrom(TStream& ASource, int64_t ACount) {
  if (ACount == 0) {
    ASource.SetPosition(0);
    ACount = ASource.Size();
  }
  // A memory source is copied in one step, without a bounce buffer.
  if (auto* mem = dynamic_cast<TMemoryStream*>(&ASource)) {
    const int64_t pos = mem->Position();
    // The remaining bytes are checked before anything is written: a 100-byte source at position 90
    // asked for 20 bytes raises without writing.
    if (mem->Size() - pos < ACount) throw EReadError();
    WriteBuffer(mem->Memory() + pos, ACount);
    // Advances the source as a streaming read would, so later reads continue after the copied
    // bytes.
    mem->SetPosition(pos + ACount);
    return ACount;
  }
  // Other sources move through a 64 KiB buffer; ReadBuffer raises if the source runs out partway,
  // after the earlier blocks have already been written.
  constexpr int64_t kBlock = 1 << 16;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock]);
  int64_t left = ACount;
  while (left > 0) {
    const int64_t n = std::min(left, kBlock);
    ASource.ReadBuffer(buffer.get(), n);
    WriteBuffer(buffer.get(), n);
    left -= n;
  }
  return ACount;
}

uint8_t TStream::ReadUInt8() {
  uint8_t v;
  ReadBuffer(&v, 1);
  return v;
}

uint16_t TStream::ReadUInt16() {
  uint8_t b[2];
  ReadBuffer(b, 2);
  // Byte 0 is the least significant, so bytes 34 12 give 0x1234 whatever the host's byte order.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t TStream::ReadUInt32() {
  uint8_t b[4];
  ReadBuffer(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// The low 32 bits come first; hi is already 64 bits wide, so shifting it by 32 keeps the upper
// half.
int64_t TStream::ReadInt64() {
  const uint64_t lo = ReadUInt32();
  const uint64_t hi = ReadUInt32();
  return static_cast<int64_t>(lo | (hi << 32));
}

void TStream::WriteUInt16(uint16_t AValue) {
  const uint8_t b[2] = {static_cast<uint8_t>(AValue), static_cast<uint8_t>(AValue >> 8)};
  WriteBuffer(b, 2);
}

void TStream::WriteUInt32(uint32_t AValue) {
  const uint8_t b[4] = {static_cast<uint8_t>(AValue), static_cast<uint8_t>(AValue >> 8),
                        static_cast<uint8_t>(AValue >> 16), static_cast<uint8_t>(AValue >> 24)};
  WriteBuffer(b, 4);
}

void TStream::WriteInt64(int64_t AValue) {
  const auto v = static_cast<uint64_t>(AValue);
  WriteUInt32(static_cast<uint32_t>(v));
  WriteUInt32(static_cast<uint32_t>(v >> 32));
}

// --- streams over a block of memory: the memory stream's own, a resource of a module

namespace {

// Moves up to ACount bytes from APosition of the block of ASize bytes; returns the count.
int64_t ReadFromBlock(const uint8_t* AData, int64_t ASize, int64_t& APosition, void* ABuffer, int64_t ACount) {
  // Clamped at zero so that a position past the end, which SeekInBlock allows, reads nothing: with
  // size 10 and position 12, min(ACount, -2) is -2 and the count becomes 0.
  const int64_t n = std::max<int64_t>(0, std::min(ACount, ASize - APosition));
  if (n > 0) std::memcpy(ABuffer, AData + APosition, static_cast<size_t>(n));
  APosition += n;
  return n;
}

// A position may lie past the end (writing there fills the gap), never before the start.
int64_t SeekInBlock(int64_t ASize, int64_t& APosition, int64_t AOffset, TSeekOrigin AOrigin) {
  // Offsets count from the start, the current position or the end; a result below zero is clamped
  // to 0 instead of raising, so Seek(-5, Beginning) lands at 0.
  const int64_t base = AOrigin == TSeekOrigin::Beginning ? 0
                       : AOrigin == TSeekOrigin::Current ? APosition
                                                         : ASize;
  APosition = std::max<int64_t>(0, base + AOffset);
  return APosition;
}

}  // namespace

// --- TMemoryStream

void TMemoryStream::FreeDeleter::operator()(uint8_t* p) const noexcept { std::free(p); }

void TMemoryStream::Reserve(int64_t ACapacity) {
  if (ACapacity <= FCapacity) return;
  if (static_cast<uint64_t>(ACapacity) > SIZE_MAX) throw std::bad_alloc();
  // realloc keeps the existing bytes, and with a null FMemory it is a plain allocation.
  void* p = std::realloc(FMemory.get(), static_cast<size_t>(ACapacity));
  if (!p) throw std::bad_alloc();
  // A successful realloc has already freed or moved the old block, so the old pointer is released
  // without being freed; a failure above leaves the old block owned and intact.
  FMemory.release();
  FMemory.reset(static_cast<uint8_t*>(p));
  FCapacity = ACapacity;
}

int64_t TMemoryStream::Read(void* ABuffer, int64_t ACount) {
  return ReadFromBlock(FMemory.get(), FSize, FPosition, ABuffer, ACount);
}

int64_t TMemoryStream::Write(const void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  const int64_t end = FPosition + ACount;
  // Grows by at least half the capacity so that repeated small writes do not reallocate each time:
  // with capacity 100, writing 10 bytes at 95 reserves max(105, 150) = 150.
  if (end > FCapacity) Reserve(std::max(end, FCapacity + FCapacity / 2));
  // Writing past the end zero-fills the gap between the old size and the position, so no
  // uninitialized bytes become part of the stream.
  if (FPosition > FSize) std::memset(FMemory.get() + FSize, 0, static_cast<size_t>(FPosition - FSize));
  std::memcpy(FMemory.get() + FPosition, ABuffer, static_cast<size_t>(ACount));
  FPosition = end;
  FSize = std::max(FSize, end);
  return ACount;
}

int64_t TMemoryStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  return SeekInBlock(FSize, FPosition, AOffset, AOrigin);
}

void TMemoryStream::SetSize(int64_t ASize) {
  if (ASize < 0) ASize = 0;
  Reserve(ASize);
  // Bytes added by growing are zeroed. Shrinking keeps the capacity, moves only the size and pulls
  // a position that lay beyond it back to the new end.
  if (ASize > FSize) std::memset(FMemory.get() + FSize, 0, static_cast<size_t>(ASize - FSize));
  FSize = ASize;
  FPosition = std::min(FPosition, FSize);
}

void TMemoryStream::Clear() {
  FMemory.reset();
  FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& AStream) {
  AStream.SetPosition(0);
  const int64_t size = AStream.Size();
  SetSize(size);
  // ReadBuffer fills the block directly instead of going through Write, so the position stays at
  // the start for the caller to read the loaded data.
  FPosition = 0;
  // If the source yields fewer bytes than its Size reported, ReadBuffer raises EReadError after
  // the block has already been resized.
  AStream.ReadBuffer(FMemory.get(), size);
}

void TMemoryStream::LoadFromFile(const std::u16string& AFileName) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::OpenRead);
  LoadFromStream(file);
}

// Writes FSize bytes from the start whatever FPosition is; an empty stream writes nothing because
// WriteBuffer skips a zero count.
void TMemoryStream::SaveToStream(TStream& AStream) { AStream.WriteBuffer(FMemory.get(), FSize); }

void TMemoryStream::SaveToFile(const std::u16string& AFileName) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::Create);
  SaveToStream(file);
}

// --- TZELHandleStream

namespace {

// The platform moves at most this much in one call.
constexpr int64_t kLargestPiece = 1 << 30;

// Moves ACount bytes through AMove(done, piece) in pieces the platform takes, until a piece
// falls short (the end of the file, or a failure). Returns the count moved.
template <typename F>
int64_t MoveInPieces(int64_t ACount, F AMove) {
  int64_t done = 0;
  while (done < ACount) {
    // Each piece is at most 1 GiB, so it fits the uint32_t the callback takes; 3 GiB moves as
    // three pieces.
    const auto piece = static_cast<uint32_t>(std::min(ACount - done, kLargestPiece));
    const uint32_t n = AMove(done, piece);
    done += n;
    // A short piece stops the loop and the count so far is returned; ReadBuffer and WriteBuffer
    // turn that shortfall into an exception.
    if (n < piece) break;
  }
  return done;
}

}  // namespace

TZELHandleStream::TZELHandleStream(ZELPlatform::TFile AFile, std::u16string AFileText)
    : FFile(std::move(AFile)), FFileText(std::move(AFileText)) {}

int64_t TZELHandleStream::Read(void* ABuffer, int64_t ACount) {
  auto* p = static_cast<uint8_t*>(ABuffer);
  // The lambda offsets the caller's buffer by the bytes already moved.
  return MoveInPieces(ACount, [&](int64_t ADone, uint32_t APiece) {
    return ZELPlatform::ReadFile(Handle(), p + ADone, APiece);
  });
}

int64_t TZELHandleStream::Write(const void* ABuffer, int64_t ACount) {
  const auto* p = static_cast<const uint8_t*>(ABuffer);
  return MoveInPieces(ACount, [&](int64_t ADone, uint32_t APiece) {
    return ZELPlatform::WriteFile(Handle(), p + ADone, APiece);
  });
}

int64_t TZELHandleStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  return ZELPlatform::SeekFile(Handle(), AOffset, AOrigin);
}

void TZELHandleStream::SetSize(int64_t ASize) {
  const int64_t pos = Position();
  // The file is cut at its current position, so the seek to ASize must come first; either step
  // failing raises with the file's text.
  if (Seek(ASize, TSeekOrigin::Beginning) != ASize || !ZELPlatform::TruncateFile(Handle()))
    throw EStreamError(u"Cannot change the size of " + FFileText);
  // A position inside the new size is restored; one at or past it stays at ASize, the new end.
  if (pos < ASize) SetPosition(pos);
}

// --- TZELFileStream

namespace {

ZELPlatform::TFile OpenOrRaise(const std::u16string& AFileName, ZELPlatform::TFileAccess AAccess) {
  std::u16string error;
  ZELPlatform::TFile file(ZELPlatform::OpenFile(AFileName, AAccess, error));
  if (file) return file;
  // The platform fills error with its reason, which is appended to the message; creating and
  // opening raise different exception types.
  if (AAccess == ZELPlatform::TFileAccess::Create)
    throw EFCreateError(u"Cannot create file \"" + AFileName + u"\". " + error);
  throw EFOpenError(u"Cannot open file \"" + AFileName + u"\". " + error);
}

ZELPlatform::TFile CreateTemporaryOrRaise(const std::u16string& AFolder) {
  std::u16string error;
  ZELPlatform::TFile file(ZELPlatform::CreateTemporaryFile(AFolder, error));
  if (!file) throw EFCreateError(u"Cannot create a temporary file in \"" + AFolder + u"\". " + error);
  return file;
}

}  // namespace

TZELFileStream::TZELFileStream(const std::u16string& AFileName, TFileAccess AAccess)
    : TZELHandleStream(OpenOrRaise(AFileName, AAccess), u"\"" + AFileName + u"\""), FFileName(AFileName) {}

// --- TResourceStream

TResourceStream::TResourceStream(const void* AModule, const std::u16string& AName, const std::u16string& AType) {
  const void* data = nullptr;
  uint32_t size = 0;
  // A missing resource raises before any field is set, so a constructed stream always has its
  // block.
  if (!ZELPlatform::FindModuleResource(AModule, AName, AType, data, size))
    throw EResNotFound(u"Resource \"" + AName + u"\" of type \"" + AType + u"\" not found");
  FData = static_cast<const uint8_t*>(data);
  FSize = size;
}

int64_t TResourceStream::Read(void* ABuffer, int64_t ACount) {
  return ReadFromBlock(FData, FSize, FPosition, ABuffer, ACount);
}

int64_t TResourceStream::Write(const void*, int64_t) {
  throw EStreamError(u"Cannot write to a read-only resource stream");
}

int64_t TResourceStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  return SeekInBlock(FSize, FPosition, AOffset, AOrigin);
}

void TResourceStream::SetSize(int64_t) { throw EStreamError(u"Cannot resize a read-only resource stream"); }

// --- TZELTemporaryFileStream

TZELTemporaryFileStream::TZELTemporaryFileStream(const std::u16string& AFolder)
    : TZELHandleStream(CreateTemporaryOrRaise(AFolder), u"a temporary file in \"" + AFolder + u"\""),
      FFolder(AFolder) {}

int64_t TZELTemporaryFileStream::ReadAt(int64_t AOffset, void* ABuffer, int64_t ACount) const {
  auto* p = static_cast<uint8_t*>(ABuffer);
  return MoveInPieces(ACount, [&](int64_t ADone, uint32_t APiece) {
    // Each piece is read at an explicit file offset, AOffset plus the bytes already done, without
    // going through the stream's Seek.
    return ZELPlatform::ReadFileAt(Handle(), AOffset + ADone, p + ADone, APiece);
  });
}
