// An in-memory drawing surface for the toolkit's drawing tests: a top-down 32-bit section
// bitmap selected into a memory device context, its pixels readable after drawing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "ZEL.Graphics.SkinImage.Types.h"
#include "ZEL.Graphics.Win32.h"

namespace drawtest {

// Holds one colour as three ints, compared member by member through the defaulted equality, and
// printed as "(r,g,b)" so that a failed EXPECT_EQ shows both colours.
struct RGB {
  int R = 0, G = 0, B = 0;
  friend bool operator==(const RGB&, const RGB&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.R << "," << c.G << "," << c.B << ")";
  }
};

class TSurface {
public:
  // Fills every one of the AWidth*AHeight pixels with AFill, written in the quad's blue, green,
  // red order with opaque alpha; the channel casts keep only the low byte of each int.
  TSurface(int AWidth, int AHeight, RGB AFill = {255, 255, 255}) : FWidth(AWidth), FHeight(AHeight) {
    void* bits = nullptr;
    FBitmap = CreateTopDownBitmap(AWidth, AHeight, bits);
    FBits = static_cast<TZELRGBQuad*>(bits);
    FDC.Reset(::CreateCompatibleDC(nullptr));
    // With the bitmap selected into the memory DC, GDI drawing through DC() lands in FBits; the
    // previous object is kept so the destructor can put it back.
    FOld = ::SelectObject(FDC.Get(), FBitmap.Get());
    for (int i = 0; i < AWidth * AHeight; ++i)
      FBits[i] = {static_cast<uint8_t>(AFill.B), static_cast<uint8_t>(AFill.G), static_cast<uint8_t>(AFill.R), 255};
  }
  // Puts the original object back before FDC and then FBitmap are destroyed, so the bitmap is no
  // longer selected into the DC when it is freed.
  ~TSurface() { ::SelectObject(FDC.Get(), FOld); }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  HDC DC() const { return FDC.Get(); }
  // GdiFlush makes batched GDI drawing reach the bits before they are read. The bitmap is
  // top-down, so Y*FWidth+X is row Y from the top. Nothing checks the range: X must be in
  // [0,FWidth) and Y in [0,FHeight).
  RGB At(int X, int Y) const {
    ::GdiFlush();
    const TZELRGBQuad p = FBits[Y * FWidth + X];
    return {p.R, p.G, p.B};
  }
  // Pixels whose colour is not AColor, within the rectangle.
  int CountNot(const TZELRect& R, RGB AColor) const {
    int n = 0;
    // The rectangle is half-open: Right and Bottom are excluded, so {0,0,16,16} visits 256 pixels.
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (!(At(x, y) == AColor)) ++n;
    return n;
  }
  // Counts the pixels in the half-open rectangle for which APredicate holds, reading each one
  // through At.
  int CountWhere(const TZELRect& R, bool (*APredicate)(RGB)) const {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (APredicate(At(x, y))) ++n;
    return n;
  }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

private:
  int FWidth, FHeight;
  TZELBitmapHandle FBitmap;
  TZELMemoryDC FDC;
  HGDIOBJ FOld = nullptr;
  // Points into the section bitmap that FBitmap owns, so it stays valid for the surface's
  // lifetime.
  TZELRGBQuad* FBits = nullptr;
};

// Pixels of one colour for LoadFromBits.
inline std::vector<TZELRGBQuad> Filled(int ACount, RGB AColor, uint8_t AAlpha = 255) {
  return std::vector<TZELRGBQuad>(static_cast<size_t>(ACount),
                                  TZELRGBQuad{static_cast<uint8_t>(AColor.B), static_cast<uint8_t>(AColor.G),
                                              static_cast<uint8_t>(AColor.R), AAlpha});
}

constexpr RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

}  // namespace drawtest
