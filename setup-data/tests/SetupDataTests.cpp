// The sample product's setup data: the install script has what the product layer needs,
// both language files carry every key the wizard and the actions read, and the pictures
// and licences the script and the window ask for are there at the sizes the window uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.MUI.h"
#include "ZEL.Platform.h"
#include "ZEL.SysUtils.h"
#include "uInstaller.Engine.Script.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::u8path(ORVU_SETUP_DATA_DIR);

std::u16string U(const char* AText) { return Utf8ToU16(AText); }
std::string S(const std::u16string& AText) { return U16ToUtf8(AText); }

std::string ReadBytes(const fs::path& APath) {
  std::ifstream file(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A script entry's destination without its leading "$DEST\", or empty when it has none.
std::u16string BelowDest(const std::u16string& ADest) {
  const std::u16string prefix = u"$DEST\\";
  return ADest.compare(0, prefix.size(), prefix) == 0 ? ADest.substr(prefix.size()) : std::u16string();
}

std::u16string Upper(std::u16string AText) {
  for (char16_t& c : AText)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return AText;
}

// The three programs the Windows build adds from the stand-ins; every other member of the
// product package comes from setup-data/product/make-sample-product.sh.
const std::set<std::u16string> kStandInMembers = {u"ORVU.exe", u"System\\orvu_menu32.dll",
                                                  u"System\\orvu_menu64.dll"};

class InstallScriptTest : public ::testing::Test {
protected:
  void SetUp() override { FScript.LoadFromXML((kData / "Install.xml").u16string()); }
  TInstallerScript FScript;
};

TEST_F(InstallScriptTest, SettingsDescribeAnUpdatableFourXRelease) {
  EXPECT_EQ(S(FScript.GetSetting(u"ProductName")), "ORVU");
  EXPECT_EQ(S(FScript.GetSetting(u"ProductVersion")), "4.12");
  // The id matches the version text, and lies where the next setup can still update it in
  // place (3600 to 4199), with the 4.x profile layout (4000 and above).
  const std::string id = S(FScript.GetSetting(u"ProductVersionId"));
  EXPECT_EQ(id, "4120");
  const int versionId = std::stoi(id);
  EXPECT_EQ(versionId / 1000, 4);
  EXPECT_EQ(versionId % 1000 / 10, 12);
  EXPECT_GE(versionId, 4000);
  EXPECT_LT(versionId, 4200);
  for (const char* name : {"BuildDate", "Publisher", "HomePage"})
    EXPECT_FALSE(FScript.GetSetting(U(name)).empty()) << name;
  EXPECT_EQ(S(FScript.GetSetting(u"HomePage")).rfind("https://", 0), 0u);
}

TEST_F(InstallScriptTest, ComponentsInstallThePlayerTreeInsideTheDestination) {
  const TInstallerScriptGroup& components = FScript.Components();
  ASSERT_GT(components.FilesCount(), 0);
  std::set<std::u16string> members;
  std::set<std::u16string> folders;
  for (int i = 0; i < components.FilesCount(); ++i) {
    const TInstallerScriptFile* file = components.GetFile(i);
    const std::u16string relative = BelowDest(file->DestFileName());
    // Prepare deletes every component's destination before extracting: nothing may point
    // outside the installation folder or climb out of it.
    ASSERT_FALSE(relative.empty()) << S(file->DestFileName());
    EXPECT_EQ(relative.find(u".."), std::u16string::npos) << S(relative);
    EXPECT_EQ(relative.find(u'$'), std::u16string::npos) << S(relative);
    // The package member keeps the folder: a bare name could collide with a setup file
    // (the player's English.lng with the setup's own) and would win, being in the ".dat".
    EXPECT_EQ(file->FileName(), relative);
    EXPECT_TRUE(members.insert(Upper(relative)).second) << "duplicate " << S(relative);
    const size_t slash = relative.find(u'\\');
    if (slash != std::u16string::npos) folders.insert(relative.substr(0, slash + 1));
  }
  for (const std::u16string& program : kStandInMembers)
    EXPECT_TRUE(members.count(Upper(program))) << S(program);
  for (const char* folder : {"Plugins\\", "Skins\\", "Icons\\", "Langs\\", "System\\"})
    EXPECT_TRUE(folders.count(U(folder))) << folder;
}

TEST_F(InstallScriptTest, HelpIsInstalledPerLanguageFamily) {
  std::map<std::string, std::string> byFamily;
  const TInstallerScriptGroup& components = FScript.Components();
  for (int i = 0; i < components.FilesCount(); ++i) {
    const TInstallerScriptFile* file = components.GetFile(i);
    if (!file->LangFamily().empty()) byFamily[S(file->LangFamily())] = S(file->FileName());
  }
  EXPECT_EQ(byFamily, (std::map<std::string, std::string>{{"EN", "Help\\en\\Manual.html"},
                                                          {"RU", "Help\\ru\\Manual.html"}}));
}

TEST_F(InstallScriptTest, LicencesAreFoundByFamilyAndAreRichTextWithEscapedCyrillic) {
  struct {
    const char* Family;
    const char* File;  // empty: no entry, the resources then fall back to "EN"
  } const cases[] = {{"EN", "License_EN.rtf"}, {"ru", "License_RU.rtf"}, {"DE", ""}};
  for (const auto& c : cases) {
    TInstallerScriptFile* file = nullptr;
    const bool found = FScript.LicenseFiles().Find(U(c.Family), file);
    EXPECT_EQ(found, *c.File != 0) << c.Family;
    if (found) {
      EXPECT_EQ(S(file->DestFileName()), c.File) << c.Family;
    }
  }
  for (const char* name : {"License_EN.rtf", "License_RU.rtf"}) {
    const std::string text = ReadBytes(kData / name);
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u) << name;
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), std::count(text.begin(), text.end(), '}')) << name;
    // Seven-bit text only: every other character is a \uN escape.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) << name;
  }
  // "Лицензионное" begins the Russian title.
  EXPECT_NE(ReadBytes(kData / "License_RU.rtf").find("\\u1051?\\u1080?\\u1094?"), std::string::npos);
}

