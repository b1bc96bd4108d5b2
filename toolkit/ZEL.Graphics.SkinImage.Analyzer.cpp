/*
 * Pixel functions over runs of TZELRGBQuad. TAlphaMarks records which kinds of alpha appear, so
 * Analyze and AnalyzeFrame can stop at the first pixel that decides the class. The other functions
 * rewrite pixels in place: magenta keying sets alpha, Premultiply scales colour by alpha through a
 * shared lookup table, Unpremultiply reverses it, and ChangeHue rebuilds each coloured pixel from
 * its largest and smallest channel at a new hue.
 */
#include "ZEL.Graphics.SkinImage.Analyzer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The three marks of a classification, kept across several runs of pixels.
struct TAlphaMarks {
  bool Zero = false;
  bool Full = false;
  bool Between = false;

  // Once a value strictly between 0 and 255 is seen, or both 0 and 255 are, no later pixel can
  // change the result.
  bool Decided() const noexcept { return Between || (Zero && Full); }
  void Scan(const TZELRGBQuad* ABits, int32_t ACount) noexcept {
    for (int32_t i = 0; i < ACount && !Decided(); ++i) {
      const uint8_t a = ABits[i].A;
      if (a == 0) Zero = true;
      else if (a == 255) Full = true;
      else Between = true;
    }
  }
  TZELSkinImageBitsState State() const noexcept {
    if (Decided()) return ibsSemiTransparent;
    // Only 255 seen gives ibsOpaque; only 0, or no pixel at all, gives ibsNull.
    return Full ? ibsOpaque : ibsNull;
  }
};

uint8_t ClampByte(double AValue) {
  return static_cast<uint8_t>(std::clamp(std::lround(AValue), 0L, 255L));
}

}  // namespace

TZELSkinImageBitsState TZELSkinImageAnalyzer::Analyze(const TZELRGBQuad* ABits, int32_t ACount) {
  TAlphaMarks marks;
  if (ABits && ACount > 0) marks.Scan(ABits, ACount);
  return marks.State();
}

TZELSkinImageBitsState TZELSkinImageAnalyzer::AnalyzeFrame(const TZELRGBQuad* ABits,
                                                           const TZELRect& AFrame,
                                                           int32_t AImageWidth, bool AHasAlpha) {
  if (!AHasAlpha) return ibsOpaque;
  if (!ABits || RectIsEmpty(AFrame)) return ibsNull;
  TAlphaMarks marks;
  for (int32_t y = AFrame.Top; y < AFrame.Bottom && !marks.Decided(); ++y) {
    // Rows are AImageWidth pixels apart. The 64-bit product keeps the offset from overflowing
    // int32_t on large images.
    marks.Scan(ABits + static_cast<int64_t>(y) * AImageWidth + AFrame.Left, RectWidth(AFrame));
  }
  return marks.State();
}

void TZELSkinImageAnalyzer::RecoveryAlphaChannel(TZELRGBQuad* ABits, int32_t ACount,
                                                 bool& AHasTransparentPixels) {
  AHasTransparentPixels = false;
  for (int32_t i = 0; i < ACount; ++i) {
    TZELRGBQuad& p = ABits[i];
    if (p.R == 255 && p.G == 0 && p.B == 255) {
      p = TZELRGBQuad{};
      AHasTransparentPixels = true;
    } else {
      p.A = 255;
    }
  }
}

const uint8_t* TZELSkinImageAnalyzer::PremultiplyTable() {
  // The table is built once, on the first call; C++11 makes the initialization of a local static
  // thread-safe.
  static const std::array<uint8_t, 256 * 256> table = [] {
    std::array<uint8_t, 256 * 256> t{};
    for (int a = 0; a < 256; ++a)
      for (int c = 0; c < 256; ++c) t[a * 256 + c] = static_cast<uint8_t>((a * c + 127) / 255);
    return t;
  }();
  return table.data();
}

void TZELSkinImageAnalyzer::Premultiply(TZELRGBQuad* ABits, int32_t ACount) {
  const uint8_t* table = PremultiplyTable();
  for (int32_t i = 0; i < ACount; ++i) {
    TZELRGBQuad& p = ABits[i];
    // Full and zero alpha skip the table: opaque pixels stay unchanged and transparent ones are
    // zeroed whole.
    if (p.A == 255) continue;
    if (p.A == 0) {
      p = TZELRGBQuad{};
      continue;
    }
    const uint8_t* row = table + p.A * 256;
    p.B = row[p.B];
    p.G = row[p.G];
    p.R = row[p.R];
  }
}

void TZELSkinImageAnalyzer::Unpremultiply(TZELRGBQuad* ABits, int32_t ACount) {
  for (int32_t i = 0; i < ACount; ++i) {
    TZELRGBQuad& p = ABits[i];
    if (p.A == 255 || p.A == 0) continue;
    const auto up = [a = p.A](uint8_t c) {
      // Rounded inverse, capped at 255 for colour above alpha. c = 100 and a = 128 give 25564 /
      // 128 = 199, so 200 premultiplied and restored comes back as 199.
      return static_cast<uint8_t>(std::min(255, (c * 255 + a / 2) / a));
    };
    p.B = up(p.B);
    p.G = up(p.G);
    p.R = up(p.R);
  }
}

void TZELSkinImageAnalyzer::ChangeHue(TZELRGBQuad* ABits, int32_t ACount, int32_t AHueValue,
                                      int32_t AHueIntensity) {
  // Example: AHueValue 85 gives 2.0, which is sector 2 with f = 0, so the pixel becomes green at
  // its own max and min. 255 gives 6.0, which wraps to sector 0 and the same red as 0.
  const double hue = std::clamp(AHueValue, 0, 255) * 6.0 / 255.0;  // sector 0 … 6
  const double intensity = std::clamp(AHueIntensity, 0, 100) / 100.0;
  // Zero intensity would leave every pixel as it is, so the loop is skipped.
  if (intensity == 0) return;
  for (int32_t i = 0; i < ACount; ++i) {
    TZELRGBQuad& p = ABits[i];
    const int maxc = std::max({p.R, p.G, p.B});
    const int minc = std::min({p.R, p.G, p.B});
    if (maxc == minc) continue;
    // The same brightness (max) and saturation ((max - min) / max) at the new hue.
    const double v = maxc;
    const double m = minc;
    const int sector = static_cast<int>(hue) % 6;
    const double f = hue - std::floor(hue);
    // rising and falling move between min and max across a sector, so every new channel stays
    // within the old min and max.
    const double rising = m + (v - m) * f;
    const double falling = v - (v - m) * f;
    double r = v, g = v, b = v;
    switch (sector) {
      case 0: r = v; g = rising; b = m; break;
      case 1: r = falling; g = v; b = m; break;
      case 2: r = m; g = v; b = rising; break;
      case 3: r = m; g = falling; b = v; break;
      case 4: r = rising; g = m; b = v; break;
      default: r = v; g = m; b = falling; break;
    }
    // Each channel blends toward the new colour by intensity, then is rounded and clamped.
    p.R = ClampByte(p.R + (r - p.R) * intensity);
    p.G = ClampByte(p.G + (g - p.G) * intensity);
    p.B = ClampByte(p.B + (b - p.B) * intensity);
  }
}
