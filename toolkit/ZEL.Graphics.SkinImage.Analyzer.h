// Pixel rules of skin images: the transparency classes, alpha recovery from the key
// colour, premultiplication and the hue change. Functions over pixel runs. Portable.
#pragma once

#include <cstdint>

#include "ZEL.Graphics.SkinImage.Types.h"
#include "ZEL.Graphics.Types.h"

class TZELSkinImageAnalyzer {
public:
  // ibsSemiTransparent when some alpha lies strictly between 0 and 255 or both 0 and 255
  // occur; else ibsOpaque when 255 occurs; else ibsNull (also for no pixels).
  static TZELSkinImageBitsState Analyze(const TZELRGBQuad* ABits, int32_t ACount);
  // The class of one frame of an image AImageWidth pixels wide: ibsOpaque for an image
  // without alpha, ibsNull for an empty frame. AFrame must lie inside the image.
  static TZELSkinImageBitsState AnalyzeFrame(const TZELRGBQuad* ABits, const TZELRect& AFrame,
                                             int32_t AImageWidth, bool AHasAlpha);
  // Key colour magenta (R 255, G 0, B 255) becomes fully transparent black; every other
  // pixel gets alpha 255. AHasTransparentPixels tells whether the key colour occurred.
  static void RecoveryAlphaChannel(TZELRGBQuad* ABits, int32_t ACount, bool& AHasTransparentPixels);
  // Alpha 0 becomes all zero, 255 stays, otherwise each colour byte c becomes the rounded
  // alpha * c / 255.
  static void Premultiply(TZELRGBQuad* ABits, int32_t ACount);
  // The premultiplication table: entry [alpha * 256 + c].
  static const uint8_t* PremultiplyTable();
  // The inverse, as far as it goes: colour bytes scaled back up by 255 / alpha.
  static void Unpremultiply(TZELRGBQuad* ABits, int32_t ACount);
  // Moves every coloured pixel's hue to AHueValue / 255 of the colour circle, keeping its
  // saturation and brightness, blended with the old colour by AHueIntensity percent. Grey
  // pixels have no hue and stay as they are. Works on straight and premultiplied pixels
  // alike (the brightest channel never grows).
  static void ChangeHue(TZELRGBQuad* ABits, int32_t ACount, int32_t AHueValue, int32_t AHueIntensity);
};
