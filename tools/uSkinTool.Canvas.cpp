/*
 * Paints pictures into a floating-point straight-alpha RGBA buffer. Shapes and paints are
 * callables built by the skinshape functions, Solid and VerticalGradient. Fill samples a shape 64
 * times per pixel of the current frame and blends the paint's colour weighted by the fraction of
 * hits, which gives anti-aliased edges. SetFrame moves the origin and clip region for later Fill
 * and Set calls. Flatten removes transparency if wanted, and Pixels converts the buffer to bytes.
 */
#include "uSkinTool.Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// With 8 x 8 samples, coverage is hits / 64, so a pixel half inside a shape blends at 0.5.
constexpr int kSamples = 8;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Distance from (X, Y) to the segment A-B.
double SegmentDistance(double X, double Y, std::pair<double, double> A, std::pair<double, double> B) {
  const double dx = B.first - A.first, dy = B.second - A.second;
  const double len2 = dx * dx + dy * dy;
  // Projects the point on the segment and clamps t to 0…1, so the nearest point stays on the
  // segment. A zero-length segment measures the distance to A.
  double t = len2 > 0 ? ((X - A.first) * dx + (Y - A.second) * dy) / len2 : 0;
  t = Clamp01(t);
  const double px = A.first + t * dx - X, py = A.second + t * dy - Y;
  return std::sqrt(px * px + py * py);
}

}  // namespace

TSkinColor TSkinColor::Mix(const TSkinColor& AOther, double AT) const {
  return {R + (AOther.R - R) * AT, G + (AOther.G - G) * AT, B + (AOther.B - B) * AT, A + (AOther.A - A) * AT};
}

