/*
 * Keeps a package body in memory until it passes a size limit, then in a temporary file, and
 * serves ranges of it as streams. TORVUPackageBody is filled through Append, by a reader's
 * TORVUPackageBodyWriter or by a builder. MoveToFile switches it to a file, trying the temporary
 * folder first and then the fallback folder. Once the body is written, ReadAt and OpenRange read
 * it. Each TBodyRangeStream holds a reference to the body and keeps its own position and buffer.
 */
#include "uInstaller.Package.Body.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ZEL.Platform.h"
#include "ZEL.Utils.Hashing.h"

namespace {

// A member stream over a file reads through a buffer of this size; larger reads go straight
// to the caller's buffer.
constexpr int64_t kRangeBufferSize = 64 * 1024;

// A read-only window on a range of a body.
class TBodyRangeStream : public TStream {
public:
  TBodyRangeStream(const TORVUPackageBody& ABody, int64_t AOffset, int64_t ASize)
      : FBody(ABody), FOffset(AOffset), FSize(ASize) {}

  int64_t Read(void* ABuffer, int64_t ACount) override {
    // Clips the read to what is left of the range. With size 100, position 90 and ACount 50, n is
    // 10; a position past the end, which Seek allows, gives 0.
    const int64_t n = std::max<int64_t>(0, std::min(ACount, FSize - FPosition));
    if (n == 0) return 0;
    auto* out = static_cast<uint8_t*>(ABuffer);
    // A body in memory is copied straight from its bytes, and no buffer is made.
    if (const uint8_t* memory = FBody.Memory()) {
      std::memcpy(out, memory + FOffset + FPosition, static_cast<size_t>(n));
    } else if (n >= kRangeBufferSize) {
      // A read of at least a whole buffer gains nothing from buffering, so it goes to the body in
      // one call.
      FBody.ReadAt(FOffset + FPosition, out, n);
    } else {
      int64_t done = 0;
      while (done < n) {
        // Refills when the next byte lies outside the buffered window, so sequential small reads
        // cost one body read per filled buffer.
        if (FPosition + done < FBufferStart || FPosition + done >= FBufferStart + FBufferLength) Fill(FPosition + done);
        const int64_t from = FPosition + done - FBufferStart;
        // Takes what the window still holds. A read that crosses the window's end loops and
        // refills at the next byte.
        const int64_t take = std::min(n - done, FBufferLength - from);
        std::memcpy(out + done, FBuffer.get() + from, static_cast<size_t>(take));
        done += take;
      }
    }
    FPosition += n;
    return n;
  }

  int64_t Write(const void*, int64_t) override { return 0; }  // read-only: WriteBuffer raises

  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override {
    // Seeking is arithmetic only: a result below 0 is held at 0, and one past the end is kept and
    // makes Read return 0.
    const int64_t base = AOrigin == TSeekOrigin::Beginning ? 0 : AOrigin == TSeekOrigin::Current ? FPosition : FSize;
    FPosition = std::max<int64_t>(0, base + AOffset);
    return FPosition;
  }

  void SetSize(int64_t) override { throw EStreamError(u"A package member cannot be changed"); }
  int64_t Size() override { return FSize; }

private:
  void Fill(int64_t AAt) {
    if (!FBuffer) FBuffer.reset(new uint8_t[kRangeBufferSize]);
    // The fill is cut at the range's end: a range of 100,000 bytes filled at 70,000 gets 30,000
    // bytes.
    FBufferLength = std::min(kRangeBufferSize, FSize - AAt);
    FBody.ReadAt(FOffset + AAt, FBuffer.get(), FBufferLength);
    FBufferStart = AAt;
  }

  // A reference, so the stream must not outlive the body.
  const TORVUPackageBody& FBody;
  const int64_t FOffset;
  const int64_t FSize;
  int64_t FPosition = 0;
  std::unique_ptr<uint8_t[]> FBuffer;
  int64_t FBufferStart = 0;
  int64_t FBufferLength = 0;
};

// A non-empty folder without a trailing separator gets the last character of the system's
// temporary folder path appended. An empty folder stays empty, which MoveToFile reads as no
// fallback.
std::u16string WithSeparator(std::u16string AFolder) {
  if (!AFolder.empty() && AFolder.back() != u'\\' && AFolder.back() != u'/')
    AFolder += ZELPlatform::TempFolder().back();
  return AFolder;
}

}  // namespace

