// RAII owners of GDI objects and device-context state, for the toolkit's drawing.
// Windows only.
#pragma once

#include <windows.h>

#include "ZEL.Graphics.Types.h"
#include "ZEL.Win32.h"

// Bitmaps, fonts, brushes, pens, regions: freed with DeleteObject.
template <typename T>
using TZELGdiObject = TZELUniqueHandle<TZELHandleTraits<T, ::DeleteObject>>;
using TZELBitmapHandle = TZELGdiObject<HBITMAP>;
using TZELFontHandle = TZELGdiObject<HFONT>;
using TZELBrushHandle = TZELGdiObject<HBRUSH>;
using TZELMemoryDC = TZELUniqueHandle<TZELHandleTraits<HDC, ::DeleteDC>>;

// Selects an object into a device context for the lifetime of the guard.
class TZELSelectObject {
public:
  TZELSelectObject(HDC ADC, HGDIOBJ AObject) : FDC(ADC), FOld(AObject ? ::SelectObject(ADC, AObject) : nullptr) {}
  ~TZELSelectObject() {
    if (FOld) ::SelectObject(FDC, FOld);
  }
  TZELSelectObject(const TZELSelectObject&) = delete;
  TZELSelectObject& operator=(const TZELSelectObject&) = delete;

private:
  HDC FDC;
  HGDIOBJ FOld;
};

// Saves the device context's state (clipping, colours, modes) and restores it.
class TZELSaveDC {
public:
  explicit TZELSaveDC(HDC ADC) : FDC(ADC), FState(::SaveDC(ADC)) {}
  ~TZELSaveDC() {
    if (FState) ::RestoreDC(FDC, FState);
  }
  TZELSaveDC(const TZELSaveDC&) = delete;
  TZELSaveDC& operator=(const TZELSaveDC&) = delete;

private:
  HDC FDC;
  int FState;
};

// A window's device context, or the screen's (for measuring) without a window, released
// with the guard.
class TZELWindowDC {
public:
  explicit TZELWindowDC(HWND AWindow = nullptr) : FWindow(AWindow), FDC(::GetDC(AWindow)) {}
  ~TZELWindowDC() {
    if (FDC) ::ReleaseDC(FWindow, FDC);
  }
  TZELWindowDC(const TZELWindowDC&) = delete;
  TZELWindowDC& operator=(const TZELWindowDC&) = delete;
  HDC Get() const noexcept { return FDC; }

private:
  HWND FWindow;
  HDC FDC;
};

// The format of a top-down 32-bit bitmap of that size (B, G, R and a byte of alpha per pixel,
// the top row first), as the DIB functions take it.
BITMAPINFO TopDownBitmapFormat(int32_t AWidth, int32_t AHeight);
// A section bitmap in that format; ABits receives its pixels (nullptr, like the bitmap, when
// the system cannot make it).
TZELBitmapHandle CreateTopDownBitmap(int32_t AWidth, int32_t AHeight, void*& ABits);

inline RECT ToRECT(const TZELRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }
inline TZELRect FromRECT(const RECT& R) { return TZELRect{R.left, R.top, R.right, R.bottom}; }

// The colour as GDI takes it; the markers clNone and clDefault have no RGB and give
// AFallback.
COLORREF ColorToRGB(TZELColor AColor, COLORREF AFallback = 0);
