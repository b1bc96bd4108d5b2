// Language files: INI texts with a header section "File" and one section per area of the
// user interface. This unit reads the header.
#pragma once

#include <cstdint>
#include <string>

class TStream;
class TZELIniFile;

struct TZELLocalizationInfo {
  std::u16string Author;
  int32_t LangID = 0;  // Windows language identifier (1033: English, United States)
  std::u16string Name;
  int32_t VersionID = 0;
};

// The icon of a language as the caller shows it (the toolkit's icon, an image list entry).
class IZELIcon {
public:
  virtual ~IZELIcon() = default;
  // Raises any exception when the bytes are no icon.
  virtual void LoadFromStream(TStream& AStream) = 0;
  virtual void Clear() = 0;
};

// Section and keys of the header.
inline constexpr char16_t kLangHeaderSection[] = u"File";
inline constexpr char16_t kLangKeyName[] = u"Name";
inline constexpr char16_t kLangKeyLangId[] = u"LangId";
inline constexpr char16_t kLangKeyVersionId[] = u"VersionId";
inline constexpr char16_t kLangKeyAuthor[] = u"Author";
inline constexpr char16_t kLangKeyIcon[] = u"Icon";
inline constexpr char16_t kLangKeyFamily[] = u"Family";

// Reads the header of any INI object: missing texts are empty, missing numbers 0. With
// AIcon, loads the hexadecimal "Icon" into it, clearing it when that fails. Always true.
bool LangGetInfo(TZELIniFile& AIniFile, TZELLocalizationInfo& AInfo, IZELIcon* AIcon = nullptr);
