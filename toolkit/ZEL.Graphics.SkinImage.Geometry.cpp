/*
 * Works out how a skin image frame is cut into pieces when drawn into a rectangle, as plain lists
 * of source and destination rectangles. Parts picks one of several splits: the five-part split by
 * tile points, the nine-part split by margins, centring, or one tiled or stretched piece.
 * ForEachBlit turns that list into single clipped copies for a blit callback, and MapPoint runs
 * the same list backwards for hit testing. No state is kept; every function works only on its
 * arguments.
 */
#include "ZEL.Graphics.SkinImage.Geometry.h"

#include <algorithm>

namespace {

// Edges of three spans along one axis: [e0, e1) first strip, [e1, e2) middle, [e2, e3)
// last strip. Strips wider together than the length share it in proportion.
struct TSpans {
  // Absolute coordinates, because AStart is already added; E[0] <= E[1] <= E[2] <= E[3].
  int32_t E[4];
};

// Negative strip widths count as 0. The 64-bit products cannot overflow. If the strips need more
// than the length, the first strip gets its share rounded down and the last strip gets the rest,
// which leaves the middle empty. Example: length 10, first 8, last 4 gives first = 8*10/12 = 6 and
// last = 4, so the edges are start, start+6, start+6, start+10.
TSpans SplitAxis(int32_t AStart, int32_t ALength, int32_t AFirst, int32_t ALast) {
  int64_t first = std::max(0, AFirst);
  int64_t last = std::max(0, ALast);
  const int64_t length = std::max(0, ALength);
  if (first + last > length) {
    first = first * length / (first + last);
    last = length - first;
  }
  return {{AStart, static_cast<int32_t>(AStart + first), static_cast<int32_t>(AStart + length - last),
           AStart + static_cast<int32_t>(length)}};
}

// Empty pieces are dropped so that no consumer gets a zero-size source; ForEachBlit steps through
// a tiled piece by its source size.
void AddPart(std::vector<TZELSkinImagePart>& AParts, const TZELRect& ASource, const TZELRect& ADest,
             bool ATiled) {
  if (RectIsEmpty(ASource) || RectIsEmpty(ADest)) return;
  AParts.push_back({ASource, ADest, ATiled});
}

// M.Right and M.Bottom are strip widths, not coordinates. Corner pieces keep their source size,
// the edge pieces stretch or tile along one axis, and the centre along both. A destination smaller
// than the source strips shrinks them the way SplitAxis does.
void NineParts(std::vector<TZELSkinImagePart>& AParts, const TZELRect& S, const TZELRect& D,
               const TZELRect& M, bool ATiled) {
  const TSpans sx = SplitAxis(S.Left, RectWidth(S), M.Left, M.Right);
  const TSpans sy = SplitAxis(S.Top, RectHeight(S), M.Top, M.Bottom);
  // The destination strips are as wide as the source strips, unless it is too small.
  const TSpans dx = SplitAxis(D.Left, RectWidth(D), sx.E[1] - sx.E[0], sx.E[3] - sx.E[2]);
  const TSpans dy = SplitAxis(D.Top, RectHeight(D), sy.E[1] - sy.E[0], sy.E[3] - sy.E[2]);
  // Pieces are added row by row from the top-left, and empty ones are skipped.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      AddPart(AParts, {sx.E[col], sy.E[row], sx.E[col + 1], sy.E[row + 1]},
              {dx.E[col], dy.E[row], dx.E[col + 1], dy.E[row + 1]}, ATiled);
    }
  }
}

