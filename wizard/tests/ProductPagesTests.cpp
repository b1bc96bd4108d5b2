// The player's pages: setup (destination, update, edition, warnings), integration and
// uninstall options, hosted on a plain form with the sample setup data.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "PagesTestSupport.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Editors.h"
#include "ZEL.UI.Labels.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Pages.h"
#include "uInstaller.Product.ORVU.h"

namespace {

// An installed player in AFolder: its configuration file with version and user mode.
void WriteInstalledCopy(const std::u16string& AFolder, int32_t AVersionId, bool APortable) {
  ::SHCreateDirectoryExW(nullptr, WStr(AFolder.substr(0, AFolder.size() - 1)), nullptr);
  // AFolder must end with a separator: the line above drops its last character to create the
  // folder, and the file name is appended to it directly. For example, (4100, true) writes
  // "[System]", "Version=4100" and "UserMode=0"; a non-portable copy gets UserMode=1.
  std::string ini = "[System]\r\nVersion=";
  ini += std::to_string(AVersionId);
  ini += APortable ? "\r\nUserMode=0\r\n" : "\r\nUserMode=1\r\n";
  WriteFileBytes(AFolder + u"ORVU.ini", ini);
}

// The path found is discarded, and only whether a registered copy exists matters. A registered
// copy on the test machine adds W3 to a fresh ordinary install, so the table cannot list it.
bool RegisteredInstallationExists() {
  std::u16string path;
  return TProductInfoORVU::GetPathOfInstalledVersion(path);
}

// Keys are joined with single spaces and no space at either end: {"W2", "W3"} gives "W2 W3", and
// an empty list gives "". This lets a whole warning list be compared against one string.
std::string Keys(const std::vector<std::u16string>& AKeys) {
  std::string text;
  for (const std::u16string& key : AKeys) {
    if (!text.empty()) text += ' ';
    text += U8(key);
  }
  return text;
}

// One control's designed place on a page, found by the component's name.
struct TLayoutCase {
  const char16_t* PageClass;
  const char16_t* Name;
  TZELRect Bounds;  // left, top, right, bottom
};

// For auto-sized check boxes only left, top and right are fixed here, because the bottom is
// replaced by PlacedBounds before the comparison.
const TLayoutCase kLayoutCases[] = {
    {u"TInstallerPageSetup", u"LB1", {40, 30, 580, 50}},
    {u"TInstallerPageSetup", u"PathEdit", {60, 70, 600, 91}},
    {u"TInstallerPageSetup", u"CB1", {60, 100, 600, 117}},
    {u"TInstallerPageSetup", u"LB2", {40, 130, 580, 150}},
    {u"TInstallerPageSetup", u"CB3", {60, 170, 600, 186}},
    {u"TInstallerPageSetup", u"CB3Hint", {79, 192, 579, 240}},
    {u"TInstallerPageSetup", u"CB2", {60, 228, 600, 244}},
    {u"TInstallerPageIntegration", u"LB1", {40, 30, 580, 50}},
    {u"TInstallerPageIntegration", u"CB1", {60, 70, 600, 86}},
    {u"TInstallerPageIntegration", u"CB2", {60, 90, 600, 106}},
    {u"TInstallerPageIntegration", u"LB2", {40, 120, 580, 140}},
    {u"TInstallerPageIntegration", u"CB4", {60, 160, 600, 176}},
    {u"TInstallerPageIntegration", u"CB4Hint", {79, 180, 619, 228}},
    {u"TInstallerPageIntegration", u"CB3", {60, 230, 600, 246}},
    {u"TInstallerPageIntegration", u"CB5", {60, 250, 600, 266}},
    {u"TInstallerPageUninstallParams", u"CB1", {44, 40, 524, 57}},
    {u"TInstallerPageUninstallParams", u"CB2", {44, 65, 524, 82}},
};

class ProductPagesTest : public TPagesTest {
protected:
  // Any name other than the first two is made as the uninstall options page.
  std::unique_ptr<TInstallerPage> MakeByName(const std::u16string& AClassName) {
    if (AClassName == u"TInstallerPageSetup") return MakePage<TInstallerPageSetup>(AClassName);
    if (AClassName == u"TInstallerPageIntegration") return MakePage<TInstallerPageIntegration>(AClassName);
    return MakePage<TInstallerPageUninstallParams>(AClassName);
  }
};

// One installer serves every row, and each row builds a new page. The expected caption is the
// language file's text under the page's own section and the control's name, expanded by the
// installer's resources.
TEST_F(ProductPagesTest, ControlsStandWhereTheLayoutPutsThemWithTheirSectionsTexts) {
  MakePlayerSetup();
  for (const TLayoutCase& c : kLayoutCases) {
    auto page = MakeByName(c.PageClass);
    ASSERT_TRUE(page);
    auto* control = dynamic_cast<TZELControl*>(page->FindComponent(c.Name));
    // The class and control names go into the failure message, because several rows share a
    // control name.
    ASSERT_NE(control, nullptr) << U8(c.PageClass) << " " << U8(c.Name);
    EXPECT_EQ(control->BoundsRect(), PlacedBounds(*control, c.Bounds)) << U8(c.PageClass) << " " << U8(c.Name);
    const std::u16string expected =
        FInstaller->Resources().ExpandString(SampleLanguageString(u"English.lng", page->Name(), c.Name));
    // PathEdit is checked for its place only.
    if (std::u16string(c.Name) != u"PathEdit") {
      EXPECT_EQ(U8(control->Caption()), U8(expected)) << U8(c.Name);
    }
  }
  // Past the table, a fresh setup page checks its texts, the single Browse button 100 pixels wide,
  // the disabled CB3Hint, the heading font and Back.
  auto setup = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
  EXPECT_EQ(U8(setup->Title()), "Installation Options");
  EXPECT_EQ(U8(setup->Description()), "Choose where and how to install ORVU.");
  ASSERT_EQ(setup->PathEdit().ButtonCount(), 1);
  EXPECT_EQ(U8(setup->PathEdit().Buttons(0).Caption()), "Browse...");
  EXPECT_EQ(setup->PathEdit().Buttons(0).Width(), 100);
  EXPECT_FALSE(dynamic_cast<TZELControl*>(setup->FindComponent(u"CB3Hint"))->Enabled());
  auto* heading = dynamic_cast<TZELLabel*>(setup->FindComponent(u"LB1"));
  EXPECT_EQ(U8(heading->Font().Name()), "Segoe UI Semibold");
  EXPECT_TRUE(setup->CanBack());
}

// Each keystroke is sent as the whole text so far, the way an edit control reports typing, and the
// engine's destination must follow every step.
TEST_F(ProductPagesTest, TypingThePathMovesTheDestinationKeyByKey) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
  Show(*page);
  TNavigationCounter navigation;
  const std::u16string typed = u"D:\\Apps\\Player";
  std::u16string text;
  // Erase what the field holds, then type the new path one key at a time.
  page->PathEdit().SetText(u"");
  // An empty field leaves the engine with an empty destination and Next off.
  EXPECT_EQ(U8(FInstaller->DestPath()), "");
  EXPECT_FALSE(page->CanNext());
  for (char16_t key : typed) {
    text += key;
    const int before = navigation.Count;
    // The comparison is taken before SetText, against the destination the engine held after the
    // previous key.
    const bool changes = text != FInstaller->DestPath();  // "D:\" after "D:" changes nothing
    page->PathEdit().SetText(text);
    EXPECT_EQ(U8(page->PathEdit().Text()), U8(text));
    // The engine holds the text's normal form: "D" is a folder in the current one, "D:" and
    // "D:\" are the drive's root, where nothing is installed.
    const std::u16string dest = FInstaller->DestPath();
    EXPECT_TRUE(ZELPaths::IsAbsolutePath(dest)) << U8(dest);
    // From "D:\A" onward (more than three characters), the destination is the typed text with a
    // closing backslash. "D", "D:" and "D:\" are resolved by the engine and checked here only for
    // being absolute.
    if (text.size() > 3) {
      EXPECT_EQ(U8(dest), U8(IncludeTrailingBackslash(text)));
    }
    const bool root = dest == u"D:\\";
    EXPECT_EQ(page->CanNext(), !root) << U8(text);
    // rfind with position 0 is a prefix test: W4 must be the first warning exactly when the
    // destination is the drive's root.
    EXPECT_EQ(Keys(page->WarningKeys()).rfind("W4", 0) == 0, root) << U8(text);
    // A navigation event must come with every real change of destination and with no other key.
    EXPECT_EQ(navigation.Count > before, changes) << "Next is re-evaluated after " << U8(text);
  }
  // A closing backslash changes nothing: the destination already ends with one.
  const int before = navigation.Count;
  // "D:\Apps\Player\" equals the destination the last key already produced, so no navigation event
  // may follow.
  page->PathEdit().SetText(text + u"\\");
  EXPECT_EQ(U8(FInstaller->DestPath()), "D:\\Apps\\Player\\");
  EXPECT_EQ(navigation.Count, before);
  // Shown again, the field takes the engine's destination.
  page->Prepare();
  // Prepare rewrites the field from the engine's destination, trailing backslash included.
  EXPECT_EQ(U8(page->PathEdit().Text()), "D:\\Apps\\Player\\");
}

