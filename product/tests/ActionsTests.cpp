// The install actions run through the engine: backup, clean-up and migration, the
// configuration, integration and shortcuts, closing the player and the partner offer.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>

#include "ProductTestSupport.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Utils.Shell.h"
#include "ZEL.Utils.WindowsVersion.h"
#include "ZEL.Utils.UserAccounts.h"
#include "ZEL.Win32.h"
#include "ZipReader.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Uninstall.h"
#include "uInstaller.Product.ORVU.Actions.h"

namespace {

// Removes the "ORVU" program registration after each test, so one install's uninstall entry cannot
// make a later test see an existing installation.
class Actions_ : public TProductTest {
protected:
  void TearDown() override {
    TInstallerProgramsRepository::UninstallUnregister(u"ORVU");
    TProductTest::TearDown();
  }
};

// Each File element maps a package file name from PlayerFiles() to a $DEST path. The element texts
// must match those names.
const std::string PlayerComponents =
    "<File name=\"$DEST\\ORVU.exe\">ORVU.exe</File><File name=\"$DEST\\Plugins\\core.dll\">core.dll</File>"
    "<File name=\"$DEST\\Help.chm\">Help.chm</File>";

TPackageFiles PlayerFiles() {
  // The "CORE 4.10" content is what the update test checks for after installing.
  return {{u"ORVU.exe", StandInPlayer()}, {u"core.dll", "CORE 4.10"}, {u"Help.chm", "HELP"}};
}

TEST_F(Actions_, ProfileFoldersFollowTheVersion) {
  // Bob's paths lack trailing backslashes. The constructor adds them, which is why the expected
  // paths read "...Roaming\ORVU\". Versions of 4000 and above use ORVU\, lower ones use ORVU3\,
  // and a null account uses the install folder's Profile\.
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + FFolder.Path() + u"Player\"", {});
  const TZELUserAccountInfo bob(u"Bob", u"", u"C:\\Users\\Bob", u"C:\\Users\\Bob\\AppData\\Roaming");
  const struct {
    const TZELUserAccountInfo* Account;
    int32_t Version;
    std::string Path;
  } cases[] = {
      {&bob, 4010, "C:\\Users\\Bob\\AppData\\Roaming\\ORVU\\"},
      {&bob, 4000, "C:\\Users\\Bob\\AppData\\Roaming\\ORVU\\"},
      {&bob, 3999, "C:\\Users\\Bob\\AppData\\Roaming\\ORVU3\\"},
      {&bob, 0, "C:\\Users\\Bob\\AppData\\Roaming\\ORVU3\\"},
      {nullptr, 3600, U8(FFolder.Path()) + "Player\\Profile\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U8(TInstallerProfileHelper::GetProfilePath(c.Account, c.Version)), c.Path) << c.Version;
}

TEST_F(Actions_, PortableUpdateFromThePreviousMajorVersion) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  // A portable version 3600 installation (UserMode=0 in ORVU3.ini), mixed with user files, an
  // obsolete plugin folder and three earlier backup archives.
  WriteTree(dest, {
                      {u"ORVU3.ini", "[System]\r\nVersion=3600\r\nUserMode=0\r\n[Integration]\r\nAssociateWithFiles=0\r\n"},
                      {u"ORVU.exe", "OLD PLAYER"},
                      {u"Plugins\\core.dll", "CORE 3.60"},
                      {u"Plugins\\user.dll", "USER PLUGIN"},
                      {u"Plugins\\orvu_SkyShelf\\shelf.dll", "OBSOLETE"},
                      {u"Skins\\mine.skin", "MY SKIN"},
                      {u"Old\\gone.txt", "OLD"},
                      {u"mine.txt", "THE USER'S"},
                      {u"Profile\\ORVU3.ini", "[Settings]\r\nVolume=7\r\n"},
                      {u"Profile\\ORVU3-cat.db", "CATALOGUE"},
                      {u"Profile\\ORVU3.bak", "BAK"},
                      {u"!Backup\\z Before install 3.50 [2015.01.01 10-00-00].zip", "1"},
                      {u"!Backup\\z Before install 3.55 [2015.06.01 10-00-00].zip", "2"},
                      {u"!Backup\\z Before install 3.60 [2016.01.01 10-00-00].zip", "3"},
                  });
  // What the old installation recorded; "mine.txt" is the user's.
  BuildPackage(dest + u"Uninstall.dat",
               {{u"Uninstall.ini", "[Uninstall]\r\nCount=3\r\n0=ORVU.exe\r\n1=Plugins\\core.dll\r\n2=Old\\gone.txt\r\n"}});
  TStandInLog log;
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", PlayerFiles(), PlayerComponents,
                                       "<File name=\"$DESKTOP\\ORVU Test.lnk\">$DEST\\ORVU.exe</File>");
  // Update and portable modes are decided from the existing tree when the installer is made,
  // before Run.
  ASSERT_TRUE(installer->ModeUpdate());
  ASSERT_TRUE(installer->ModePortable());
  installer->Run(true);
  ASSERT_EQ(U8(installer->ErrorLog().Text()), "");

