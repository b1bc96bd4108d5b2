// The pictures of the default skin, drawn with simple anti-aliased shapes: a light, quiet
// look with soft greys, one blue accent, crisp 1-pixel borders and distinct states.
#pragma once

#include <string>
#include <vector>

#include "ZEL.Graphics.SkinImage.Types.h"
#include "ZEL.Graphics.Types.h"

struct TSkinTexture {
  std::u16string Style;     // "StyleButton"
  std::u16string Property;  // "Texture"
  int Width = 0;
  int Height = 0;
  int Frames = 1;
  bool Vertical = true;     // frames stacked; else side by side
  TZELRect Margins;
  TZELRect ContentOffsets;
  TZELSkinImageStretch Stretch = isStretch;
  bool Alpha = false;       // the picture has an alpha channel
  std::vector<TZELRGBQuad> Pixels;
};

// Every texture of the default skin, in the order of the styles.
std::vector<TSkinTexture> MakeDefaultSkinTextures();
