#include <gtest/gtest.h>

#include <cstring>

#include "DrawingTestSupport.h"
#include "ZEL.Graphics.SkinImage.h"

using namespace drawtest;

namespace {

// A vertical strip of frames, frame i filled with AColors[i].
void LoadFrames(TZELSkinImage& AImage, int AWidth, int AFrameHeight, std::initializer_list<RGB> AColors) {
  std::vector<TZELRGBQuad> px;
  for (const RGB& c : AColors) {
    const auto frame = Filled(AWidth * AFrameHeight, c);
    px.insert(px.end(), frame.begin(), frame.end());
  }
  AImage.BeginUpdate();
  AImage.LoadFromBits(px.data(), AWidth, AFrameHeight * static_cast<int>(AColors.size()));
  AImage.SetLayout(ilVertical);
  AImage.SetFrameCount(static_cast<int>(AColors.size()));
  AImage.EndUpdate();
}

TEST(SkinImageDraw, DrawsTheChosenFrameStretched) {
  TZELSkinImage image;
  LoadFrames(image, 2, 2, {kRed, kGreen, kBlue});
  TSurface s(30, 10);
  image.Draw(s.DC(), {0, 0, 10, 10}, 1);
  image.Draw(s.DC(), {10, 0, 20, 10}, 7);  // outside the frames: frame 0
  image.Draw(s.DC(), {20, 0, 30, 10}, 2);
  EXPECT_EQ(s.CountNot({0, 0, 10, 10}, kGreen), 0);
  EXPECT_EQ(s.CountNot({10, 0, 20, 10}, kRed), 0);
  EXPECT_EQ(s.CountNot({20, 0, 30, 10}, kBlue), 0);
}

TEST(SkinImageDraw, BlendsAlphaAndKeyColourOverTheBackground) {
  // Half-transparent white, a transparent pixel, and (without alpha) the key colour.
  TZELSkinImage translucent;
  const auto white = Filled(4, kWhite, 128);
  translucent.LoadFromBits(white.data(), 2, 2);
  TZELSkinImage keyed;
  std::vector<TZELRGBQuad> px = Filled(4, kRed);
  px[0] = {255, 0, 255, 0};  // magenta
  keyed.LoadFromBits(px.data(), 2, 2, 0);

  TSurface s(12, 4, kBlack);
  translucent.Draw(s.DC(), {0, 0, 4, 4}, 0);
  keyed.Draw(s.DC(), {4, 0, 8, 4}, 0);
  translucent.Draw(s.DC(), {8, 0, 12, 4}, 0, 128);  // and half of that again
  const RGB half = s.At(1, 1);
  EXPECT_NEAR(half.R, 128, 2);
  EXPECT_EQ(half.R, half.G);
  EXPECT_EQ(s.At(4, 0), kBlack);  // the key colour shows the background
  EXPECT_EQ(s.At(5, 1), kBlack);
  EXPECT_EQ(s.At(7, 3), kRed);
  EXPECT_NEAR(s.At(9, 1).R, 64, 2);
}

TEST(SkinImageDraw, NinePartsKeepBordersAtTheirSize) {
  // A 6 x 6 frame: a blue border 2 pixels wide around a red centre.
  TZELSkinImage image;
  std::vector<TZELRGBQuad> px = Filled(36, kBlue);
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) px[y * 6 + x] = {0, 0, 255, 255};
  image.LoadFromBits(px.data(), 6, 6);
  image.SetMargins({2, 2, 2, 2});
  TSurface s(24, 14);
  image.Draw(s.DC(), {2, 1, 22, 13}, 0);
  const auto isBlue = [](RGB c) { return c == kBlue; };
  const auto isRed = [](RGB c) { return c == kRed; };
  EXPECT_EQ(s.CountWhere({2, 1, 22, 3}, isBlue), 20 * 2);   // top strip: 2 rows
  EXPECT_EQ(s.CountWhere({2, 11, 22, 13}, isBlue), 20 * 2);  // bottom strip
  EXPECT_EQ(s.CountWhere({2, 3, 4, 11}, isBlue), 2 * 8);     // left strip: 2 columns
  EXPECT_EQ(s.CountWhere({20, 3, 22, 11}, isBlue), 2 * 8);
  EXPECT_EQ(s.CountWhere({4, 3, 20, 11}, isRed), 16 * 8);    // the stretched centre
  EXPECT_EQ(s.CountNot({0, 0, 24, 1}, kWhite), 0);           // nothing outside
  EXPECT_EQ(s.CountNot({22, 0, 24, 14}, kWhite), 0);
}

