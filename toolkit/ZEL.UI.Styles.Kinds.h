// The style kinds: one class per kind of control, each property a named entry of the
// style's maps under the index that ZEL.UI.Styles.Properties lists. Windows only.
#pragma once

#include "ZEL.UI.Styles.Core.h"

// Accessors of a colour, font, margins or texture entry (local to this header).
#define ZEL_STYLE_COLOR(AName, AIndex)                                   \
  TZELColor AName() const { return GetColor(AIndex); }                   \
  void Set##AName(TZELColor AValue) { SetColor(AIndex, AValue); }
// These return the entry by reference and are non-const, because GetFont, GetMargins and
// GetTexture create a missing entry on first access.
#define ZEL_STYLE_FONT(AName, AIndex) \
  TZELStyleFont& AName() { return GetFont(AIndex); }
#define ZEL_STYLE_MARGINS(AName, AIndex) \
  TZELMargins& AName() { return GetMargins(AIndex); }
#define ZEL_STYLE_TEXTURE(AName, AIndex) \
  TZELTexture& AName() { return GetTexture(AIndex); }
// FollowedStyle matches by kind, so each class below returns its own kind. A subclass that omits
// this override would resolve against its base's style in the source.
#define ZEL_STYLE_KIND(AKind) \
  TZELStyleKind Kind() const override { return AKind; }

// Each map has its own indices: colour 0 and texture 0 of a style are separate entries.
class TZELStyleBevel : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  ZEL_STYLE_KIND(skBevel)
  ZEL_STYLE_COLOR(ColorBorder1, 0)
  ZEL_STYLE_COLOR(ColorBorder2, 1)
};

// Check boxes, radio boxes and editor buttons take these four text colours and this texture by
// inheritance.
class TZELStyleButton : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  ZEL_STYLE_KIND(skButton)
  ZEL_STYLE_COLOR(TextColor, 0)
  ZEL_STYLE_COLOR(TextColorHover, 1)
  ZEL_STYLE_COLOR(TextColorPressed, 2)
  ZEL_STYLE_COLOR(TextColorDisabled, 3)
  ZEL_STYLE_TEXTURE(Texture, 0)
  // Frame (AKind x 5 + AState) of the texture into ARect, fully opaque, with the picture's
  // margins and stretch mode. AKind is the button part, or the check state of a box.
  void DrawTexture(HDC ADC, const TZELRect& ARect, int32_t AKind, TZELButtonState AState) {
    // For example, a checked box in the hover state passes kind 1 and msbsHover (1), so frame 1 x
    // 5 + 1 = 6 is drawn.
    Texture().Draw(ADC, ARect, ZELButtonFrameIndex(AKind, AState));
  }
};

// The only change is Kind, so a check box follows the source's check box style rather than its
// button style.
class TZELStyleCheckBox : public TZELStyleButton {
public:
  using TZELStyleButton::TZELStyleButton;
  ZEL_STYLE_KIND(skCheckBox)
};

class TZELStyleRadioBox : public TZELStyleButton {
public:
  using TZELStyleButton::TZELStyleButton;
  ZEL_STYLE_KIND(skRadioBox)
};

class TZELStyleEditorButton : public TZELStyleButton {
public:
  using TZELStyleButton::TZELStyleButton;
  ZEL_STYLE_KIND(skEditorButton)
};

// This is a third level of the button line; it adds no entries and only changes the kind it
// follows.
class TZELStyleEditorButtonSearchCancel : public TZELStyleEditorButton {
public:
  using TZELStyleEditorButton::TZELStyleEditorButton;
  ZEL_STYLE_KIND(skEditorButtonSearchCancel)
};

// Like the search-cancel button, this differs from TZELStyleEditorButton only in its kind.
class TZELStyleEditorButtonSpin : public TZELStyleEditorButton {
public:
  using TZELStyleEditorButton::TZELStyleEditorButton;
  ZEL_STYLE_KIND(skEditorButtonSpin)
};

// Which of the category style's values are set.
enum TZELStyleCategoryAssignedValue : uint8_t { scavHeaderTextAlignment = 1 };

