// The plain graphics values that files store and controls draw with: points, sizes and
// rectangles (Left and Top inside, Right and Bottom outside, as the system's rectangles)
// with their helpers; colours; font descriptions and style sets; alignments. Portable.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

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
  friend bool operator==(const TZELRect&, const TZELRect&) = default;
};

// A colour as 0x00BBGGRR. System colours are resolved to RGB by the user interface toolkit
// before they are written.
using TZELColor = int32_t;

// Font style bits; TFontStyles is a set of them.
constexpr uint8_t fsItalic = 1;
constexpr uint8_t fsBold = 2;
constexpr uint8_t fsUnderline = 4;
constexpr uint8_t fsStrikeOut = 8;
using TFontStyles = uint8_t;

struct TZELFontInfo {
  std::u16string Name;  // face name
  TZELColor Color = 0;
  int32_t Height = 0;
  TFontStyles Style = 0;
  friend bool operator==(const TZELFontInfo&, const TZELFontInfo&) = default;
};

constexpr TZELRect RectBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}
constexpr int32_t RectWidth(const TZELRect& R) noexcept { return R.Right - R.Left; }
constexpr int32_t RectHeight(const TZELRect& R) noexcept { return R.Bottom - R.Top; }
constexpr TZELSize RectSize(const TZELRect& R) noexcept { return {RectWidth(R), RectHeight(R)}; }
constexpr bool RectIsEmpty(const TZELRect& R) noexcept { return R.Right <= R.Left || R.Bottom <= R.Top; }
constexpr bool RectContains(const TZELRect& R, const TZELPoint& P) noexcept {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
constexpr TZELRect RectOffset(const TZELRect& R, int32_t DX, int32_t DY) noexcept {
  return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}
constexpr TZELRect RectInflate(const TZELRect& R, int32_t DX, int32_t DY) noexcept {
  return {R.Left - DX, R.Top - DY, R.Right + DX, R.Bottom + DY};
}
// The common part; an empty rectangle (all zero) when there is none.
constexpr TZELRect RectIntersect(const TZELRect& A, const TZELRect& B) noexcept {
  const TZELRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                   std::min(A.Bottom, B.Bottom)};
  return RectIsEmpty(r) ? TZELRect{} : r;
}

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };

// Where a run of ALength starts in the span from AFrom to ATo when it is aligned: at AFrom,
// flush with ATo, or centred (rounded towards AFrom). A run longer than the span sticks out.
constexpr int32_t AlignedStart(int32_t AFrom, int32_t ATo, int32_t ALength, TAlignment AAlignment) noexcept {
  switch (AAlignment) {
    case taRightJustify: return ATo - ALength;
    case taCenter: return AFrom + (ATo - AFrom - ALength) / 2;
    default: return AFrom;
  }
}
constexpr int32_t AlignedStart(int32_t AFrom, int32_t ATo, int32_t ALength, TVerticalAlignment AAlignment) noexcept {
  switch (AAlignment) {
    case taAlignBottom: return ATo - ALength;
    case taVerticalCenter: return AFrom + (ATo - AFrom - ALength) / 2;
    default: return AFrom;
  }
}

// How glyph edges are smoothed, as the system's font quality values.
enum TZELFontQuality : uint8_t {
  fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural
};
