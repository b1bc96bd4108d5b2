/*
 * Reads and writes an image's stream form as a friend of TZELCustomSkinImage, setting its fields
 * directly or through its setters. Loading tells the chunked "ZELIMG32" form, two fixed-header
 * forms and a plain bitmap apart by the first 12 bytes. It does all of this inside one update,
 * then reconciles the frame count with the frame table, and any failure clears the image and
 * rethrows. Saving prepares the pixels with CheckBits and chooses straight or drawing-form pixels
 * by compatibility mode. It then writes five chunks whose lengths are patched in afterwards, which
 * needs a seekable stream.
 */
#include "ZEL.Graphics.SkinImage.Format.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "ZEL.Graphics.SkinImage.Analyzer.h"
#include "ZEL.Utils.ScopeExit.h"

namespace {

// A chunk length above this stops reading; a chunk written larger than this throws.
constexpr uint32_t kMaxChunkLength = 0x0FFFFFFF;
// The same bound as the image uses: the pixel bytes must fit in int32.
constexpr int64_t kMaxPixels = std::numeric_limits<int32_t>::max() / 4;

EZELSkinImageException Unsupported() { return EZELSkinImageException(u"Unsupported Image Format"); }

int64_t Remaining(TStream& AStream) { return AStream.Size() - AStream.Position(); }

// A record stored as its 32-bit fields in the order given, so that reading and writing agree.
template <typename T, auto... AFields>
struct TInt32Record {
  // The comma fold evaluates left to right, so fields are read in the listed order; a rectangle is
  // Left, Top, Right, Bottom as four int32.
  static T Read(TStream& AStream) {
    T record;
    ((record.*AFields = AStream.ReadInt32()), ...);
    return record;
  }
  static void Write(TStream& AStream, const T& ARecord) { (AStream.WriteInt32(ARecord.*AFields), ...); }
};

using TRectRecord = TInt32Record<TZELRect, &TZELRect::Left, &TZELRect::Top, &TZELRect::Right, &TZELRect::Bottom>;
using TTilePointRecord =
    TInt32Record<TZELSkinImageTilePoint, &TZELSkinImageTilePoint::Part1TileStart,
                 &TZELSkinImageTilePoint::Part1TileWidth, &TZELSkinImageTilePoint::Part2TileStart,
                 &TZELSkinImageTilePoint::Part2TileWidth>;

// Stored enumeration bytes; values the format does not define fall back to the first.
TZELSkinImageLayout LayoutOf(uint8_t B) { return B == 1 ? ilVertical : ilHorizontal; }
TZELSkinImageTilePointMode TilePointModeOf(uint8_t B) { return B == 1 ? tpmVertical : tpmHorizontal; }
// Relies on the stretch enumerators running from 0 up to isCenter; any larger byte becomes
// isStretch.
TZELSkinImageStretch StretchOf(uint8_t B) { return B <= isCenter ? static_cast<TZELSkinImageStretch>(B) : isStretch; }
TZELSkinImageHitTestMode HitTestOf(uint8_t B) {
  return B <= ihtmTransparent ? static_cast<TZELSkinImageHitTestMode>(B) : ihtmOpaque;
}
// Unknown bytes fall back to ibsSemiTransparent rather than to the first value.
TZELSkinImageBitsState StateOf(uint8_t B) {
  return B <= ibsSemiTransparent ? static_cast<TZELSkinImageBitsState>(B) : ibsSemiTransparent;
}

// Writes a chunk: identifier, a length filled in once the data is written, the data.
template <typename TWriteData>
void WriteChunk(TStream& AStream, const char (&AIdent)[5], TWriteData AWriteData) {
  AStream.WriteBuffer(AIdent, 4);
  // The length counts only the data: a "DPI " chunk is 4 identifier bytes, a length of 2 and 2
  // data bytes.
  const int64_t lengthAt = AStream.Position();
  AStream.WriteUInt32(0);
  AWriteData();
  const int64_t end = AStream.Position();
  const int64_t length = end - lengthAt - 4;
  if (length > kMaxChunkLength) throw EZELSkinImageException(u"TZELSkinImageFormat");
  AStream.SetPosition(lengthAt);
  AStream.WriteUInt32(static_cast<uint32_t>(length));
  AStream.SetPosition(end);
}

EZELSkinImageException SizeError(int32_t AWidth, int32_t AHeight) {
  return EZELSkinImageException(u"Cannot create image handle (" + IntToStr(AWidth) + u" x " +
                                IntToStr(AHeight) + u")");
}

}  // namespace

