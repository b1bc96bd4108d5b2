// TZELSkinImage: the skin image of the toolkit on Windows. Its pixels live in a top-down
// 32-bit section bitmap, and it draws frames with the system's alpha blending through one
// shared renderer (a memory device context that lives from the first skin image to the
// last). The picture model, the formats and the geometry are portable (TZELCustomSkinImage).
#pragma once

#include <windows.h>

#include <string>

#include "ZEL.Graphics.SkinImage.Custom.h"
#include "ZEL.Graphics.Win32.h"

class TZELSkinImage : public TZELCustomSkinImage {
public:
  explicit TZELSkinImage(TZELSkinImageCompatibilityMode ACompatibilityMode = icmDefault);
  TZELSkinImage(TZELSkinImageCompatibilityMode ACompatibilityMode, TZELSkinImageChangeEvent AChangeEvent);
  ~TZELSkinImage() override;

  using TZELCustomSkinImage::Assign;
  // From a plain bitmap: LoadFromBitmap.
  void Assign(HBITMAP ABitmap) { LoadFromBitmap(ABitmap); }

  // The section bitmap that owns the pixels; nullptr while the image is empty.
  HBITMAP Handle() const noexcept { return FHandle.Get(); }

  // The whole picture into ADest, with the image's margins and stretch mode.
  void Draw(HDC ADC, const TZELRect& ADest);
  // One frame (an index outside the frames draws frame 0), AAlpha the overall opacity.
  void Draw(HDC ADC, const TZELRect& ADest, int32_t AFrameIndex, uint8_t AAlpha = 255);
  // A rectangle of the picture.
  void Draw(HDC ADC, const TZELRect& ADest, const TZELRect& ASource, uint8_t AAlpha = 255);
  // One frame, drawn only inside AClip.
  void DrawClipped(HDC ADC, const TZELRect& AClip, const TZELRect& ADest, int32_t AFrameIndex, uint8_t AAlpha = 255);

  // A device-dependent or section bitmap; 32-bit bitmaps keep their alpha.
  void LoadFromBitmap(HBITMAP ABitmap);
  // A bitmap resource (RT_BITMAP) of the module; a missing resource raises an error naming it.
  void LoadFromBitmapResource(HINSTANCE AInstance, const std::u16string& AName);
  // A new 32-bit section bitmap of the pixels as loaded (straight alpha).
  TZELBitmapHandle SaveToBitmap();

  // The screen's resolution, which frame sizes are scaled to.
  static int32_t ScreenDPI();

protected:
  TZELRGBQuad* AllocateBits(int32_t AWidth, int32_t AHeight) override;
  void ReleaseBits() noexcept override;
  int32_t TargetDPI() const override { return ScreenDPI(); }
  void PixelsChanged() override;

private:
  void DrawParts(HDC ADC, const TZELRect& ASource, const TZELRect& ADest, uint8_t AAlpha);

  TZELBitmapHandle FHandle;
};