  // The new version, the user's content and the migrated profile.
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll"), "CORE 4.10");
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\user.dll"), "USER PLUGIN");
  EXPECT_EQ(ReadFileBytes(dest + u"Skins\\mine.skin"), "MY SKIN");
  // The obsolete plugin folder goes, although Uninstall.ini does not list it.
  EXPECT_FALSE(Exists(dest + u"Plugins\\orvu_SkyShelf"));
  // Old\gone.txt was listed in Uninstall.ini; with it removed, its now-empty folder goes too.
  EXPECT_FALSE(Exists(dest + u"Old"));
  EXPECT_EQ(ReadFileBytes(dest + u"mine.txt"), "THE USER'S");  // never the installation's
  // The old configuration is renamed rather than copied. In Profile, ORVU3 names become ORVU
  // names, and the .bak file is dropped.
  EXPECT_FALSE(Exists(dest + u"ORVU3.ini"));
  EXPECT_EQ(ReadFileBytes(dest + u"Profile\\ORVU.ini"), "[Settings]\r\nVolume=7\r\n");
  EXPECT_EQ(ReadFileBytes(dest + u"Profile\\ORVU-cat.db"), "CATALOGUE");
  EXPECT_FALSE(Exists(dest + u"Profile\\ORVU3.bak"));
  TZELIniFile ini;
  ini.LoadFromFile(dest + u"ORVU.ini");
  // UserMode is kept, DefaultLang is added, and Version moves from 3600 to 4100. The comparison
  // also fixes the key order.
  EXPECT_EQ(U8(ini.GetSectionData(u"System")), "UserMode=0\r\nDefaultLang=English.lng\r\nVersion=4100\r\n");
  EXPECT_EQ(U8(ini.GetSectionData(u"Integration")), "AssociateWithFiles=0\r\n");

  // The backup: the three last archives in name order, the new one holding the old tree.
  const std::vector<std::string> backups = FolderNames(dest + u"!Backup\\");
  // Four archives exist once the new one is written, and the oldest (3.50) is pruned, leaving
  // three.
  ASSERT_EQ(backups.size(), 3u);
  EXPECT_EQ(backups[0], "z Before install 3.55 [2015.06.01 10-00-00].zip");
  EXPECT_EQ(backups[1], "z Before install 3.60 [2016.01.01 10-00-00].zip");
  // rfind at position 0 equal to 0 is a prefix test, since the timestamp part of the name varies.
  EXPECT_EQ(backups[2].rfind("z Before install 4.10 [", 0), 0u) << backups[2];
  const auto archive = ReadZipArchive(ReadFileBytes(dest + u"!Backup\\" + Utf8ToU16(backups[2])));
  std::vector<std::string> names;
  for (const auto& entry : archive) names.push_back(entry.first);
  // Every file of the old tree is archived, the user's files included, in byte order of the names.
  // The !Backup folder itself is not.
  EXPECT_EQ(names, (std::vector<std::string>{"ORVU.exe", "ORVU3.ini", "Old\\gone.txt", "Plugins\\core.dll",
                                             "Plugins\\orvu_SkyShelf\\shelf.dll", "Plugins\\user.dll",
                                             "Profile\\ORVU3-cat.db", "Profile\\ORVU3.bak", "Profile\\ORVU3.ini",
                                             "Skins\\mine.skin", "Uninstall.dat", "mine.txt"}));
  EXPECT_EQ(archive.at("ORVU.exe"), "OLD PLAYER");