// CSIDL_FLAG_DONT_VERIFY returns the path even when the folder does not exist. A closing backslash
// is added so that names can be appended directly.
std::u16string Special(int ACsidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  ::SHGetFolderPathW(nullptr, ACsidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, buffer);
  return IncludeTrailingBackslash(U16(buffer));
}

TEST_F(ProductPagesTest, ARefusedDestinationIsExplainedInW4AndNextStaysDisabled) {
  // Both languages are run so that W4's reason text is checked in each language's own sentence.
  for (const char16_t* language : {u"English.lng", u"Russian.lng"}) {
    SCOPED_TRACE(U8(language));
    TInstaller& installer = MakePlayerSetup(language);
    auto page = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
    Show(*page);
    // The AppData entry appends ".." to the roaming folder's path, so the refusal must hold for a
    // path given unresolved. The 300-character name is longer than MAX_PATH (260).
    const struct {
      std::u16string Folder;
      const char* Reason;
    } refused[] = {
        {installer.Resources().PathProgramFiles(), "it is a Program Files folder"},
        {Special(CSIDL_SYSTEM) + u"drivers", "it lies inside the Windows folder"},
        {Special(CSIDL_PERSONAL), "it is a user's Documents folder"},
        {Special(CSIDL_APPDATA) + u"..", "it is a user's AppData folder"},
        {u"C:\\" + std::u16string(300, u'a'), "it has a folder name of 300 characters"},
    };
    for (const auto& c : refused) {
      page->PathEdit().SetText(c.Folder);
      EXPECT_FALSE(page->CanNext()) << c.Reason;
      ASSERT_GE(page->WarningCount(), 1) << c.Reason;
      EXPECT_EQ(U8(page->WarningKeys()[0]), "W4") << c.Reason;
      const std::u16string caption = page->Warning(0).Caption();
      // The reason must be spliced into the sentence: it has to appear, and no "%s" may be left.
      EXPECT_NE(U8(caption).find(c.Reason), std::string::npos) << U8(caption);
      EXPECT_EQ(caption.find(u"%s"), std::u16string::npos) << U8(caption);
      // The language's own sentence around the reason, with the product's name.
      const std::u16string sentence = page->LoadPageString(u"W4");
      // The text before "%s" in the language's W4 sentence must begin the caption. If W4 were
      // "Cannot use this folder: %s", the caption would start "Cannot use this folder: ".
      EXPECT_EQ(caption.rfind(sentence.substr(0, sentence.find(u"%s")), 0), 0u) << U8(caption);
      EXPECT_NE(caption.find(u"ORVU"), std::u16string::npos) << U8(caption);
      // 369 - 20 = 349: the lowest warning sits 20 pixels above the bottom of the 369-pixel page.
      EXPECT_EQ(page->Warning(0).BoundsRect().Bottom, 369 - 20) << "the lowest warning";
    }
    // A folder of its own inside a refused one is fine: the warning goes, Next comes back.
    page->PathEdit().SetText(Special(CSIDL_PERSONAL) + u"ORVU Portable");
    EXPECT_TRUE(page->CanNext());
    EXPECT_EQ(Keys(page->WarningKeys()).find("W4"), std::string::npos);
  }
}

