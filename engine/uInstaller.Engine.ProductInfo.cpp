/*
 * Default product information read from the script's settings, plus the text form of version ids.
 */
#include "uInstaller.Engine.ProductInfo.h"

#include "ZEL.Utils.Strings.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Script.h"

namespace {

std::u16string Setting(const std::u16string& AName) {
  return TInstallerPersistent::Script().GetSetting(AName);
}

}  // namespace

std::u16string TInstallerProductInfo::DefaultDestPath() {
  // Name raises when the script names no product, so no path is made without one.
  std::u16string path = Resources().PathProgramFiles() + Name();
  if (path.empty() || path.back() != u'\\') path += u'\\';
  return path;
}

std::u16string TInstallerProductInfo::HomePage() { return Setting(u"HomePage"); }

std::u16string TInstallerProductInfo::Name() {
  std::u16string name = Setting(u"ProductName");
  if (name.empty()) throw EInvalidArgument(u"TInstallerProductInfo.GetName");
  return name;
}

std::u16string TInstallerProductInfo::Publisher() { return Setting(u"Publisher"); }
std::u16string TInstallerProductInfo::Version() { return Setting(u"ProductVersion"); }

int32_t TInstallerProductInfo::VersionId() {
  // Decimal only: "$10" or "0x10" is not a version id.
  const std::u16string text = Setting(u"ProductVersionId");
  // Any '$', 'x' or 'X' gives 0, so hexadecimal forms never reach StrToIntDef; other text that is
  // not a number ends as 0 through its default.
  for (char16_t c : text)
    if (c == u'$' || c == u'x' || c == u'X') return 0;
  return StrToIntDef(text, 0);
}

std::u16string TInstallerProductInfo::VersionIncludeDate() {
  return Version() + u", " + Setting(u"BuildDate");
}

std::u16string TInstallerProductInfo::InstalledVersion() { return FormatVersionId(InstalledVersionId()); }

std::u16string FormatVersionId(int32_t AVersionId) {
  // The last digit is dropped: 4010 and 4015 both give minor 1, written "01", so "4.01"; 4123
  // gives "4.12".
  const int32_t minor = (AVersionId % 1000) / 10;
  std::u16string text = IntToStr(AVersionId / 1000) + u".";
  if (minor >= 0 && minor < 10) text += u'0';
  return text + IntToStr(minor);
}

TInstallerProductInfoClassRef& InstallerProductInfoClass() {
  // Built on first use and empty until RegisterInstallerProductInfo assigns it.
  static TInstallerProductInfoClassRef ref;
  return ref;
}