  // Portable: no integration run, no shortcut, no uninstall entry.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(Exists(GetSpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + u"ORVU Test.lnk"));
  std::u16string entry;
  EXPECT_FALSE(TInstallerProgramsRepository::GetApplicationPath(u"ORVU", entry));
}

TEST_F(Actions_, FreshInstallIntoAForeignFolderKeepsItsFilesAndIntegrates) {
  const std::u16string dest = FFolder.Path() + u"Shared\\";
  // The existing files carry no product names, so nothing is backed up, as the absence of !Backup
  // below shows.
  WriteTree(dest, {{u"notes.txt", "MINE"}, {u"Music\\song.mp3", "SONG"}});
  const std::u16string desktop = GetSpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
  const std::u16string programs = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS);
  TStandInLog log;
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", PlayerFiles(), PlayerComponents,
                                       "<File name=\"$DESKTOP\\ORVU Test.lnk\">$DEST\\ORVU.exe</File>"
                                       "<File name=\"$STARTMENU\\ORVU Test\\Help.lnk\">$DEST\\Help.chm</File>"
                                       "<File name=\"$DEST\\Elsewhere.lnk\">$DEST\\ORVU.exe</File>");
  installer->Config().WriteBool(u"Integration", u"IntegrateToWindows", false);
  installer->Run(true);
  ASSERT_EQ(U8(installer->ErrorLog().Text()), "");

  EXPECT_EQ(ReadFileBytes(dest + u"notes.txt"), "MINE");
  EXPECT_EQ(ReadFileBytes(dest + u"Music\\song.mp3"), "SONG");
  EXPECT_FALSE(Exists(dest + u"!Backup"));
  // "/REG=R " keeps its trailing blank. The comparison is exact.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ORVU.exe /REG=MENU", "ORVU.exe /REG=R "}));
  TZELIniFile ini;
  ini.LoadFromFile(dest + u"ORVU.ini");
  // A fresh install into a normal folder writes UserMode=1, unlike the portable 0.
  EXPECT_EQ(U8(ini.GetSectionData(u"System")), "UserMode=1\r\nDefaultLang=English.lng\r\nVersion=4100\r\n");

  EXPECT_EQ(U8(GetShellLinkTarget(desktop + u"ORVU Test.lnk")), U8(dest + u"ORVU.exe"));
  EXPECT_FALSE(Exists(dest + u"Elsewhere.lnk"));  // in neither allowed group
  // The help shortcut is made only on systems before Windows 8.
  EXPECT_EQ(Exists(programs + u"ORVU Test\\Help.lnk"), !IsWindowsVersionOrLater(6, 2));
  std::u16string entry;
  EXPECT_TRUE(TInstallerProgramsRepository::GetApplicationPath(u"ORVU", entry));

  ::DeleteFileW(WStr(desktop + u"ORVU Test.lnk"));
  RemoveTree(programs + u"ORVU Test\\");
}

