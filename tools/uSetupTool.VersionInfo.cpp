/*
 * Turns an install script's settings into a setup program's version information and writes it as
 * the bytes of a Windows VS_VERSIONINFO resource. MakeSetupVersionInfo reads the settings and gets
 * the four numbers from ParseProductVersion. That uses LeadingParts then ToNumber, or the version
 * id when the text has no leading digit. It then collects the StringFileInfo pairs in a fixed
 * order. VersionInfoResource writes the result as nested TVersionNode blocks that share one byte
 * vector. Each node reserves its length word when built and patches it when destroyed, so inner
 * scopes must close before outer ones.
 */
#include "uSetupTool.VersionInfo.h"

#include "uInstaller.Engine.Script.h"
#include "uSetupTool.Bytes.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The dotted decimal parts at the start of AText; none when it does not start with a digit.
std::vector<unsigned long> LeadingParts(const std::u16string& AText) {
  // Reads runs of digits joined by single dots. "4.12.3 beta" gives {4, 12, 3}, "4..5" gives {4}
  // and "4.12." gives {4, 12}, because a dot is taken only when a digit follows it.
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
  // Missing parts stay zero, so "4.12" becomes {4, 12, 0, 0}.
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

// One node of the version resource: its length, the length of its value (in words for text,
// in bytes otherwise), its type (1 text, 0 binary), its key, then its value and its children,
// each starting on a 32-bit boundary. The length ends with the last child, without padding.
class TVersionNode {
public:
  // Writes the header with a zero placeholder for the length, then the key and a zero word, then
  // pads so the value starts on a 4-byte boundary. The caller appends the value right after
  // construction, before any Child call.
  TVersionNode(std::vector<uint8_t>& AOut, const std::u16string& AKey, uint16_t AValueLength, bool AText)
      : FOut(AOut), FStart(AOut.size()) {
    AppendWord(FOut, 0);
    AppendWord(FOut, AValueLength);
    AppendWord(FOut, AText ? 1 : 0);
    AppendText(FOut, AKey);
    AppendWord(FOut, 0);
    PadTo(FOut, 4);
  }
  // Stores the byte count from the node's start to the current end, so it covers every child
  // already closed. Padding that a parent's next Child call adds falls outside it. A count above
  // 65535 is cut by the cast; VersionInfoResource rejects that case at the end.
  ~TVersionNode() { StoreWord(FOut, FStart, static_cast<uint16_t>(FOut.size() - FStart)); }
  TVersionNode(const TVersionNode&) = delete;
  TVersionNode& operator=(const TVersionNode&) = delete;

  // Each child starts aligned.
  std::vector<uint8_t>& Child() {
    PadTo(FOut, 4);
    return FOut;
  }

private:
  std::vector<uint8_t>& FOut;
  size_t FStart;
};

constexpr uint32_t kFixedSignature = 0xFEEF04BD, kFixedStructVersion = 0x00010000;
constexpr uint32_t kFileFlagsMask = 0x3F, kOsNtWindows32 = 0x00040004, kTypeApplication = 1;
// Value length of the fixed part in bytes: the 13 dwords the loop in VersionInfoResource writes.
constexpr uint32_t kFixedSize = 13 * 4;

uint32_t High(const TSetupVersionNumber& ANumber) { return uint32_t{ANumber[0]} << 16 | ANumber[1]; }
uint32_t Low(const TSetupVersionNumber& ANumber) { return uint32_t{ANumber[2]} << 16 | ANumber[3]; }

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
  // Drops the last extension, so "setup.exe" gives "setup". A name without a dot, or whose only
  // dot comes first such as ".exe", stays whole.
  if (const size_t dot = internalName.rfind(u'.'); dot != std::u16string::npos && dot > 0) internalName.resize(dot);

  auto add = [&](const char* AName, const std::u16string& AValue) {
    // Empty values are skipped, so the order below holds but entries may be missing.
    // FileDescription is always present because ProductName was checked above.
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

std::vector<uint8_t> VersionInfoResource(const TSetupVersionInfo& AInfo) {
  std::vector<uint8_t> out;
  {
    TVersionNode root(out, u"VS_VERSION_INFO", kFixedSize, false);
    // The thirteen fields follow VS_FIXEDFILEINFO: signature, structure version, file version,
    // product version (the same numbers again), flags mask, flags, OS, file type, subtype and a
    // zero date.
    for (const uint32_t field :
         {kFixedSignature, kFixedStructVersion, High(AInfo.Version), Low(AInfo.Version), High(AInfo.Version),
          Low(AInfo.Version), kFileFlagsMask, 0u, kOsNtWindows32, kTypeApplication, 0u, 0u, 0u})
      AppendDword(out, field);
    {
      TVersionNode strings(root.Child(), u"StringFileInfo", 0, true);
      TVersionNode table(strings.Child(), u"040904B0", 0, true);  // U.S. English, UTF-16
      for (const auto& [name, value] : AInfo.Strings) {
        // The value length word counts UTF-16 units including the terminating null, so the longest
        // value accepted has 0x7FFE units.
        if (value.size() + 1 > 0x7FFF)
          throw ESetupVersionInfoError(u"The value of " + Utf8ToU16(name) + u" is too long");
        // Each string node closes at the end of its iteration, so its length is stored before the
        // next sibling is padded and started.
        TVersionNode text(table.Child(), Utf8ToU16(name), static_cast<uint16_t>(value.size() + 1), true);
        AppendText(out, value);
        AppendWord(out, 0);
      }
    }
    {
      TVersionNode variables(root.Child(), u"VarFileInfo", 0, true);
      TVersionNode translation(variables.Child(), u"Translation", 4, false);
      AppendWord(out, 0x0409);  // U.S. English
      AppendWord(out, 1200);    // UTF-16
    }
  }
  // The root length was already stored through a 16-bit cast, so a larger resource is rejected
  // here rather than returned with a wrong length.
  if (out.size() > 0xFFFF) throw ESetupVersionInfoError(u"The version information is longer than 65535 bytes");
  return out;
}
