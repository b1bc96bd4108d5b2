/*
 * Checks how the installer object chooses its mode, attributes and destination folder from the
 * command line and from the installations that TestProductState records. It also checks that the
 * destination rule normalises, refuses or accepts a folder and works out update and portable
 * again, that the Installer() singleton lives exactly as long as the object, and that product
 * information comes from the script. Most tests use the TEngineTest fixture and build through
 * MakeInstaller. A few replace FSetup with a setup of their own and then construct TInstaller
 * directly, so each construction reads that new setup.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <thread>

#include "EngineTestSupport.h"
#include "ZEL.Platform.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Package.h"

namespace {

// Builds the expected default destination, always with a trailing backslash, because DestPath is
// compared as text and always carries one. "Test Player" is the product name the test script
// gives, as ProductInformationFromTheScript confirms.
std::u16string DefaultDest() {
  // The Program Files folder as the platform reports it, then the product name.
  wchar_t buffer[MAX_PATH + 1] = {};
  ::SHGetSpecialFolderPathW(nullptr, buffer, 0x26, FALSE);
  return IncludeTrailingBackslash(U16(buffer)) + u"Test Player\\";
}

// One row of the mode table: the command line, an optional recorded installation and its portable
// flag, and the attributes and destination the installer must arrive at.
struct TModeCase {
  const char16_t* Arguments;
  const char16_t* UpdatableFolder;  // holds an updatable installation ("" none; "*" the default)
  bool Portable;                    // that installation is portable
  TInstallModeAttributes Attributes;
  const char16_t* Dest;  // "*": the default folder
};

// For example, the row "/AUTO=C:\Apps\Player /UPDATE /SILENT /PORTABLE" with a non-portable
// installation at that folder expects only imaAuto | imaUpdate. The row with no switches beyond
// /AUTO= and a portable installation there expects imaPortable.
const TModeCase kModeCases[] = {
    {u"", u"", false, 0, u"*"},
    {u"", u"*", false, imaUpdate, u"*"},
    {u"", u"*", true, imaUpdate, u"*"},  // portable dropped inside Program Files
    {u"/AUTO", u"", false, imaAuto, u"*"},
    {u"/AUTO=C:\\Apps\\Player /SILENT", u"", false, imaAuto | imaSilent, u"C:\\Apps\\Player\\"},
    {u"/AUTO=C:\\Apps\\Player /UPDATE /SILENT /PORTABLE", u"C:\\Apps\\Player\\", false, imaAuto | imaUpdate,
     u"C:\\Apps\\Player\\"},
    {u"/AUTO=C:\\Apps\\Player /PORTABLE /RUN", u"", false, imaAuto | imaPortable | imaRunActions,
     u"C:\\Apps\\Player\\"},
    {u"/AUTO=C:\\Apps\\Player", u"C:\\Apps\\Player\\", true, imaAuto | imaUpdate | imaPortable,
     u"C:\\Apps\\Player\\"},
    // Validation is not repeated after the switches: the run drops it (see Run tests).
    {u"/AUTO /PORTABLE", u"", false, imaAuto | imaPortable, u"*"},
    {u"-auto=\"C:\\My Apps\\Player\" -silent", u"", false, imaAuto | imaSilent, u"C:\\My Apps\\Player\\"},
};

class ModeDecision : public TEngineTest, public testing::WithParamInterface<TModeCase> {};

TEST_P(ModeDecision, FollowsTheSwitchesAndTheInstallation) {
  const TModeCase& c = GetParam();
  // "*" becomes DefaultDest() so that no row hard-codes this machine's Program Files path. In each
  // installation record the last number is a version id: 3599 appears as "v3.59" in the messages
  // below.
  const std::u16string updatable = std::u16string(c.UpdatableFolder) == u"*" ? DefaultDest() : c.UpdatableFolder;
  if (!updatable.empty()) TestProductState().Installations[updatable] = {true, c.Portable, 3600};
  auto installer = MakeInstaller(c.Arguments);
  // No row adds Uninstall.ini to the data file, so every row stays in install mode.
  EXPECT_EQ(installer->Mode(), imInstall);
  EXPECT_EQ(installer->ModeAttributes(), c.Attributes) << U8(c.Arguments);
  const std::u16string dest = std::u16string(c.Dest) == u"*" ? DefaultDest() : c.Dest;
  EXPECT_EQ(U8(installer->DestPath()), U8(dest));
}

INSTANTIATE_TEST_SUITE_P(Table, ModeDecision, testing::ValuesIn(kModeCases));

using Installer_ = TEngineTest;

// /UPDATE with /AUTO and nothing to update fails in the constructor. The message names the version
// found: v0.00 when nothing is installed, and v3.59 for a recorded installation whose first flag
// is false.
TEST_F(Installer_, AutomaticUpdateWithoutInstallationFails) {
  try {
    MakeInstaller(u"/AUTO /UPDATE");
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(U8(E.Message()), "Cannot install update on v0.00");
  }
  // A constructor that throws must leave no singleton behind.
  EXPECT_EQ(Installer(), nullptr);
  TestProductState().Installations[u"C:\\Old\\"] = {false, false, 3599};
  try {
    MakeInstaller(u"/AUTO=C:\\Old /UPDATE");
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(U8(E.Message()), "Cannot install update on v3.59");
  }
}

// An Uninstall.ini member selects uninstall mode. The /AUTO and /SILENT switches are then ignored,
// leaving no attributes and an empty destination.
TEST_F(Installer_, DataFileWithUninstallIniSelectsUninstall) {
  auto installer = MakeInstaller(u"/AUTO=C:\\X /SILENT", {{u"Uninstall.ini", "[Uninstall]\r\nCount=0\r\n"}});
  EXPECT_EQ(installer->Mode(), imUninstall);
  EXPECT_EQ(installer->ModeAttributes(), 0);
  EXPECT_TRUE(installer->DestPath().empty());
}

// The object registers itself as Installer() and owns a hidden window of class "TInstaller".
// Resetting the pointer clears the singleton.
TEST_F(Installer_, SingletonLivesWithTheObject) {
  auto installer = MakeInstaller();
  EXPECT_EQ(Installer(), installer.get());
  EXPECT_EQ(installer->State(), isPreparing);
  wchar_t className[64] = {};
  ::GetClassNameW(installer->Handle(), className, 64);
  EXPECT_EQ(U8(U16(className)), "TInstaller");
  EXPECT_FALSE(::IsWindowVisible(installer->Handle()));
  installer.reset();
  EXPECT_EQ(Installer(), nullptr);
}

// Three separate failures: no product-info class is registered, the setup has no Install.xml, and
// setup.dat is deleted. Each throws its own exception type or message and leaves Installer() null.
TEST_F(Installer_, ConstructionFailuresLeaveNoSingleton) {
  InstallerProductInfoClass() = TInstallerProductInfoClassRef{};
  EXPECT_THROW(MakeInstaller(), EInvalidArgument);
  EXPECT_EQ(Installer(), nullptr);

  // Registers the product-info class again so that the later steps fail only because of the setup
  // itself.
  RegisterInstallerProductInfo<TTestProductInfo>(u"TTestProductInfo");
  // Frees the old setup before the new one is made over the same folder.
  FSetup.reset();
  FSetup = std::make_unique<TTestSetup>(FFolder.Path(), TPackageFiles{{u"english.lng", TestLanguage()}},
                                        TPackageFiles{});
  try {
    TInstaller installer;
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(U8(E.Message()), "Cannot locate \"Install.xml\" file in setup archive");
  }
  EXPECT_EQ(Installer(), nullptr);

  ::DeleteFileW(WStr(FFolder.Path() + u"setup.dat"));
  EXPECT_THROW(TInstaller(), EFOpenError);
  EXPECT_EQ(Installer(), nullptr);
}

TEST_F(Installer_, RefusesToStartOffTheMainThread) {
  MakeInstaller().reset();
  std::u16string message;
  // EInvalidOperation is caught separately, so any other exception type records a message prefixed
  // with "other: " and fails the comparison below.
  std::thread worker([&] {
    try {
      TInstaller installer;
    } catch (const EInvalidOperation& E) {
      message = E.Message();
    } catch (const Exception& E) {
      message = u"other: " + E.Message();
    }
  });
  worker.join();
  EXPECT_EQ(U8(message), "Cannot create window in non-main thread");
  EXPECT_EQ(Installer(), nullptr);
}

// LoadInstalledInfoCalls counts how often the destination rule looked up installed information.
// The count stays the same for identical text and rises by one for text that differs only by the
// trailing backslash, even though both normalise to the same folder.
TEST_F(Installer_, DestinationRuleRunsOnlyForNewText) {
  auto installer = MakeInstaller(u"/AUTO=C:\\Apps\\Player");
  const int calls = TestProductState().LoadInstalledInfoCalls;
  installer->SetDestPath(u"C:\\Apps\\Player\\");  // the same text
  EXPECT_EQ(TestProductState().LoadInstalledInfoCalls, calls);
  installer->SetDestPath(u"C:\\Apps\\Player");  // without the backslash: new text
  EXPECT_EQ(TestProductState().LoadInstalledInfoCalls, calls + 1);
  EXPECT_EQ(U8(installer->DestPath()), "C:\\Apps\\Player\\");
  // Dot and dot-dot segments are resolved, and an empty text stays empty rather than becoming the
  // current folder.
  installer->SetDestPath(u"C:\\Apps\\Old\\..\\.\\Player");
  EXPECT_EQ(U8(installer->DestPath()), "C:\\Apps\\Player\\");
  installer->SetDestPath(u"");
  EXPECT_EQ(U8(installer->DestPath()), "");
}

TEST_F(Installer_, DestinationIsALiteralAbsolutePath) {
  auto installer = MakeInstaller(u"/AUTO=C:\\Apps\\Player");
  wchar_t current[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryW(MAX_PATH, current);
  const struct {
    std::u16string Value;
    std::u16string Expected;
  } cases[] = {
      {u"Player", IncludeTrailingBackslash(U16(current)) + u"Player\\"},
      {u"C:/Apps//Player", u"C:\\Apps\\Player\\"},
      {u"\\\\?\\C:\\Apps\\Player\\", u"C:\\Apps\\Player\\"},
      {u"C:\\new\\$NAME\\n", u"C:\\new\\$NAME\\n\\"},
  };
  for (const auto& c : cases) {
    installer->SetDestPath(c.Value);
    EXPECT_EQ(U8(installer->DestPath()), U8(c.Expected)) << U8(c.Value);
    EXPECT_EQ(U8(installer->DestPathRefusal()), "") << U8(c.Value);
  }
}

// Records that the run reached its actions.
int GActionsRun = 0;
// An action that only counts its runs, so a test can tell whether Run reached the actions.
class TCountingAction : public TInstallerAction {
protected:
  void DoExecute() override { ++GActionsRun; }
};

TEST_F(Installer_, RefusedAutomaticDestinationEndsTheStartUpNamingFolderAndReason) {
  wchar_t windows[MAX_PATH + 1] = {};
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  // The drive root is taken from the Windows folder, for example "C:\" as its first three
  // characters. That makes the root case and the inside-Windows case hold on any system drive.
  const std::u16string drive = U16(windows).substr(0, 3);
  const struct {
    std::u16string Arguments;
    std::u16string Message;
  } cases[] = {
      {u"/AUTO=" + drive + u" /SILENT", u"Setup cannot install into \"" + drive + u"\": it is the root of a drive."},
      {u"/AUTO=\"" + IncludeTrailingBackslash(U16(windows)) + u"system32\\drivers\" /SILENT",
       u"Setup cannot install into \"" + IncludeTrailingBackslash(U16(windows)) +
           u"system32\\drivers\\\": it lies inside the Windows folder (" + IncludeTrailingBackslash(U16(windows)) +
           u")."},
      {u"/AUTO=" + drive + u"Apps\\Pl*yer /UPDATE",
       u"Setup cannot install into \"" + drive +
           u"Apps\\Pl*yer\\\": Windows does not take \"Pl*yer\" as the name of a folder."},
  };
  for (const auto& c : cases) {
    try {
      MakeInstaller(c.Arguments);
      ADD_FAILURE() << "no exception: " << U8(c.Arguments);
    } catch (const Exception& E) {
      // Compared ignoring case, since the message repeats the folder as the system spells it.
      EXPECT_TRUE(ZELPlatform::SameTextIgnoreCase(E.Message(), c.Message)) << U8(E.Message());
    }
    EXPECT_EQ(Installer(), nullptr);
  }
}

// A refused destination makes Run throw before anything starts: the state stays isPreparing, no
// thread is created and no action runs. A subfolder below Program Files is accepted, and the same
// Run then executes the one action.
TEST_F(Installer_, RunRefusesARefusedDestinationWithNothingDone) {
  GActionsRun = 0;
  TestProductState().Actions = {ActionClassOf<TCountingAction>(u"TCountingAction")};
  auto installer = MakeInstaller(u"/AUTO=C:\\Apps\\Player");
  // The wizard's way in: a bare Program Files folder typed on the setup page.
  installer->SetDestPath(installer->Resources().PathProgramFiles());
  EXPECT_EQ(U8(installer->DestPathRefusal()), "it is a Program Files folder");
  try {
    installer->Run(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(U8(E.Message()).rfind("Setup cannot install into \"", 0), 0u) << U8(E.Message());
  }
  EXPECT_EQ(installer->State(), isPreparing);
  EXPECT_EQ(installer->Thread(), nullptr);
  EXPECT_EQ(GActionsRun, 0);
  // A folder of its own below it is fine, and the run goes ahead.
  installer->SetDestPath(installer->Resources().PathProgramFiles() + u"Test Player");
  EXPECT_EQ(U8(installer->DestPathRefusal()), "");
  installer->Run(true);
  EXPECT_EQ(GActionsRun, 1);
}

// In uninstall mode DestPathRefusal still reports a refusal, but Run goes ahead regardless and the
// action executes.
TEST_F(Installer_, AnUninstallerRemovesFromWhereverItsInstallationWent) {
  // An installation made into a user's folder by an earlier version can still be removed:
  // the uninstaller deletes only what it recorded.
  GActionsRun = 0;
  TestProductState().Actions = {ActionClassOf<TCountingAction>(u"TCountingAction")};
  auto installer = MakeInstaller(u"", {{u"Uninstall.ini", "[Uninstall]\r\nCount=0\r\n"}});
  ASSERT_EQ(installer->Mode(), imUninstall);
  installer->SetDestPath(installer->Resources().PathProgramFiles());
  EXPECT_NE(U8(installer->DestPathRefusal()), "");
  installer->Run(true);
  EXPECT_EQ(GActionsRun, 1);
}

TEST_F(Installer_, DestinationRuleExpandsShortNames) {
  auto installer = MakeInstaller();
  const std::u16string longFolder = FFolder.Path() + u"A Long Folder Name";
  ASSERT_TRUE(::CreateDirectoryW(WStr(longFolder), nullptr));
  wchar_t shortName[MAX_PATH] = {};
  ::GetShortPathNameW(WStr(longFolder), shortName, MAX_PATH);
  const std::u16string shortFolder = U16(shortName);
  // Skipped on volumes that produce no "~" short names, since there would be nothing to expand.
  if (shortFolder.find(u'~') == std::u16string::npos) GTEST_SKIP() << "the file system gives no short names";
  installer->SetDestPath(shortFolder);
  std::u16string expected = longFolder + u"\\";
  wchar_t full[MAX_PATH] = {};
  ::GetLongPathNameW(WStr(expected), full, MAX_PATH);
  EXPECT_EQ(U8(installer->DestPath()), U8(U16(full)));
  EXPECT_EQ(installer->DestPath().find(u'~'), std::u16string::npos);
}

// Update and portable follow the installation recorded at the new folder. Moving from the portable
// installation to the plain one keeps portable on. Moving to an unrecorded folder drops update but
// keeps portable. Moving into Program Files drops portable.
TEST_F(Installer_, DestinationRuleFollowsTheProduct) {
  TestProductState().Installations[u"C:\\Portable\\"] = {true, true, 4010};
  TestProductState().Installations[u"C:\\Plain\\"] = {true, false, 4010};
  auto installer = MakeInstaller(u"/AUTO=C:\\Fresh");
  EXPECT_EQ(installer->ModeAttributes(), imaAuto);
  installer->SetDestPath(u"C:\\Portable");
  EXPECT_EQ(installer->ModeAttributes(), imaAuto | imaUpdate | imaPortable);
  installer->SetDestPath(u"C:\\Plain");  // never removes portable
  EXPECT_EQ(installer->ModeAttributes(), imaAuto | imaUpdate | imaPortable);
  installer->SetDestPath(u"C:\\Fresh");
  EXPECT_EQ(installer->ModeAttributes(), imaAuto | imaPortable);
  installer->SetDestPath(installer->Resources().PathProgramFiles() + u"Test Player");
  EXPECT_EQ(installer->ModeAttributes(), imaAuto);
}

// Inside Program Files, portable cannot be turned on, and update cannot be turned on while nothing
// is installed. Flipping imaAuto or imaSilent through SetModeAttributes throws "Invalid
// Arguments".
TEST_F(Installer_, AttributeRule) {
  TestProductState().Installations[u"C:\\Plain\\"] = {true, false, 4010};
  auto installer = MakeInstaller(u"/AUTO /RUN");
  ASSERT_TRUE(installer->DestPathIsInProgramFiles());
  installer->SetModePortable(true);  // inside Program Files: stays off
  EXPECT_FALSE(installer->ModePortable());
  installer->SetModeUpdate(true);  // nothing installed: stays off
  EXPECT_FALSE(installer->ModeUpdate());
  for (TInstallModeAttributes changed : {imaAuto, imaSilent}) {
    try {
      installer->SetModeAttributes(installer->ModeAttributes() ^ changed);
      FAIL() << "no exception";
    } catch (const Exception& E) {
      EXPECT_EQ(U8(E.Message()), "Invalid Arguments");
    }
  }
  // Outside Program Files with a recorded installation, update turns on by itself and can be
  // switched off, and portable can then be set.
  installer->SetDestPath(u"C:\\Plain");
  EXPECT_TRUE(installer->ModeUpdate());
  installer->SetModeUpdate(false);
  EXPECT_FALSE(installer->ModeUpdate());
  installer->SetModePortable(true);
  EXPECT_EQ(installer->ModeAttributes(), imaAuto | imaRunActions | imaPortable);
}

TEST_F(Installer_, ProgramFilesDetectionIgnoresCase) {
  auto installer = MakeInstaller();
  TInstallerResources& resources = installer->Resources();
  const std::u16string pf = resources.PathProgramFiles();
  std::u16string lower = pf;
  // Lower-casing the whole path must still count as inside Program Files. The second Program Files
  // folder counts too, but a folder whose name merely begins with the same words does not.
  for (char16_t& c : lower) c = static_cast<char16_t>(::towlower(c));
  installer->SetDestPath(lower + u"x");
  EXPECT_TRUE(installer->DestPathIsInProgramFiles());
  installer->SetDestPath(resources.PathProgramFiles2() + u"y");
  EXPECT_TRUE(installer->DestPathIsInProgramFiles());
  installer->SetDestPath(u"D:\\Program Files Elsewhere\\x");
  EXPECT_FALSE(installer->DestPathIsInProgramFiles());
}

TEST_F(Installer_, ProductInformationFromTheScript) {
  auto installer = MakeInstaller();
  TInstallerProductInfo& product = installer->ProductInfo();
  EXPECT_EQ(U8(product.Name()), "Test Player");
  EXPECT_EQ(U8(product.Version()), "4.01");
  EXPECT_EQ(product.VersionId(), 4010);
  EXPECT_EQ(U8(product.VersionIncludeDate()), "4.01, 2016");
  EXPECT_EQ(U8(product.Publisher()), "Test Publisher");
  EXPECT_EQ(U8(product.DefaultDestPath()), U8(installer->Resources().PathProgramFiles() + u"Test Player\\"));
  // The version id shows as thousands and hundredths: 12345 gives 12 and 345/10 = 34, so "12.34",
  // and the last digit is dropped, as 4205 giving "4.20" shows.
  for (auto [id, text] : {std::pair{3599, "3.59"}, {4205, "4.20"}, {12345, "12.34"}, {0, "0.00"}, {4010, "4.01"}})
    EXPECT_EQ(U8(FormatVersionId(id)), text);
}

TEST_F(Installer_, ProductSettingsThatDoNotConvert) {
  struct TCase {
    const char* Id;
    int32_t Expected;
  };
  // A ProductVersionId that does not convert gives 0, while a leading space is accepted (" 4010"
  // gives 4010).
  for (const TCase& c : {TCase{"4.01", 0}, TCase{"", 0}, TCase{" 4010", 4010}, TCase{"$FA", 0}}) {
    FSetup.reset();
    const std::string xml = std::string("<r><product><Settings><s name=\"ProductName\" value=\"\"/>") +
                            "<s name=\"ProductVersionId\" value=\"" + c.Id + "\"/></Settings></product></r>";
    FSetup = std::make_unique<TTestSetup>(FFolder.Path(), TPackageFiles{{u"Install.xml", xml}}, TPackageFiles{},
                                          u"/AUTO=C:\\X");
    TInstaller installer;
    EXPECT_EQ(installer.ProductInfo().VersionId(), c.Expected) << c.Id;
    // No product name: every expansion fails with the name error.
    try {
      installer.Resources().ExpandString(u"plain");
      FAIL() << "no exception";
    } catch (const EInvalidArgument& E) {
      EXPECT_EQ(U8(E.Message()), "TInstallerProductInfo.GetName");
    }
  }
}

}  // namespace