TEST_F(Actions_, FreshInstallBacksUpTheUsersFilesThatItReplaces) {
  // No installation here, but the user's own "Help.chm" carries a name of the product.
  const std::u16string dest = FFolder.Path() + u"Shared\\";
  WriteTree(dest, {{u"Help.chm", "THE USER'S HELP"}, {u"notes.txt", "MINE"}});
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", PlayerFiles(), PlayerComponents);
  installer->Run(true);
  ASSERT_EQ(U8(installer->ErrorLog().Text()), "");
  EXPECT_EQ(ReadFileBytes(dest + u"Help.chm"), "HELP");
  EXPECT_EQ(ReadFileBytes(dest + u"notes.txt"), "MINE");
  const std::vector<std::string> backups = FolderNames(dest + u"!Backup\\");
  ASSERT_EQ(backups.size(), 1u);
  const auto archive = ReadZipArchive(ReadFileBytes(dest + u"!Backup\\" + Utf8ToU16(backups[0])));
  ASSERT_EQ(archive.size(), 1u);
  // A fresh install stores replaced files under the "Program\" prefix. notes.txt is neither
  // replaced nor archived.
  EXPECT_EQ(archive.at("Program\\Help.chm"), "THE USER'S HELP");
}

TEST_F(Actions_, UpdateKeepsTheConfigurationsOtherSections) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  WriteTree(dest, {{u"ORVU.ini", "[System]\r\nVersion=4010\r\nUserMode=0\r\n[Hotkeys]\r\nPlay=Space\r\n"
                                 "[Integration]\r\nAssociateWithFiles=0\r\n"},
                   {u"ORVU.exe", "OLD PLAYER"}});
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", PlayerFiles(), PlayerComponents);
  ASSERT_TRUE(installer->ModeUpdate());
  installer->Run(true);
  ASSERT_EQ(U8(installer->ErrorLog().Text()), "");
  TZELIniFile ini;
  ini.LoadFromFile(dest + u"ORVU.ini");
  EXPECT_EQ(U8(ini.GetSectionData(u"Hotkeys")), "Play=Space\r\n");
  // The unknown Hotkeys section survives while Version moves from 4010 to 4100.
  EXPECT_EQ(ini.ReadInteger(u"System", u"Version", 0), 4100);
}

TEST_F(Actions_, ThePlayerIsStartedByItsQuotedPath) {
  // With a blank in the folder, an unquoted command line would start "...\My.exe" first.
  const std::u16string dest = FFolder.Path() + u"My Apps\\Player\\";
  WriteTree(dest, {{u"ORVU.exe", StandInPlayer()}});
  // My.exe sits where the unquoted path "...\My Apps\Player\ORVU.exe" would break at the blank, so
  // a wrong start would log My.exe instead of ORVU.exe.
  WriteTree(FFolder.Path(), {{u"My.exe", StandInPlayer()}});
  TStandInLog log;
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", {});
  installer->Config().WriteBool(u"Integration", u"IntegrateToWindows", false);
  installer->Config().WriteBool(u"Integration", u"AssociateWithFiles", false);
  TInstallerActionIntegrate integrate;
  integrate.Execute();
  // The removal task must also start the player by its quoted path, giving the /REG=UALL line.
  TInstallerUpdateTaskRemoveFromRegistry().Update(nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ORVU.exe /REG=MENU", "ORVU.exe /REG=UALL"}));
}

TEST_F(Actions_, InteractiveAssociationShowsTheSystemDialogOnNewerWindows) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  WriteTree(dest, {{u"ORVU.exe", StandInPlayer()}});
  TStandInLog log;
  // An empty command line makes the run interactive, so the destination is set directly instead of
  // through /AUTO.
  auto installer = MakePlayerInstaller(u"", {});  // interactive
  installer->SetDestPath(dest);
  TInstallerActionIntegrate action;
  action.Execute();
  // Windows 8 (6.2) and later add /SHOWREGUI to the association run.
  const std::string associate = IsWindowsVersionOrLater(6, 2) ? "ORVU.exe /REG=R /SHOWREGUI" : "ORVU.exe /REG=R ";
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ORVU.exe /REG=MENU", "ORVU.exe /REG=I", associate}));
}