// Where the destination lies: inside the installer's Program Files folder or in the fixture's own
// folder.
enum TSetupLocation { slProgramFiles, slOutside };
// What the row clicks after the path is set. saClickCustom clicks Portable and then Custom.
enum TSetupAction { saNone, saClickPortable, saClearUpdate, saClickCustom };

struct TSetupCase {
  const char* Name;
  TSetupLocation Location;
  int32_t InstalledVersion;  // 0: nothing at the destination
  bool InstalledPortable;
  TSetupAction Action;
  bool UpdateVisible, UpdateChecked;
  bool PortableEnabled, PortableChecked;
  bool CustomEnabled, CustomChecked;
  const char* Warnings;  // bottom first; "W3" joins a fresh ordinary install when registered
  bool IntegrationShown;
};

// Each row gives the name, location, installed version and mode, action, the six expected flags of
// the update box and edition buttons, the warnings from the bottom up, and whether the integration
// page may show. Take "updatable copy, update cleared": an ordinary 4100 copy is found, the click
// clears Update, both editions are enabled again with Custom checked, and W3 replaces W1.
const TSetupCase kSetupCases[] = {
    {"fresh install in Program Files", slProgramFiles, 0, false, saNone, false, false, false, false, true, true, "W2",
     true},
    {"portable refused in Program Files", slProgramFiles, 0, false, saClickPortable, false, false, false, false, true,
     true, "W2", true},
    {"fresh install elsewhere", slOutside, 0, false, saNone, false, false, true, false, true, true, "", true},
    {"portable copy elsewhere", slOutside, 0, false, saClickPortable, false, false, true, true, true, false, "", false},
    {"portable, then ordinary again", slOutside, 0, false, saClickCustom, false, false, true, false, true, true, "",
     true},
    {"updatable copy", slOutside, 4100, false, saNone, true, true, false, false, false, true, "W1", true},
    {"updatable portable copy", slOutside, 4100, true, saNone, true, true, false, true, false, false, "W1", false},
    {"updatable copy, update cleared", slOutside, 4100, false, saClearUpdate, true, false, true, false, true, true, "W3",
     true},
    {"updatable copy in Program Files", slProgramFiles, 4100, false, saNone, true, true, false, false, false, true, "W1",
     true},
    {"updatable portable copy in Program Files", slProgramFiles, 4100, true, saNone, true, true, false, false, false,
     true, "W1", true},
    {"copy too new to update", slOutside, 4200, false, saNone, false, false, true, false, true, true, "W3", true},
    {"oldest updatable generation", slOutside, 3600, false, saNone, true, true, false, false, false, true, "W1", true},
};

