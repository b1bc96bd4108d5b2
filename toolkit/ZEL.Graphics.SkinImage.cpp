/*
 * Runs the Windows skin image. AllocateBits creates the pixels as a top-down section bitmap, and
 * ReleaseBits frees them. Drawing selects that bitmap into one shared memory context and
 * alpha-blends every blit of the geometry's part list. A reference count keeps the shared context
 * alive while any image exists. Each bitmap is deselected before its pixels change or go. It also
 * converts GDI bitmaps and bitmap resources into the image, and the image back into a bitmap.
 */
#include "ZEL.Graphics.SkinImage.h"

#include <cstring>
#include <limits>
#include <vector>

#include "ZEL.Graphics.Bitmap.h"
#include "ZEL.Graphics.SkinImage.Analyzer.h"

namespace {

// The shared renderer: one memory device context into which the bitmap being drawn is
// selected. A section bitmap can be selected into one context at a time and cannot be
// deleted while selected, so an image whose pixels change or go is deselected first.
class TZELSkinImageRenderer {
public:
  // The first Acquire creates the renderer and the last Release deletes it. Instance is only valid
  // between the two.
  static void Acquire() {
    if (FCount++ == 0) FInstance = new TZELSkinImageRenderer();
  }
  static void Release() noexcept {
    if (--FCount == 0) {
      delete FInstance;
      FInstance = nullptr;
    }
  }
  static TZELSkinImageRenderer& Instance() { return *FInstance; }

  // Selects only when another bitmap is current, so repeated draws of one image skip SelectObject.
  // The object that the first selection replaced is kept so that Forget can put it back.
  HDC Select(HBITMAP ABitmap) {
    if (FSelected != ABitmap) {
      HGDIOBJ old = ::SelectObject(FDC.Get(), ABitmap);
      if (!FOriginal) FOriginal = old;
      FSelected = ABitmap;
    }
    return FDC.Get();
  }
  // Acts only if ABitmap is the current one, so forgetting one image never disturbs the selection
  // of another.
  void Forget(HBITMAP ABitmap) noexcept {
    if (ABitmap && FSelected == ABitmap) {
      ::SelectObject(FDC.Get(), FOriginal);
      FSelected = nullptr;
    }
  }

private:
  TZELSkinImageRenderer() : FDC(::CreateCompatibleDC(nullptr)) {}
  // Puts the original object back before FDC's destructor deletes the context, because members are
  // destroyed after this body runs.
  ~TZELSkinImageRenderer() {
    if (FOriginal) ::SelectObject(FDC.Get(), FOriginal);
  }

  TZELMemoryDC FDC;
  HGDIOBJ FOriginal = nullptr;  // the context's own 1 x 1 bitmap
  HBITMAP FSelected = nullptr;
  static inline TZELSkinImageRenderer* FInstance = nullptr;
  static inline int FCount = 0;
};

}  // namespace

TZELSkinImage::TZELSkinImage(TZELSkinImageCompatibilityMode ACompatibilityMode)
    : TZELCustomSkinImage(ACompatibilityMode) {
  // Each constructor takes one reference, matched by the one in the destructor.
  TZELSkinImageRenderer::Acquire();
}

TZELSkinImage::TZELSkinImage(TZELSkinImageCompatibilityMode ACompatibilityMode, TZELSkinImageChangeEvent AChangeEvent)
    : TZELCustomSkinImage(ACompatibilityMode, std::move(AChangeEvent)) {
  TZELSkinImageRenderer::Acquire();
}

TZELSkinImage::~TZELSkinImage() {
  // Has to run before Release, because ReleaseBits uses Instance(), which the last Release
  // deletes.
  ReleaseBits();
  TZELSkinImageRenderer::Release();
}

// Returns nullptr when the system cannot create the bitmap. Otherwise every pixel starts as
// all-zero bytes, with byte counts computed in size_t.
TZELRGBQuad* TZELSkinImage::AllocateBits(int32_t AWidth, int32_t AHeight) {
  void* bits = nullptr;
  FHandle = CreateTopDownBitmap(AWidth, AHeight, bits);
  if (!FHandle.Valid()) return nullptr;
  std::memset(bits, 0, static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight) * 4);
  return static_cast<TZELRGBQuad*>(bits);
}

void TZELSkinImage::ReleaseBits() noexcept {
  // The bitmap is deselected first, because a bitmap selected into a context cannot be deleted.
  TZELSkinImageRenderer::Instance().Forget(FHandle.Get());
  FHandle.Reset();
}

void TZELSkinImage::PixelsChanged() {
  // Pending drawing may still read the pixels; the renderer lets the bitmap go.
  ::GdiFlush();
  TZELSkinImageRenderer::Instance().Forget(FHandle.Get());
}

int32_t TZELSkinImage::ScreenDPI() {
  // Worked out once, on the first call, from the screen's vertical resolution. It falls back to 96
  // when there is no screen context or the value is not positive.
  static const int32_t dpi = [] {
    TZELWindowDC screen;
    const int value = screen.Get() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    return value > 0 ? value : 96;
  }();
  return dpi;
}