TORVUPackageStorage& ORVUPackageDefaultStorage() {
  // A function-local static, built on the first call and shared by every later caller.
  static TORVUPackageStorage storage;
  return storage;
}

std::u16string FormatByteCount(int64_t ABytes) {
  std::u16string digits = IntToStr(ABytes < 0 ? -ABytes : ABytes);
  // Inserts commas from the right, every three digits: "1234567" becomes "1,234,567".
  for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, 1, u',');
  if (ABytes < 0) digits.insert(0, 1, u'-');
  std::u16string text = digits + (ABytes == 1 ? u" byte" : u" bytes");
  // One decimal of the largest unit that fits, rounded down so that "has 1.9 GB" never
  // hides a shortfall.
  static const char16_t* const units[] = {u"KB", u"MB", u"GB", u"TB"};
  int unit = -1;
  int64_t scale = 1;
  // Divides by powers of 1000 up to TB; for 1,234,567 the scale reaches 1,000,000 and the unit MB.
  // A negative count fails the test at once and gets no unit part.
  while (unit < 3 && ABytes / scale >= 1000) {
    scale *= 1000;
    ++unit;
  }
  if (unit >= 0) {
    // Tenths of the unit, truncated: 1,234,567 / 100,000 = 12, printed as "1.2 MB".
    const int64_t tenths = ABytes / (scale / 10);
    text += u" (" + IntToStr(tenths / 10) + u"." + IntToStr(tenths % 10) + u" " + units[unit] + u")";
  }
  return text;
}

TORVUPackageBody::TORVUPackageBody(const TORVUPackageStorage& AStorage, int64_t AExpectedSize, std::u16string AWhat)
    : FStorage(AStorage), FWhat(std::move(AWhat)) {
  // A known size above the limit goes to a file before any byte arrives, so a lack of room shows
  // at once. A size within it reserves memory once, and -1 or 0 leaves memory to grow.
  if (AExpectedSize > FStorage.MemoryLimit)
    MoveToFile(AExpectedSize);
  else if (AExpectedSize > 0)
    FMemory.Reserve(AExpectedSize);
}

TORVUPackageBody::~TORVUPackageBody() = default;

const uint8_t* TORVUPackageBody::Memory() const noexcept { return FFile ? nullptr : FMemory.Memory(); }

std::u16string TORVUPackageBody::Folder() const { return FFile ? FFile->Folder() : std::u16string(); }

void TORVUPackageBody::MoveToFile(int64_t ANeeded) {
  // The configured temporary folder, or the system's when none is set, is always tried first.
  std::vector<std::u16string> folders{WithSeparator(FStorage.TempFolder.empty() ? ZELPlatform::TempFolder()
                                                                                  : FStorage.TempFolder)};
  const std::u16string fallback = WithSeparator(FStorage.FallbackFolder);
  // The fallback is tried second, and only when it differs from the first folder, ignoring case.
  if (!fallback.empty() && !ZELPlatform::SameTextIgnoreCase(fallback, folders.front())) folders.push_back(fallback);

  std::u16string lackingRoom, failures;
  bool onlyRoomLacked = true;
  for (const std::u16string& folder : folders) {
    const int64_t free = FStorage.FreeSpace ? FStorage.FreeSpace(folder) : ZELPlatform::FreeDiskSpace(folder);
    // A folder whose free space is known and below ANeeded is skipped and listed for the message.
    // A folder reporting -1 (unknown) is tried anyway.
    if (free >= 0 && free < ANeeded) {
      lackingRoom += (lackingRoom.empty() ? u"" : u", ") + (u"\"" + folder + u"\" has " + FormatByteCount(free));
      continue;
    }
    try {
      auto file = std::make_unique<TZELTemporaryFileStream>(folder);
      // FFile is set only after this copy succeeds, so a failure leaves the body in memory
      // unchanged.
      if (FSize > 0) file->WriteBuffer(FMemory.Memory(), FSize);
      FFile = std::move(file);
      FMemory.Clear();
      return;
    } catch (const EStreamError& E) {
      onlyRoomLacked = false;
      failures += (failures.empty() ? u"" : u" ") + E.Message();
    }
  }
  // No creation failed, so every folder lacked room; the space error sets each folder's free bytes
  // against ANeeded.
  if (onlyRoomLacked)
    throw EORVUPackageSpaceError(u"Not enough free disk space to unpack \"" + FWhat + u"\": it needs " +
                                 FormatByteCount(ANeeded) + u" in a temporary file, and " + lackingRoom + u" free.");
  throw EFCreateError(u"Cannot unpack \"" + FWhat + u"\": " + failures +
                      (lackingRoom.empty() ? u"" : u" Not enough free disk space: " + lackingRoom + u" free, " +
                                                       FormatByteCount(ANeeded) + u" needed."));
}

