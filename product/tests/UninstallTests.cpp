// The uninstall actions run through the engine in uninstall mode: the player's switches,
// the shell menu library, the recorded files and the options for backups and profiles,
// and recorded names or folders that must never be deleted.
#include <gtest/gtest.h>

#include "ProductTestSupport.h"
#include <shlobj.h>

#include "ZEL.Utils.Shell.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Uninstall.h"

namespace {

// Uninstall tests run the full uninstaller on folders built under the fixture's temporary folder.
class Uninstall_ : public TProductTest {
protected:
  // An installation with recorded files, a backup, a portable profile and a file of the
  // user's that was never recorded.
  std::u16string MakeInstallation() {
    const std::u16string dest = FFolder.Path() + u"Player\\";
    // Plugins\Empty\deeper\x.dll tests removal of nested emptied folders. Skins\mine.skin is never
    // recorded. The !Backup archive and Profile\ORVU.ini are what the two options control.
    WriteTree(dest, {{u"ORVU.ini", "[System]\r\nVersion=4100\r\nUserMode=0\r\n"},
                     {u"ORVU.exe", StandInPlayer()},
                     {u"System\\orvu_menu32.dll", StandInMenuLibrary()},
                     {u"Plugins\\core.dll", "CORE"},
                     {u"Plugins\\Empty\\deeper\\x.dll", "X"},
                     {u"Skins\\mine.skin", "MINE"},
                     {u"!Backup\\z Before install 4.00 [2016.01.01 10-00-00].zip", "ZIP"},
                     {u"Profile\\ORVU.ini", "PROFILE"}});
    return dest;
  }
  // Empty arguments plus an Uninstall.ini among the product files must put the installer in
  // uninstall mode, as the EXPECT checks.
  std::unique_ptr<TInstaller> MakeUninstaller(const std::u16string& ADest, const std::string& AUninstallIni) {
    auto installer = MakePlayerInstaller(u"", {{u"Uninstall.ini", AUninstallIni}});
    EXPECT_EQ(installer->Mode(), imUninstall);
    installer->SetDestPath(ADest);
    return installer;
  }
  // The registration is removed whether or not the test made one, so none carries into the next
  // test.
  void TearDown() override {
    TInstallerProgramsRepository::UninstallUnregister(u"ORVU");
    TProductTest::TearDown();
  }
};

// ORVU.exe is recorded twice, and ORVU.ini is recorded too. Since each test demands an empty error
// log, a duplicate must not fail the run.
const std::string Recorded =
    "[Uninstall]\r\nCount=6\r\n0=ORVU.exe\r\n1=Plugins\\core.dll\r\n2=Plugins\\Empty\\deeper\\x.dll\r\n"
    "3=ORVU.exe\r\n4=ORVU.ini\r\n5=System\\orvu_menu32.dll\r\n";

TEST_F(Uninstall_, IntegrationIsRemovedThroughThePlayerAndTheLibrary) {
  const std::u16string dest = MakeInstallation();
  // The program is registered first so that the test can see the uninstaller remove the
  // registration.
  ASSERT_TRUE(TInstallerProgramsRepository::UninstallRegister(u"ORVU", dest + u"Uninstall.exe", u"4.10", u"", u""));
  TStandInLog log;
  auto uninstaller = MakeUninstaller(dest, Recorded);
  uninstaller->Run(true);
  ASSERT_EQ(U8(uninstaller->ErrorLog().Text()), "");
  // The library is unregistered before the player is called with /REG=UALL.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"orvu_menu32.dll DllUnregisterServer", "ORVU.exe /REG=UALL"}));
  EXPECT_FALSE(Exists(dest + u"System"));  // the library was deleted and its folder emptied
  std::u16string path;
  EXPECT_FALSE(TInstallerProgramsRepository::GetApplicationPath(u"ORVU", path));
}

TEST_F(Uninstall_, OptionsDecideAboutBackupsAndProfiles) {
  const struct {
    bool Backups, Content;
    // The first two fields are the options; the other three are what each case expects to survive.
    bool BackupKept, ProfileKept, FolderKept;
  } cases[] = {
      {false, false, true, true, true},
      {true, false, false, true, true},
      {false, true, true, false, true},
      {true, true, false, false, true},  // "Skins\" holds nothing the installation put there
  };
  // Each case rebuilds the installation in the same place. The uninstaller is destroyed before
  // RemoveTree clears the folder for the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("RemoveBackups=") + (c.Backups ? "1" : "0") + " RemoveContent=" + (c.Content ? "1" : "0"));
    const std::u16string dest = MakeInstallation();
    auto uninstaller = MakeUninstaller(dest, Recorded);
    uninstaller->Config().WriteBool(u"Common", u"RemoveBackups", c.Backups);
    uninstaller->Config().WriteBool(u"Common", u"RemoveContent", c.Content);
    uninstaller->Run(true);
    ASSERT_EQ(U8(uninstaller->ErrorLog().Text()), "");
    EXPECT_FALSE(Exists(dest + u"ORVU.exe"));
    EXPECT_FALSE(Exists(dest + u"Plugins\\core.dll"));
    // Plugins\Empty\deeper lost its only file, so both levels must be gone.
    EXPECT_FALSE(Exists(dest + u"Plugins\\Empty"));  // emptied folders go from the deepest up
    EXPECT_EQ(Exists(dest + u"!Backup\\z Before install 4.00 [2016.01.01 10-00-00].zip"), c.BackupKept);
    EXPECT_EQ(Exists(dest + u"Profile\\ORVU.ini"), c.ProfileKept);
    EXPECT_EQ(Exists(dest + u"Skins\\mine.skin"), c.FolderKept);  // never recorded
    // The folder survives in every case because Skins\mine.skin was never recorded.
    EXPECT_EQ(Exists(dest), c.FolderKept);
    uninstaller.reset();
    RemoveTree(dest);
  }
}