// keepNoLonger is declared before the guard, so the guard's change step runs with FKeepFramesInfo
// as computed below, and the flag is cleared only afterwards.
void TZELSkinImageFormat::LoadFromStream(TStream& AStream) {
  // The frame table kept below survives the change step that ends the update, and only that.
  const auto keepNoLonger = ScopeExit([this] { FImage.FKeepFramesInfo = false; });
  const TZELUpdateGuard update(FImage);
  try {
    // Clear runs inside the outer update, so listeners hear of the reset and the load together,
    // once.
    FImage.Clear();
    uint8_t head[12];
    // A stream with fewer than 12 bytes leaves the cleared image without an error.
    if (AStream.Read(head, 12) == 12) {
      // The version is the little-endian int32 that follows the 8-byte signature.
      const uint32_t version = head[8] | (head[9] << 8) | (head[10] << 16) | (static_cast<uint32_t>(head[11]) << 24);
      if (std::memcmp(head, "ZELIMG32", 8) == 0 && version == 1) {
        LoadChunks(AStream);
      } else if (std::memcmp(head, "VXEIMG32", 8) == 0 && version == 1) {
        LoadOldForm(AStream, false);
      } else if (std::memcmp(head, "MySknImg", 8) == 0 && version == 1) {
        LoadOldForm(AStream, true);
      } else if (head[0] == 'B' && head[1] == 'M') {
        // Steps back over the 12 bytes already read, so the bitmap reader sees its header from the
        // start.
        AStream.Seek(-12, TSeekOrigin::Current);
        FImage.LoadFromBitmapStream(AStream);
      } else {
        throw Unsupported();
      }
    }
    // More frames than the pixels have columns (or rows) cannot be told apart, and a
    // picture without pixels has one frame: a damaged count is brought back within them
    // rather than trusted for the frame table.
    const int32_t axis = FImage.FBitsCount <= 0 ? 1 : FImage.FLayout == ilHorizontal ? FImage.FWidth : FImage.FHeight;
    // E.g. a horizontal image 3 pixels wide stored with 10 frames is cut back to 3 frames.
    // SetFrameCount also invalidates the table, so a table read for 10 frames is not kept.
    if (FImage.FFramesCount > std::max(1, axis)) FImage.SetFrameCount(std::max(1, axis));
    // A read table is kept only when it still matches the final count; otherwise it is recomputed
    // on demand.
    FImage.FKeepFramesInfo = FImage.FFramesInfoIsValid &&
                             FImage.FFramesInfo.size() == static_cast<size_t>(FImage.FFramesCount);
    FImage.FFramesInfoIsValid = FImage.FKeepFramesInfo;
  } catch (...) {
    // A failed load leaves no half-read picture behind.
    FImage.FKeepFramesInfo = false;
    // A failure in Clear itself is swallowed, so the original exception is the one rethrown.
    try {
      FImage.Clear();
    } catch (...) {
    }
    throw;
  }
}

void TZELSkinImageFormat::LoadChunks(TStream& AStream) {
  // Chunks are applied in file order; a fram chunk takes its state count from a layt chunk read
  // before it.
  const uint32_t count = AStream.ReadUInt32();
  for (uint32_t i = 0; i < count; ++i) {
    char ident[4];
    AStream.ReadBuffer(ident, 4);
    const uint32_t length = AStream.ReadUInt32();
    // An oversized length ends the loop and keeps what earlier chunks set.
    if (length > kMaxChunkLength) break;
    const int64_t start = AStream.Position();
    if (std::memcmp(ident, "bits", 4) == 0) {
      ReadBits(AStream);
    } else if (std::memcmp(ident, "draw", 4) == 0) {
      FImage.SetAllowColoration((AStream.ReadUInt32() & 1) != 0);
      FImage.SetStretchMode(StretchOf(AStream.ReadUInt8()));
    } else if (std::memcmp(ident, "layt", 4) == 0) {
      FImage.SetLayout(LayoutOf(AStream.ReadUInt8()));
      FImage.SetFrameCount(AStream.ReadInt32());
      FImage.SetMargins(TRectRecord::Read(AStream));
      FImage.SetContentOffsets(TRectRecord::Read(AStream));
      FImage.SetTilePointMode(TilePointModeOf(AStream.ReadUInt8()));
      FImage.SetTilePoint(TTilePointRecord::Read(AStream));
    } else if (std::memcmp(ident, "fram", 4) == 0) {
      FImage.SetHitTestMask(HitTestOf(AStream.ReadUInt8()));
      FImage.SetHitTestMaskFrameIndex(AStream.ReadInt32());
      ReadFrameStates(AStream);
    } else if (std::memcmp(ident, "DPI ", 4) == 0) {
      FImage.SetSourceDPI(AStream.ReadUInt16());
    }
    // Seeking to the declared end skips unknown identifiers, and any bytes a known chunk holds
    // beyond the fields read here.
    AStream.SetPosition(start + length);
  }
}

