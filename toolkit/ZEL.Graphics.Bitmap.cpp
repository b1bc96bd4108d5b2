/*
 * Reads Windows bitmaps into top-down 32-bit pixels and writes 32-bit files. ReadBitmapFile checks
 * the file header and ReadPackedBitmap starts at the information header. Both go through
 * ReadPacked, which reads the header and masks with ReadInfo, checks bit count and compression,
 * reads the palette and positions the stream; Decode then converts the rows.
 */
#include "ZEL.Graphics.Bitmap.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kBI_RGB = 0, kBI_BITFIELDS = 3, kBI_ALPHABITFIELDS = 6;
// At 4 bytes a pixel, this many pixels stay within the int32 range, so sizes computed from them
// cannot overflow.
constexpr int64_t kMaxPixels = std::numeric_limits<int32_t>::max() / 4;

EZELSkinImageException Unsupported() { return EZELSkinImageException(u"Unsupported Image Format"); }

// A colour channel given by a bit mask: its shift and how to widen it to 8 bits.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;

  // Shift finds the mask's lowest bit and Max the widest value the mask holds: for 0x7C00, Shift
  // is 10 and Max is 31.
  explicit TChannel(uint32_t AMask = 0) : Mask(AMask) {
    if (!Mask) return;
    Shift = std::countr_zero(Mask);
    Max = Mask >> Shift;
  }
  // With Max 31, field 31 gives 255 and field 16 gives 16*255/31 = 131.
  uint8_t Get(uint32_t AValue) const noexcept {
    if (!Mask) return 0;
    return static_cast<uint8_t>(((AValue & Mask) >> Shift) * 255u / Max);
  }
};

struct TInfo {
  uint32_t HeaderSize = 0;
  int32_t Width = 0;
  int32_t Height = 0;  // negative: rows top to bottom
  uint16_t BitCount = 0;
  uint32_t Compression = kBI_RGB;
  uint32_t ColorsUsed = 0;
  uint32_t Masks[4] = {};  // red, green, blue, alpha
  bool HasMasks = false;
};

uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The information header and, after a plain header with bit fields, the masks. Returns
// the number of bytes read.
int64_t ReadInfo(TStream& AStream, TInfo& AInfo) {
  AInfo.HeaderSize = AStream.ReadUInt32();
  // A 12-byte core header holds 16-bit width and height, read unsigned so its rows are always
  // bottom-up, then the planes and the bit count.
  if (AInfo.HeaderSize == 12) {
    uint8_t h[8];
    AStream.ReadBuffer(h, 8);
    AInfo.Width = Read16(h);
    AInfo.Height = Read16(h + 2);
    AInfo.BitCount = Read16(h + 6);
    return 12;
  }
  // The bytes after the size field are read at once, so each offset in h is 4 less than in the
  // header.
  if (AInfo.HeaderSize < 40 || AInfo.HeaderSize > 1024) throw Unsupported();
  std::vector<uint8_t> h(AInfo.HeaderSize - 4);
  AStream.ReadBuffer(h.data(), static_cast<int64_t>(h.size()));
  AInfo.Width = static_cast<int32_t>(Read32(&h[0]));
  AInfo.Height = static_cast<int32_t>(Read32(&h[4]));
  AInfo.BitCount = Read16(&h[10]);
  AInfo.Compression = Read32(&h[12]);
  AInfo.ColorsUsed = Read32(&h[28]);
  int64_t read = AInfo.HeaderSize;
  const bool fields = AInfo.Compression == kBI_BITFIELDS || AInfo.Compression == kBI_ALPHABITFIELDS;
  if (AInfo.HeaderSize >= 52) {
    // Version 2 and later headers carry the masks themselves.
    const int count = AInfo.HeaderSize >= 56 ? 4 : 3;
    for (int i = 0; i < count; ++i) AInfo.Masks[i] = Read32(&h[36 + 4 * i]);
    AInfo.HasMasks = fields;
  } else if (fields) {
    // A 40-byte header with bit fields is followed by three masks, or four with alpha bit fields;
    // they count as bytes read.
    const int count = AInfo.Compression == kBI_ALPHABITFIELDS ? 4 : 3;
    for (int i = 0; i < count; ++i) AInfo.Masks[i] = AStream.ReadUInt32();
    read += 4 * count;
    AInfo.HasMasks = true;
  }
  return read;
}