TEST_F(Actions_, ExistingShortcutIsRewrittenOnlyWhenItPointsElsewhere) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  const std::u16string desktop = GetSpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
  const std::u16string same = desktop + u"ORVU Same.lnk", other = desktop + u"ORVU Other.lnk";
  WriteTree(dest, {{u"ORVU.exe", "P"}, {u"Other.exe", "O"}});
  ASSERT_TRUE(CreateShellLink(same, dest + u"ORVU.exe"));
  ASSERT_TRUE(CreateShellLink(other, dest + u"Other.exe"));
  FILETIME before{};
  WIN32_FILE_ATTRIBUTE_DATA data;
  ::GetFileAttributesExW(WStr(same), GetFileExInfoStandard, &data);
  before = data.ftLastWriteTime;
  ::Sleep(50);

  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", {}, "",
                                       "<File name=\"$DESKTOP\\ORVU Same.lnk\">$DEST\\ORVU.exe</File>"
                                       "<File name=\"$DESKTOP\\ORVU Other.lnk\">$DEST\\ORVU.exe</File>");
  TInstallerActionShortcuts action;
  action.Execute();
  ::GetFileAttributesExW(WStr(same), GetFileExInfoStandard, &data);
  // An equal write time means the link already aiming at ORVU.exe was left untouched.
  EXPECT_EQ(::CompareFileTime(&before, &data.ftLastWriteTime), 0);
  EXPECT_EQ(U8(GetShellLinkTarget(other)), U8(dest + u"ORVU.exe"));
  ::DeleteFileW(WStr(same));
  ::DeleteFileW(WStr(other));
}

