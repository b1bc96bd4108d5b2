/*
 * Describes every style kind for loading by name. Each kind gets a table of entries, and each
 * entry holds a property name, its type and an index into the style's map for that type. The
 * indices count separately per type, so a colour and a texture can both be index 0. kKinds ties
 * each kind to the name a style source uses, its class name and its table, and several button-like
 * kinds share kButton. ZELStyleKindInfo indexes kKinds directly by the enum value, while the two
 * name lookups scan linearly and return pointers into these static tables, which stay valid for
 * the whole program.
 */
#include "ZEL.UI.Styles.Properties.h"

#include <iterator>

namespace {

using P = TZELStylePropertyInfo;

// Colour indices 0 and 1 select ColorBorder1 and ColorBorder2 in the style's colour map.
constexpr P kBevel[] = {{u"ColorBorder1", sptColor, 0}, {u"ColorBorder2", sptColor, 1}};

// Texture takes index 0 while the colours take 0 to 3, because textures have their own map. This
// table also serves the check box, radio box and editor button kinds.
constexpr P kButton[] = {{u"TextColor", sptColor, 0}, {u"TextColorHover", sptColor, 1},
                         {u"TextColorPressed", sptColor, 2}, {u"TextColorDisabled", sptColor, 3},
                         {u"Texture", sptTexture, 0}};

// The two sptValue entries carry the category index constants, which
// TZELStyleCategory::SetValueProperty dispatches on; the colours go from 0 to 5 and the font has
// index 0.
constexpr P kCategory[] = {
    {u"AssignedValues", sptValue, ZELCategoryAssignedValues}, {u"ColorBorder1", sptColor, 0},
    {u"ColorBorder2", sptColor, 1}, {u"ColorContent1", sptColor, 2}, {u"ColorContent2", sptColor, 3},
    {u"HeaderColorContent1", sptColor, 4}, {u"HeaderColorContent2", sptColor, 5},
    {u"HeaderTextAlignment", sptValue, ZELCategoryHeaderTextAlignment}, {u"HeaderTextFont", sptFont, 0}};

constexpr P kContent[] = {{u"ColorBorder1", sptColor, 0}, {u"ColorBorder2", sptColor, 1},
                          {u"ColorContent1", sptColor, 2}, {u"ColorContent2", sptColor, 3},
                          {u"ColorGroupHeaderText", sptColor, 4}, {u"ColorText", sptColor, 5},
                          {u"ColorTextDisabled", sptColor, 6}};

constexpr P kEditor[] = {{u"ColorBorder", sptColor, 0}, {u"ColorContent", sptColor, 1},
                         {u"ColorContentDisabled", sptColor, 2}, {u"ColorText", sptColor, 3},
                         {u"ColorTextDisabled", sptColor, 4}};

constexpr P kHint[] = {{u"ColorBorder", sptColor, 0}, {u"ColorContent1", sptColor, 1},
                       {u"ColorContent2", sptColor, 2}, {u"ColorText", sptColor, 3}};

constexpr P kLabel[] = {{u"ColorHyperText", sptColor, 0}, {u"ColorLine1", sptColor, 1},
                        {u"ColorLine2", sptColor, 2}, {u"ColorShadow", sptColor, 3},
                        {u"ColorText", sptColor, 4}, {u"ColorTextDisabled", sptColor, 5},
                        {u"ValidationGlyphs", sptTexture, 0}};

// Borders is margins index 0 and ColorBorder1 is colour index 0; they do not clash because each
// type has its own map.
constexpr P kPopup[] = {{u"Borders", sptMargins, 0}, {u"ColorBorder1", sptColor, 0},
                        {u"ColorBorder2", sptColor, 1}, {u"Font", sptFont, 0},
                        {u"FontDisabled", sptFont, 1}, {u"FontSelected", sptFont, 2},
                        {u"Texture", sptTexture, 0}, {u"TextureGutter", sptTexture, 1},
                        {u"TextureSeparator", sptTexture, 2}};

constexpr P kProgress[] = {{u"Texture", sptTexture, 0}};

constexpr P kProgressBox[] = {{u"ColorBorder1", sptColor, 0}, {u"ColorBorder2", sptColor, 1},
                              {u"ColorContent", sptColor, 2}, {u"ColorCover", sptColor, 3},
                              {u"ColorText", sptColor, 4}};

constexpr P kScrollBox[] = {{u"TextureBackgroundHorz", sptTexture, 0}, {u"TextureBackgroundVert", sptTexture, 1},
                            {u"TextureButtonsHorz", sptTexture, 2}, {u"TextureButtonsVert", sptTexture, 3},
                            {u"TextureThumbHorz", sptTexture, 4}, {u"TextureThumbVert", sptTexture, 5},
                            {u"TextureSizeGripArea", sptTexture, 6}};

constexpr P kSlider[] = {{u"ColorMark", sptColor, 0}, {u"ColorMarkDisabled", sptColor, 1},
                         {u"Texture", sptTexture, 0}, {u"TextureThumb", sptTexture, 1}};

constexpr P kTabControl[] = {{u"ColorBorder", sptColor, 0}, {u"ColorBorderInner", sptColor, 1},
                             {u"ColorContent", sptColor, 2}, {u"HeaderFont", sptFont, 0},
                             {u"HeaderFontActive", sptFont, 1}, {u"HeaderTexture", sptTexture, 0}};

// Position in this table means nothing; only the per-type index counts. GroupHeaderColor is the
// eighth entry but colour 4, and RowContentOffsets is margins 1.
constexpr P kTreeList[] = {
    {u"GridColor", sptColor, 0}, {u"IncSearchColor", sptColor, 1}, {u"IncSearchColorText", sptColor, 2},
    {u"SelectionRectColor", sptColor, 3}, {u"ColumnHeader", sptTexture, 0}, {u"ColumnHeaderFont", sptFont, 0},
    {u"ColumnHeaderSortingArrow", sptTexture, 1}, {u"GroupHeaderColor", sptColor, 4},
    {u"GroupHeaderColorBorder", sptColor, 5}, {u"GroupHeaderContentOffsets", sptMargins, 0},
    {u"GroupHeaderExpandButton", sptTexture, 2}, {u"GroupHeaderFont", sptFont, 1}, {u"RowColor1", sptColor, 6},
    {u"RowColor2", sptColor, 7}, {u"RowColorFocused", sptColor, 8}, {u"RowColorFocusedText", sptColor, 9},
    {u"RowColorHovered", sptColor, 10}, {u"RowColorHoveredText", sptColor, 11},
    {u"RowColorSelected", sptColor, 12}, {u"RowColorSelectedInactive", sptColor, 13},
    {u"RowColorSelectedText", sptColor, 14}, {u"RowColorSelectedTextInactive", sptColor, 15},
    {u"RowContentOffsets", sptMargins, 1}, {u"RowExpandButton", sptTexture, 3}};

// In the order of TZELStyleKind.
constexpr TZELStyleKindInfo kKinds[] = {
    {skBevel, u"StyleBevel", u"TZELStyleBevel", kBevel},
    {skButton, u"StyleButton", u"TZELStyleButton", kButton},
    {skCategory, u"StyleCategory", u"TZELStyleCategory", kCategory},
    {skCheckBox, u"StyleCheckBox", u"TZELStyleCheckBox", kButton},
    {skContent, u"StyleContent", u"TZELStyleContent", kContent},
    {skEditor, u"StyleEditor", u"TZELStyleEditor", kEditor},
    {skEditorButton, u"StyleEditorButton", u"TZELStyleEditorButton", kButton},
    {skEditorButtonSearchCancel, u"StyleEditorButtonSearchCancel", u"TZELStyleEditorButtonSearchCancel", kButton},
    {skEditorButtonSpin, u"StyleEditorButtonSpin", u"TZELStyleEditorButtonSpin", kButton},
    {skHint, u"StyleHint", u"TZELStyleHint", kHint},
    {skLabel, u"StyleLabel", u"TZELStyleLabel", kLabel},
    {skPopup, u"StylePopup", u"TZELStyleMenu", kPopup},
    {skProgress, u"StyleProgress", u"TZELStyleProgress", kProgress},
    {skProgressBox, u"StyleProgressBox", u"TZELStyleProgressBox", kProgressBox},
    {skRadioBox, u"StyleRadioBox", u"TZELStyleRadioBox", kButton},
    {skScrollBox, u"StyleScrollBox", u"TZELStyleScrollBox", kScrollBox},
    {skSlider, u"StyleSlider", u"TZELStyleSlider", kSlider},
    {skTabControl, u"StyleTabControl", u"TZELStyleTabControl", kTabControl},
    {skTreeList, u"StyleTreeList", u"TZELStyleTreeList", kTreeList},
};
// The assert catches only a wrong count, not a wrong order, yet ZELStyleKindInfo and
// LoadProperty's use of kind->Kind both depend on each entry sitting at its enum value.
static_assert(std::size(kKinds) == ZELStyleKindCount);

}  // namespace

// The span views the static array, so callers may keep it for the whole program.
std::span<const TZELStyleKindInfo> ZELStyleKinds() { return kKinds; }

// There is no bounds check: AKind must be a declared enumerator, and the entry found is right only
// while kKinds keeps the enum's order.
const TZELStyleKindInfo& ZELStyleKindInfo(TZELStyleKind AKind) { return kKinds[AKind]; }

// The search is linear, case-sensitive and returns the first match, so "stylebutton" finds
// nothing.
const TZELStyleKindInfo* ZELStyleKindBySourceProperty(std::u16string_view AName) {
  for (const auto& kind : kKinds)
    if (kind.SourceProperty == AName) return &kind;
  return nullptr;
}

// The comparison is exact against this kind's table only. The same name in two kinds, such as
// ColorBorder1, gives each its own entry and index.
const TZELStylePropertyInfo* ZELFindStyleProperty(const TZELStyleKindInfo& AKind, std::u16string_view AName) {
  for (const auto& property : AKind.Properties)
    if (property.Name == AName) return &property;
  return nullptr;
}
