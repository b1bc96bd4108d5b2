/*
 * Checks the built-in default style source against fixed tables: the geometry, layout, margins,
 * stretch mode and alpha of each listed texture, the value of each listed colour slot, which font
 * and style values are assigned, and that the frames of button and box textures differ pixel by
 * pixel. Each row is fetched through StyleByKind with its index. Each failure is labelled with the
 * kind's source property name and the index, so a mismatching row can be told from the message
 * alone. The tables are only read; no test changes the skin.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingTestSupport.h"
#include "ZEL.UI.Styles.h"

using namespace drawtest;

namespace {

// Builds a std::u16string from the view for U16ToUtf8; used only to label failure messages.
std::string Utf8(std::u16string_view AText) { return U16ToUtf8(std::u16string(AText)); }

// Width and Height are the whole picture, and Vertical frames are stacked down its height, so
// skButton's 20x315 picture with 15 frames holds frames 21 high. Margins and ContentOffsets are
// compared as whole rectangles, with {} meaning all zero.
struct TextureSpec {
  TZELStyleKind Kind;
  int32_t Index;
  int Width, Height, Frames;
  bool Vertical;
  TZELRect Margins, ContentOffsets;
  TZELSkinImageStretch Stretch;
  bool Alpha;
};

// The textures of the default skin: size, frames, layout, margins, content offsets,
// stretch mode and whether the picture has alpha.
const TextureSpec kTextures[] = {
    {skButton, 0, 20, 315, 15, true, {4, 4, 4, 4}, {3, 3, 3, 3}, isStretch, false},
    {skCheckBox, 0, 13, 195, 15, true, {}, {}, isStretch, true},
    {skEditorButton, 0, 19, 190, 10, true, {0, 0, 2, 0}, {}, isStretch, true},
    {skEditorButtonSearchCancel, 0, 17, 34, 2, true, {}, {}, isCenter, true},
    {skEditorButtonSpin, 0, 15, 170, 10, true, {}, {}, isStretch, true},
    {skLabel, 0, 16, 64, 4, true, {}, {}, isStretch, true},
    {skPopup, 0, 50, 40, 2, true, {0, 1, 1, 1}, {}, isStretch, false},
    {skPopup, 1, 25, 40, 2, true, {1, 1, 0, 1}, {}, isStretch, false},
    {skPopup, 2, 84, 5, 1, false, {36, 0, 10, 0}, {}, isStretch, false},
    {skProgress, 0, 25, 54, 3, true, {1, 1, 1, 1}, {}, isStretch, false},
    {skRadioBox, 0, 13, 130, 10, true, {}, {}, isStretch, true},
    {skScrollBox, 0, 15, 15, 1, false, {}, {}, isStretch, false},
    {skScrollBox, 1, 15, 15, 1, false, {}, {}, isStretch, false},
    {skScrollBox, 2, 15, 120, 8, true, {}, {}, isStretch, false},
    {skScrollBox, 3, 15, 120, 8, true, {}, {}, isStretch, false},
    {skScrollBox, 4, 15, 60, 4, true, {}, {}, isStretch, false},
    {skScrollBox, 5, 15, 60, 4, true, {}, {}, isStretch, false},
    {skScrollBox, 6, 15, 15, 1, false, {}, {}, isStretch, false},
    {skSlider, 0, 4, 8, 2, true, {1, 1, 1, 1}, {}, isStretch, true},
    {skSlider, 1, 13, 52, 4, true, {3, 2, 3, 3}, {}, isStretch, true},
    {skTabControl, 0, 25, 72, 4, true, {2, 2, 2, 2}, {3, 3, 3, 3}, isStretch, true},
    {skTreeList, 0, 20, 40, 2, true, {2, 2, 2, 2}, {4, 4, 4, 4}, isStretch, false},
    {skTreeList, 1, 11, 60, 4, true, {1, 1, 1, 1}, {}, isCenter, true},
    {skTreeList, 2, 10, 20, 2, true, {}, {}, isStretch, true},
    {skTreeList, 3, 10, 20, 2, true, {}, {}, isStretch, true},
};

// Labels read as the kind's source property name, then " texture ", then the index. ASSERT_NE ends
// the test at a missing picture because every later check goes through image.
TEST(DefaultSkin, EveryTextureHasItsGeometry) {
  TZELStyleSource& skin = ZELDefaultStyleSource();
  EXPECT_EQ(skin.Name(), u"RootStyle");
  for (const auto& expected : kTextures) {
    const std::string name = Utf8(ZELStyleKindInfo(expected.Kind).SourceProperty) + " texture " + std::to_string(expected.Index);
    TZELSkinImage* image = skin.StyleByKind(expected.Kind).GetTexture(expected.Index).Image();
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->Width(), expected.Width) << name;
    EXPECT_EQ(image->Height(), expected.Height) << name;
    EXPECT_EQ(image->FrameCount(), expected.Frames) << name;
    EXPECT_EQ(image->Layout(), expected.Vertical ? ilVertical : ilHorizontal) << name;
    EXPECT_EQ(image->Margins(), expected.Margins) << name;
    EXPECT_EQ(image->ContentOffsets(), expected.ContentOffsets) << name;
    EXPECT_EQ(image->StretchMode(), expected.Stretch) << name;
    // Pictures "with alpha" have some transparency; the others are opaque in every frame.
    EXPECT_EQ(image->HasAlpha(), expected.Alpha) << name;
    // Every frame must hold pixels. Frames of pictures without alpha must also be fully opaque,
    // while frames of pictures with alpha may be in any state except ibsNull.
    for (int i = 0; i < expected.Frames; ++i) {
      const TZELSkinImageBitsState state = image->FrameInfo(i);
      EXPECT_NE(state, ibsNull) << name << " frame " << i << " is empty";
      if (!expected.Alpha) {
        EXPECT_EQ(state, ibsOpaque) << name << " frame " << i;
      }
    }
  }
}

// Index selects one colour slot of a kind's style, and the expected value is compared exactly, so
// clNone rows must match clNone too.
struct ColorSpec {
  TZELStyleKind Kind;
  int32_t Index;
  TZELColor Color;  // clDefault: not set in the skin
};

// Within each kind the listed indexes run from 0 without gaps.
const ColorSpec kColors[] = {
    {skBevel, 0, 0xBCBCBC}, {skBevel, 1, clWhite},
    {skButton, 0, clBlack}, {skButton, 1, clBlack}, {skButton, 2, clBlack}, {skButton, 3, clGray},
    {skCategory, 0, 0xBCBCBC}, {skCategory, 1, clWhite}, {skCategory, 2, 0xF0F0F0}, {skCategory, 3, clNone},
    {skCategory, 4, clWhite}, {skCategory, 5, 0xF5F5F5},
    {skCheckBox, 0, clBlack}, {skCheckBox, 1, clBlack}, {skCheckBox, 2, clBlack}, {skCheckBox, 3, clGray},
    {skContent, 0, 0xBCBCBC}, {skContent, 1, clWhite}, {skContent, 2, 0xF0F0F0}, {skContent, 3, clNone},
    {skContent, 4, 0x000080}, {skContent, 5, clBlack}, {skContent, 6, 0x808080},
    {skEditor, 0, 0xBCBCBC}, {skEditor, 1, clWhite}, {skEditor, 2, 0xF0F0F0}, {skEditor, 3, clBlack},
    {skEditor, 4, 0x808080},
    {skEditorButton, 0, clBlack}, {skEditorButton, 1, clBlack}, {skEditorButton, 2, clBlack},
    {skEditorButton, 3, clGray},
    {skEditorButtonSearchCancel, 0, clDefault}, {skEditorButtonSearchCancel, 1, clDefault},
    {skEditorButtonSearchCancel, 2, clDefault}, {skEditorButtonSearchCancel, 3, clDefault},
    {skEditorButtonSpin, 0, clDefault}, {skEditorButtonSpin, 1, clDefault}, {skEditorButtonSpin, 2, clDefault},
    {skEditorButtonSpin, 3, clGray},
    {skHint, 0, 0x969696}, {skHint, 1, clWhite}, {skHint, 2, 0xE6E6E6}, {skHint, 3, clBlack},
    {skLabel, 0, 0xFF0000}, {skLabel, 1, 0xBCBCBC}, {skLabel, 2, clWhite}, {skLabel, 3, 0xC0C0C0},
    {skLabel, 4, clBlack}, {skLabel, 5, 0x808080},
    {skPopup, 0, 0x808080}, {skPopup, 1, clWhite},
    {skProgressBox, 0, 0x808080}, {skProgressBox, 1, clWhite}, {skProgressBox, 2, clWhite},
    {skProgressBox, 3, clBlack}, {skProgressBox, 4, clBlack},
    {skRadioBox, 0, clBlack}, {skRadioBox, 1, clBlack}, {skRadioBox, 2, clBlack}, {skRadioBox, 3, clGray},
    {skSlider, 0, clBlack}, {skSlider, 1, 0x808080},
    {skTabControl, 0, 0x808080}, {skTabControl, 1, clWhite}, {skTabControl, 2, clWhite},
    {skTreeList, 0, 0xE1E1E1}, {skTreeList, 1, 0x00FFFF}, {skTreeList, 2, 0x800000}, {skTreeList, 3, 0xC1C1C1},
    {skTreeList, 4, 0xF0F0F0}, {skTreeList, 5, 0xC0C0C0}, {skTreeList, 6, clWhite}, {skTreeList, 7, 0xFBFBFB},
    {skTreeList, 8, 0x9FD5FF}, {skTreeList, 9, clDefault}, {skTreeList, 10, 0xFFD9C4}, {skTreeList, 11, clDefault},
    {skTreeList, 12, 0xBFE8FF}, {skTreeList, 13, 0xE4E9EF}, {skTreeList, 14, clDefault}, {skTreeList, 15, clDefault},
};

// Each row is read through StyleByKind and GetColor and must equal the table exactly; a failure
// names the kind's source property and the colour index.
TEST(DefaultSkin, EveryColourHasItsValue) {
  TZELStyleSource& skin = ZELDefaultStyleSource();
  for (const auto& expected : kColors) {
    EXPECT_EQ(skin.StyleByKind(expected.Kind).GetColor(expected.Index), expected.Color)
        << Utf8(ZELStyleKindInfo(expected.Kind).SourceProperty) << " colour " << expected.Index;
  }
}

TEST(DefaultSkin, FontsMarginsAndValues) {
  TZELStyleSource& skin = ZELDefaultStyleSource();
  // Assigned is a mask of favStyle and favColor bits. Style and Color are compared only where the
  // matching bit is set, so in rows with 0 they are placeholders; skPopup font 1, for instance,
  // checks only its colour, clGray.
  const struct {
    TZELStyleKind Kind;
    int32_t Index;
    uint8_t Assigned;
    TFontStyles Style;
    TZELColor Color;
  } fonts[] = {
      {skCategory, 0, favStyle, fsBold, clBlack},
      {skPopup, 0, 0, 0, clBlack},
      {skPopup, 1, favColor, 0, clGray},
      {skPopup, 2, 0, 0, clBlack},
      {skTabControl, 0, 0, 0, clBlack},
      {skTabControl, 1, favStyle, fsBold, clBlack},
      {skTreeList, 0, 0, 0, clBlack},
      {skTreeList, 1, favStyle, fsBold, clBlack},
  };
  for (const auto& f : fonts) {
    const TZELStyleFont& font = skin.StyleByKind(f.Kind).GetFont(f.Index);
    const std::string name = Utf8(ZELStyleKindInfo(f.Kind).SourceProperty) + " font " + std::to_string(f.Index);
    EXPECT_EQ(font.AssignedValues(), f.Assigned) << name;
    if (f.Assigned & favStyle) {
      EXPECT_EQ(font.Style(), f.Style) << name;
    }
    if (f.Assigned & favColor) {
      EXPECT_EQ(font.Color(), f.Color) << name;
    }
  }
  // Beyond fonts, popup borders and both tree list offset sets must be unassigned, and header text
  // alignment must be the category style's only assigned value, set to taCenter.
  EXPECT_FALSE(skin.StylePopup().Borders().Assigned());
  EXPECT_FALSE(skin.StyleTreeList().GroupHeaderContentOffsets().Assigned());
  EXPECT_FALSE(skin.StyleTreeList().RowContentOffsets().Assigned());
  EXPECT_EQ(skin.StyleCategory().AssignedValues(), scavHeaderTextAlignment);
  EXPECT_EQ(skin.StyleCategory().HeaderTextAlignment(), taCenter);
}

// Frames are read straight down the picture, which matches the vertical layout kTextures gives
// these kinds; skRadioBox's 13x130 picture gives ten 13x13 frames. Each frame's pixels are
// compared with every earlier frame, so every pair is checked.
TEST(DefaultSkin, StatesOfButtonsAndBoxesLookDifferent) {
  // Every state of every kind is a picture of its own: no two frames of these textures are
  // drawn alike.
  TZELStyleSource& skin = ZELDefaultStyleSource();
  const struct {
    TZELStyleKind Kind;
    int Frames;
  } textures[] = {{skButton, 15}, {skCheckBox, 15}, {skRadioBox, 10}, {skEditorButton, 10}, {skEditorButtonSpin, 10}};
  for (const auto& t : textures) {
    TZELSkinImage* image = skin.StyleByKind(t.Kind).GetTexture(0).Image();
    // Integer division; for these kinds the heights in kTextures divide evenly, for example 315 /
    // 15 = 21 and 130 / 10 = 13.
    const TZELSize frame = {image->Width(), image->Height() / t.Frames};
    std::vector<std::vector<TZELRGBQuad>> frames;
    for (int i = 0; i < t.Frames; ++i) {
      std::vector<TZELRGBQuad> pixels;
      for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) {
          TZELRGBQuad p;
          // Row y of frame i lies at i * frame.Height + y in the whole picture.
          image->GetPixel(x, i * frame.Height + y, p);
          pixels.push_back(p);
        }
      for (size_t j = 0; j < frames.size(); ++j)
        EXPECT_NE(frames[j], pixels) << Utf8(ZELStyleKindInfo(t.Kind).SourceProperty) << ": frames " << j << " and "
                                     << i << " are alike";
      frames.push_back(std::move(pixels));
    }
  }
}

}  // namespace