void TORVUPackageBody::Append(const void* AData, size_t ACount) {
  if (ACount == 0) return;
  const auto count = static_cast<int64_t>(ACount);
  // The move comes before the write so that these bytes go to the file. With a 16 MiB limit and 16
  // MiB less 10 bytes held, appending 100 moves the body and asks room for the new total.
  if (!FFile && FSize + count > FStorage.MemoryLimit) MoveToFile(FSize + count);
  if (FFile) {
    if (FFile->Write(AData, count) != count)
      throw EStreamError(u"Cannot unpack \"" + FWhat + u"\": writing its temporary file in \"" + FFile->Folder() +
                         u"\" failed after " + FormatByteCount(FSize) + u" (is the disk full?)");
  } else {
    FMemory.WriteBuffer(AData, count);
  }
  // FSize grows only after the bytes are stored, so a failed append leaves it at the old end.
  FSize += count;
}

void TORVUPackageBody::Truncate(int64_t ASize) {
  // Only shortening is done; a negative size or one not below the current size is ignored.
  if (ASize < 0 || ASize >= FSize) return;
  if (FFile) {
    FFile->SetSize(ASize);
    // Seeks to the new end so that the next Append writes there.
    FFile->Seek(0, TSeekOrigin::End);
  } else {
    FMemory.SetSize(ASize);
    FMemory.Seek(0, TSeekOrigin::End);
  }
  FSize = ASize;
}

void TORVUPackageBody::ReadAt(int64_t AOffset, void* ABuffer, int64_t ACount) const {
  if (ACount <= 0) return;
  // Checks the count against FSize - AOffset rather than AOffset + ACount, which cannot overflow.
  if (AOffset < 0 || AOffset > FSize || ACount > FSize - AOffset) throw EReadError();
  if (!FFile) {
    std::memcpy(ABuffer, FMemory.Memory() + AOffset, static_cast<size_t>(ACount));
    return;
  }
  if (FFile->ReadAt(AOffset, ABuffer, ACount) != ACount) throw EReadError();
}

std::unique_ptr<TStream> TORVUPackageBody::OpenRange(int64_t AOffset, int64_t ASize) const {
  if (AOffset < 0 || ASize < 0 || AOffset > FSize || ASize > FSize - AOffset) throw EReadError();
  return std::make_unique<TBodyRangeStream>(*this, AOffset, ASize);
}

TORVUPackageBodyWriter::TORVUPackageBodyWriter(TORVUPackageBody& ABody, int64_t ATotal, TProgress AProgress)
    : FBody(ABody), FTotal(ATotal), FProgress(std::move(AProgress)) {}

int64_t TORVUPackageBodyWriter::Read(void*, int64_t) { return 0; }

int64_t TORVUPackageBodyWriter::Write(const void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  FBody.Append(ABuffer, static_cast<size_t>(ACount));
  // FChecksum carries the running CRC32 from one call to the next.
  FChecksum = UpdateCRC32(ABuffer, static_cast<size_t>(ACount), FChecksum);
  if (FProgress) FProgress(FBody.Size(), FTotal);
  return ACount;
}

int64_t TORVUPackageBodyWriter::Seek(int64_t, TSeekOrigin) { return FBody.Size(); }

void TORVUPackageBodyWriter::SetSize(int64_t) { throw EStreamError(u"A package body is only appended to"); }
