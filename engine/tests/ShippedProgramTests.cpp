// The shipped setup.exe as Windows sees the file: a header that allows address space
// randomisation and DEP, the icon, the manifest and the version information read back
// through the system's own functions, the resources at the fixed IDs a resource tool
// replaces, and no build paths in its bytes. The version probe, built from a script of
// awkward values, shows that every value reaches Windows exactly as the script gives it.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ZEL.Win32.h"
#include "uInstaller.Engine.Script.h"

namespace {

const std::string kSetupProgram = ORVU_SHIPPED_SETUP_EXE;
const std::string kSetupScript = ORVU_SHIPPED_SETUP_SCRIPT;
const std::string kSetupIcon = ORVU_SHIPPED_SETUP_ICON;
const std::string kProbeProgram = ORVU_VERSION_PROBE_EXE;
const std::string kProbeScript = ORVU_VERSION_PROBE_SCRIPT;

std::vector<unsigned char> FileBytes(const std::string& AFileName) {
  std::ifstream file(AFileName, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

template <typename T>
T At(const std::vector<unsigned char>& ABytes, size_t AOffset) {
  T value{};
  if (AOffset + sizeof(T) <= ABytes.size()) std::memcpy(&value, ABytes.data() + AOffset, sizeof(T));
  return value;
}

struct THeaders {
  IMAGE_FILE_HEADER File{};
  IMAGE_OPTIONAL_HEADER32 Optional{};
};

THeaders ReadHeaders(const std::vector<unsigned char>& ABytes) {
  THeaders headers;
  const auto peOffset = At<IMAGE_DOS_HEADER>(ABytes, 0).e_lfanew;
  EXPECT_EQ(At<DWORD>(ABytes, peOffset), IMAGE_NT_SIGNATURE);
  headers.File = At<IMAGE_FILE_HEADER>(ABytes, peOffset + 4);
  headers.Optional = At<IMAGE_OPTIONAL_HEADER32>(ABytes, peOffset + 4 + sizeof(IMAGE_FILE_HEADER));
  return headers;
}

// The program's resources, without running it.
TZELModuleHandle LoadResources(const std::string& AFileName) {
  return TZELModuleHandle(::LoadLibraryExW(WStr(Utf8ToU16(AFileName)), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

std::string ResourceBytes(HMODULE AModule, LPCWSTR AName, LPCWSTR AType) {
  HRSRC found = ::FindResourceW(AModule, AName, AType);
  if (!found) return {};
  const void* data = ::LockResource(::LoadResource(AModule, found));
  return std::string(static_cast<const char*>(data), ::SizeofResource(AModule, found));
}

std::u16string ScriptSetting(const std::string& AScript, const std::u16string& AName) {
  TInstallerScript script;
  script.LoadFromXML(Utf8ToU16(AScript));
  return script.GetSetting(AName);
}

class TVersionInfo {
public:
  explicit TVersionInfo(const std::string& AFileName) {
    const std::u16string name = Utf8ToU16(AFileName);
    DWORD ignored = 0;
    FData.resize(::GetFileVersionInfoSizeW(WStr(name), &ignored));
    if (FData.empty() || !::GetFileVersionInfoW(WStr(name), 0, static_cast<DWORD>(FData.size()), FData.data()))
      FData.clear();
  }
  bool Present() const { return !FData.empty(); }
  std::u16string String(const std::u16string& AName) const {
    void* value = nullptr;
    UINT length = 0;
    const std::u16string path = u"\\StringFileInfo\\040904B0\\" + AName;
    if (FData.empty() || !::VerQueryValueW(FData.data(), WStr(path), &value, &length) || !value) return u"<none>";
    std::u16string text(static_cast<const char16_t*>(value), length);
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return text;
  }
  VS_FIXEDFILEINFO Fixed() const {
    void* value = nullptr;
    UINT length = 0;
    if (FData.empty() || !::VerQueryValueW(FData.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
      return {};
    return *static_cast<const VS_FIXEDFILEINFO*>(value);
  }

private:
  std::vector<unsigned char> FData;
};

// The leading dotted numbers of a version text, four of them.
std::vector<unsigned> LeadingNumbers(const std::u16string& AText) {
  unsigned parts[4] = {0, 0, 0, 0};
  std::sscanf(U16ToUtf8(AText).c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  return {parts[0], parts[1], parts[2], parts[3]};
}

TEST(ShippedProgram, HeaderAllowsRandomisationAndDep) {
  const THeaders headers = ReadHeaders(FileBytes(kSetupProgram));
  EXPECT_EQ(headers.File.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(headers.Optional.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(headers.Optional.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  EXPECT_TRUE(headers.Optional.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
  EXPECT_TRUE(headers.Optional.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
  // A randomised program must be movable: its base relocations are in the file.
  EXPECT_FALSE(headers.File.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
  EXPECT_GT(headers.Optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size, 0u);
  // Linked as it ships: no certificate yet, no packer's section.
  EXPECT_EQ(headers.Optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY].Size, 0u);
  // The header's time is the build's SOURCE_DATE_EPOCH (else 0), never the time of the
  // link: this test program, linked by the same build, carries the same time.
  const auto* self = reinterpret_cast<const unsigned char*>(::GetModuleHandleW(nullptr));
  const auto* selfNt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      self + reinterpret_cast<const IMAGE_DOS_HEADER*>(self)->e_lfanew);
  EXPECT_EQ(headers.File.TimeDateStamp, selfNt->FileHeader.TimeDateStamp);
}

TEST(ShippedProgram, VersionInformationReadsBackFromTheInstallScript) {
  const TVersionInfo info(kSetupProgram);
  ASSERT_TRUE(info.Present()) << "GetFileVersionInfoW found none: " << ::GetLastError();
  const std::u16string product = ScriptSetting(kSetupScript, u"ProductName");
  const std::u16string version = ScriptSetting(kSetupScript, u"ProductVersion");
  ASSERT_FALSE(product.empty());
  EXPECT_EQ(info.String(u"ProductName"), product);
  EXPECT_EQ(info.String(u"ProductVersion"), version);
  EXPECT_EQ(info.String(u"FileVersion"), version);
  EXPECT_EQ(info.String(u"CompanyName"), ScriptSetting(kSetupScript, u"Publisher"));
  EXPECT_EQ(info.String(u"FileDescription"), product + u" Setup");
  EXPECT_EQ(info.String(u"OriginalFilename"), u"setup.exe");

  const VS_FIXEDFILEINFO fixed = info.Fixed();
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  const std::vector<unsigned> numbers = LeadingNumbers(version);
  EXPECT_EQ(fixed.dwFileVersionMS, numbers[0] << 16 | numbers[1]);
  EXPECT_EQ(fixed.dwFileVersionLS, numbers[2] << 16 | numbers[3]);
  EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(ShippedProgram, EveryAwkwardValueReachesWindowsAsTheScriptGivesIt) {
  const TVersionInfo info(kProbeProgram);
  ASSERT_TRUE(info.Present());
  for (const auto& [setting, value] : {std::pair{u"ProductName", u"ProductName"}, {u"ProductVersion", u"ProductVersion"},
                                       {u"Publisher", u"CompanyName"}}) {
    const std::u16string expected = ScriptSetting(kProbeScript, setting);
    SCOPED_TRACE(U16ToUtf8(expected));
    ASSERT_NE(expected.find_first_of(u"\"\\"), std::u16string::npos);  // the probe's values are awkward
    EXPECT_EQ(info.String(value), expected);
  }
  EXPECT_EQ(info.String(u"LegalCopyright"), u"Copyright \u00A9 2027 " + ScriptSetting(kProbeScript, u"Publisher"));
  EXPECT_EQ(info.Fixed().dwFileVersionMS, 10u << 16 | 4u);
  EXPECT_EQ(info.Fixed().dwFileVersionLS, 2u << 16);
}

TEST(ShippedProgram, ManifestDeclaresWindowsVersionsCommonControlsAndExecutionLevel) {
  const TZELModuleHandle module = LoadResources(kSetupProgram);
  ASSERT_TRUE(module);
  const std::string manifest = ResourceBytes(module.Get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_FALSE(manifest.empty());
  for (const char* expected : {
           "<requestedExecutionLevel level=\"highestAvailable\" uiAccess=\"false\"/>",
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
           "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
           "publicKeyToken=\"6595b64144ccf1df\"",
       })
    EXPECT_NE(manifest.find(expected), std::string::npos) << expected;
  // DPI awareness is left to the system's default for now.
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);

  // The system itself accepts it: an activation context made from the program's manifest.
  ACTCTXW context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  const std::u16string program = Utf8ToU16(kSetupProgram);
  context.lpSource = WStr(program);
  context.lpResourceName = MAKEINTRESOURCEW(1);
  const TZELUniqueHandle<TZELInvalidHandleValueTraits<::ReleaseActCtx>> activation(::CreateActCtxW(&context));
  EXPECT_TRUE(activation) << "CreateActCtxW: " << ::GetLastError();
}

// The group entry of an icon image, as the group resource lists it.
#pragma pack(push, 2)
struct TIconGroupEntry {
  BYTE Width, Height, Colors, Reserved;
  WORD Planes, BitCount;
  DWORD Bytes;
  WORD Id;
};
#pragma pack(pop)
static_assert(sizeof(TIconGroupEntry) == 14);

TEST(ShippedProgram, IconHoldsEveryImageOfTheIconFileAndTheShellFindsIt) {
  // Each image of the .ico file is in the program, byte for byte.
  const std::vector<unsigned char> ico = FileBytes(kSetupIcon);
  const WORD count = At<WORD>(ico, 4);
  ASSERT_GT(count, 0);
  const TZELModuleHandle module = LoadResources(kSetupProgram);
  ASSERT_TRUE(module);
  const std::string group = ResourceBytes(module.Get(), MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_EQ(group.size(), 6u + count * sizeof(TIconGroupEntry));
  std::set<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const size_t at = 6 + 16u * i;  // the .ico file's directory entry
    const DWORD bytes = At<DWORD>(ico, at + 8);
    const DWORD offset = At<DWORD>(ico, at + 12);
    TIconGroupEntry entry{};
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    EXPECT_EQ(entry.Width, ico[at]);
    EXPECT_EQ(entry.Bytes, bytes);
    const std::string image = ResourceBytes(module.Get(), MAKEINTRESOURCEW(entry.Id), RT_ICON);
    EXPECT_EQ(image, std::string(reinterpret_cast<const char*>(ico.data() + offset), bytes)) << "image " << i;
    sizes.insert(entry.Width == 0 ? 256 : entry.Width);
  }
  for (const int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.count(size)) << size;

  // The shell's own look-up, as Explorer does for the file.
  TZELIconHandle large, small;
  EXPECT_EQ(::ExtractIconExW(WStr(Utf8ToU16(kSetupProgram)), -1, nullptr, nullptr, 0), 1u);
  EXPECT_GT(::ExtractIconExW(WStr(Utf8ToU16(kSetupProgram)), 0, large.Put(), small.Put(), 1), 0u);
  EXPECT_TRUE(large);
  EXPECT_TRUE(small);
}

// A resource tool finds each at its fixed ID, in the one language the build writes.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD ALanguage, LONG_PTR AInto) {
  reinterpret_cast<std::vector<WORD>*>(AInto)->push_back(ALanguage);
  return TRUE;
}

TEST(ShippedProgram, ResourcesSitAtFixedIdsInOneLanguage) {
  const TZELModuleHandle module = LoadResources(kSetupProgram);
  ASSERT_TRUE(module);
  const std::pair<LPCWSTR, LPCWSTR> resources[] = {
      {RT_GROUP_ICON, MAKEINTRESOURCEW(1)},
      {RT_VERSION, MAKEINTRESOURCEW(1)},
      {MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1)},
      {RT_RCDATA, L"SETUP"},
  };
  for (const auto& [type, name] : resources) {
    std::vector<WORD> languages;
    ::EnumResourceLanguagesW(module.Get(), type, name, CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, std::vector<WORD>{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)})
        << "type " << reinterpret_cast<uintptr_t>(type);
  }
}

TEST(ShippedProgram, NoBuildPathInItsBytes) {
  const std::vector<unsigned char> bytes = FileBytes(kSetupProgram);
  ASSERT_FALSE(bytes.empty());
  const std::string text(bytes.begin(), bytes.end());
  for (std::string path : {std::string(ORVU_SOURCE_DIR), std::string(ORVU_BINARY_DIR)}) {
    std::string wide;
    for (const char c : path) wide += std::string{c, '\0'};
    EXPECT_EQ(text.find(path), std::string::npos) << path;
    EXPECT_EQ(text.find(wide), std::string::npos) << path << " in UTF-16";
  }
}

}  // namespace