// Each row of kSetupCases becomes its own test through GetParam.
class SetupPageRules : public ProductPagesTest, public testing::WithParamInterface<TSetupCase> {};

TEST_P(SetupPageRules, ControlsAndWarningsFollowTheDestinationAndMode) {
  const TSetupCase& c = GetParam();
  TInstaller& installer = MakePlayerSetup();
  // The Program Files destination carries the process id, so each test process uses its own
  // folder.
  const std::u16string dest =
      c.Location == slProgramFiles
          ? installer.Resources().PathProgramFiles() + u"ORVU page test " + IntToStr(::GetCurrentProcessId()) + u"\\"
          : FFolder.Path() + u"Player\\";
  // The destination tree is removed when the test body ends, whatever the outcome.
  struct TCleanUp {
    std::u16string Path;
    ~TCleanUp() { RemoveTree(Path); }
  } cleanUp{dest};
  // A version of 0 writes nothing, so the destination stays empty.
  if (c.InstalledVersion) WriteInstalledCopy(dest, c.InstalledVersion, c.InstalledPortable);

  auto page = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
  // The integration page is made only to check CanShow against the mode the setup page leaves.
  auto integration = MakePage<TInstallerPageIntegration>(u"TInstallerPageIntegration");
  Show(*page);
  page->PathEdit().SetText(dest);
  // Clicks come after the path is set, because setting the path decides which buttons are enabled.
  switch (c.Action) {
    case saClickPortable: page->VersionPortable().Click(); break;
    case saClearUpdate: page->UpdateMode().Click(); break;
    case saClickCustom:
      page->VersionPortable().Click();
      page->VersionCustom().Click();
      break;
    default: break;
  }

  EXPECT_EQ(U8(installer.DestPath()), U8(dest)) << c.Name;
  EXPECT_EQ(page->UpdateMode().Visible(), c.UpdateVisible) << c.Name;
  EXPECT_EQ(page->UpdateMode().Checked(), c.UpdateChecked) << c.Name;
  // The update box and the engine's update mode must agree.
  EXPECT_EQ(installer.ModeUpdate(), c.UpdateChecked) << c.Name;
  EXPECT_EQ(page->VersionPortable().Enabled(), c.PortableEnabled) << c.Name;
  EXPECT_EQ(page->VersionPortable().Checked(), c.PortableChecked) << c.Name;
  EXPECT_EQ(page->VersionCustom().Enabled(), c.CustomEnabled) << c.Name;
  EXPECT_EQ(page->VersionCustom().Checked(), c.CustomChecked) << c.Name;
  std::string warnings = c.Warnings;
  // A W3 from a copy registered on this machine is appended to a fresh ordinary install only. For
  // example, "W2" becomes "W2 W3" and "" becomes "W3".
  const bool freshOrdinary = !c.InstalledVersion && !installer.ModePortable() && !installer.ModeUpdate();
  if (freshOrdinary && RegisteredInstallationExists()) warnings += warnings.empty() ? "W3" : " W3";
  EXPECT_EQ(Keys(page->WarningKeys()), warnings) << c.Name;
  EXPECT_EQ(integration->CanShow(), c.IntegrationShown) << c.Name;
  // Every warning is a bold, bottom-aligned validation label on the page itself, and its caption
  // is the page string for its key.
  for (int32_t i = 0; i < page->WarningCount(); ++i) {
    TZELValidationLabel& warning = page->Warning(i);
    EXPECT_EQ(warning.Parent(), page.get());
    EXPECT_EQ(warning.Icon(), vliWarning);
    EXPECT_TRUE(warning.Font().Style() & fsBold);
    EXPECT_EQ(warning.Align(), alBottom);
    EXPECT_EQ(U8(warning.Caption()), U8(page->LoadPageString(page->WarningKeys()[static_cast<size_t>(i)])));
  }
}

