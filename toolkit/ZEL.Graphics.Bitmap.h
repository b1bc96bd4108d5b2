// Windows bitmap files ("BM") and packed device-independent bitmaps as a bitmap resource
// holds them, read into 32-bit top-down pixels and written as 32-bit files. Portable.
// Readable: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit fields;
// run-length compressed and embedded JPEG/PNG bitmaps are refused.
#pragma once

#include <cstdint>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Graphics.SkinImage.Types.h"

struct TZELBitmapData {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TZELRGBQuad> Pixels;  // rows top to bottom
  // The file has an alpha channel (32 bits per pixel, or an alpha bit field); otherwise
  // every alpha byte is 0.
  bool HasAlphaChannel = false;
};

// A bitmap file from the stream's position. A header or format the reader does not know
// raises "Unsupported Image Format"; a file cut short raises the stream read error before
// anything is allocated for the pixels.
void ReadBitmapFile(TStream& AStream, TZELBitmapData& ABitmap);
// A packed bitmap (information header, masks, palette, pixels) from the stream's position.
void ReadPackedBitmap(TStream& AStream, TZELBitmapData& ABitmap);
// A 32-bit bitmap file, bottom-up, the fourth byte of each pixel its alpha.
void WriteBitmapFile(TStream& AStream, int32_t AWidth, int32_t AHeight, const TZELRGBQuad* APixels);
