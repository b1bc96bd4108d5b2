/*
 * Builds the default skin as one component description of property values named Style.Property.
 * Colours go in through ColorValue, which prefers a standard colour name. Font styles, alignment
 * and assigned values go in as sets and idents. MakeDefaultSkinTextures paints the textures once
 * at the start, and each AddTextures call copies in, as an encoded skin image, those whose Style
 * matches. Styles are added in alphabetical order. Each of the thirteen styles the textures use
 * has an AddTextures call, so a texture with any other style would be left out.
 */
#include "uSkinTool.Skin.h"

#include <vector>

#include "ZEL.Graphics.Colors.h"
#include "ZEL.Graphics.SkinImage.Custom.h"
#include "ZEL.Graphics.SkinImage.Format.h"
#include "uSkinTool.Textures.h"

namespace {

// A colour by its standard name where it has one, else as a number.
TZELPropertyValue ColorValue(TZELColor AColor) {
  const std::u16string name = ColorToIdent(AColor);
  // A colour without a standard name, shown by an empty ident, is stored as its integer value.
  return name.empty() ? TZELPropertyValue::OfInteger(AColor) : TZELPropertyValue::OfIdent(name);
}

struct TColorEntry {
  const char16_t* Name;
  TZELColor Color;
};

void AddColors(TZELComponentDescription& ASkin, const std::u16string& AStyle, std::initializer_list<TColorEntry> AColors) {
  // Each entry is stored under the style, a dot and its name, for example StyleBevel.ColorBorder1.
  for (const auto& entry : AColors) ASkin.Add(AStyle + u"." + entry.Name, ColorValue(entry.Color));
}

void AddTexture(TZELComponentDescription& ASkin, const TSkinTexture& ATexture) {
  // Settings are applied between BeginUpdate and EndUpdate. The image is then saved to a memory
  // stream, and its bytes are stored as a binary value under Style.Property.Data, for example
  // StyleButton.Texture.Data.
  TZELCustomSkinImage image(icmDraw);
  image.BeginUpdate();
  image.LoadFromBits(ATexture.Pixels.data(), ATexture.Width, ATexture.Height, ATexture.Alpha ? 1 : 0);
  image.SetLayout(ATexture.Vertical ? ilVertical : ilHorizontal);
  image.SetFrameCount(ATexture.Frames);
  image.SetMargins(ATexture.Margins);
  image.SetContentOffsets(ATexture.ContentOffsets);
  image.SetStretchMode(ATexture.Stretch);
  image.EndUpdate();
  TMemoryStream data;
  image.SaveToStream(data);
  ASkin.Add(ATexture.Style + u"." + ATexture.Property + u".Data",
            TZELPropertyValue::OfBinary(std::vector<uint8_t>(data.Memory(), data.Memory() + data.Size())));
}

void AddTextures(TZELComponentDescription& ASkin, const std::vector<TSkinTexture>& ATextures, const std::u16string& AStyle) {
  // Scans the whole list on every call, keeping the list's order; a style with no textures adds
  // nothing.
  for (const auto& texture : ATextures)
    if (texture.Style == AStyle) AddTexture(ASkin, texture);
}

constexpr TZELColor kLine = 0xBCBCBC;
constexpr TZELColor kContent = 0xF0F0F0;

// The four text colours of a button-like style.
void AddButtonColors(TZELComponentDescription& ASkin, const std::u16string& AStyle) {
  AddColors(ASkin, AStyle, {{u"TextColor", clBlack}, {u"TextColorDisabled", clGray},
                            {u"TextColorHover", clBlack}, {u"TextColorPressed", clBlack}});
}

}  // namespace