// Five spans along the tile point mode's axis: three that keep their length around the
// two tile spans, which share what the destination has beyond the fixed spans in
// proportion to their widths. A destination shorter than the fixed spans shrinks them.
void FiveParts(std::vector<TZELSkinImagePart>& AParts, const TZELRect& S, const TZELRect& D,
               const TZELSkinImageTilePoint& T, bool AVertical, bool ATiled) {
  const int32_t s = AVertical ? RectHeight(S) : RectWidth(S);
  const int32_t d = AVertical ? RectHeight(D) : RectWidth(D);
  // Takes 64-bit arguments so that the 32-bit tile fields and sizes widen to one type for
  // std::clamp.
  const auto clampTo = [](int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, hi); };
  int64_t se[6];
  se[0] = 0;
  // Each edge is clamped between the previous edge and s, so the six edges never decrease and no
  // span is negative, even when tile points overlap or go past the source. Example: s = 100, Part1
  // at 10 wide 20 and Part2 at 60 wide 10 give edges 0, 10, 30, 60, 70, 100.
  se[1] = clampTo(T.Part1TileStart, 0, s);
  se[2] = clampTo(static_cast<int64_t>(T.Part1TileStart) + std::max(0, T.Part1TileWidth), se[1], s);
  se[3] = clampTo(T.Part2TileStart, se[2], s);
  se[4] = clampTo(static_cast<int64_t>(T.Part2TileStart) + std::max(0, T.Part2TileWidth), se[3], s);
  se[5] = s;
  const int64_t fixedA = se[1] - se[0], tile1 = se[2] - se[1], fixedB = se[3] - se[2];
  const int64_t tile2 = se[4] - se[3], fixedC = se[5] - se[4];
  const int64_t fixed = fixedA + fixedB + fixedC;
  int64_t len[5];
  // With the example (fixed 70, tiles 20 and 10) and d = 130: extra = 60, t1 = 60*20/30 = 40, so
  // the lengths are 10, 40, 30, 20, 30. If both tile spans are empty, t1 is 0.
  if (d >= fixed) {
    const int64_t extra = d - fixed;
    const int64_t t1 = tile1 + tile2 > 0 ? extra * tile1 / (tile1 + tile2) : 0;
    len[0] = fixedA; len[1] = t1; len[2] = fixedB; len[3] = extra - t1; len[4] = fixedC;
  } else {
    // Here fixed > d >= 0, so the division is safe. With d = 35 the lengths are 5, 0, 15, 0, 15.
    // The last fixed span takes the rounding remainder, so the lengths always add up to d.
    len[0] = d * fixedA / fixed;
    len[2] = d * fixedB / fixed;
    len[4] = d - len[0] - len[2];
    len[1] = len[3] = 0;
  }
  // The destination pieces are laid end to end from D's start along the chosen axis.
  int64_t at = 0;
  for (int i = 0; i < 5; ++i) {
    // Starting from S and D keeps the other axis of each piece whole.
    TZELRect src = S, dst = D;
    if (AVertical) {
      src.Top = S.Top + static_cast<int32_t>(se[i]);
      src.Bottom = S.Top + static_cast<int32_t>(se[i + 1]);
      dst.Top = D.Top + static_cast<int32_t>(at);
      dst.Bottom = D.Top + static_cast<int32_t>(at + len[i]);
    } else {
      src.Left = S.Left + static_cast<int32_t>(se[i]);
      src.Right = S.Left + static_cast<int32_t>(se[i + 1]);
      dst.Left = D.Left + static_cast<int32_t>(at);
      dst.Right = D.Left + static_cast<int32_t>(at + len[i]);
    }
    at += len[i];
    AddPart(AParts, src, dst, ATiled);
  }
}

// Where a span of length ASource drawn centred in [AStart, AStart + ADest) begins.
int32_t CentredStart(int32_t AStart, int32_t ADest, int32_t ASource) {
  // Integer division truncates toward zero. A source larger than the destination starts before
  // AStart: a destination of 10 with a source of 15 gives AStart - 2.
  return AStart + (ADest - ASource) / 2;
}

}  // namespace

TZELRect TZELSkinImageGeometry::FrameRect(int32_t AWidth, int32_t AHeight, int32_t AFrameCount,
                                          TZELSkinImageLayout ALayout, int32_t AIndex) {
  // A frame count below 1 counts as one frame. Leftover pixels from the division are never part of
  // a frame: width 100 with 3 frames gives frame 2 = {66, 0, 99, AHeight}.
  const int32_t count = std::max(1, AFrameCount);
  if (AIndex < 0 || AIndex >= count) AIndex = 0;
  if (ALayout == ilHorizontal) {
    const int32_t w = AWidth / count;
    return {AIndex * w, 0, (AIndex + 1) * w, AHeight};
  }
  const int32_t h = AHeight / count;
  return {0, AIndex * h, AWidth, (AIndex + 1) * h};
}

