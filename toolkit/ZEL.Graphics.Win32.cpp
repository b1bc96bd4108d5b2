#include "ZEL.Graphics.Win32.h"

#include "ZEL.Graphics.Colors.h"

COLORREF ColorToRGB(TZELColor AColor, COLORREF AFallback) {
  if (AColor == clNone || AColor == clDefault) return AFallback;
  // System colours: the high bit and the index of the system's colour.
  if (AColor < 0) return ::GetSysColor(AColor & 0xFF);
  return static_cast<COLORREF>(AColor & 0xFFFFFF);
}
