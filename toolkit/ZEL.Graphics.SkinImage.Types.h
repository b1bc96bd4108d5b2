// The vocabulary of skin images: the pixel, the enumerations stored in skin image files
// and the exception every skin image failure raises. Portable.
#pragma once

#include <cstdint>
#include <string>

#include "ZEL.SysUtils.h"

// One pixel of a 32-bit top-down bitmap, in memory order B, G, R, A.
struct TZELRGBQuad {
  uint8_t B = 0;
  uint8_t G = 0;
  uint8_t R = 0;
  uint8_t A = 0;
  friend bool operator==(const TZELRGBQuad&, const TZELRGBQuad&) = default;
};
static_assert(sizeof(TZELRGBQuad) == 4, "a pixel is four bytes");

// How much of the loaded picture an image keeps: icmDraw keeps only the drawing form,
// icmDrawAndEdit also the pixels as loaded. A constructor argument of icmDefault means
// icmDrawAndEdit.
enum TZELSkinImageCompatibilityMode : uint8_t { icmDraw, icmDrawAndEdit, icmDefault };

// Transparency class of a run of pixels or of a frame.
enum TZELSkinImageBitsState : uint8_t { ibsNull, ibsOpaque, ibsSemiTransparent };

enum TZELSkinImageLayout : uint8_t { ilHorizontal, ilVertical };
enum TZELSkinImageStretch : uint8_t { isStretch, isTile, isCenter };
enum TZELSkinImageTilePointMode : uint8_t { tpmHorizontal, tpmVertical };
enum TZELSkinImageHitTestMode : uint8_t { ihtmOpaque, ihtmMask, ihtmTransparent };

// Two spans along the tile point mode's axis that are repeated (or stretched) when the
// picture is drawn larger; everything else along that axis keeps its size.
struct TZELSkinImageTilePoint {
  int32_t Part1TileStart = 0;
  int32_t Part1TileWidth = 0;
  int32_t Part2TileStart = 0;
  int32_t Part2TileWidth = 0;
  friend bool operator==(const TZELSkinImageTilePoint&, const TZELSkinImageTilePoint&) = default;
};

class EZELSkinImageException : public Exception {
public:
  using Exception::Exception;
};