void TZELSkinImage::DrawParts(HDC ADC, const TZELRect& ASource, const TZELRect& ADest, uint8_t AAlpha) {
  // An empty image, an empty destination or zero opacity draws nothing.
  if (Empty() || RectIsEmpty(ADest) || AAlpha == 0) return;
  CheckBits();
  const auto parts = TZELSkinImageGeometry::Parts(ASource, ADest, DrawOptions());
  // One selection serves every blit of this draw. AC_SRC_ALPHA blends by each pixel's
  // premultiplied alpha, scaled by AAlpha.
  HDC source = TZELSkinImageRenderer::Instance().Select(FHandle.Get());
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, AAlpha, AC_SRC_ALPHA};
  TZELSkinImageGeometry::ForEachBlit(parts, [&](const TZELRect& S, const TZELRect& D) {
    ::AlphaBlend(ADC, D.Left, D.Top, RectWidth(D), RectHeight(D), source, S.Left, S.Top, RectWidth(S), RectHeight(S),
                 blend);
  });
  ::GdiFlush();
}

void TZELSkinImage::Draw(HDC ADC, const TZELRect& ADest) { DrawParts(ADC, ClientRect(), ADest, 255); }

void TZELSkinImage::Draw(HDC ADC, const TZELRect& ADest, int32_t AFrameIndex, uint8_t AAlpha) {
  DrawParts(ADC, FrameRect(AFrameIndex), ADest, AAlpha);
}

void TZELSkinImage::Draw(HDC ADC, const TZELRect& ADest, const TZELRect& ASource, uint8_t AAlpha) {
  // Clipping the requested source to the picture keeps every blit inside the bitmap.
  DrawParts(ADC, RectIntersect(ASource, ClientRect()), ADest, AAlpha);
}

void TZELSkinImage::DrawClipped(HDC ADC, const TZELRect& AClip, const TZELRect& ADest, int32_t AFrameIndex,
                                uint8_t AAlpha) {
  // The caller's clipping is restored when state goes out of scope, so AClip narrows only this
  // draw.
  TZELSaveDC state(ADC);
  ::IntersectClipRect(ADC, AClip.Left, AClip.Top, AClip.Right, AClip.Bottom);
  Draw(ADC, ADest, AFrameIndex, AAlpha);
}

void TZELSkinImage::LoadFromBitmap(HBITMAP ABitmap) {
  BITMAP info{};
  if (!ABitmap || !::GetObjectW(ABitmap, sizeof(info), &info))
    throw EZELSkinImageException(u"Unsupported Image Format");
  // A bottom-up bitmap reports a negative height, so the absolute value is used. The size check
  // keeps the pixel byte count within int32_t range.
  const int32_t width = info.bmWidth, height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  if (static_cast<int64_t>(width) * height > std::numeric_limits<int32_t>::max() / 4)
    throw EZELSkinImageException(u"Cannot create image handle (" + IntToStr(width) + u" x " + IntToStr(height) + u")");
  std::vector<TZELRGBQuad> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  BITMAPINFO request = TopDownBitmapFormat(width, height);
  TZELWindowDC screen;
  // GetDIBits converts any source format into the top-down 32-bit layout of pixels. A height of 0
  // skips the call and leaves nothing to read.
  if (height > 0 &&
      ::GetDIBits(screen.Get(), ABitmap, 0, static_cast<UINT>(height), pixels.data(), &request, DIB_RGB_COLORS) == 0)
    throw EZELSkinImageException(u"Unsupported Image Format");
  // Below 32 bits the alpha bytes are cleared, and LoadFromBits gets 0. This matches the resource
  // path, which passes -1 only for a bitmap with an alpha channel.
  if (info.bmBitsPixel < 32)
    for (auto& p : pixels) p.A = 0;
  LoadFromBits(pixels.data(), width, height, info.bmBitsPixel < 32 ? 0 : -1);
}

void TZELSkinImage::LoadFromBitmapResource(HINSTANCE AInstance, const std::u16string& AName) {
  HRSRC resource = ::FindResourceW(AInstance, WStr(AName), reinterpret_cast<LPCWSTR>(RT_BITMAP));
  HGLOBAL loaded = resource ? ::LoadResource(AInstance, resource) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  // A failure to find, load or lock the resource all give the same error.
  if (!data) throw EZELSkinImageException(u"Cannot find the bitmap resource \"" + AName + u"\"");
  TMemoryStream stream;
  // The resource data is copied into a stream so that ReadPackedBitmap can parse it.
  stream.WriteBuffer(data, ::SizeofResource(AInstance, resource));
  stream.SetPosition(0);
  TZELBitmapData bitmap;
  ReadPackedBitmap(stream, bitmap);
  LoadFromBits(bitmap.Pixels.data(), bitmap.Width, bitmap.Height, bitmap.HasAlphaChannel ? -1 : 0);
}

TZELBitmapHandle TZELSkinImage::SaveToBitmap() {
  const TZELRGBQuad* bits = Bits();
  std::vector<TZELRGBQuad> pixels;
  // The pixels as loaded are preferred when the image keeps them. Otherwise a copy of the drawing
  // pixels is unpremultiplied, and the image's own pixels stay untouched.
  if (OriginalBits()) {
    pixels.assign(OriginalBits(), OriginalBits() + BitsCount());
  } else {
    pixels.assign(bits, bits + BitsCount());
    TZELSkinImageAnalyzer::Unpremultiply(pixels.data(), BitsCount());
  }
  void* target = nullptr;
  TZELBitmapHandle bitmap = CreateTopDownBitmap(Width(), Height(), target);
  if (!bitmap.Valid())
    throw EZELSkinImageException(u"Cannot create image handle (" + IntToStr(Width()) + u" x " + IntToStr(Height()) + u")");
  if (!pixels.empty()) std::memcpy(target, pixels.data(), pixels.size() * sizeof(TZELRGBQuad));
  return bitmap;
}
