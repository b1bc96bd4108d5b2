// A tiny anti-aliased painter for the default skin's pictures: shapes are tested at 8 x 8
// points inside every pixel and painted "over" what is there, in straight (not
// premultiplied) alpha. Coordinates are in pixels, (0, 0) the top-left corner of the
// current frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ZEL.Graphics.SkinImage.Types.h"

struct TSkinColor {
  double R = 0, G = 0, B = 0, A = 1;  // 0 … 1
  static TSkinColor Hex(uint32_t ARGB, double AAlpha = 1) {
    return {((ARGB >> 16) & 0xFF) / 255.0, ((ARGB >> 8) & 0xFF) / 255.0, (ARGB & 0xFF) / 255.0, AAlpha};
  }
  // A step of AT (0 … 1) from this colour towards AOther.
  TSkinColor Mix(const TSkinColor& AOther, double AT) const;
};

// A shape: whether the point lies inside.
using TSkinShape = std::function<bool(double X, double Y)>;
// A paint: the colour at a point (for gradients).
using TSkinPaint = std::function<TSkinColor(double X, double Y)>;

namespace skinshape {
TSkinShape Rect(double X0, double Y0, double X1, double Y1);
TSkinShape RoundRect(double X0, double Y0, double X1, double Y1, double ARadius);
// Only the top corners rounded (tab headers).
TSkinShape TopRoundRect(double X0, double Y0, double X1, double Y1, double ARadius);
TSkinShape Circle(double CX, double CY, double ARadius);
// The band between two shapes: inside AOuter, outside AInner.
TSkinShape Ring(TSkinShape AOuter, TSkinShape AInner);
// A stroked open path of straight segments, with round joins and ends.
TSkinShape Polyline(std::vector<std::pair<double, double>> APoints, double AWidth);
TSkinShape Polygon(std::vector<std::pair<double, double>> APoints);
}  // namespace skinshape

TSkinPaint Solid(const TSkinColor& AColor);
// A vertical gradient from ATop at AY0 to ABottom at AY1.
TSkinPaint VerticalGradient(const TSkinColor& ATop, const TSkinColor& ABottom, double AY0, double AY1);

class TSkinCanvas {
public:
  TSkinCanvas(int AWidth, int AHeight);
  int Width() const noexcept { return FWidth; }
  int Height() const noexcept { return FHeight; }
  // Shapes are placed relative to the frame at (AX, AY), AW x AH, and clipped to it.
  void SetFrame(int AX, int AY, int AW, int AH);
  void Fill(const TSkinShape& AShape, const TSkinPaint& APaint);
  void Fill(const TSkinShape& AShape, const TSkinColor& AColor) { Fill(AShape, Solid(AColor)); }
  // Sets one pixel of the frame outright (for exact 1-pixel lines).
  void Set(int AX, int AY, const TSkinColor& AColor);
  // Every pixel composed over an opaque background: no alpha left.
  void Flatten(const TSkinColor& ABackground);
  // The pixels as the skin image takes them: B, G, R, A bytes, rows top to bottom.
  std::vector<TZELRGBQuad> Pixels() const;

private:
  void Blend(int AX, int AY, const TSkinColor& AColor, double ACoverage);

  int FWidth, FHeight;
  int FX = 0, FY = 0, FW = 0, FH = 0;
  std::vector<TSkinColor> FPixels;
};