TEST_F(InstallScriptTest, ShortcutsAreMadeOnTheDesktopAndInTheStartMenu) {
  const TInstallerScriptGroup& shortcuts = FScript.Shortcuts();
  ASSERT_GT(shortcuts.FilesCount(), 0);
  bool desktop = false, startMenu = false;
  for (int i = 0; i < shortcuts.FilesCount(); ++i) {
    const TInstallerScriptFile* link = shortcuts.GetFile(i);
    // The shortcut action creates only links whose name holds one of the two groups.
    const std::u16string name = Upper(link->DestFileName());
    const bool onDesktop = name.find(u"$DESKTOP") != std::u16string::npos;
    const bool inStartMenu = name.find(u"$STARTMENU") != std::u16string::npos;
    EXPECT_TRUE(onDesktop || inStartMenu) << S(link->DestFileName());
    desktop |= onDesktop;
    startMenu |= inStartMenu;
    EXPECT_EQ(S(link->DestFileName()).substr(S(link->DestFileName()).size() - 4), ".lnk");
    EXPECT_FALSE(BelowDest(link->FileName()).empty()) << S(link->FileName());
  }
  EXPECT_TRUE(desktop);
  EXPECT_TRUE(startMenu);
}

// The language files, loaded the way the setup loads them.
struct TLanguage {
  const char* File;
  int32_t LangId;
  const char* Name;
  const char* Family;
};
const TLanguage kLanguages[] = {{"English.lng", 1033, "English", "EN"},
                                {"Russian.lng", 1049, "Русский", "RU"}};

void LoadLanguage(const char* AFile, TZELIniFile& AIni) {
  TZELFileStream stream((kData / AFile).u16string(), TZELFileStream::TFileAccess::OpenRead);
  AIni.LoadFromStream(stream);
}

std::vector<std::u16string> Keys(TZELIniFile& AIni, const std::u16string& ASection) {
  TZELStringList keys;
  AIni.ReadKeys(ASection, keys);
  std::vector<std::u16string> out;
  for (int i = 0; i < keys.Count(); ++i) out.push_back(keys.Strings(i));
  return out;
}