namespace skinshape {

TSkinShape Rect(double X0, double Y0, double X1, double Y1) {
  return [=](double x, double y) { return x >= X0 && x < X1 && y >= Y0 && y < Y1; };
}

TSkinShape RoundRect(double X0, double Y0, double X1, double Y1, double ARadius) {
  return [=](double x, double y) {
    if (x < X0 || x >= X1 || y < Y0 || y >= Y1) return false;
    // A point is inside when it lies within ARadius of the rectangle shrunk by ARadius on every
    // side. Points along the straight edges clamp to themselves and always pass.
    const double cx = std::clamp(x, X0 + ARadius, X1 - ARadius);
    const double cy = std::clamp(y, Y0 + ARadius, Y1 - ARadius);
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= ARadius * ARadius;
  };
}

TSkinShape TopRoundRect(double X0, double Y0, double X1, double Y1, double ARadius) {
  // Extends the rounded rectangle ARadius + 1 below Y1, so its lower corners fall beyond the cut
  // at Y1.
  const TSkinShape round = RoundRect(X0, Y0, X1, Y1 + ARadius + 1, ARadius);
  return [=](double x, double y) { return y < Y1 && round(x, y); };
}

TSkinShape Circle(double CX, double CY, double ARadius) {
  return [=](double x, double y) { return (x - CX) * (x - CX) + (y - CY) * (y - CY) <= ARadius * ARadius; };
}

TSkinShape Ring(TSkinShape AOuter, TSkinShape AInner) {
  return [=](double x, double y) { return AOuter(x, y) && !AInner(x, y); };
}

TSkinShape Polyline(std::vector<std::pair<double, double>> APoints, double AWidth) {
  return [=](double x, double y) {
    for (size_t i = 0; i + 1 < APoints.size(); ++i)
      if (SegmentDistance(x, y, APoints[i], APoints[i + 1]) <= AWidth / 2) return true;
    return false;
  };
}

TSkinShape Polygon(std::vector<std::pair<double, double>> APoints) {
  return [=](double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = APoints.size() - 1; i < APoints.size(); j = i++) {
      const auto [xi, yi] = APoints[i];
      const auto [xj, yj] = APoints[j];
      // Even-odd rule: toggles for each edge crossed by a ray running right from the point.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

}  // namespace skinshape

TSkinPaint Solid(const TSkinColor& AColor) {
  return [=](double, double) { return AColor; };
}

TSkinPaint VerticalGradient(const TSkinColor& ATop, const TSkinColor& ABottom, double AY0, double AY1) {
  // The 1e-9 floor avoids dividing by zero when AY0 equals AY1. Points outside the range take the
  // end colours.
  return [=](double, double y) { return ATop.Mix(ABottom, Clamp01((y - AY0) / std::max(1e-9, AY1 - AY0))); };
}

// The frame starts as the whole canvas, and every pixel starts as transparent black.
TSkinCanvas::TSkinCanvas(int AWidth, int AHeight)
    : FWidth(AWidth), FHeight(AHeight), FW(AWidth), FH(AHeight),
      FPixels(static_cast<size_t>(AWidth) * AHeight, TSkinColor{0, 0, 0, 0}) {}

void TSkinCanvas::SetFrame(int AX, int AY, int AW, int AH) {
  FX = AX;
  FY = AY;
  FW = AW;
  FH = AH;
}

void TSkinCanvas::Blend(int AX, int AY, const TSkinColor& AColor, double ACoverage) {
  TSkinColor& d = FPixels[static_cast<size_t>(AY) * FWidth + AX];
  // Straight-alpha "over". White at alpha 1 and coverage 0.5 on opaque black gives alpha 1 and R =
  // 0.5. On a transparent pixel the source colour is kept as it is, with alpha 0.5.
  const double sa = Clamp01(AColor.A * ACoverage);
  const double a = sa + d.A * (1 - sa);
  if (a <= 0) {
    d = {0, 0, 0, 0};
    return;
  }
  d.R = (AColor.R * sa + d.R * d.A * (1 - sa)) / a;
  d.G = (AColor.G * sa + d.G * d.A * (1 - sa)) / a;
  d.B = (AColor.B * sa + d.B * d.A * (1 - sa)) / a;
  d.A = a;
}

void TSkinCanvas::Fill(const TSkinShape& AShape, const TSkinPaint& APaint) {
  for (int y = 0; y < FH; ++y) {
    for (int x = 0; x < FW; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (AShape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
      if (hits == 0) continue;
      // Shape points are relative to the frame, but the pixel written is at FX + x, FY + y. Blend
      // does no bounds check, so the frame must lie inside the canvas. The paint is sampled once,
      // at the pixel centre.
      Blend(FX + x, FY + y, APaint(x + 0.5, y + 0.5), hits / double(kSamples * kSamples));
    }
  }
}

void TSkinCanvas::Set(int AX, int AY, const TSkinColor& AColor) {
  if (AX < 0 || AY < 0 || AX >= FW || AY >= FH) return;
  // Replaces the pixel without blending; coordinates outside the frame are ignored.
  FPixels[static_cast<size_t>(FY + AY) * FWidth + FX + AX] = AColor;
}

void TSkinCanvas::Flatten(const TSkinColor& ABackground) {
  for (auto& p : FPixels) {
    TSkinColor out = ABackground;
    out.A = 1;
    // Mixes the opaque background towards the pixel's colour by the pixel's alpha, so a pixel at
    // alpha 0.25 keeps a quarter of its colour.
    out = out.Mix(TSkinColor{p.R, p.G, p.B, 1}, p.A);
    p = out;
  }
}

std::vector<TZELRGBQuad> TSkinCanvas::Pixels() const {
  std::vector<TZELRGBQuad> out;
  out.reserve(FPixels.size());
  const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
  for (const auto& p : FPixels) {
    const uint8_t a = byte(p.A);
    // A pixel whose alpha rounds to zero becomes an all-zero quad and loses its colour. Other
    // pixels are stored in B, G, R, A order.
    out.push_back(a == 0 ? TZELRGBQuad{} : TZELRGBQuad{byte(p.B), byte(p.G), byte(p.R), a});
  }
  return out;
}