TEST_F(Uninstall_, OnlyTheBackupsAndProfilesThatStayKeepTheFolder) {
  // As an installation leaves it: the list names the files and the uninstaller, not its
  // data file nor the configuration written after it.
  const std::string recorded = "[Uninstall]\r\n0=ORVU.exe\r\nCount=3\r\n1=Plugins\\core.dll\r\n2=Uninstall.exe\r\n";
  const struct {
    const char* Name;
    bool RemoveContent;
    TPackageFiles Extra;
    std::vector<std::string> Left;  // what remains of the folder; empty: the folder is gone
  } cases[] = {
      {"neither option, nothing else", false, {}, {}},
      {"neither option, a backup", false, {{u"!Backup\\b.zip", "B"}}, {"!Backup"}},
      {"neither option, a portable profile", false, {{u"Profile\\ORVU.ini", "P"}}, {"Profile"}},
      {"profiles removed, a backup", true, {{u"!Backup\\b.zip", "B"}, {u"Profile\\ORVU.ini", "P"}}, {"!Backup"}},
      {"profiles removed, no backup", true, {{u"Profile\\ORVU.ini", "P"}}, {}},
  };
  TStandInLog log;  // the player's record goes elsewhere, not into the folder
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::u16string dest = FFolder.Path() + u"Plain\\";
    WriteTree(dest, {{u"ORVU.ini", "[System]\r\nVersion=4100\r\nUserMode=0\r\n"},
                     {u"ORVU.exe", StandInPlayer()},
                     {u"Plugins\\core.dll", "CORE"},
                     {u"Uninstall.exe", "U"},
                     {u"Uninstall.dat", "D"}});
    // Each case's extra files are written on top of the common installation.
    WriteTree(dest, c.Extra);
    auto uninstaller = MakeUninstaller(dest, recorded);
    uninstaller->Config().WriteBool(u"Common", u"RemoveContent", c.RemoveContent);
    uninstaller->Run(true);
    ASSERT_EQ(U8(uninstaller->ErrorLog().Text()), "");
    // The comparison is exact, so any stray leftover such as Uninstall.dat fails the case.
    EXPECT_EQ(FolderNames(dest), c.Left);
    EXPECT_EQ(Exists(dest), !c.Left.empty());
    uninstaller.reset();
    RemoveTree(dest);
  }
}