TEST(LanguageFilesTest, HeadersNameTheLanguageAndItsLicenceFamily) {
  for (const TLanguage& lang : kLanguages) {
    TZELIniFile ini;
    LoadLanguage(lang.File, ini);
    // UTF-8 with its preamble, so that the Cyrillic text survives on any code page.
    EXPECT_EQ(ini.Encoding(), TZELTextEncoding::UTF8) << lang.File;
    TZELLocalizationInfo info;
    EXPECT_TRUE(LangGetInfo(ini, info));
    EXPECT_EQ(info.LangID, lang.LangId) << lang.File;
    EXPECT_EQ(S(info.Name), lang.Name) << lang.File;
    EXPECT_GT(info.VersionID, 0) << lang.File;
    EXPECT_FALSE(info.Author.empty()) << lang.File;
    EXPECT_EQ(S(ini.ReadString(kLangHeaderSection, kLangKeyFamily, u"")), lang.Family) << lang.File;
    // The icon of the language list: a 16 x 16 icon file, hex-coded.
    TMemoryStream icon;
    ASSERT_TRUE(ini.ReadStream(kLangHeaderSection, kLangKeyIcon, icon)) << lang.File;
    ASSERT_GT(icon.Size(), 22) << lang.File;
    const uint8_t* bytes = icon.Memory();
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{0, 0, 1, 0, 1, 0})) << lang.File;
    EXPECT_EQ(bytes[6], 16) << lang.File;
    EXPECT_EQ(bytes[7], 16) << lang.File;
  }
}

// Every section and key that the window, the pages and the actions read.
const std::map<std::string, std::vector<std::string>> kCatalogue = {
    {"Common", {"Caption", "bBack", "bNext", "bInstall", "bUninstall", "bFinish", "lBrowse", "lCancel",
                "lNewFolder", "lOk", "QM", "QM2", "E1", "E3", "E4", "A1", "A2", "A3", "A4", "A5", "A6",
                "A7", "A8", "A9"}},
    {"PageWelcome", {"Title", "Description", "L1", "L2"}},
    {"PageLicense", {"Title", "Description", "L1"}},
    {"PageSetup", {"Title", "Description", "LB1", "Browse", "CB1", "LB2", "CB2", "CB3", "CB3Hint", "W1",
                   "W2", "W3", "W4"}},
    {"PageYandex", {"Title", "Description", "L0", "CB1", "CB2", "CB3", "CB4", "L1", "L2"}},
    {"PageIntegration", {"Title", "Description", "LB1", "CB1", "CB2", "LB2", "CB3", "CB4", "CB4Hint",
                         "CB5"}},
    {"PageInstall", {"Title", "Description", "L1"}},
    {"PageFinish", {"Title", "Description", "L1", "L2", "E1", "E2", "L3"}},
    {"PageUninstallParams", {"Title", "Description", "CB1", "CB2"}},
    {"PageUninstall", {"Title", "Description", "L1"}},
    {"PageUninstallFinish", {"Title", "Description", "L1", "L2", "E1", "E2"}},
};

TEST(LanguageFilesTest, EveryKeyTheSetupReadsIsTranslated) {
  TInstallerScript script;
  script.LoadFromXML((kData / "Install.xml").u16string());
  for (const TLanguage& lang : kLanguages) {
    TZELIniFile ini;
    LoadLanguage(lang.File, ini);
    for (const auto& [section, keys] : kCatalogue) {
      for (const std::string& key : keys)
        EXPECT_FALSE(ini.ReadString(U(section.c_str()), U(key.c_str()), u"").empty())
            << lang.File << " [" << section << "] " << key;
    }
    // The finish page captions its check boxes with the final actions' keys, and first
    // with "CB1", "CB2", ... in the same order.
    const TInstallerScriptGroup& actions = script.Actions();
    ASSERT_GT(actions.FilesCount(), 0);
    for (int i = 0; i < actions.FilesCount(); ++i) {
      const std::u16string caption = ini.ReadString(u"PageFinish", actions.GetFile(i)->FileName(), u"");
      EXPECT_FALSE(caption.empty()) << lang.File << " " << S(actions.GetFile(i)->FileName());
      EXPECT_EQ(ini.ReadString(u"PageFinish", u"CB" + Utf8ToU16(std::to_string(i + 1)), u""), caption)
          << lang.File;
    }
  }
}

