// Where the pieces of a skin image frame go when the frame is drawn into a rectangle:
// the frame rectangles, the nine-part split by margins, the five-part split by tile
// points, centring, and the expansion of tiled pieces into single copies. Plain data, so
// that drawing and hit testing share one computation. Portable.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ZEL.Graphics.SkinImage.Types.h"
#include "ZEL.Graphics.Types.h"

// One piece: Source (in image pixels) is drawn into Dest, repeated from Dest's top-left
// corner when Tiled, else stretched.
struct TZELSkinImagePart {
  TZELRect Source;
  TZELRect Dest;
  bool Tiled = false;
  friend bool operator==(const TZELSkinImagePart&, const TZELSkinImagePart&) = default;
};

struct TZELSkinImageDrawOptions {
  TZELRect Margins;  // widths of the left, top, right and bottom strips
  TZELSkinImageStretch StretchMode = isStretch;
  TZELSkinImageTilePoint TilePoint;
  TZELSkinImageTilePointMode TilePointMode = tpmHorizontal;
};

class TZELSkinImageGeometry {
public:
  // Frame AIndex of an image cut into AFrameCount equal frames (side by side for
  // ilHorizontal, stacked for ilVertical); an index outside the frames means frame 0.
  static TZELRect FrameRect(int32_t AWidth, int32_t AHeight, int32_t AFrameCount,
                            TZELSkinImageLayout ALayout, int32_t AIndex);

  // The pieces of ASource drawn into ADest. Empty pieces are left out.
  static std::vector<TZELSkinImagePart> Parts(const TZELRect& ASource, const TZELRect& ADest,
                                              const TZELSkinImageDrawOptions& AOptions);

  // Calls ABlit once per single copy: a stretched piece once, a tiled piece once per
  // repetition, each clipped to the piece's destination.
  using TBlitProc = std::function<void(const TZELRect& ASource, const TZELRect& ADest)>;
  static void ForEachBlit(const std::vector<TZELSkinImagePart>& AParts, const TBlitProc& ABlit);

  // The image pixel that is drawn at APoint, when some piece covers it.
  static bool MapPoint(const std::vector<TZELSkinImagePart>& AParts, const TZELPoint& APoint,
                       TZELPoint& ASourcePoint);
};
