// The published properties of every style kind: the name a style source gives the style
// ("StyleButton"), the kind's class name, and each property's name, type and index in the
// style's maps. The default skin's description is written and read by these names.
// Portable.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum TZELStyleKind : uint8_t {
  skBevel, skButton, skCategory, skCheckBox, skContent, skEditor, skEditorButton,
  skEditorButtonSearchCancel, skEditorButtonSpin, skHint, skLabel, skPopup, skProgress,
  skProgressBox, skRadioBox, skScrollBox, skSlider, skTabControl, skTreeList
};
constexpr int ZELStyleKindCount = skTreeList + 1;

// Colours, fonts, margins and textures live in the style's four maps; values are plain
// fields of one kind (the category style's header alignment).
enum TZELStylePropertyType : uint8_t { sptColor, sptFont, sptMargins, sptTexture, sptValue };

struct TZELStylePropertyInfo {
  std::u16string_view Name;
  TZELStylePropertyType Type;
  int32_t Index;
};

struct TZELStyleKindInfo {
  TZELStyleKind Kind;
  std::u16string_view SourceProperty;  // the style's name in a style source
  std::u16string_view ClassName;
  std::span<const TZELStylePropertyInfo> Properties;
};

// Indices of the category style's values.
constexpr int32_t ZELCategoryAssignedValues = 0;
constexpr int32_t ZELCategoryHeaderTextAlignment = 1;

std::span<const TZELStyleKindInfo> ZELStyleKinds();
const TZELStyleKindInfo& ZELStyleKindInfo(TZELStyleKind AKind);
// The kind a style source's property names ("StyleButton"); nullptr for none.
const TZELStyleKindInfo* ZELStyleKindBySourceProperty(std::u16string_view AName);
// A property of the kind by name, compared exactly; nullptr for none.
const TZELStylePropertyInfo* ZELFindStyleProperty(const TZELStyleKindInfo& AKind, std::u16string_view AName);
