#include <gtest/gtest.h>

#include <functional>

#include "SkinImageTestSupport.h"
#include "ZEL.Graphics.SkinImage.Custom.h"
#include "ZEL.Graphics.SkinImage.Format.h"

using namespace skintest;

namespace {

// A 3-frame vertical image of 4 x 6 pixels: frame 0 opaque, frame 1 half transparent,
// frame 2 fully transparent, with every option set to something other than its default.
void MakeSample(TZELCustomSkinImage& AImage) {
  std::vector<TZELRGBQuad> px(4 * 6);
  for (int i = 0; i < 8; ++i) px[i] = {static_cast<uint8_t>(i), 20, 30, 255};
  for (int i = 8; i < 16; ++i) px[i] = {200, 100, 50, 128};
  AImage.BeginUpdate();
  AImage.LoadFromBits(px.data(), 4, 6);
  AImage.SetLayout(ilVertical);
  AImage.SetFrameCount(3);
  AImage.SetMargins({1, 2, 3, 4});
  AImage.SetContentOffsets({5, 6, 7, -8});
  AImage.SetTilePoint({1, 2, 3, 4});
  AImage.SetTilePointMode(tpmVertical);
  AImage.SetStretchMode(isCenter);
  AImage.SetHitTestMask(ihtmMask);
  AImage.SetHitTestMaskFrameIndex(1);
  AImage.SetAllowColoration(false);
  AImage.SetSourceDPI(144);
  AImage.EndUpdate();
}

Bytes Saved(TZELCustomSkinImage& AImage, TZELSkinImageCompatibilityMode AMode) {
  TMemoryStream s;
  TZELSkinImageFormat(AImage).SaveToStream(s, AMode);
  return BytesOf(s);
}

void Load(TZELCustomSkinImage& AImage, const Bytes& ABytes) {
  auto s = StreamOf(ABytes);
  AImage.LoadFromStream(*s);
}

std::u16string LoadError(const Bytes& ABytes) {
  TZELCustomSkinImage image;
  try {
    Load(image, ABytes);
  } catch (const Exception& e) {
    EXPECT_TRUE(image.Empty()) << "a failed load leaves no pixels";
    return e.Message();
  }
  return u"(no error)";
}

Bytes Header(const char* ASignature, uint32_t AVersion) {
  Bytes b;
  PutText(b, ASignature);
  Put32(b, AVersion);
  return b;
}

// The 58-byte header of the two older forms.
Bytes OldHeader(const char* ASignature, int32_t AByteCount, bool AChecked, bool AHasAlpha, int32_t AFrames,
                uint8_t AStretch, int32_t AWidth, int32_t AHeight) {
  Bytes b = Header(ASignature, 1);
  Put32(b, static_cast<uint32_t>(AByteCount));
  b.push_back(AChecked);
  b.push_back(AHasAlpha);
  Put32(b, static_cast<uint32_t>(AFrames));
  b.push_back(ihtmMask);
  Put32(b, 1);                 // mask frame
  b.push_back(1);              // vertical
  PutRect(b, 1, 2, 3, 4);      // margins
  b.push_back(AStretch);
  PutRect(b, 5, 6, 7, 8);      // tile point
  b.push_back(1);              // vertical tile points
  Put32(b, static_cast<uint32_t>(AWidth));
  Put32(b, static_cast<uint32_t>(AHeight));
  return b;
}

TEST(SkinImageFormat, RoundTripKeepsEveryPropertyAndPixel) {
  for (const auto mode : {icmDraw, icmDrawAndEdit}) {
    TZELCustomSkinImage original(mode);
    MakeSample(original);
    const Bytes file = Saved(original, icmDefault);

    TZELCustomSkinImage loaded(mode);
    Load(loaded, file);
    EXPECT_EQ(loaded.Width(), 4);
    EXPECT_EQ(loaded.Height(), 6);
    EXPECT_EQ(loaded.Layout(), ilVertical);
    EXPECT_EQ(loaded.FrameCount(), 3);
    EXPECT_EQ(loaded.Margins(), (TZELRect{1, 2, 3, 4}));
    EXPECT_EQ(loaded.ContentOffsets(), (TZELRect{5, 6, 7, -8}));
    EXPECT_EQ(loaded.TilePoint(), (TZELSkinImageTilePoint{1, 2, 3, 4}));
    EXPECT_EQ(loaded.TilePointMode(), tpmVertical);
    EXPECT_EQ(loaded.StretchMode(), isCenter);
    EXPECT_EQ(loaded.HitTestMask(), ihtmMask);
    EXPECT_EQ(loaded.HitTestMaskFrameIndex(), 1);
    EXPECT_FALSE(loaded.AllowColoration());
    EXPECT_EQ(loaded.SourceDPI(), 144);
    EXPECT_EQ(loaded.CompatibilityMode(), mode);
    EXPECT_TRUE(loaded.HasAlpha());
    for (int i = 0; i < 24; ++i) {
      TZELRGBQuad a, b;
      ASSERT_TRUE(original.GetPixel(i, 0, a));
      ASSERT_TRUE(loaded.GetPixel(i, 0, b));
      EXPECT_EQ(a, b) << "pixel " << i;
    }
    EXPECT_EQ(loaded.FrameInfo(0), ibsOpaque);
    EXPECT_EQ(loaded.FrameInfo(1), ibsSemiTransparent);
    EXPECT_EQ(loaded.FrameInfo(2), ibsNull);
    // Saved again, the same bytes.
    EXPECT_EQ(Saved(loaded, icmDefault), file);
  }
}

TEST(SkinImageFormat, SavedImageHasTheDocumentedByteLayout) {
  TZELCustomSkinImage image(icmDraw);
  const TZELRGBQuad px[2] = {kMagenta, kRed};
  image.LoadFromBits(px, 2, 1);
  image.SetMargins({1, 0, 1, 0});
  image.SetSourceDPI(96);

  Bytes expected = Header("ZELIMG32", 1);
  Put32(expected, 5);
  Bytes bits;
  Put32(bits, 3);  // has alpha (alpha 0 and 255 occur), drawing form
  Put32(bits, 2);
  Put32(bits, 1);
  PutPixel(bits, {0, 0, 0, 0});
  PutPixel(bits, kRed);
  PutChunk(expected, "bits", bits);
  PutChunk(expected, "draw", {1, 0, 0, 0, 0});
  Bytes layt = {0};
  Put32(layt, 1);
  PutRect(layt, 1, 0, 1, 0);
  PutRect(layt, 0, 0, 0, 0);
  layt.push_back(0);
  PutRect(layt, 0, 0, 0, 0);
  PutChunk(expected, "layt", layt);
  PutChunk(expected, "fram", {0, 0, 0, 0, 0, ibsSemiTransparent});
  PutChunk(expected, "DPI ", {96, 0});
  EXPECT_EQ(Saved(image, icmDefault), expected);
}

TEST(SkinImageFormat, CompatibilityModeWritesTheLoadedPixelsAndStaysEditable) {
  TZELCustomSkinImage image(icmDrawAndEdit);
  const TZELRGBQuad px[2] = {{255, 255, 255, 128}, kRed};
  image.LoadFromBits(px, 2, 1);
  const Bytes editable = Saved(image, icmDrawAndEdit);
  const Bytes drawing = Saved(image, icmDraw);
  // Flags at offset 24: bit 1 only in drawing form; pixels from offset 36.
  EXPECT_EQ(editable[24], 1);
  EXPECT_EQ(drawing[24], 3);
  EXPECT_EQ(Bytes(editable.begin() + 36, editable.begin() + 40), (Bytes{255, 255, 255, 128}));
  EXPECT_EQ(Bytes(drawing.begin() + 36, drawing.begin() + 40), (Bytes{128, 128, 128, 128}));

  TZELCustomSkinImage fromEditable(icmDrawAndEdit), fromDrawing(icmDrawAndEdit);
  Load(fromEditable, editable);
  Load(fromDrawing, drawing);
  EXPECT_EQ(fromEditable.CompatibilityMode(), icmDrawAndEdit);
  EXPECT_EQ(fromDrawing.CompatibilityMode(), icmDraw);
  ASSERT_NE(fromEditable.OriginalBits(), nullptr);
  EXPECT_EQ(fromDrawing.OriginalBits(), nullptr);
  TZELRGBQuad a, b;
  fromEditable.GetPixel(0, 0, a);
  fromDrawing.GetPixel(0, 0, b);
  EXPECT_EQ(a, (TZELRGBQuad{128, 128, 128, 128}));
  EXPECT_EQ(a, b);
  EXPECT_EQ(fromEditable.OriginalBits()[0], (TZELRGBQuad{255, 255, 255, 128}));
}

TEST(SkinImageFormat, FrameStatesComeFromTheFileWithoutAnalysis) {
  TZELCustomSkinImage image;
  MakeSample(image);
  Bytes file = Saved(image, icmDraw);
  // The "fram" chunk's three state bytes are the file's last before the 10-byte DPI chunk.
  const size_t states = file.size() - 10 - 3;
  ASSERT_EQ(file[states], ibsOpaque);
  file[states] = ibsNull;  // a claim the pixels contradict: only a reader that trusts it agrees
  TZELCustomSkinImage loaded;
  Load(loaded, file);
  EXPECT_EQ(loaded.FrameInfo(0), ibsNull);
  EXPECT_FALSE(loaded.HasFrame(0));
  EXPECT_TRUE(loaded.HasFrame(1));
  // A change of the layout makes the states stale: they are analysed again.
  loaded.SetFrameCount(2);
  EXPECT_EQ(loaded.FrameInfo(0), ibsSemiTransparent);
  EXPECT_THROW(loaded.FrameInfo(2), EZELSkinImageException);
}

TEST(SkinImageFormat, UnknownChunkIsSkippedAndChunkHandlersCannotOverrun) {
  TZELCustomSkinImage image;
  MakeSample(image);
  Bytes five = Saved(image, icmDraw);
  Bytes six = five;
  six[12] = 6;
  PutChunk(six, "xtra", {1, 2, 3, 4, 5, 6, 7});
  // An unknown chunk in the middle, and a "DPI " chunk longer than its handler reads.
  Bytes middle = Header("ZELIMG32", 1);
  Put32(middle, 6);
  middle.insert(middle.end(), five.begin() + 16, five.end() - 10);
  PutChunk(middle, "????", {9, 9, 9});
  PutChunk(middle, "DPI ", {144, 0, 0xEE, 0xEE});
  for (const Bytes& file : {six, middle}) {
    TZELCustomSkinImage loaded;
    Load(loaded, file);
    EXPECT_EQ(Saved(loaded, icmDraw), five);
  }
}

TEST(SkinImageFormat, OlderFormsLoad) {
  const TZELRGBQuad px[4] = {kRed, kMagenta, kRed, kRed};
  Bytes pixels;
  for (const auto& p : px) PutPixel(pixels, p);

  // Form 2: stretch numbered as today, one state byte per frame, then content offsets.
  Bytes form2 = OldHeader("VXEIMG32", 16, false, false, 2, isTile, 1, 4);
  form2.insert(form2.end(), pixels.begin(), pixels.end());
  form2.insert(form2.end(), {ibsOpaque, ibsNull});
  PutRect(form2, 9, 8, 7, 6);
  TZELCustomSkinImage a;
  Load(a, form2);
  EXPECT_EQ(a.StretchMode(), isTile);
  EXPECT_EQ(a.FrameCount(), 2);
  EXPECT_EQ(a.Layout(), ilVertical);
  EXPECT_EQ(a.Margins(), (TZELRect{1, 2, 3, 4}));
  EXPECT_EQ(a.TilePoint(), (TZELSkinImageTilePoint{5, 6, 7, 8}));
  EXPECT_EQ(a.TilePointMode(), tpmVertical);
  EXPECT_EQ(a.HitTestMask(), ihtmMask);
  EXPECT_EQ(a.HitTestMaskFrameIndex(), 1);
  EXPECT_EQ(a.ContentOffsets(), (TZELRect{9, 8, 7, 6}));
  EXPECT_EQ(a.FrameInfo(1), ibsNull);  // from the file
  TZELRGBQuad p;
  a.GetPixel(0, 1, p);
  EXPECT_EQ(p, (TZELRGBQuad{}));       // the key colour, made transparent
  EXPECT_TRUE(a.HasAlpha());

  // Form 1: stretch one higher, no states; without the trailer the offsets are zero.
  const struct {
    uint8_t Stored;
    TZELSkinImageStretch Expected;
  } stretches[] = {{0, isStretch}, {1, isStretch}, {2, isTile}, {3, isCenter}};
  for (const auto& c : stretches) {
    Bytes form1 = OldHeader("MySknImg", 16, false, false, 2, c.Stored, 1, 4);
    form1.insert(form1.end(), pixels.begin(), pixels.end());
    form1.insert(form1.end(), {1, 2, 3});  // fewer than 16 bytes of trailer
    TZELCustomSkinImage b;
    b.SetContentOffsets({1, 1, 1, 1});
    Load(b, form1);
    EXPECT_EQ(b.StretchMode(), c.Expected) << int(c.Stored);
    EXPECT_EQ(b.ContentOffsets(), TZELRect{});
    EXPECT_EQ(b.FrameInfo(0), ibsSemiTransparent);  // analysed: red and the keyed pixel
    EXPECT_EQ(b.FrameInfo(1), ibsOpaque);
  }
}

TEST(SkinImageFormat, BitmapFileLoadsThroughTheImageStream) {
  // A 24-bit bottom-up file of 2 x 2: the bottom row first, rows padded to 8 bytes.
  Bytes bmp;
  PutText(bmp, "BM");
  Put32(bmp, 14 + 40 + 16);
  Put32(bmp, 0);
  Put32(bmp, 54);
  Put32(bmp, 40);
  Put32(bmp, 2);
  Put32(bmp, 2);
  Put16(bmp, 1);
  Put16(bmp, 24);
  for (int i = 0; i < 6; ++i) Put32(bmp, 0);
  bmp.insert(bmp.end(), {255, 0, 255, 0, 255, 0, 0, 0});  // bottom: magenta, green
  bmp.insert(bmp.end(), {0, 0, 255, 255, 0, 0, 0, 0});    // top: red, blue
  TZELCustomSkinImage image;
  Load(image, bmp);
  ASSERT_EQ(image.Width(), 2);
  ASSERT_EQ(image.Height(), 2);
  TZELRGBQuad p;
  const TZELRGBQuad expected[4] = {kRed, {255, 0, 0, 255}, {}, {0, 255, 0, 255}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(image.GetPixel(i, 0, p));
    EXPECT_EQ(p, expected[i]) << i;
  }
  // Written as a 32-bit file and read back: the same picture.
  TMemoryStream out;
  image.SaveToBitmapStream(out);
  out.SetPosition(0);
  TZELCustomSkinImage again;
  again.LoadFromStream(out);
  for (int i = 0; i < 4; ++i) {
    again.GetPixel(i, 0, p);
    EXPECT_EQ(p, expected[i]) << i;
  }
}

TEST(SkinImageFormat, BadStreamsFailCleanly) {
  const auto bitsFile = [](int32_t AWidth, int32_t AHeight, uint32_t APixelBytes) {
    Bytes b = Header("ZELIMG32", 1);
    Put32(b, 1);
    Bytes data;
    Put32(data, 0);
    Put32(data, static_cast<uint32_t>(AWidth));
    Put32(data, static_cast<uint32_t>(AHeight));
    data.resize(data.size() + APixelBytes, 7);
    PutChunk(b, "bits", data);
    return b;
  };
  Bytes hugeFrames = Header("ZELIMG32", 1);
  Put32(hugeFrames, 2);
  Bytes layt = {0};
  Put32(layt, 0x7FFFFFFF);
  layt.resize(layt.size() + 49, 0);
  PutChunk(hugeFrames, "layt", layt);
  PutChunk(hugeFrames, "fram", {0, 0, 0, 0, 0, 1, 1});
  Bytes overlong = OldHeader("VXEIMG32", 100, false, false, 1, 0, 2, 2);
  overlong.resize(overlong.size() + 200, 0);
  // An older header that announces no pixel bytes for a huge picture.
  Bytes hollow = OldHeader("MySknImg", 0, false, false, 1, 0, 20000, 20000);
  hollow.resize(hollow.size() + 16, 0);

  const struct {
    const char* Name;
    Bytes File;
    std::u16string Error;
  } cases[] = {
      {"unknown signature", Header("ZELIMG33", 1), u"Unsupported Image Format"},
      {"other version", Header("ZELIMG32", 2), u"Unsupported Image Format"},
      {"old form, other version", Header("VXEIMG32", 0), u"Unsupported Image Format"},
      {"no chunk count", Header("ZELIMG32", 1), u"Stream read error"},
      {"pixels cut short", bitsFile(4, 4, 60), u"Stream read error"},
      {"pixels far beyond the stream", bitsFile(20000, 20000, 16), u"Stream read error"},
      {"width x height overflows", bitsFile(0x10000, 0x10000, 0), u"Cannot create image handle (65536 x 65536)"},
      {"negative size", bitsFile(-4, -4, 64), u"Cannot create image handle (-4 x -4)"},
      {"frame states beyond the stream", hugeFrames, u"Stream read error"},
      {"old form, more pixel bytes than pixels", overlong, u"Unsupported Image Format"},
      {"old form, pixels the stream cannot hold", hollow, u"Stream read error"},
      {"old form, header cut short", Header("MySknImg", 1), u"Stream read error"},
      {"bitmap header only", Bytes{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40, 0, 0, 0}, u"Stream read error"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadError(c.File), c.Error) << c.Name;
}

TEST(SkinImageFormat, ShortStreamsAndOverlongChunksAreNotErrors) {
  TZELCustomSkinImage image;
  MakeSample(image);
  for (size_t n : {0, 1, 11}) {
    Bytes b = Header("ZELIMG32", 1);
    b.resize(n);
    Load(image, b);
    EXPECT_TRUE(image.Empty()) << n;
    EXPECT_EQ(image.FrameCount(), 1);
  }
  // A chunk length above hex 0FFFFFFF ends the chunk list: what came before stays.
  TZELCustomSkinImage sample;
  MakeSample(sample);
  Bytes file = Saved(sample, icmDraw);
  file[12] = 6;
  PutText(file, "DPI ");
  Put32(file, 0x10000000);
  Load(image, file);
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.SourceDPI(), 144);
}

TEST(SkinImageFormat, FrameCountStaysWithinThePixels) {
  // More frames than rows (or any frames beyond one for a picture without pixels) cannot
  // be told apart; the count is brought back within them instead of sizing the frame table.
  const auto file = [](int32_t AWidth, int32_t AHeight, int32_t AFrames) {
    Bytes b = Header("ZELIMG32", 1);
    Put32(b, 2);
    Bytes bits;
    Put32(bits, 0);
    Put32(bits, static_cast<uint32_t>(AWidth));
    Put32(bits, static_cast<uint32_t>(AHeight));
    bits.resize(bits.size() + static_cast<size_t>(AWidth) * AHeight * 4, 0xFF);
    PutChunk(b, "bits", bits);
    Bytes layt(54, 0);  // vertical, the frame count, then zero margins, offsets, tile points
    layt[0] = 1;
    for (int i = 0; i < 4; ++i) layt[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(AFrames) >> (8 * i));
    PutChunk(b, "layt", layt);
    return b;
  };
  const struct {
    int32_t Width, Height, Frames, Expected;
  } cases[] = {{4, 6, 3, 3}, {4, 6, 100, 6}, {0, 100000, 50000, 1}, {4, 6, -5, 1}};
  for (const auto& c : cases) {
    TZELCustomSkinImage image;
    Load(image, file(c.Width, c.Height, c.Frames));
    EXPECT_EQ(image.FrameCount(), c.Expected) << c.Frames;
    EXPECT_NO_THROW(image.FrameInfo(c.Expected - 1));
  }
}

TEST(SkinImageFormat, LoadNotifiesListenersOnce) {
  int calls = 0;
  TZELCustomSkinImage image(icmDefault, [&](TZELCustomSkinImage&) { ++calls; });
  TZELCustomSkinImage sample;
  MakeSample(sample);
  Load(image, Saved(sample, icmDraw));
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(Load(image, Header("ZELIMG99", 1)), EZELSkinImageException);
  EXPECT_EQ(calls, 2);  // the failed load emptied the image
}

}  // namespace