void Decode(TStream& AStream, const TInfo& AInfo, const std::vector<TZELRGBQuad>& APalette, TZELBitmapData& ABitmap) {
  const int64_t width = AInfo.Width;
  const int64_t height = AInfo.Height < 0 ? -static_cast<int64_t>(AInfo.Height) : AInfo.Height;
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) throw Unsupported();
  // Rows are padded to 4 bytes: 10 pixels at 24 bits take (240 + 31) / 32 * 4 = 32 bytes.
  const int64_t stride = (width * AInfo.BitCount + 31) / 32 * 4;
  // The pixels must be there before anything is allocated for them.
  if (AStream.Size() - AStream.Position() < stride * height) throw EReadError();

  ABitmap.Width = static_cast<int32_t>(width);
  ABitmap.Height = static_cast<int32_t>(height);
  ABitmap.Pixels.assign(static_cast<size_t>(width * height), TZELRGBQuad{});
  ABitmap.HasAlphaChannel = false;

  TChannel r, g, b, a;
  // Masks from the header when present, else 5-5-5 for 16 bits and 8-8-8-8 with alpha for 32 bits.
  if (AInfo.BitCount == 16 || AInfo.BitCount == 32) {
    if (AInfo.HasMasks) {
      r = TChannel(AInfo.Masks[0]);
      g = TChannel(AInfo.Masks[1]);
      b = TChannel(AInfo.Masks[2]);
      a = TChannel(AInfo.Masks[3]);
      ABitmap.HasAlphaChannel = a.Mask != 0;
    } else if (AInfo.BitCount == 16) {
      r = TChannel(0x7C00), g = TChannel(0x03E0), b = TChannel(0x001F);
    } else {
      r = TChannel(0xFF0000), g = TChannel(0xFF00), b = TChannel(0xFF), a = TChannel(0xFF000000u);
      ABitmap.HasAlphaChannel = true;
    }
  }

  std::vector<uint8_t> row(static_cast<size_t>(stride));
  for (int64_t line = 0; line < height; ++line) {
    AStream.ReadBuffer(row.data(), stride);
    const int64_t y = AInfo.Height < 0 ? line : height - 1 - line;
    TZELRGBQuad* out = &ABitmap.Pixels[static_cast<size_t>(y * width)];
    for (int64_t x = 0; x < width; ++x) {
      TZELRGBQuad& p = out[x];
      switch (AInfo.BitCount) {
        case 1: case 4: case 8: {
          const int bpp = AInfo.BitCount;
          const int64_t bit = x * bpp;
          // Pixels fill each byte from its high bits: at 4 bits, x 2 has shift 4 (the high half of
          // byte 1) and x 3 has shift 0.
          const int shift = 8 - bpp - static_cast<int>(bit % 8);
          const uint32_t index = (row[static_cast<size_t>(bit / 8)] >> shift) & ((1u << bpp) - 1);
          // An index past the palette leaves the pixel zeroed.
          if (index < APalette.size()) p = APalette[index];
          p.A = 0;
          break;
        }
        case 16: {
          const uint32_t v = Read16(&row[static_cast<size_t>(x * 2)]);
          p = {b.Get(v), g.Get(v), r.Get(v), a.Get(v)};
          break;
        }
        case 24: {
          const uint8_t* s = &row[static_cast<size_t>(x * 3)];
          p = {s[0], s[1], s[2], 0};
          break;
        }
        default: {
          const uint32_t v = Read32(&row[static_cast<size_t>(x * 4)]);
          p = {b.Get(v), g.Get(v), r.Get(v), a.Get(v)};
          break;
        }
      }
    }
  }
}