// Besides its map entries, this kind keeps one plain value, the header alignment, whose set state
// is a bit of FAssignedValues.
class TZELStyleCategory : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  ZEL_STYLE_KIND(skCategory)
  ZEL_STYLE_COLOR(ColorBorder1, 0)
  ZEL_STYLE_COLOR(ColorBorder2, 1)
  ZEL_STYLE_COLOR(ColorContent1, 2)
  ZEL_STYLE_COLOR(ColorContent2, 3)
  ZEL_STYLE_COLOR(HeaderColorContent1, 4)
  ZEL_STYLE_COLOR(HeaderColorContent2, 5)
  ZEL_STYLE_FONT(HeaderTextFont, 0)

  uint8_t AssignedValues() const noexcept { return FAssignedValues; }
  // Set here, else the followed style's; left-justified when nobody sets it.
  TAlignment HeaderTextAlignment() const;
  void SetHeaderTextAlignment(TAlignment AValue);
  void ResetHeaderTextAlignment();
  // The override lets a value property that names an identifier or set reach the alignment field,
  // which lives outside the four maps.
  bool SetValueProperty(int32_t AIndex, const std::u16string& AIdent, const std::vector<std::u16string>& ASet) override;

protected:
  // Assign calls this to carry the alignment and its flag, which the map copy does not include.
  void AssignValues(const TZELStyle& ASource) override;

private:
  // A bit set of TZELStyleCategoryAssignedValue; 0 means the alignment comes from the followed
  // style.
  uint8_t FAssignedValues = 0;
  // This value is meaningful only while the scavHeaderTextAlignment bit is set.
  TAlignment FHeaderTextAlignment = taLeftJustify;
};

class TZELStyleContent : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  ZEL_STYLE_KIND(skContent)
  ZEL_STYLE_COLOR(ColorBorder1, 0)
  ZEL_STYLE_COLOR(ColorBorder2, 1)
  ZEL_STYLE_COLOR(ColorContent1, 2)
  ZEL_STYLE_COLOR(ColorContent2, 3)
  ZEL_STYLE_COLOR(ColorGroupHeaderText, 4)
  ZEL_STYLE_COLOR(ColorText, 5)
  ZEL_STYLE_COLOR(ColorTextDisabled, 6)
};

class TZELStyleEditor : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  ZEL_STYLE_KIND(skEditor)
  ZEL_STYLE_COLOR(ColorBorder, 0)
  ZEL_STYLE_COLOR(ColorContent, 1)
  ZEL_STYLE_COLOR(ColorContentDisabled, 2)
  ZEL_STYLE_COLOR(ColorText, 3)
  ZEL_STYLE_COLOR(ColorTextDisabled, 4)
};

class TZELStyleHint : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  ZEL_STYLE_KIND(skHint)
  ZEL_STYLE_COLOR(ColorBorder, 0)
  ZEL_STYLE_COLOR(ColorContent1, 1)
  ZEL_STYLE_COLOR(ColorContent2, 2)
  ZEL_STYLE_COLOR(ColorText, 3)
};

class TZELStyleLabel : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  ZEL_STYLE_KIND(skLabel)
  ZEL_STYLE_COLOR(ColorHyperText, 0)
  ZEL_STYLE_COLOR(ColorLine1, 1)
  ZEL_STYLE_COLOR(ColorLine2, 2)
  ZEL_STYLE_COLOR(ColorShadow, 3)
  ZEL_STYLE_COLOR(ColorText, 4)
  ZEL_STYLE_COLOR(ColorTextDisabled, 5)
  ZEL_STYLE_TEXTURE(ValidationGlyphs, 0)
};

// The pop-up menu's style (a style source's StylePopup).
class TZELStyleMenu : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  // Index 0 appears in the margins, colour, font and texture maps without conflict, because each
  // map has its own indices.
  ZEL_STYLE_KIND(skPopup)
  ZEL_STYLE_MARGINS(Borders, 0)
  ZEL_STYLE_COLOR(ColorBorder1, 0)
  ZEL_STYLE_COLOR(ColorBorder2, 1)
  ZEL_STYLE_FONT(Font, 0)
  ZEL_STYLE_FONT(FontDisabled, 1)
  ZEL_STYLE_FONT(FontSelected, 2)
  ZEL_STYLE_TEXTURE(Texture, 0)
  ZEL_STYLE_TEXTURE(TextureGutter, 1)
  ZEL_STYLE_TEXTURE(TextureSeparator, 2)
};

class TZELStyleProgress : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  // The texture is this kind's only entry, so everything else about a progress style is followed
  // from the source.
  ZEL_STYLE_KIND(skProgress)
  ZEL_STYLE_TEXTURE(Texture, 0)
};