TZELComponentDescription MakeDefaultSkinDescription() {
  // Painted once here and shared by every AddTextures call below.
  const std::vector<TSkinTexture> textures = MakeDefaultSkinTextures();
  TZELComponentDescription skin;
  skin.ClassName = u"TZELStyleSource";
  skin.Name = u"RootStyle";

  AddColors(skin, u"StyleBevel", {{u"ColorBorder1", kLine}, {u"ColorBorder2", clWhite}});

  AddButtonColors(skin, u"StyleButton");
  AddTextures(skin, textures, u"StyleButton");

  skin.Add(u"StyleCategory.AssignedValues", TZELPropertyValue::OfSet({u"scavHeaderTextAlignment"}));
  AddColors(skin, u"StyleCategory",
            {{u"ColorBorder1", kLine}, {u"ColorBorder2", clWhite}, {u"ColorContent1", kContent},
             {u"ColorContent2", clNone}, {u"HeaderColorContent1", clWhite}, {u"HeaderColorContent2", 0xF5F5F5}});
  skin.Add(u"StyleCategory.HeaderTextAlignment", TZELPropertyValue::OfIdent(u"taCenter"));
  skin.Add(u"StyleCategory.HeaderTextFont.Style", TZELPropertyValue::OfSet({u"fsBold"}));

  AddButtonColors(skin, u"StyleCheckBox");
  AddTextures(skin, textures, u"StyleCheckBox");

  AddColors(skin, u"StyleContent",
            {{u"ColorBorder1", kLine}, {u"ColorBorder2", clWhite}, {u"ColorContent1", kContent},
             {u"ColorContent2", clNone}, {u"ColorGroupHeaderText", clMaroon}, {u"ColorText", clBlack},
             {u"ColorTextDisabled", clGray}});

  AddColors(skin, u"StyleEditor",
            {{u"ColorBorder", kLine}, {u"ColorContent", clWhite}, {u"ColorContentDisabled", kContent},
             {u"ColorText", clBlack}, {u"ColorTextDisabled", clGray}});

  AddButtonColors(skin, u"StyleEditorButton");
  AddTextures(skin, textures, u"StyleEditorButton");

  // StyleEditorButtonSearchCancel gets only its texture and no colours.
  AddTextures(skin, textures, u"StyleEditorButtonSearchCancel");

  // The spin buttons set only their disabled text colour besides the texture.
  AddColors(skin, u"StyleEditorButtonSpin", {{u"TextColorDisabled", clGray}});
  AddTextures(skin, textures, u"StyleEditorButtonSpin");

  AddColors(skin, u"StyleHint",
            {{u"ColorBorder", 0x969696}, {u"ColorContent1", clWhite}, {u"ColorContent2", 0xE6E6E6},
             {u"ColorText", clBlack}});

  AddColors(skin, u"StyleLabel",
            {{u"ColorHyperText", clBlue}, {u"ColorLine1", kLine}, {u"ColorLine2", clWhite},
             {u"ColorShadow", clSilver}, {u"ColorText", clBlack}, {u"ColorTextDisabled", clGray}});
  AddTextures(skin, textures, u"StyleLabel");

  AddColors(skin, u"StylePopup", {{u"ColorBorder1", clGray}, {u"ColorBorder2", clWhite}});
  skin.Add(u"StylePopup.FontDisabled.Color", ColorValue(clGray));
  AddTextures(skin, textures, u"StylePopup");

  // StyleProgress gets only its texture, while StyleProgressBox below gets only colours.
  AddTextures(skin, textures, u"StyleProgress");

  AddColors(skin, u"StyleProgressBox",
            {{u"ColorBorder1", clGray}, {u"ColorBorder2", clWhite}, {u"ColorContent", clWhite},
             {u"ColorCover", clBlack}, {u"ColorText", clBlack}});

  AddButtonColors(skin, u"StyleRadioBox");
  AddTextures(skin, textures, u"StyleRadioBox");

  AddTextures(skin, textures, u"StyleScrollBox");

  AddColors(skin, u"StyleSlider", {{u"ColorMark", clBlack}, {u"ColorMarkDisabled", clGray}});
  AddTextures(skin, textures, u"StyleSlider");

  AddColors(skin, u"StyleTabControl",
            {{u"ColorBorder", clGray}, {u"ColorBorderInner", clWhite}, {u"ColorContent", clWhite}});
  skin.Add(u"StyleTabControl.HeaderFontActive.Style", TZELPropertyValue::OfSet({u"fsBold"}));
  AddTextures(skin, textures, u"StyleTabControl");

  AddColors(skin, u"StyleTreeList",
            {{u"GridColor", 0xE1E1E1}, {u"IncSearchColor", clYellow}, {u"IncSearchColorText", clNavy},
             {u"SelectionRectColor", 0xC1C1C1}, {u"GroupHeaderColor", kContent},
             {u"GroupHeaderColorBorder", clSilver}, {u"RowColor1", clWhite}, {u"RowColor2", 0xFBFBFB},
             {u"RowColorFocused", 0x9FD5FF}, {u"RowColorHovered", 0xFFD9C4}, {u"RowColorSelected", 0xBFE8FF},
             {u"RowColorSelectedInactive", 0xE4E9EF}});
  skin.Add(u"StyleTreeList.GroupHeaderFont.Style", TZELPropertyValue::OfSet({u"fsBold"}));
  AddTextures(skin, textures, u"StyleTreeList");
  return skin;
}