// One test instance is made for each row of kSetupCases.
INSTANTIATE_TEST_SUITE_P(Table, SetupPageRules, testing::ValuesIn(kSetupCases));

TEST_F(ProductPagesTest, WarningsStackAlongTheBottomInsideTheMargins) {
  TInstaller& installer = MakePlayerSetup();
  const std::u16string dest = FFolder.Path() + u"Player\\";
  // An ordinary 4100 copy at the destination turns Update on and gives exactly one warning, W1.
  WriteInstalledCopy(dest, 4100, false);
  auto page = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
  Show(*page);
  page->PathEdit().SetText(dest);
  ASSERT_TRUE(installer.ModeUpdate());
  ASSERT_EQ(page->WarningCount(), 1);
  const TZELRect w1 = page->Warning(0).BoundsRect();
  // The warning spans from 40 to 600, inside the 640-pixel page's 40-pixel side margins, and its
  // bottom is at 349.
  EXPECT_EQ(w1.Left, 40);
  EXPECT_EQ(w1.Right, 600);
  EXPECT_EQ(w1.Bottom, 369 - 20);
  EXPECT_GT(w1.Bottom - w1.Top, 0);
  // Rebuilt on every update: clearing the update box leaves one warning, not two.
  page->UpdateMode().Click();
  ASSERT_EQ(Keys(page->WarningKeys()).substr(0, 2), "W3");
  EXPECT_EQ(page->Warning(0).BoundsRect().Bottom, 369 - 20);
  // A controls' count that does not grow: the old labels are gone from the page.
  const int32_t controls = page->ControlCount();
  page->UpdateMode().Click();
  page->UpdateMode().Click();
  EXPECT_EQ(page->ControlCount(), controls);
}