void TZELSkinImageFormat::ReadFrameStates(TStream& AStream) {
  // The number of states follows the current frame count, which is 1 after Clear if no layt chunk
  // came first.
  const auto count = static_cast<size_t>(FImage.FFramesCount);
  // Checked before allocating, so a large count cannot reserve memory for bytes the stream lacks.
  if (static_cast<uint64_t>(Remaining(AStream)) < count) throw EReadError();
  std::vector<uint8_t> bytes(count);
  AStream.ReadBuffer(bytes.data(), static_cast<int64_t>(count));
  FImage.FFramesInfo.resize(count);
  for (size_t i = 0; i < count; ++i) FImage.FFramesInfo[i] = StateOf(bytes[i]);
  FImage.FFramesInfoIsValid = true;
  FImage.FKeepFramesInfo = true;  // the setters of later chunks keep them
}

void TZELSkinImageFormat::ReadPixels(TStream& AStream, int32_t AWidth, int32_t AHeight, int64_t AByteCount) {
  const int64_t count = static_cast<int64_t>(AWidth) * AHeight;
  if (AWidth < 0 || AHeight < 0 || count > kMaxPixels) throw SizeError(AWidth, AHeight);
  // More bytes than width * height * 4 are refused; fewer (from the fixed-header forms) fill only
  // the leading pixels of the new storage.
  if (AByteCount > count * 4) throw Unsupported();
  // The pixels are allocated only when the stream could hold them all: an older-form
  // header that announces few pixel bytes cannot make the reader reserve gigabytes.
  if (Remaining(AStream) < std::max(AByteCount, count * 4)) throw EReadError();
  // SetSize follows the image's mode, which callers may just have switched to icmDraw. It also
  // clears FChecked and FHasAlpha, so callers set those flags only after this.
  FImage.SetSize(AWidth, AHeight);
  if (AByteCount > 0) AStream.ReadBuffer(FImage.FBits, AByteCount);
}

void TZELSkinImageFormat::ReadBits(TStream& AStream) {
  // Flag bit 0 states alpha and bit 1 that the pixels are stored in drawing form; e.g. flags 3
  // mean premultiplied pixels with alpha.
  const uint32_t flags = AStream.ReadUInt32();
  const int32_t width = AStream.ReadInt32();
  const int32_t height = AStream.ReadInt32();
  const int64_t count = static_cast<int64_t>(width) * height;
  const bool checked = (flags & 2) != 0;
  // Drawing-form pixels cannot serve as the loaded pixels, so the image stops keeping a copy, and
  // SetSize in ReadPixels then allocates none.
  if (FImage.FCompatibilityMode == icmDrawAndEdit && width > 0 && height > 0 && checked)
    FImage.FCompatibilityMode = icmDraw;  // the loaded pixels are not in the file
  // Negative sizes pass 0 bytes, so ReadPixels reports a size error rather than an unsupported
  // format.
  ReadPixels(AStream, width, height, width < 0 || height < 0 ? 0 : count * 4);
  // A set FChecked makes CheckBits leave the read pixels as they are.
  FImage.FChecked = checked;
  FImage.FHasAlpha = (flags & 1) != 0;
  FImage.FBitsAnalysed = true;
}