// Starts the stand-in player without switches and waits for its window.
class TRunningPlayer {
public:
  // The program is started with its path quoted. On failure no handle is stored, and the
  // destructor does nothing.
  explicit TRunningPlayer(const std::u16string& AProgram) {
    PROCESS_INFORMATION info;
    if (!StartTestProcess(u"\"" + AProgram + u"\"", info)) return;
    FProcess.Reset(info.hProcess);
    FThread.Reset(info.hThread);
  }
  ~TRunningPlayer() {
    if (!FProcess) return;
    // A still-running player is terminated. The wait of up to 5 s lets it end before the test goes
    // on.
    if (::WaitForSingleObject(FProcess.Get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(FProcess.Get(), 1);
    ::WaitForSingleObject(FProcess.Get(), 5000);
  }
  // True only when the process has ended within ATimeOut milliseconds.
  bool Ended(DWORD ATimeOut) const { return ::WaitForSingleObject(FProcess.Get(), ATimeOut) == WAIT_OBJECT_0; }

private:
  TZELKernelHandle FProcess, FThread;
};

int CountWindows(const wchar_t* AClass) {
  int count = 0;
  // Walks the top-level windows of the class, each search continuing after the previous match.
  for (HWND w = ::FindWindowExW(nullptr, nullptr, AClass, nullptr); w; w = ::FindWindowExW(nullptr, w, AClass, nullptr))
    ++count;
  return count;
}

bool WaitForWindows(const wchar_t* AClass, int ACount) {
  // 1000 polls 10 ms apart, about 10 s at most.
  for (int i = 0; i < 1000; ++i) {
    if (CountWindows(AClass) >= ACount) return true;
    ::Sleep(10);
  }
  return false;
}

TEST_F(Actions_, RunningPlayersAreAskedToClose) {
  const std::u16string player = FFolder.Path() + u"ORVU.exe";
  WriteFileBytes(player, StandInPlayer());
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + FFolder.Path() + u"Player\"", {});
  TStandInLog log;
  {
    // Nothing running: one pass.
    TInstallerActionCloseApplications action;
    action.Execute();
    // With no player window found, one pass ends the action.
    EXPECT_EQ(action.Passes(), 1);
  }
  {
    // Two windows of one class and one of another: all three asked in the first pass, each
    // once, then passes until one finds nothing (a window may outlive its close for a moment).
    ::SetEnvironmentVariableW(L"ORVU_STANDIN_CLASS", L"TORVUMainForm");
    TRunningPlayer first(player), second(player);
    ::SetEnvironmentVariableW(L"ORVU_STANDIN_CLASS", L"TORVU2MainW");
    TRunningPlayer third(player);
    ::SetEnvironmentVariableW(L"ORVU_STANDIN_CLASS", nullptr);
    ASSERT_TRUE(WaitForWindows(L"TORVUMainForm", 2));
    ASSERT_TRUE(WaitForWindows(L"TORVU2MainW", 1));
    TInstallerActionCloseApplications action;
    action.Execute();
    EXPECT_GE(action.Passes(), 2);
    EXPECT_EQ(action.Requests(), 3);
    EXPECT_TRUE(first.Ended(5000));
    EXPECT_TRUE(second.Ended(5000));
    EXPECT_TRUE(third.Ended(5000));
  }
  const std::vector<std::string> lines = log.Lines();
  // Each of the three players logged its closing exactly once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ORVU.exe closed"), 3);
}

// A player that does not close when asked (it asks its user whether to save, or ignores the
// request) is asked once, not on every pass; the wait is bounded. Then the run goes on, or,
// when it may not wait for a person (/SILENT /NOPROMPT), ends naming the window.
TEST_F(Actions_, APlayerThatStaysIsAskedOnceAndWaitedForABoundedTime) {
  const std::u16string player = FFolder.Path() + u"ORVU.exe";
  WriteFileBytes(player, StandInPlayer());
  struct TCase {
    const char* Name;
    const char16_t* Switches;
    bool Fails;
  };
  const TCase cases[] = {
      {"the wizard's run goes on", u"", false},
      {"a silent run goes on", u" /SILENT", false},
      {"a run without prompts ends", u" /SILENT /NOPROMPT", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto installer = MakePlayerInstaller(u"/AUTO=\"" + FFolder.Path() + u"Player\"" + c.Switches, {});
    TStandInLog log;
    ::SetEnvironmentVariableW(L"ORVU_STANDIN_IGNORE_CLOSE", L"1");
    TRunningPlayer stubborn(player);
    ::SetEnvironmentVariableW(L"ORVU_STANDIN_IGNORE_CLOSE", nullptr);
    ASSERT_TRUE(WaitForWindows(L"TORVUMainForm", 1));
    TInstallerActionCloseApplications action;
    // The wait in milliseconds. The expected message below states it as 1 s.
    action.SetWaitTime(1500);
    const DWORD start = ::GetTickCount();
    std::string error;
    try {
      action.Execute();
    } catch (const Exception& E) {
      error = U8(E.Message());
    }
    // DWORD subtraction stays correct across a GetTickCount wrap.
    const DWORD took = ::GetTickCount() - start;
    EXPECT_EQ(action.Requests(), 1);
    EXPECT_GE(took, 1500u);
    EXPECT_LT(took, 15000u);  // bounded; far from an endless wait
    // The player still runs after the action; its destructor terminates it at the end of each
    // iteration.
    EXPECT_EQ(CountWindows(L"TORVUMainForm"), 1);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ORVU.exe close ignored"), 1);
    if (c.Fails) {
      // Only the prefix is fixed, since the process part of the message varies.
      EXPECT_EQ(error.rfind("The player did not close within 1 s: window \"TORVUMainForm\" of process ", 0), 0u)
          << error;
    } else {
      EXPECT_EQ(error, "");
    }
  }
}

TEST_F(Actions_, PartnerProgramIsStartedWithTheChoices) {
  const std::u16string downloader = HostTempPath() + u"downloader.exe";
  ::DeleteFileW(WStr(downloader));
  auto installer = MakePlayerInstaller(u"", {{u"downloader.exe", StandInDownloader()}}, "", "", true);
  TStandInLog log;
  {
    TInstallerActionYandexBarInstall action;
    action.Execute();  // nothing chosen
    // With no choice made, the downloader is not even written out.
    EXPECT_FALSE(Exists(downloader));
  }
  installer->Config().WriteBool(u"Common", u"YandexInstallBrowser", true);
  installer->Config().WriteBool(u"Common", u"YandexInstallShortcuts", true);
  TInstallerActionYandexBarInstall action;
  action.Execute();
  EXPECT_EQ(ReadFileBytes(downloader), StandInDownloader());
  // The downloader runs on its own, so its log line is polled for up to about 10 s.
  for (int i = 0; i < 1000 && log.Lines().empty(); ++i) ::Sleep(10);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"downloader.exe --partner orvu-bm --distr /passive /msicl "
                                                  "\" ILIGHT=1 YABROWSER=y YAHOMEPAGE=y YAQSEARCH=y \""});
  ::Sleep(200);
  ::DeleteFileW(WStr(downloader));
}