struct TBrowseCase {
  const char* Name;
  bool Confirmed;
  const char16_t* Chosen;
  // An empty Dest means the destination must stay as it was before browsing.
  const char16_t* Dest;  // expected destination; "" : unchanged
};

// A chosen folder that is not the product's own folder, in any letter case, gets the product's
// sub-folder appended. A drive's root is treated the same way, and so is a folder whose name only
// contains the product's.
const TBrowseCase kBrowseCases[] = {
    {"parent folder gets the product's sub-folder", true, u"D:\\Apps\\", u"D:\\Apps\\ORVU\\"},
    {"the product's folder in another case is kept", true, u"D:\\Apps\\orvu\\", u"D:\\Apps\\orvu\\"},
    {"a drive's root", true, u"E:\\", u"E:\\ORVU\\"},
    {"a folder whose name only contains the product's", true, u"D:\\ORVU Old\\", u"D:\\ORVU Old\\ORVU\\"},
    {"cancelled", false, u"D:\\Ignored\\", u""},
};

TEST_F(ProductPagesTest, BrowsingChoosesTheDestinationFolder) {
  for (const TBrowseCase& c : kBrowseCases) {
    // Each row starts from a fresh installer, so "unchanged" means that installer's default
    // destination.
    TInstaller& installer = MakePlayerSetup();
    auto page = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
    Show(*page);
    const std::u16string before = installer.DestPath();
    std::u16string startedAt;
    HWND owner = nullptr;
    // The browser is replaced: it records its owner and start path, then answers with the row's
    // folder and confirmation.
    page->FolderBrowser = [&](HWND AOwner, const std::u16string& AStartPath, std::u16string& APath) {
      owner = AOwner;
      startedAt = AStartPath;
      APath = c.Chosen;
      return c.Confirmed;
    };
    page->BrowseClick();
    // The browser must start at the current destination and be owned by the host form's window.
    EXPECT_EQ(U8(startedAt), U8(before)) << c.Name;
    EXPECT_EQ(owner, FForm->Handle()) << c.Name;
    // The expected destination must reach both the engine and the field.
    const std::u16string expected = *c.Dest ? std::u16string(c.Dest) : before;
    EXPECT_EQ(U8(installer.DestPath()), U8(expected)) << c.Name;
    EXPECT_EQ(U8(page->PathEdit().Text()), U8(expected)) << c.Name;
    // The page is released while its installer still exists, before the next MakePlayerSetup
    // replaces that installer.
    page.reset();
  }
}

TEST_F(ProductPagesTest, TheBrowseButtonOpensTheBrowser) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
  Show(*page);
  int opened = 0;
  // The comma expression counts the call and then returns false, as a cancelled browse would.
  page->FolderBrowser = [&](HWND, const std::u16string&, std::u16string&) { return ++opened, false; };
  TZELEditButton& browse = page->PathEdit().Buttons(0);
  ASSERT_TRUE(browse.OnClick);
  browse.OnClick(browse);
  EXPECT_EQ(opened, 1);
}

// The order matches check boxes 1 to 5: CheckBox(3) is AssociateWithFiles, and CheckBox(5) is
// RegisterContextMenu.
const char16_t* const kIntegrationKeys[] = {u"SCDesktop", u"SCStartMenuGroup", u"AssociateWithFiles",
                                             u"IntegrateToWindows", u"RegisterContextMenu"};

