/*
 * Checks TZELSkinImageGeometry. It splits a source frame and a destination rectangle, under the
 * draw options, into parts. Each part pairs a source rectangle with a destination rectangle and
 * carries a tiled flag. The cases cover nine-part margin splits, border strips that shrink, the
 * stretch, tile and centre modes, and five-part tile-point splits. Parts then feed ForEachBlit,
 * which expands a tiled part into clipped copies, and MapPoint, which walks them back from a
 * destination point to an image pixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ZEL.Graphics.SkinImage.Geometry.h"

namespace {

using Parts = std::vector<TZELSkinImagePart>;

// Only margins and stretch mode are set, so every other option keeps its TZELSkinImageDrawOptions
// default.
TZELSkinImageDrawOptions Options(TZELRect AMargins, TZELSkinImageStretch AStretch = isStretch) {
  TZELSkinImageDrawOptions o;
  o.Margins = AMargins;
  o.StretchMode = AStretch;
  return o;
}

TEST(SkinImageGeometry, NinePartsKeepTheBorderStrips) {
  // Frame 1 of a 20 x 315 picture with 15 stacked frames, margins 4, drawn at 100 x 30.
  const TZELRect frame{0, 21, 20, 42};
  // Trace: columns 0-4, 4-16 and 16-20 go to 10-14, 14-106 and 106-110, keeping the 4-pixel
  // strips. Rows 21-25, 25-38 and 38-42 go to 5-9, 9-31 and 31-35.
  const Parts parts = TZELSkinImageGeometry::Parts(frame, {10, 5, 110, 35}, Options({4, 4, 4, 4}));
  const Parts expected = {
      {{0, 21, 4, 25}, {10, 5, 14, 9}, false},     {{4, 21, 16, 25}, {14, 5, 106, 9}, false},
      {{16, 21, 20, 25}, {106, 5, 110, 9}, false}, {{0, 25, 4, 38}, {10, 9, 14, 31}, false},
      {{4, 25, 16, 38}, {14, 9, 106, 31}, false},  {{16, 25, 20, 38}, {106, 9, 110, 31}, false},
      {{0, 38, 4, 42}, {10, 31, 14, 35}, false},   {{4, 38, 16, 42}, {14, 31, 106, 35}, false},
      {{16, 38, 20, 42}, {106, 31, 110, 35}, false},
  };
  EXPECT_EQ(parts, expected);
  // Tiled, the same pieces, repeated.
  const Parts tiled = TZELSkinImageGeometry::Parts(frame, {10, 5, 110, 35}, Options({4, 4, 4, 4}, isTile));
  ASSERT_EQ(tiled.size(), 9u);
  // Only the centre piece's flag is checked; the split is the same as in the stretched case.
  EXPECT_TRUE(tiled[4].Tiled);
}

TEST(SkinImageGeometry, StripsShrinkInProportionWhenTheDestinationIsSmall) {
  // Margins left 6, right 2 into 4 pixels: 3 and 1; no centre column.
  const Parts parts = TZELSkinImageGeometry::Parts({0, 0, 10, 10}, {0, 0, 4, 10}, Options({6, 0, 2, 0}));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], (TZELSkinImagePart{{0, 0, 6, 10}, {0, 0, 3, 10}, false}));
  EXPECT_EQ(parts[1], (TZELSkinImagePart{{8, 0, 10, 10}, {3, 0, 4, 10}, false}));
  // Source margins wider than the frame share it too.
  const Parts wide = TZELSkinImageGeometry::Parts({0, 0, 4, 4}, {0, 0, 8, 4}, Options({6, 0, 2, 0}));
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], (TZELSkinImagePart{{0, 0, 3, 4}, {0, 0, 3, 4}, false}));
  EXPECT_EQ(wide[1], (TZELSkinImagePart{{3, 0, 4, 4}, {7, 0, 8, 4}, false}));
}

TEST(SkinImageGeometry, WithoutMarginsOrAtNaturalSizeTheModesApply) {
  const TZELRect frame{0, 0, 10, 6};
  const struct {
    const char* Name;
    TZELRect Dest;
    TZELSkinImageDrawOptions Options;
    Parts Expected;
  } cases[] = {
      {"stretch", {0, 0, 30, 12}, Options({}), {{frame, {0, 0, 30, 12}, false}}},
      {"tile", {0, 0, 30, 12}, Options({}, isTile), {{frame, {0, 0, 30, 12}, true}}},
      {"centre", {0, 0, 30, 12}, Options({}, isCenter), {{frame, {10, 3, 20, 9}, false}}},
      {"centre, clipped", {0, 0, 4, 12}, Options({}, isCenter), {{{3, 0, 7, 6}, {0, 3, 4, 9}, false}}},
      {"margins at natural size", {5, 5, 15, 11}, Options({2, 2, 2, 2}), {{frame, {5, 5, 15, 11}, false}}},
      {"centre with margins stretches its parts", {0, 0, 10, 8}, Options({0, 2, 0, 2}, isCenter),
       {{{0, 0, 10, 2}, {0, 0, 10, 2}, false}, {{0, 2, 10, 4}, {0, 2, 10, 6}, false}, {{0, 4, 10, 6}, {0, 6, 10, 8}, false}}},
      {"empty destination", {5, 5, 5, 9}, Options({}), {}},
  };
  // In "centre, clipped" the 10-pixel frame centred in 4 pixels would span -3..7. Clipping to 0..4
  // keeps source columns 3..7. "Centre with margins" stretches its middle rows 2-4 onto 2-6
  // instead of centring them.
  for (const auto& c : cases) EXPECT_EQ(TZELSkinImageGeometry::Parts(frame, c.Dest, c.Options), c.Expected) << c.Name;
}

TEST(SkinImageGeometry, TiledPiecesRepeatAndAreClipped) {
  std::vector<std::pair<TZELRect, TZELRect>> blits;
  // Trace: a 4 x 3 tile over 10 x 5 steps row by row. Columns go 0-4, 4-8, then 8-10 using only
  // source 2-4. Rows go 0-3, then 3-5 using only source rows 3-5.
  TZELSkinImageGeometry::ForEachBlit({{{2, 3, 6, 6}, {0, 0, 10, 5}, true}},
                                     [&](const TZELRect& S, const TZELRect& D) { blits.emplace_back(S, D); });
  const std::vector<std::pair<TZELRect, TZELRect>> expected = {
      {{2, 3, 6, 6}, {0, 0, 4, 3}}, {{2, 3, 6, 6}, {4, 0, 8, 3}}, {{2, 3, 4, 6}, {8, 0, 10, 3}},
      {{2, 3, 6, 5}, {0, 3, 4, 5}}, {{2, 3, 6, 5}, {4, 3, 8, 5}}, {{2, 3, 4, 5}, {8, 3, 10, 5}},
  };
  EXPECT_EQ(blits, expected);
}

TEST(SkinImageGeometry, TilePointsSplitIntoFiveParts) {
  // 20 wide: fixed 0-4, tile 4-6, fixed 6-14, tile 14-16, fixed 16-20; drawn 40 wide:
  // the 24 pixels beyond the fixed ones go to the two spans in proportion to their widths.
  TZELSkinImageDrawOptions o;
  o.TilePoint = {4, 2, 14, 2};
  // As the expected parts show, the tile point gives each span a start and a width: 4,2 is columns
  // 4-6 and 14,2 is columns 14-16. The two equal spans each receive 24/2 = 12 pixels.
  const Parts parts = TZELSkinImageGeometry::Parts({0, 0, 20, 5}, {0, 0, 40, 5}, o);
  const Parts expected = {
      {{0, 0, 4, 5}, {0, 0, 4, 5}, false},     {{4, 0, 6, 5}, {4, 0, 16, 5}, false},
      {{6, 0, 14, 5}, {16, 0, 24, 5}, false},  {{14, 0, 16, 5}, {24, 0, 36, 5}, false},
      {{16, 0, 20, 5}, {36, 0, 40, 5}, false},
  };
  EXPECT_EQ(parts, expected);
  // Vertically, tiled, and shorter than the fixed parts: they shrink, the spans vanish.
  o.TilePointMode = tpmVertical;
  o.StretchMode = isTile;
  // Trace: the fixed heights 4, 8 and 4 total 16. In 8 rows they scale by 8/16 to 2, 4 and 2,
  // leaving the spans zero rows, and zero-row spans produce no part. Every part is flagged tiled
  // because the mode is isTile.
  const Parts shrunk = TZELSkinImageGeometry::Parts({0, 0, 5, 20}, {0, 0, 5, 8}, o);
  const Parts expectedShrunk = {
      {{0, 0, 5, 4}, {0, 0, 5, 2}, true}, {{0, 6, 5, 14}, {0, 2, 5, 6}, true}, {{0, 16, 5, 20}, {0, 6, 5, 8}, true}};
  EXPECT_EQ(shrunk, expectedShrunk);
}

TEST(SkinImageGeometry, PointsMapBackToImagePixels) {
  const Parts parts = {{{10, 0, 14, 4}, {0, 0, 8, 8}, false}, {{20, 0, 22, 2}, {8, 0, 14, 8}, true}};
  TZELPoint p;
  // Stretched part, 4 source pixels over 8: (7,3) maps to 10 + 7*4/8 = 13.5 and 3*4/8 = 1.5. The
  // expected 13 and 1 show truncation.
  ASSERT_TRUE(TZELSkinImageGeometry::MapPoint(parts, {7, 3}, p));
  EXPECT_EQ(p, (TZELPoint{13, 1}));
  // Tiled part: the offset in the part is (3,5), which wraps modulo the 2 x 2 source to (1,1),
  // giving pixel (21,1).
  ASSERT_TRUE(TZELSkinImageGeometry::MapPoint(parts, {11, 5}, p));
  EXPECT_EQ(p, (TZELPoint{21, 1}));
  // A part's right edge is exclusive, so x = 14 hits no part and the call returns false.
  EXPECT_FALSE(TZELSkinImageGeometry::MapPoint(parts, {14, 0}, p));
}

}  // namespace