TEST_F(Uninstall_, RecordedNamesOutsideTheFolderAreNeverDeleted) {
  const std::u16string dest = MakeInstallation();
  const std::u16string outside = FFolder.Path() + u"outside.txt";
  WriteFileBytes(outside, "KEEP");
  // Among the recorded names are a parent escape, the absolute path, an escape through Plugins,
  // and a root-relative path. The root-relative one is built by dropping the first three
  // characters, e.g. "C:\T\outside.txt" becomes "\T\outside.txt". There is also a drive-relative
  // name. Only Plugins\core.dll lies inside.
  const std::string ini = "[Uninstall]\r\nCount=6\r\n0=..\\outside.txt\r\n1=" + U8(outside) +
                          "\r\n2=Plugins\\..\\..\\outside.txt\r\n3=\\" + U8(outside.substr(3)) +
                          "\r\n4=Plugins\\core.dll\r\n5=C:outside.txt\r\n";
  auto uninstaller = MakeUninstaller(dest, ini);
  uninstaller->Run(true);
  // Rejected names must not count as errors.
  ASSERT_EQ(U8(uninstaller->ErrorLog().Text()), "");
  EXPECT_EQ(ReadFileBytes(outside), "KEEP");
  EXPECT_FALSE(Exists(dest + u"Plugins\\core.dll"));
}

// With no Count, the uninstaller must delete no recorded file, and an empty folder the
// installation never made must stay.
TEST_F(Uninstall_, MissingCountDeletesNoRecordedFileAndNoFolderOfTheUsers) {
  const std::u16string dest = MakeInstallation();
  ::CreateDirectoryW(WStr(dest + u"EmptyFolder"), nullptr);
  auto uninstaller = MakeUninstaller(dest, "[Uninstall]\r\n");
  uninstaller->Run(true);
  ASSERT_EQ(U8(uninstaller->ErrorLog().Text()), "");
  EXPECT_TRUE(Exists(dest + u"Plugins\\core.dll"));
  EXPECT_TRUE(Exists(dest + u"EmptyFolder"));  // the installation never put it there
}

TEST_F(Uninstall_, ACountBeyondTheRecordedNamesEndsWithThem) {
  const std::u16string dest = MakeInstallation();
  // The Count far exceeds the two names present; the run must still finish without errors and
  // delete both files.
  auto uninstaller = MakeUninstaller(dest, "[Uninstall]\r\nCount=2000000000\r\n0=ORVU.exe\r\n1=Plugins\\core.dll\r\n");
  uninstaller->Run(true);
  ASSERT_EQ(U8(uninstaller->ErrorLog().Text()), "");
  EXPECT_FALSE(Exists(dest + u"ORVU.exe"));
  EXPECT_FALSE(Exists(dest + u"Plugins\\core.dll"));
}

// The destination is the real Documents folder of the account running the tests, with both removal
// options turned on.
TEST_F(Uninstall_, AFolderOfTheUserIsNeverRemovedWithItsContents) {
  // The installation folder is the user's profile folder: only what was recorded goes,
  // together with the player's own "Profile\" and "!Backup\".
  const std::u16string dest = IncludeTrailingBackslash(GetSpecialFolderPath(CSIDL_PERSONAL));
  // The process id keeps the sentinel's name from clashing with a file already in Documents; the
  // sentinel must survive because it was never recorded.
  const std::u16string sentinel = dest + u"orvu-sentinel-" + IntToStr(::GetCurrentProcessId()) + u".txt";
  WriteFileBytes(sentinel, "KEEP");
  WriteTree(dest, {{u"ORVU-test-recorded.txt", "R"}, {u"Profile\\ORVU.ini", "P"}, {u"!Backup\\b.zip", "B"}});
  auto uninstaller = MakeUninstaller(dest, "[Uninstall]\r\nCount=1\r\n0=ORVU-test-recorded.txt\r\n");
  uninstaller->Config().WriteBool(u"Common", u"RemoveBackups", true);
  uninstaller->Config().WriteBool(u"Common", u"RemoveContent", true);
  uninstaller->Run(true);
  ASSERT_EQ(U8(uninstaller->ErrorLog().Text()), "");
  EXPECT_EQ(ReadFileBytes(sentinel), "KEEP");
  EXPECT_FALSE(Exists(dest + u"ORVU-test-recorded.txt"));
  EXPECT_FALSE(Exists(dest + u"Profile"));
  EXPECT_FALSE(Exists(dest + u"!Backup"));
  ::DeleteFileW(WStr(sentinel));
}

}  // namespace
