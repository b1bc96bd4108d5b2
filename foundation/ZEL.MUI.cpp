/*
 * Copies the four header values of a language file from an INI object into a localization record
 * and, when an icon is passed, streams the stored icon into it through the INI object's object
 * reader.
 */
#include "ZEL.MUI.h"

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"

bool LangGetInfo(TZELIniFile& AIniFile, TZELLocalizationInfo& AInfo, IZELIcon* AIcon) {
  AInfo.Author = AIniFile.ReadString(kLangHeaderSection, kLangKeyAuthor, u"");
  AInfo.LangID = AIniFile.ReadInteger(kLangHeaderSection, kLangKeyLangId, 0);
  AInfo.Name = AIniFile.ReadString(kLangHeaderSection, kLangKeyName, u"");
  AInfo.VersionID = AIniFile.ReadInteger(kLangHeaderSection, kLangKeyVersionId, 0);
  if (AIcon) {
    const bool loaded = AIniFile.ReadObject(kLangHeaderSection, kLangKeyIcon,
                                            [AIcon](TStream& AStream) { AIcon->LoadFromStream(AStream); });
    if (!loaded) AIcon->Clear();
  }
  return true;
}