// The two fixed-header forms differ only in stretch numbering and in whether frame states follow
// the pixels.
void TZELSkinImageFormat::LoadOldForm(TStream& AStream, bool AFormOne) {
  uint8_t h[58];
  // The 58-byte header (five int32, two 16-byte records and six single bytes) is copied into a
  // memory stream so its fields can be parsed with the stream readers.
  AStream.ReadBuffer(h, sizeof(h));
  TMemoryStream header;
  header.WriteBuffer(h, sizeof(h));
  header.SetPosition(0);
  const int32_t byteCount = header.ReadInt32();
  const bool checked = header.ReadUInt8() != 0;
  const bool hasAlpha = header.ReadUInt8() != 0;
  const int32_t frameCount = header.ReadInt32();
  const uint8_t hitTest = header.ReadUInt8();
  const int32_t maskIndex = header.ReadInt32();
  const uint8_t layout = header.ReadUInt8();
  const TZELRect margins = TRectRecord::Read(header);
  uint8_t stretch = header.ReadUInt8();
  const TZELSkinImageTilePoint tilePoint = TTilePointRecord::Read(header);
  const uint8_t tilePointMode = header.ReadUInt8();
  const int32_t width = header.ReadInt32();
  const int32_t height = header.ReadInt32();

  // The first form counted stretch modes from 1.
  if (AFormOne) stretch = stretch < 1 ? 0 : static_cast<uint8_t>(stretch - 1);
  if (FImage.FCompatibilityMode == icmDrawAndEdit && byteCount > 0 && checked)
    FImage.FCompatibilityMode = icmDraw;
  // byteCount may be less than width * height * 4, in which case only the leading pixels are read.
  ReadPixels(AStream, width, height, byteCount);
  FImage.SetLayout(LayoutOf(layout));
  FImage.SetFrameCount(frameCount);
  FImage.SetTilePoint(tilePoint);
  FImage.SetTilePointMode(TilePointModeOf(tilePointMode));
  FImage.SetMargins(margins);
  FImage.SetHitTestMaskFrameIndex(maskIndex);
  FImage.SetHitTestMask(HitTestOf(hitTest));
  FImage.SetStretchMode(StretchOf(stretch));
  // Set after ReadPixels, whose SetSize clears these flags.
  FImage.FHasAlpha = hasAlpha;
  FImage.FChecked = checked;
  FImage.FBitsAnalysed = true;
  // Only the form read with AFormOne false stores frame states after the pixels.
  if (!AFormOne) ReadFrameStates(AStream);
  // Content offsets are an optional 16-byte tail; a shorter remainder sets them empty.
  if (Remaining(AStream) >= 16) {
    FImage.SetContentOffsets(TRectRecord::Read(AStream));
  } else {
    FImage.SetContentOffsets(TZELRect{});
  }
}

void TZELSkinImageFormat::SaveToStream(TStream& AStream, TZELSkinImageCompatibilityMode ACompatibilityMode) {
  TZELCustomSkinImage& img = FImage;
  // CheckBits runs first, so FHasAlpha is final and FBits is in drawing form before either is
  // written.
  img.CheckBits();
  // An icmDefault request saves in the image's own mode.
  if (ACompatibilityMode == icmDefault) ACompatibilityMode = img.FCompatibilityMode;
  const bool compatible = ACompatibilityMode == icmDrawAndEdit;
  const int64_t count = img.FBitsCount;
  // In compatibility mode the pixels as loaded: kept, or recovered from the drawing form.
  std::vector<TZELRGBQuad> straight;
  const TZELRGBQuad* pixels = img.FBits;
  // Compatible saving stores straight pixels, from the kept copy or from an unpremultiplied copy
  // of the drawing form, and clears flag bit 1. Otherwise the drawing form is written with bit 1
  // set, which ReadBits takes as already checked.
  if (compatible && img.FOriginalBits) {
    pixels = img.FOriginalBits.get();
  } else if (compatible && count > 0) {
    straight.assign(img.FBits, img.FBits + count);
    TZELSkinImageAnalyzer::Unpremultiply(straight.data(), img.FBitsCount);
    pixels = straight.data();
  }

  AStream.WriteBuffer("ZELIMG32", 8);
  AStream.WriteUInt32(1);
  // The chunk count, matching the five WriteChunk calls below.
  AStream.WriteUInt32(5);
  WriteChunk(AStream, "bits", [&] {
    AStream.WriteUInt32((img.FHasAlpha ? 1u : 0u) | (compatible ? 0u : 2u));
    AStream.WriteInt32(img.FWidth);
    AStream.WriteInt32(img.FHeight);
    if (count > 0) AStream.WriteBuffer(pixels, count * 4);
  });
  WriteChunk(AStream, "draw", [&] {
    AStream.WriteUInt32(img.FAllowColoration ? 1u : 0u);
    AStream.WriteUInt8(img.FStretchMode);
  });
  WriteChunk(AStream, "layt", [&] {
    AStream.WriteUInt8(img.FLayout == ilVertical ? 1 : 0);
    AStream.WriteInt32(img.FFramesCount);
    TRectRecord::Write(AStream, img.FMargins);
    TRectRecord::Write(AStream, img.FContentOffsets);
    AStream.WriteUInt8(img.FTilePointMode == tpmVertical ? 1 : 0);
    TTilePointRecord::Write(AStream, img.FTilePoint);
  });
  WriteChunk(AStream, "fram", [&] {
    AStream.WriteUInt8(img.FHitTestMask);
    AStream.WriteInt32(img.FHitTestMaskFrameIndex);
    // Refreshed here so the table has one byte per frame, which is what ReadFrameStates expects
    // from the frame count in the layt chunk.
    img.UpdateFramesInfo();
    std::vector<uint8_t> states(img.FFramesInfo.begin(), img.FFramesInfo.end());
    AStream.WriteBuffer(states.data(), static_cast<int64_t>(states.size()));
  });
  WriteChunk(AStream, "DPI ", [&] { AStream.WriteUInt16(img.FSourceDPI); });
}
