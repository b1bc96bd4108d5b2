// Plain geometry and font-style types of the toolkit: points, sizes, rectangles (Left and
// Top inside, Right and Bottom outside, as the system's rectangles), alignments and the
// font style set. Portable.
#pragma once

#include <algorithm>
#include <cstdint>

struct TZELPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TZELPoint&, const TZELPoint&) = default;
};

struct TZELSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TZELSize&, const TZELSize&) = default;
};

struct TZELRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  static constexpr TZELRect Bounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  }
  constexpr int32_t Width() const noexcept { return Right - Left; }
  constexpr int32_t Height() const noexcept { return Bottom - Top; }
  constexpr TZELSize Size() const noexcept { return {Width(), Height()}; }
  constexpr TZELPoint TopLeft() const noexcept { return {Left, Top}; }
  constexpr bool IsEmpty() const noexcept { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(const TZELPoint& P) const noexcept {
    return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
  }
  constexpr TZELRect Offset(int32_t DX, int32_t DY) const noexcept {
    return {Left + DX, Top + DY, Right + DX, Bottom + DY};
  }
  constexpr TZELRect Inflate(int32_t DX, int32_t DY) const noexcept {
    return {Left - DX, Top - DY, Right + DX, Bottom + DY};
  }
  // The common part; an empty rectangle (all zero) when there is none.
  constexpr TZELRect Intersect(const TZELRect& R) const noexcept {
    const TZELRect r{std::max(Left, R.Left), std::max(Top, R.Top), std::min(Right, R.Right),
                     std::min(Bottom, R.Bottom)};
    return r.IsEmpty() ? TZELRect{} : r;
  }
  friend bool operator==(const TZELRect&, const TZELRect&) = default;
};

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };

// A set of font styles: one bit per TFontStyle value.
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = uint8_t;
constexpr TFontStyles FontStyleBit(TFontStyle AStyle) noexcept {
  return static_cast<TFontStyles>(1u << AStyle);
}
constexpr bool HasFontStyle(TFontStyles ASet, TFontStyle AStyle) noexcept {
  return (ASet & FontStyleBit(AStyle)) != 0;
}
