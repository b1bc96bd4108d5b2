/*
 * Tests the alpha classifier, premultiplication and hue shift of the skin image analyzer, and the
 * custom skin image built on them. The image tests load raw pixels with LoadFromBits and check
 * what comes back through GetPixel, FrameRect, FrameInfo and HitTest. They also cover listener
 * notification, including batching between BeginUpdate and EndUpdate. Channel order is blue,
 * green, red, alpha, as the hue cases show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SkinImageTestSupport.h"
#include "ZEL.Graphics.SkinImage.Analyzer.h"
#include "ZEL.Graphics.SkinImage.Custom.h"

using namespace skintest;

namespace {

// Every pixel gets the same colour, so each classification case depends on its alpha values alone.
std::vector<TZELRGBQuad> WithAlphas(std::initializer_list<uint8_t> AAlphas) {
  std::vector<TZELRGBQuad> px;
  for (uint8_t a : AAlphas) px.push_back({10, 20, 30, a});
  return px;
}

// Empty input or all-zero alpha gives ibsNull, and all 255 gives ibsOpaque. Any mix, or any value
// in between such as a single 254, gives ibsSemiTransparent.
TEST(SkinImageAnalyzer, ClassifiesRunsOfPixels) {
  const struct {
    std::vector<TZELRGBQuad> Pixels;
    TZELSkinImageBitsState Expected;
  } cases[] = {
      {{}, ibsNull},
      {WithAlphas({0, 0, 0}), ibsNull},
      {WithAlphas({255, 255}), ibsOpaque},
      {WithAlphas({255, 0}), ibsSemiTransparent},
      {WithAlphas({0, 0, 255}), ibsSemiTransparent},
      {WithAlphas({255, 1, 255}), ibsSemiTransparent},
      {WithAlphas({254}), ibsSemiTransparent},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TZELSkinImageAnalyzer::Analyze(c.Pixels.data(), static_cast<int32_t>(c.Pixels.size())), c.Expected)
        << c.Pixels.size();
  }
}

TEST(SkinImageAnalyzer, ClassifiesFramesRowByRow) {
  // 4 x 2 image: columns 0-1 opaque, column 2 transparent, column 3 half.
  std::vector<TZELRGBQuad> px = WithAlphas({255, 255, 0, 128, 255, 255, 0, 128});
  // The row stride is the image width of 4. The rectangle is right- and bottom-exclusive, so {2,
  // 0, 3, 2} covers column 2 in both rows.
  const auto frame = [&](TZELRect R, bool AHasAlpha) {
    return TZELSkinImageAnalyzer::AnalyzeFrame(px.data(), R, 4, AHasAlpha);
  };
  EXPECT_EQ(frame({0, 0, 2, 2}, true), ibsOpaque);
  EXPECT_EQ(frame({2, 0, 3, 2}, true), ibsNull);
  EXPECT_EQ(frame({3, 0, 4, 2}, true), ibsSemiTransparent);
  // Each row sees 255 in column 1 and 0 in column 2, so the frame is mixed.
  EXPECT_EQ(frame({1, 0, 3, 2}, true), ibsSemiTransparent);  // 0 and 255 in different columns
  // With AHasAlpha false the alpha bytes are ignored, so the all-zero column counts as opaque.
  EXPECT_EQ(frame({2, 0, 3, 2}, false), ibsOpaque);          // an image without alpha
  EXPECT_EQ(frame({2, 0, 2, 2}, true), ibsNull);             // an empty frame
}

TEST(SkinImageAnalyzer, KeyColourBecomesTransparentWithoutAlpha) {
  TZELCustomSkinImage image;
  const TZELRGBQuad px[2] = {kMagenta, {0, 0, 255, 7}};
  // The key-colour pixel is read back fully transparent. The other pixel's stored alpha of 7 is
  // not kept.
  image.LoadFromBits(px, 2, 1, 0);
  TZELRGBQuad p;
  ASSERT_TRUE(image.GetPixel(0, 0, p));
  EXPECT_EQ(p, (TZELRGBQuad{0, 0, 0, 0}));
  ASSERT_TRUE(image.GetPixel(1, 0, p));
  EXPECT_EQ(p, kRed);
  EXPECT_TRUE(image.HasAlpha());
  // The pixels as loaded are kept after the alpha recovery.
  EXPECT_EQ(image.OriginalBits()[1], kRed);

  // Without the key colour: opaque, no alpha.
  const TZELRGBQuad grey[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  // No pixel matches the key colour, so every alpha is forced to 255 and the image reports no
  // alpha.
  image.LoadFromBits(grey, 2, 1);
  EXPECT_FALSE(image.HasAlpha());
  image.GetPixel(1, 0, p);
  EXPECT_EQ(p, (TZELRGBQuad{4, 5, 6, 255}));
}

TEST(SkinImageAnalyzer, PremultipliesWithTheRoundedTable) {
  // The table is indexed by alpha * 256 + colour and holds round(a * c / 255).
  const uint8_t* table = TZELSkinImageAnalyzer::PremultiplyTable();
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      ASSERT_EQ(table[a * 256 + c], std::lround(a * c / 255.0)) << a << " " << c;
    }
  }
  // As a worked case, the last pixel at alpha 51 becomes 255 * 51 / 255 = 51 and round(100 * 51 /
  // 255) = 20.
  std::vector<TZELRGBQuad> px = {{255, 255, 255, 128}, {9, 9, 9, 0}, {200, 100, 50, 255}, {255, 0, 100, 51}};
  TZELSkinImageAnalyzer::Premultiply(px.data(), 4);
  EXPECT_EQ(px[0], (TZELRGBQuad{128, 128, 128, 128}));
  EXPECT_EQ(px[1], (TZELRGBQuad{0, 0, 0, 0}));
  EXPECT_EQ(px[2], (TZELRGBQuad{200, 100, 50, 255}));
  EXPECT_EQ(px[3], (TZELRGBQuad{51, 0, 20, 51}));

  // An image with alpha is premultiplied once, on first use.
  TZELCustomSkinImage image;
  const TZELRGBQuad half[1] = {{255, 255, 255, 128}};
  image.LoadFromBits(half, 1, 1);
  TZELRGBQuad p;
  // Reading twice checks that premultiplication happens only once. A second pass would turn 128
  // into round(128 * 128 / 255) = 64.
  image.GetPixel(0, 0, p);
  image.GetPixel(0, 0, p);
  EXPECT_EQ(p, (TZELRGBQuad{128, 128, 128, 128}));
}

TEST(SkinImageAnalyzer, ChangesHueOfColouredPixelsOnly) {
  // The lambda shifts one copied pixel. Hue 85 turns pure red into green and 170 turns it into
  // blue. Intensity 50 stops half way at {0, 128, 128}.
  const auto hue = [](TZELRGBQuad APixel, int AHue, int AIntensity) {
    TZELSkinImageAnalyzer::ChangeHue(&APixel, 1, AHue, AIntensity);
    return APixel;
  };
  EXPECT_EQ(hue({0, 0, 255, 255}, 85, 100), (TZELRGBQuad{0, 255, 0, 255}));     // red to green
  EXPECT_EQ(hue({0, 0, 200, 200}, 170, 100), (TZELRGBQuad{200, 0, 0, 200}));    // premultiplied red to blue
  EXPECT_EQ(hue({0, 0, 255, 255}, 85, 50), (TZELRGBQuad{0, 128, 128, 255}));    // half way
  EXPECT_EQ(hue({90, 90, 90, 255}, 85, 100), (TZELRGBQuad{90, 90, 90, 255}));   // grey has no hue
  EXPECT_EQ(hue({0, 0, 255, 255}, 85, 0), (TZELRGBQuad{0, 0, 255, 255}));

  TZELCustomSkinImage image;
  const TZELRGBQuad red[1] = {kRed};
  image.LoadFromBits(red, 1, 1);
  int changes = 0;
  image.ListenerAdd([&](TZELCustomSkinImage&) { ++changes; });
  // A hue of 0 changes neither the pixels nor the listener count.
  image.ChangeHue(0, 100);  // hue 0: nothing
  image.SetAllowColoration(false);
  image.ChangeHue(85, 100);  // coloration not allowed: nothing
  TZELRGBQuad p;
  image.GetPixel(0, 0, p);
  EXPECT_EQ(p, kRed);
  // Only SetAllowColoration(false) notified here. The final count of 3 adds the switch back on and
  // the applied hue.
  EXPECT_EQ(changes, 1);  // the coloration switch only
  image.SetAllowColoration(true);
  image.ChangeHue(85, 100);
  image.GetPixel(0, 0, p);
  EXPECT_EQ(p, (TZELRGBQuad{0, 255, 0, 255}));
  EXPECT_EQ(changes, 3);
}

TEST(SkinImage, FramesDividedByLayout) {
  TZELCustomSkinImage image;
  std::vector<TZELRGBQuad> px(30 * 2);
  image.LoadFromBits(px.data(), 30, 2);
  // In the default side-by-side layout, 30 pixels over 3 frames gives frames 10 wide. Indexes 5
  // and -1 fall outside and resolve to frame 0.
  image.SetFrameCount(3);
  EXPECT_EQ(image.FrameRect(2), (TZELRect{20, 0, 30, 2}));
  EXPECT_EQ(image.FrameRect(5), image.FrameRect(0));
  EXPECT_EQ(image.FrameRect(-1), (TZELRect{0, 0, 10, 2}));
  EXPECT_EQ(image.FrameSize(), (TZELSize{10, 2}));
  // In the vertical layout the 2 rows split into frames 1 high.
  image.SetLayout(ilVertical);
  image.SetFrameCount(2);
  EXPECT_EQ(image.FrameRect(1), (TZELRect{0, 1, 30, 2}));
  EXPECT_EQ(image.FrameSize(), (TZELSize{30, 1}));
  // A frame count of 0 is raised to 1.
  image.SetFrameCount(0);
  EXPECT_EQ(image.FrameCount(), 1);
}

TEST(SkinImage, GetPixelCountsLinearlyAndReportsOutside) {
  TZELCustomSkinImage image;
  std::vector<TZELRGBQuad> px(3 * 2);
  for (size_t i = 0; i < px.size(); ++i) px[i] = {static_cast<uint8_t>(i), 0, 0, 255};
  image.LoadFromBits(px.data(), 3, 2);
  TZELRGBQuad p;
  // The index runs linearly past the width, so (4, 0) is 4 = 1 + 1 * 3. (0, 2) is index 6, past
  // the 6 pixels, so it fails.
  EXPECT_TRUE(image.GetPixel(4, 0, p));  // X + Y * width: the second row's second pixel
  EXPECT_EQ(p.B, 4);
  EXPECT_FALSE(image.GetPixel(0, 2, p));
  EXPECT_FALSE(image.GetPixel(-1, 0, p));
  TZELCustomSkinImage empty;
  EXPECT_FALSE(empty.GetPixel(0, 0, p));
  EXPECT_TRUE(empty.Empty());
  EXPECT_FALSE(empty.HasFrame(0));
}

TEST(SkinImage, ChangesReachListenersOutsideUpdatesOnly) {
  std::vector<int> calls;
  // The constructor takes a compatibility mode and a first listener. ListenerAdd returns the id
  // that ListenerRemove takes.
  TZELCustomSkinImage image(icmDraw, [&](TZELCustomSkinImage&) { calls.push_back(1); });
  const int second = image.ListenerAdd([&](TZELCustomSkinImage&) { calls.push_back(2); });
  image.SetMargins({1, 1, 1, 1});
  // Setting the same margins again sends no notification.
  image.SetMargins({1, 1, 1, 1});  // unchanged: nothing
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  // Changes made inside the update are held back. EndUpdate then notifies each listener once, in
  // the order they were added.
  image.BeginUpdate();
  image.SetStretchMode(isTile);
  image.SetLayout(ilVertical);
  EXPECT_TRUE(calls.empty());
  image.EndUpdate();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  image.ListenerRemove(second);
  // EndUpdate without a matching BeginUpdate still notifies, and now only the first listener
  // remains.
  image.EndUpdate();  // always a change step
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(SkinImage, AssignCopiesEverything) {
  TZELCustomSkinImage source(icmDrawAndEdit);
  // In a 2 x 2 side-by-side image, frame 0 is column 0 (red, red) and frame 1 is column 1
  // (transparent, red).
  const TZELRGBQuad px[4] = {kRed, {0, 0, 0, 0}, kRed, kRed};
  source.LoadFromBits(px, 2, 2);
  source.SetFrameCount(2);
  source.SetMargins({1, 0, 0, 0});
  source.SetSourceDPI(120);
  TZELCustomSkinImage copy(icmDraw);
  copy.Assign(source);
  EXPECT_EQ(copy.CompatibilityMode(), icmDrawAndEdit);
  EXPECT_EQ(copy.FrameCount(), 2);
  EXPECT_EQ(copy.Margins(), source.Margins());
  EXPECT_EQ(copy.SourceDPI(), 120);
  ASSERT_NE(copy.OriginalBits(), nullptr);
  for (int i = 0; i < 4; ++i) {
    TZELRGBQuad a, b;
    source.GetPixel(i, 0, a);
    copy.GetPixel(i, 0, b);
    EXPECT_EQ(a, b);
  }
  // FrameInfo reports the copy's per-frame classification: frame 0 is opaque and frame 1 mixes
  // transparent and red.
  EXPECT_EQ(copy.FrameInfo(0), ibsOpaque);
  EXPECT_EQ(copy.FrameInfo(1), ibsSemiTransparent);
}

TEST(SkinImage, HitTestFollowsTheMaskFrame) {
  // Two 2 x 2 frames side by side; the mask frame 1 is transparent on its left column.
  TZELCustomSkinImage image;
  // Each frame is 2 x 2, and frame 1 covers columns 2 and 3. Drawn into a 4 x 4 destination, each
  // pixel covers 2 x 2.
  const TZELRGBQuad px[8] = {kRed, kRed, {}, kRed, kRed, kRed, {}, kRed};
  image.LoadFromBits(px, 4, 2);
  image.SetFrameCount(2);
  const TZELRect dest{10, 10, 14, 14};  // drawn twice as large
  EXPECT_TRUE(image.HitTest(dest, {10, 10}));  // opaque mode: the whole rectangle
  // The right edge of the destination is exclusive, so x 14 misses.
  EXPECT_FALSE(image.HitTest(dest, {14, 10}));
  image.SetHitTestMask(ihtmMask);
  image.SetHitTestMaskFrameIndex(1);
  // (11, 13) maps to column 0 of the mask frame, which is transparent, while (12, 10) maps to its
  // opaque column 1.
  EXPECT_FALSE(image.HitTest(dest, {11, 13}));
  EXPECT_TRUE(image.HitTest(dest, {12, 10}));
  image.SetHitTestMask(ihtmTransparent);
  // In transparent mode the same point is rejected even though the mask pixel there is opaque.
  EXPECT_FALSE(image.HitTest(dest, {12, 10}));
}

TEST(SkinImage, SizesOutsideTheLimitsRaiseTheSizeError) {
  TZELCustomSkinImage image;
  const TZELRGBQuad px[1] = {kRed};
  try {
    // The oversized request throws an error whose message names both sizes, and the image is left
    // empty.
    image.LoadFromBits(px, 100000, 100000);
    FAIL();
  } catch (const EZELSkinImageException& e) {
    EXPECT_EQ(e.Message(), u"Cannot create image handle (100000 x 100000)");
  }
  EXPECT_TRUE(image.Empty());
  // A zero width leaves the image empty, yet the height of 5 is still stored.
  image.LoadFromBits(px, 0, 5);
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.Height(), 5);
}

}  // namespace