TEST(SkinImageDraw, TilesRepeatAndCentredFramesKeepTheirSize) {
  TZELSkinImage tiles;
  std::vector<TZELRGBQuad> px = Filled(2, kRed);
  px[1] = {0, 255, 0, 255};
  tiles.LoadFromBits(px.data(), 2, 1);
  tiles.SetStretchMode(isTile);
  TZELSkinImage centred;
  const auto blue = Filled(4, kBlue);
  centred.LoadFromBits(blue.data(), 2, 2);
  centred.SetStretchMode(isCenter);

  TSurface s(10, 8);
  tiles.Draw(s.DC(), {0, 0, 7, 2}, 0);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(s.At(x, 1), x % 2 == 0 ? kRed : kGreen) << x;
  EXPECT_EQ(s.At(7, 0), kWhite);
  centred.Draw(s.DC(), {0, 2, 10, 8}, 0);
  EXPECT_EQ(s.CountNot({4, 4, 6, 6}, kBlue), 0);
  EXPECT_EQ(s.CountNot({0, 2, 10, 4}, kWhite), 0);
  EXPECT_EQ(s.CountNot({0, 6, 10, 8}, kWhite), 0);
}

TEST(SkinImageDraw, ClippedAndSourceRectangleDrawing) {
  TZELSkinImage image;
  LoadFrames(image, 4, 4, {kRed, kGreen});
  TSurface s(20, 10);
  image.DrawClipped(s.DC(), {0, 0, 5, 10}, {0, 0, 10, 10}, 0);
  EXPECT_EQ(s.CountNot({0, 0, 5, 10}, kRed), 0);
  EXPECT_EQ(s.CountNot({5, 0, 10, 10}, kWhite), 0);
  image.Draw(s.DC(), {10, 0, 20, 10}, TZELRect{0, 4, 4, 8});  // the green frame's pixels
  EXPECT_EQ(s.CountNot({10, 0, 20, 10}, kGreen), 0);
  // Drawing the whole picture stacks both frames.
  image.Draw(s.DC(), {0, 0, 4, 8});
  EXPECT_EQ(s.At(1, 1), kRed);
  EXPECT_EQ(s.At(1, 6), kGreen);
}

TEST(SkinImageDraw, PixelChangesReachTheNextDrawing) {
  // The renderer keeps the last bitmap selected; a reload must not draw stale pixels.
  TZELSkinImage image;
  LoadFrames(image, 2, 2, {kRed});
  TSurface s(4, 2);
  image.Draw(s.DC(), {0, 0, 2, 2}, 0);
  LoadFrames(image, 2, 2, {kGreen});
  image.Draw(s.DC(), {2, 0, 4, 2}, 0);
  EXPECT_EQ(s.At(0, 0), kRed);
  EXPECT_EQ(s.At(3, 1), kGreen);
  image.ChangeHue(170, 100);  // green to blue
  image.Draw(s.DC(), {0, 0, 2, 2}, 0);
  EXPECT_EQ(s.At(0, 0), kBlue);
}

TEST(SkinImageDraw, SystemBitmapsLoadAndSave) {
  // A 24-bit bitmap: no alpha, so the key colour becomes transparent.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  TZELBitmapHandle ddb(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_TRUE(ddb.Valid());
  const uint8_t row[12] = {255, 0, 255, 255, 0, 0, 30, 20, 10, 0, 0, 0};  // B, G, R each
  std::memcpy(bits, row, sizeof(row));
  TZELSkinImage image;
  image.LoadFromBitmap(ddb.Get());
  ASSERT_EQ(image.Width(), 3);
  TZELRGBQuad p;
  image.GetPixel(0, 0, p);
  EXPECT_EQ(p.A, 0);
  image.GetPixel(2, 0, p);
  EXPECT_EQ(p, (TZELRGBQuad{30, 20, 10, 255}));
  EXPECT_TRUE(image.HasAlpha());

  // Saved as a 32-bit bitmap with straight alpha, and loaded back.
  const TZELBitmapHandle saved = image.SaveToBitmap();
  TZELSkinImage again;
  again.LoadFromBitmap(saved.Get());
  for (int x = 0; x < 3; ++x) {
    TZELRGBQuad a, b;
    image.GetPixel(x, 0, a);
    again.GetPixel(x, 0, b);
    EXPECT_EQ(a, b) << x;
  }
}

TEST(SkinImageDraw, MissingBitmapResourceIsNamed) {
  TZELSkinImage image;
  try {
    image.LoadFromBitmapResource(::GetModuleHandleW(nullptr), u"NOSUCHBITMAP");
    FAIL();
  } catch (const EZELSkinImageException& e) {
    EXPECT_EQ(e.Message(), u"Cannot find the bitmap resource \"NOSUCHBITMAP\"");
  }
}

}  // namespace
