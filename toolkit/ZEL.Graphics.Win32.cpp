/*
 * GDI helpers: turning toolkit colours into COLORREFs and making top-down 32-bit section bitmaps.
 */
#include "ZEL.Graphics.Win32.h"

#include "ZEL.Graphics.Colors.h"

COLORREF ColorToRGB(TZELColor AColor, COLORREF AFallback) {
  if (AColor == clNone || AColor == clDefault) return AFallback;
  // System colours: the high bit and the index of the system's colour.
  if (AColor < 0) return ::GetSysColor(AColor & 0xFF);
  // The low three bytes are taken as the colour.
  return static_cast<COLORREF>(AColor & 0xFFFFFF);
}

BITMAPINFO TopDownBitmapFormat(int32_t AWidth, int32_t AHeight) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = AWidth;
  // A negative height makes the bitmap top-down, so its first row comes first in memory.
  format.bmiHeader.biHeight = -AHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  return format;
}

TZELBitmapHandle CreateTopDownBitmap(int32_t AWidth, int32_t AHeight, void*& ABits) {
  const BITMAPINFO format = TopDownBitmapFormat(AWidth, AHeight);
  // Cleared first so that it stays nullptr when CreateDIBSection fails.
  ABits = nullptr;
  return TZELBitmapHandle(::CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &ABits, nullptr, 0));
}
