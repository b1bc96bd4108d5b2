#include "uSetupTool.VersionInfo.h"

#include <cstdio>

#include "uInstaller.Engine.Script.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The dotted decimal parts at the start of AText; none when it does not start with a digit.
std::vector<unsigned long> LeadingParts(const std::u16string& AText) {
  std::vector<unsigned long> parts;
  size_t i = 0;
  while (i < AText.size() && IsDigit(AText[i])) {
    unsigned long part = 0;
    for (; i < AText.size() && IsDigit(AText[i]); ++i) {
      part = part * 10 + (AText[i] - u'0');
      if (part > 0xFFFFFFul) part = 0xFFFFFFul;  // far above the limit; stops the growth
    }
    parts.push_back(part);
    if (i + 1 < AText.size() && AText[i] == u'.' && IsDigit(AText[i + 1])) ++i;
    else break;
  }
  return parts;
}

TSetupVersionNumber ToNumber(const std::vector<unsigned long>& AParts, const std::u16string& AText) {
  if (AParts.size() > 4)
    throw ESetupVersionInfoError(u"The product version \"" + AText + u"\" has more than four parts");
  TSetupVersionNumber number{};
  for (size_t i = 0; i < AParts.size(); ++i) {
    if (AParts[i] > 0xFFFF)
      throw ESetupVersionInfoError(u"The product version \"" + AText + u"\" has a part above 65535");
    number[i] = static_cast<uint16_t>(AParts[i]);
  }
  return number;
}

std::u16string Dotted(const TSetupVersionNumber& ANumber) {
  std::string text;
  for (size_t i = 0; i < ANumber.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(ANumber[i]);
  }
  return Utf8ToU16(text);
}

// "Copyright © 2026 ORVU Team", the year taken from a BuildDate such as "2026.12.01".
std::u16string Copyright(const std::u16string& APublisher, const std::u16string& ABuildDate) {
  std::u16string text = u"Copyright \u00A9 ";
  if (ABuildDate.size() >= 4 && IsDigit(ABuildDate[0]) && IsDigit(ABuildDate[1]) && IsDigit(ABuildDate[2]) &&
      IsDigit(ABuildDate[3]))
    text += ABuildDate.substr(0, 4) + u" ";
  return text + APublisher;
}

// A string literal of windres (UTF-8 under code page 65001): "" stands for a quote, and
// backslashes and control characters are escaped, octal with three digits so that no digit
// after them is taken as part of the escape.
std::string Literal(const std::u16string& AValue) {
  std::string literal = "\"";
  for (const char c : U16ToUtf8(AValue)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') {
      literal += "\"\"";
    } else if (c == '\\') {
      literal += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      literal += escape;
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

std::string Numbers(const TSetupVersionNumber& ANumber) {
  return std::to_string(ANumber[0]) + "," + std::to_string(ANumber[1]) + "," + std::to_string(ANumber[2]) + "," +
         std::to_string(ANumber[3]);
}

}  // namespace

std::u16string TSetupVersionInfo::Value(const std::string& AName) const {
  for (const auto& [name, value] : Strings)
    if (name == AName) return value;
  return {};
}

TSetupVersionNumber ParseProductVersion(const std::u16string& AVersion, const std::u16string& AVersionId) {
  const std::vector<unsigned long> parts = LeadingParts(AVersion);
  if (!parts.empty()) return ToNumber(parts, AVersion);
  const std::vector<unsigned long> id = LeadingParts(AVersionId);
  if (id.size() == 1 && id[0] <= 65535ul * 1000ul)
    return TSetupVersionNumber{static_cast<uint16_t>(id[0] / 1000), static_cast<uint16_t>(id[0] % 1000 / 10), 0, 0};
  return {};
}

TSetupVersionInfo MakeSetupVersionInfo(const TInstallerScript& AScript, const std::u16string& AProgramFileName) {
  const std::u16string product = AScript.GetSetting(u"ProductName");
  if (product.empty()) throw ESetupVersionInfoError(u"The install script has no ProductName setting");
  const std::u16string version = AScript.GetSetting(u"ProductVersion");
  const std::u16string publisher = AScript.GetSetting(u"Publisher");

  TSetupVersionInfo info;
  info.Version = ParseProductVersion(version, AScript.GetSetting(u"ProductVersionId"));
  const std::u16string versionText = version.empty() ? Dotted(info.Version) : version;
  std::u16string internalName = AProgramFileName;
  if (const size_t dot = internalName.rfind(u'.'); dot != std::u16string::npos && dot > 0) internalName.resize(dot);

  auto add = [&](const char* AName, const std::u16string& AValue) {
    if (!AValue.empty()) info.Strings.emplace_back(AName, AValue);
  };
  add("CompanyName", publisher);
  add("FileDescription", product + u" Setup");
  add("FileVersion", versionText);
  add("InternalName", internalName);
  if (!publisher.empty()) add("LegalCopyright", Copyright(publisher, AScript.GetSetting(u"BuildDate")));
  add("OriginalFilename", AProgramFileName);
  add("ProductName", product);
  add("ProductVersion", versionText);
  return info;
}

std::string VersionInfoResourceScript(const TSetupVersionInfo& AInfo) {
  const std::string numbers = Numbers(AInfo.Version);
  std::string rc =
      "// The program's version information, written by make-version-resource from the install script.\n"
      "#pragma code_page(65001)\n"
      "LANGUAGE 0x09, 0x01\n"
      "1 VERSIONINFO\n"
      "FILEVERSION " + numbers + "\n"
      "PRODUCTVERSION " + numbers + "\n"
      "FILEFLAGSMASK 0x3F\n"
      "FILEFLAGS 0x0\n"
      "FILEOS 0x40004\n"   // VOS_NT_WINDOWS32
      "FILETYPE 0x1\n"     // VFT_APP
      "FILESUBTYPE 0x0\n"
      "BEGIN\n"
      "  BLOCK \"StringFileInfo\"\n"
      "  BEGIN\n"
      "    BLOCK \"040904B0\"\n"
      "    BEGIN\n";
  for (const auto& [name, value] : AInfo.Strings)
    rc += "      VALUE \"" + name + "\", " + Literal(value) + "\n";
  rc +=
      "    END\n"
      "  END\n"
      "  BLOCK \"VarFileInfo\"\n"
      "  BEGIN\n"
      "    VALUE \"Translation\", 0x409, 1200\n"
      "  END\n"
      "END\n";
  return rc;
}