TEST_F(Actions_, BackupOverTheSizeLimitChangesNothing) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  WriteTree(dest, {{u"ORVU.ini", "[System]\r\nVersion=4100\r\nUserMode=0\r\n"}, {u"ORVU.exe", "P"}});
  // The INI text is 36 bytes, and ORVU.exe adds 1, so others is 37. big.bin then gets 1073741787
  // bytes, bringing the total to exactly 1073741824.
  const int64_t others = static_cast<int64_t>(ReadFileBytes(dest + u"ORVU.ini").size()) + 1;
  // A sparse file that brings the total to exactly 1 GiB.
  TZELFileHandle big(::CreateFileW(WStr(dest + u"big.bin"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  LARGE_INTEGER size;
  size.QuadPart = 1073741824 - others;
  ::SetFilePointerEx(big.Get(), size, nullptr, FILE_BEGIN);
  ::SetEndOfFile(big.Get());
  // The handle is closed before the installer reads the folder.
  big.Reset();
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", {}, "");
  installer->Run(true);
  // A total exactly at 1 GiB is already refused, and nothing is backed up, replaced or removed.
  EXPECT_EQ(U8(installer->ErrorLog().Text()), "Too many files for backup\r\n");
  EXPECT_TRUE(Exists(dest + u"big.bin"));
  EXPECT_TRUE(Exists(dest + u"ORVU.exe"));
  EXPECT_FALSE(Exists(dest + u"!Backup"));
}

TEST_F(Actions_, BackupThatCannotBeCompletedIsRemovedAndChangesNothing) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  WriteTree(dest, {{u"ORVU.ini", "[System]\r\nVersion=4100\r\nUserMode=0\r\n"},
                   {u"ORVU.exe", "P"},
                   {u"Plugins\\locked.dll", "L"},
                   {u"!Backup\\z Before install 4.00 [2016.01.01 10-00-00].zip", "OLD"}});
  // Held without sharing, the file cannot be read into the archive, as a full disk cannot
  // take the rest of it.
  TZELFileHandle locked(
      ::CreateFileW(WStr(dest + u"Plugins\\locked.dll"), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(locked.Valid());
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", PlayerFiles(), PlayerComponents);
  installer->Run(true);
  // Released only after Run, so the contents can be read and FFolder removed.
  locked.Reset();
  const std::string log = U8(installer->ErrorLog().Text());
  EXPECT_EQ(log.rfind("The backup archive \"" + U8(dest) + "!Backup\\z Before install 4.10 [", 0), 0u) << log;
  EXPECT_NE(log.find("locked.dll"), std::string::npos) << log;
  // The incomplete 4.10 archive is deleted, and the older archive stays.
  EXPECT_EQ(FolderNames(dest + u"!Backup\\"),
            std::vector<std::string>{"z Before install 4.00 [2016.01.01 10-00-00].zip"});
  // Files are not replaced when the backup fails.
  EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), "P");
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\locked.dll"), "L");
}

}  // namespace