class TZELStyleProgressBox : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  ZEL_STYLE_KIND(skProgressBox)
  ZEL_STYLE_COLOR(ColorBorder1, 0)
  ZEL_STYLE_COLOR(ColorBorder2, 1)
  ZEL_STYLE_COLOR(ColorContent, 2)
  ZEL_STYLE_COLOR(ColorCover, 3)
  ZEL_STYLE_COLOR(ColorText, 4)
};

class TZELStyleScrollBox : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  // Indices 0 to 6 run through the texture map only; this kind has no colours, fonts or margins.
  ZEL_STYLE_KIND(skScrollBox)
  ZEL_STYLE_TEXTURE(TextureBackgroundHorz, 0)
  ZEL_STYLE_TEXTURE(TextureBackgroundVert, 1)
  ZEL_STYLE_TEXTURE(TextureButtonsHorz, 2)
  ZEL_STYLE_TEXTURE(TextureButtonsVert, 3)
  ZEL_STYLE_TEXTURE(TextureThumbHorz, 4)
  ZEL_STYLE_TEXTURE(TextureThumbVert, 5)
  ZEL_STYLE_TEXTURE(TextureSizeGripArea, 6)
};

class TZELStyleSlider : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  // Colour 0 and texture 0 are separate entries, like every pair of map indices.
  ZEL_STYLE_KIND(skSlider)
  ZEL_STYLE_COLOR(ColorMark, 0)
  ZEL_STYLE_COLOR(ColorMarkDisabled, 1)
  ZEL_STYLE_TEXTURE(Texture, 0)
  ZEL_STYLE_TEXTURE(TextureThumb, 1)
};

class TZELStyleTabControl : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  // The header fonts and the header texture each start at their own index 0.
  ZEL_STYLE_KIND(skTabControl)
  ZEL_STYLE_COLOR(ColorBorder, 0)
  ZEL_STYLE_COLOR(ColorBorderInner, 1)
  ZEL_STYLE_COLOR(ColorContent, 2)
  ZEL_STYLE_FONT(HeaderFont, 0)
  ZEL_STYLE_FONT(HeaderFontActive, 1)
  ZEL_STYLE_TEXTURE(HeaderTexture, 0)
};

class TZELStyleTreeList : public TZELStyle {
public:
  using TZELStyle::TZELStyle;
  // The entries are declared out of index order. The colours use 0 to 15 once each, the textures 0
  // to 3, the fonts 0 to 1 and the margins 0 to 1.
  ZEL_STYLE_KIND(skTreeList)
  ZEL_STYLE_COLOR(GridColor, 0)
  ZEL_STYLE_COLOR(IncSearchColor, 1)
  ZEL_STYLE_COLOR(IncSearchColorText, 2)
  ZEL_STYLE_COLOR(SelectionRectColor, 3)
  ZEL_STYLE_TEXTURE(ColumnHeader, 0)
  ZEL_STYLE_FONT(ColumnHeaderFont, 0)
  ZEL_STYLE_TEXTURE(ColumnHeaderSortingArrow, 1)
  ZEL_STYLE_COLOR(GroupHeaderColor, 4)
  ZEL_STYLE_COLOR(GroupHeaderColorBorder, 5)
  ZEL_STYLE_MARGINS(GroupHeaderContentOffsets, 0)
  ZEL_STYLE_TEXTURE(GroupHeaderExpandButton, 2)
  ZEL_STYLE_FONT(GroupHeaderFont, 1)
  ZEL_STYLE_COLOR(RowColor1, 6)
  ZEL_STYLE_COLOR(RowColor2, 7)
  ZEL_STYLE_COLOR(RowColorFocused, 8)
  ZEL_STYLE_COLOR(RowColorFocusedText, 9)
  ZEL_STYLE_COLOR(RowColorHovered, 10)
  ZEL_STYLE_COLOR(RowColorHoveredText, 11)
  ZEL_STYLE_COLOR(RowColorSelected, 12)
  ZEL_STYLE_COLOR(RowColorSelectedInactive, 13)
  ZEL_STYLE_COLOR(RowColorSelectedText, 14)
  ZEL_STYLE_COLOR(RowColorSelectedTextInactive, 15)
  ZEL_STYLE_MARGINS(RowContentOffsets, 1)
  ZEL_STYLE_TEXTURE(RowExpandButton, 3)
};

#undef ZEL_STYLE_COLOR
#undef ZEL_STYLE_FONT
#undef ZEL_STYLE_MARGINS
#undef ZEL_STYLE_TEXTURE
#undef ZEL_STYLE_KIND