// AFileStart is where the file header began, or negative for a packed bitmap; APixelOffset comes
// from that header.
void ReadPacked(TStream& AStream, TZELBitmapData& ABitmap, int64_t AFileStart, uint32_t APixelOffset) {
  TInfo info;
  ReadInfo(AStream, info);
  // Palette and 24-bit images must be uncompressed; 16 and 32 bits may use bit fields only when
  // masks were read.
  switch (info.BitCount) {
    case 1: case 4: case 8: case 24:
      if (info.Compression != kBI_RGB) throw Unsupported();
      break;
    case 16: case 32:
      if (info.Compression != kBI_RGB && !info.HasMasks) throw Unsupported();
      break;
    default:
      throw Unsupported();
  }
  std::vector<TZELRGBQuad> palette;
  if (info.BitCount <= 8) {
    const uint32_t full = 1u << info.BitCount;
    // Zero or too many colours means the full table: at 8 bits, 16 reads 16 entries, while 0 or
    // 300 reads 256.
    const uint32_t count = info.ColorsUsed == 0 || info.ColorsUsed > full ? full : info.ColorsUsed;
    // Core headers have 3-byte entries; a fourth byte is ignored and alpha is 0.
    const int entrySize = info.HeaderSize == 12 ? 3 : 4;
    palette.resize(count);
    for (auto& entry : palette) {
      uint8_t e[4] = {};
      AStream.ReadBuffer(e, entrySize);
      entry = {e[0], e[1], e[2], 0};
    }
  }
  // A file says where its pixels begin; a packed bitmap has them right after the palette.
  if (AFileStart >= 0 && APixelOffset != 0) AStream.SetPosition(AFileStart + APixelOffset);
  Decode(AStream, info, palette, ABitmap);
}

}  // namespace

// The pixel offset at byte 10 counts from the start recorded here.
void ReadBitmapFile(TStream& AStream, TZELBitmapData& ABitmap) {
  const int64_t start = AStream.Position();
  uint8_t header[14];
  AStream.ReadBuffer(header, sizeof(header));
  if (header[0] != 'B' || header[1] != 'M') throw Unsupported();
  ReadPacked(AStream, ABitmap, start, Read32(header + 10));
}

void ReadPackedBitmap(TStream& AStream, TZELBitmapData& ABitmap) { ReadPacked(AStream, ABitmap, -1, 0); }

void WriteBitmapFile(TStream& AStream, int32_t AWidth, int32_t AHeight, const TZELRGBQuad* APixels) {
  if (AWidth < 0 || AHeight < 0 || static_cast<int64_t>(AWidth) * AHeight > kMaxPixels)
    throw EZELSkinImageException(u"Cannot create image handle (" + IntToStr(AWidth) + u" x " + IntToStr(AHeight) + u")");
  // A 2 x 3 image has 24 bytes of pixels and a file size of 78.
  const uint32_t imageSize = static_cast<uint32_t>(AWidth) * static_cast<uint32_t>(AHeight) * 4;
  AStream.WriteUInt8('B');
  AStream.WriteUInt8('M');
  AStream.WriteUInt32(14 + 40 + imageSize);
  AStream.WriteUInt32(0);
  AStream.WriteUInt32(14 + 40);
  AStream.WriteUInt32(40);
  AStream.WriteInt32(AWidth);
  // A positive height means bottom-up rows, so the loop below writes the last row first.
  AStream.WriteInt32(AHeight);
  AStream.WriteUInt16(1);
  AStream.WriteUInt16(32);
  AStream.WriteUInt32(kBI_RGB);
  AStream.WriteUInt32(imageSize);
  AStream.WriteInt32(3780);  // 96 dots per inch, in dots per metre
  AStream.WriteInt32(3780);
  AStream.WriteUInt32(0);
  AStream.WriteUInt32(0);
  if (imageSize == 0) return;  // a picture without pixels has no rows to write
  for (int32_t y = AHeight - 1; y >= 0; --y)
    AStream.WriteBuffer(APixels + static_cast<int64_t>(y) * AWidth, static_cast<int64_t>(AWidth) * 4);
}