std::vector<TZELSkinImagePart> TZELSkinImageGeometry::Parts(const TZELRect& ASource, const TZELRect& ADest,
                                                            const TZELSkinImageDrawOptions& AOptions) {
  std::vector<TZELSkinImagePart> parts;
  if (RectIsEmpty(ASource) || RectIsEmpty(ADest)) return parts;
  const bool tiled = AOptions.StretchMode == isTile;
  const TZELSkinImageTilePoint& tp = AOptions.TilePoint;
  // Any positive tile width selects the five-part split, ahead of margins and stretch mode.
  if (tp.Part1TileWidth > 0 || tp.Part2TileWidth > 0) {
    FiveParts(parts, ASource, ADest, tp, AOptions.TilePointMode == tpmVertical, tiled);
    return parts;
  }
  const TZELRect& m = AOptions.Margins;
  const bool noMargins = m.Left <= 0 && m.Top <= 0 && m.Right <= 0 && m.Bottom <= 0;
  // When the destination has the source's size, the margins change nothing, and the frame goes as
  // one piece at 1:1.
  if (!noMargins && RectSize(ADest) != RectSize(ASource)) {
    NineParts(parts, ASource, ADest, m, tiled);
    return parts;
  }
  switch (AOptions.StretchMode) {
    // The frame is drawn unscaled at the centre and clipped to ADest. Source {0,0,20,20} into
    // {0,0,10,10} is placed at {-5,-5,15,15}, which clips to {0,0,10,10} with source {5,5,15,15}.
    case isCenter: {
      const TZELRect placed = RectBounds(CentredStart(ADest.Left, RectWidth(ADest), RectWidth(ASource)),
                                               CentredStart(ADest.Top, RectHeight(ADest), RectHeight(ASource)),
                                               RectWidth(ASource), RectHeight(ASource));
      const TZELRect dest = RectIntersect(placed, ADest);
      // The part of the frame that lies inside the destination.
      const TZELRect source = RectOffset(dest, ASource.Left - placed.Left, ASource.Top - placed.Top);
      AddPart(parts, source, dest, false);
      break;
    }
    case isTile: AddPart(parts, ASource, ADest, true); break;
    default: AddPart(parts, ASource, ADest, false); break;
  }
  return parts;
}

void TZELSkinImageGeometry::ForEachBlit(const std::vector<TZELSkinImagePart>& AParts, const TBlitProc& ABlit) {
  for (const TZELSkinImagePart& part : AParts) {
    if (!part.Tiled) {
      ABlit(part.Source, part.Dest);
      continue;
    }
    // Copies start at Dest's top-left and step by the source size. Each copy is clipped to Dest
    // and takes the source's top-left part of the clipped size. A 16-pixel source across 40 pixels
    // gives copies at 0, 16 and 32, and the last one uses source columns 0 to 8.
    const int32_t w = RectWidth(part.Source), h = RectHeight(part.Source);
    for (int32_t y = part.Dest.Top; y < part.Dest.Bottom; y += h) {
      for (int32_t x = part.Dest.Left; x < part.Dest.Right; x += w) {
        const TZELRect dest = RectIntersect(RectBounds(x, y, w, h), part.Dest);
        ABlit(RectBounds(part.Source.Left, part.Source.Top, RectWidth(dest), RectHeight(dest)), dest);
      }
    }
  }
}

// Pieces are searched in list order, and the first whose Dest holds the point wins. It returns
// false, leaving ASourcePoint untouched, when none does.
bool TZELSkinImageGeometry::MapPoint(const std::vector<TZELSkinImagePart>& AParts, const TZELPoint& APoint,
                                     TZELPoint& ASourcePoint) {
  for (const TZELSkinImagePart& part : AParts) {
    if (!RectContains(part.Dest, APoint)) continue;
    const int64_t dx = APoint.X - part.Dest.Left, dy = APoint.Y - part.Dest.Top;
    const int64_t sw = RectWidth(part.Source), sh = RectHeight(part.Source);
    // Tiled: the offset wraps by the source size. Stretched: it scales by source over destination,
    // for example dx 25 with source width 10 drawn 40 wide gives 25*10/40 = 6.
    if (part.Tiled) {
      ASourcePoint = {static_cast<int32_t>(part.Source.Left + dx % sw),
                      static_cast<int32_t>(part.Source.Top + dy % sh)};
    } else {
      ASourcePoint = {static_cast<int32_t>(part.Source.Left + dx * sw / RectWidth(part.Dest)),
                      static_cast<int32_t>(part.Source.Top + dy * sh / RectHeight(part.Dest))};
    }
    return true;
  }
  return false;
}