// The page is prepared twice, once by Show and once more here. With no stored choices, all five
// boxes start checked and nothing is written.
TEST_F(ProductPagesTest, IntegrationPageReadsWithoutWritingAndWritesAllFiveOnAClick) {
  TInstaller& installer = MakePlayerSetup();
  installer.SetDestPath(FFolder.Path() + u"Player\\");
  auto page = MakePage<TInstallerPageIntegration>(u"TInstallerPageIntegration");
  Show(*page);
  page->Prepare();
  for (int32_t i = 1; i <= 5; ++i) EXPECT_TRUE(page->CheckBox(i).Checked()) << i;
  EXPECT_FALSE(installer.Config().ExistsSection(u"Integration")) << "shown twice, nothing touched, nothing written";

  // A single click writes all five keys: AssociateWithFiles (index 2) becomes "0" and the other
  // four become "1".
  page->CheckBox(3).Click();
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(U8(ConfigValue(u"Integration", kIntegrationKeys[i])), i == 2 ? "0" : "1") << U8(kIntegrationKeys[i]);

  // Stored choices win over the defaults when the page is reached again.
  installer.Config().WriteBool(u"Integration", u"RegisterContextMenu", false);
  page->Prepare();
  EXPECT_FALSE(page->CheckBox(3).Checked());
  EXPECT_FALSE(page->CheckBox(5).Checked());
  EXPECT_TRUE(page->CheckBox(1).Checked());
}

TEST_F(ProductPagesTest, IntegrationChoicesOfTheInstalledCopyAreShown) {
  TInstaller& installer = MakePlayerSetup();
  const std::u16string dest = FFolder.Path() + u"Player\\";
  ::SHCreateDirectoryExW(nullptr, WStr(dest.substr(0, dest.size() - 1)), nullptr);
  // The installed copy's configuration turns off only SCDesktop and AssociateWithFiles. The other
  // three keys are absent and keep their checked default, which gives the expected array.
  WriteFileBytes(dest + u"ORVU.ini", "[System]\r\nVersion=4100\r\n[Integration]\r\nSCDesktop=0\r\nAssociateWithFiles=0\r\n");
  installer.SetDestPath(dest);
  auto page = MakePage<TInstallerPageIntegration>(u"TInstallerPageIntegration");
  Show(*page);
  const bool expected[] = {false, true, false, true, true};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(page->CheckBox(i + 1).Checked(), expected[i]) << U8(kIntegrationKeys[i]);
}

TEST_F(ProductPagesTest, IntegrationDefaultsAreOffForAPortableCopy) {
  TInstaller& installer = MakePlayerSetup();
  installer.SetDestPath(FFolder.Path() + u"Player\\");
  // In portable mode the page is skipped (CanShow is false), and when shown anyway all five boxes
  // start off.
  installer.SetModePortable(true);
  auto page = MakePage<TInstallerPageIntegration>(u"TInstallerPageIntegration");
  EXPECT_FALSE(page->CanShow());
  Show(*page);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_FALSE(page->CheckBox(i).Checked()) << i;
}

TEST_F(ProductPagesTest, UninstallOptionsStartUncheckedAndAClickWritesBoth) {
  TInstaller& installer = MakePlayerSetup();
  auto page = MakePage<TInstallerPageUninstallParams>(u"TInstallerPageUninstallParams");
  Show(*page);
  EXPECT_FALSE(page->RemoveBackups().Checked());
  EXPECT_FALSE(page->RemoveContent().Checked());
  // Showing the page writes nothing, so the key is still absent.
  EXPECT_EQ(U8(ConfigValue(u"Common", u"RemoveBackups")), "<none>");
  EXPECT_TRUE(page->CanBack());
  EXPECT_TRUE(page->CanNext());

  // One click writes both keys: the clicked RemoveContent as "1" and the untouched RemoveBackups
  // as "0".
  page->RemoveContent().Click();
  EXPECT_EQ(U8(ConfigValue(u"Common", u"RemoveBackups")), "0");
  EXPECT_EQ(U8(ConfigValue(u"Common", u"RemoveContent")), "1");

  // A value stored later wins when the page is prepared again, and RemoveContent keeps its stored
  // "1".
  installer.Config().WriteBool(u"Common", u"RemoveBackups", true);
  page->Prepare();
  EXPECT_TRUE(page->RemoveBackups().Checked());
  EXPECT_TRUE(page->RemoveContent().Checked());
}

}  // namespace