TEST(LanguageFilesTest, BothLanguagesHaveTheSameSectionsKeysAndPlaceholders) {
  TZELIniFile english, russian;
  LoadLanguage("English.lng", english);
  LoadLanguage("Russian.lng", russian);
  ASSERT_EQ(english.SectionCount(), russian.SectionCount());
  std::set<std::u16string> seen;
  for (int s = 0; s < english.SectionCount(); ++s) {
    const std::u16string section = english.GetName(s);
    EXPECT_TRUE(seen.insert(Upper(section)).second) << "section twice: " << S(section);
    EXPECT_TRUE(russian.ExistsSection(section)) << S(section);
    const std::vector<std::u16string> keys = Keys(english, section);
    EXPECT_EQ(keys, Keys(russian, section)) << S(section);
    EXPECT_EQ(std::set<std::u16string>(keys.begin(), keys.end()).size(), keys.size())
        << "key twice in " << S(section);
    for (const std::u16string& key : keys) {
      if (section == kLangHeaderSection) continue;
      const std::u16string en = english.ReadString(section, key, u"");
      const std::u16string ru = russian.ReadString(section, key, u"");
      EXPECT_FALSE(ru.empty()) << S(section) << " " << S(key);
      EXPECT_NE(en, ru) << "untranslated: " << S(section) << " " << S(key);
      // Formatted texts take the same arguments in both languages; a stray "%" elsewhere
      // would be read as a format specifier.
      auto count = [](const std::u16string& AText) { return std::count(AText.begin(), AText.end(), u'%'); };
      EXPECT_EQ(count(en), count(ru)) << S(section) << " " << S(key);
    }
  }
  struct {
    const char* Section;
    const char* Key;
    int Arguments;
  } const formatted[] = {{"Common", "QM2", 1}, {"Common", "E1", 1}, {"Common", "E3", 1},
                         {"PageYandex", "L1", 1}, {"PageYandex", "L2", 2}, {"PageSetup", "W4", 1}};
  for (const auto& f : formatted) {
    const std::string text = S(english.ReadString(U(f.Section), U(f.Key), u""));
    size_t n = 0;
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) ++n;
    EXPECT_EQ(n, static_cast<size_t>(f.Arguments)) << f.Section << " " << f.Key;
  }
}

// Width and height from a PNG file's header chunk.
bool PngSize(const fs::path& APath, uint32_t& AWidth, uint32_t& AHeight) {
  const std::string bytes = ReadBytes(APath);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
  };
  AWidth = be32(16);
  AHeight = be32(20);
  return true;
}

TEST(SetupPicturesTest, PicturesHaveTheSizesTheWindowDrawsThemAt) {
  uint32_t w = 0, h = 0;
  // The header strip of the window, and the band down the left of the full-screen pages.
  ASSERT_TRUE(PngSize(kData / "header.png", w, h));
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 53u);
  ASSERT_TRUE(PngSize(kData / "wizard.png", w, h));
  EXPECT_EQ(w, 188u);
  EXPECT_EQ(h, 435u);
  // The partner logo is drawn at its own size in the page's top right corner: it must
  // stay clear of the heading (which ends at x = 340) and of the first check box (y = 100).
  ASSERT_TRUE(PngSize(kData / "yandex_logo.png", w, h));
  EXPECT_LE(w, 640u - 10u - 340u);
  EXPECT_LT(h, 100u);
}

#ifdef ORVU_SAMPLE_PRODUCT_DIR
// Install.xml and the generated product tree agree: every component is either generated
// or one of the stand-in programs, and nothing generated is left out of the script.
TEST(SampleProductTest, GeneratedTreeHoldsEveryComponent) {
  const fs::path tree = fs::u8path(ORVU_SAMPLE_PRODUCT_DIR);
  ASSERT_TRUE(fs::is_directory(tree)) << "run the fixture test setup_data_product_tree first";
  std::set<std::u16string> generated;
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    if (!entry.is_regular_file()) continue;
    std::u16string name = fs::relative(entry.path(), tree).u16string();
    std::replace(name.begin(), name.end(), u'/', u'\\');
    generated.insert(name);
  }
  TInstallerScript script;
  script.LoadFromXML((kData / "Install.xml").u16string());
  std::set<std::u16string> named;
  for (int i = 0; i < script.Components().FilesCount(); ++i) {
    const std::u16string member = script.Components().GetFile(i)->FileName();
    named.insert(member);
    EXPECT_TRUE(generated.count(member) || kStandInMembers.count(member)) << "not generated: " << S(member);
  }
  for (const std::u16string& member : generated)
    EXPECT_TRUE(named.count(member)) << "not installed: " << S(member);
  for (const std::u16string& program : kStandInMembers)
    EXPECT_FALSE(generated.count(program)) << "the build supplies " << S(program);
}
#endif

}  // namespace
