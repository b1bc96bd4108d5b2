// The setup program with the player's product layer, run as its own process in a fresh
// Wine prefix: silent installs, an update over them, a portable copy, the update of the
// previous major version, a running player closed, and the uninstaller.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>

#include "ProductTestSupport.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Utils.Shell.h"
#include "ZEL.Win32.h"
#include "ZipReader.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Uninstall.h"

namespace {

// A run of the player's setup backs up and migrates: it may take longer than the engine's.
constexpr DWORD kRunTimeOut = 180000;

// The three components the setup program installs, each mapping a packaged file to a path under
// $DEST; the tests check ORVU.exe and Plugins\core.dll by their bytes, and the uninstall test
// expects the System folder that receives orvu_menu32.dll to be gone afterwards.
const std::string Components =
    "<File name=\"$DEST\\ORVU.exe\">ORVU.exe</File>"
    "<File name=\"$DEST\\System\\orvu_menu32.dll\">orvu_menu32.dll</File>"
    "<File name=\"$DEST\\Plugins\\core.dll\">core.dll</File>";
// Two shortcuts to the installed player, one on the desktop and one in a start-menu folder; the
// tests look for them in the all-users folders that SetUp resolves, and a portable install must
// create neither.
const std::string Shortcuts =
    "<File name=\"$DESKTOP\\ORVU.lnk\">$DEST\\ORVU.exe</File>"
    "<File name=\"$STARTMENU\\ORVU\\ORVU.lnk\">$DEST\\ORVU.exe</File>";

// Each test gets its own setup program, built in a fresh temporary folder. The fixture's helpers
// run that program, read the uninstall entries, and inspect the archives the setup writes under
// "!Backup\" in the destination.
class EndToEnd : public testing::Test {
protected:
  void SetUp() override {
    FSetup = WriteSetupProgram(FWork.Path(),
                               {{u"Install.xml", PlayerInstallXml(Components, Shortcuts)},
                                {u"English.lng", PlayerLanguage()}},
                               {{u"ORVU.exe", StandInPlayer()},
                                {u"orvu_menu32.dll", StandInMenuLibrary()},
                                {u"core.dll", "CORE 4.10"}});
    // These are the all-users desktop and programs folders, where the shortcuts above are
    // expected.
    FDesktop = GetSpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    FPrograms = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS);
  }
  void Install(const std::u16string& AArguments) {
    // Each run is a separate process limited to kRunTimeOut. A non-zero exit code is reported, but
    // the test goes on, so the later checks still show what the run left behind.
    EXPECT_EQ(RunProcess(u"\"" + FSetup + u"\" " + AArguments, kRunTimeOut), 0u);
  }
  std::u16string InstalledPath(const std::u16string& AName) {
    std::u16string path;
    return TInstallerProgramsRepository::GetApplicationPath(AName, path) ? path : u"<none>";
  }
  std::vector<std::string> Backups(const std::u16string& ADest) {
    // Only names ending in ".zip" count as backups; anything else in the backup folder is dropped.
    std::vector<std::string> names = FolderNames(ADest + u"!Backup\\");
    std::erase_if(names, [](const std::string& AName) { return !AName.ends_with(".zip"); });
    return names;
  }
  std::map<std::string, std::string> BackupArchive(const std::u16string& ADest) {
    const std::vector<std::string> names = Backups(ADest);
    // Zero archives or several are both reported as a failure, and an empty map is returned, so
    // later count() checks on it simply find nothing.
    if (names.size() != 1) {
      ADD_FAILURE() << names.size() << " archives";
      return {};
    }
    // Keys are paths inside the archive. The tests read files from the destination under
    // "Program\" and profile files under "Profiles\<account>\".
    return ReadZipArchive(ReadFileBytes(ADest + u"!Backup\\" + Utf8ToU16(names[0])));
  }

  TTempFolder FWork;
  TStandInLog FLog;
  std::u16string FSetup, FDesktop, FPrograms;
};

// The first install goes into an empty folder. It writes the files, a [System] section in per-user
// mode (UserMode=1), the uninstall entry and both shortcuts, and it makes three registration calls
// in order; the last call carries a trailing space.
TEST_F(EndToEnd, SilentInstallUpdateOverItAndUninstall) {
  const std::u16string dest = u"C:\\ORVU Test\\";
  Install(u"/AUTO=\"C:\\ORVU Test\" /SILENT");
  EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), StandInPlayer());
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll"), "CORE 4.10");
  TZELIniFile ini;
  ini.LoadFromFile(dest + u"ORVU.ini");
  EXPECT_EQ(U8(ini.GetSectionData(u"System")), "UserMode=1\r\nDefaultLang=English.lng\r\nVersion=4100\r\n");
  EXPECT_EQ(U8(InstalledPath(u"ORVU")), U8(dest));
  EXPECT_EQ(U8(GetShellLinkTarget(FDesktop + u"ORVU.lnk")), U8(dest + u"ORVU.exe"));
  EXPECT_EQ(U8(GetShellLinkTarget(FPrograms + u"ORVU\\ORVU.lnk")), U8(dest + u"ORVU.exe"));
  EXPECT_EQ(FLog.Lines(), (std::vector<std::string>{"ORVU.exe /REG=MENU", "ORVU.exe /REG=I", "ORVU.exe /REG=R "}));
  EXPECT_TRUE(Backups(dest).empty());  // nothing was there before

  // The user adds a plug-in and starts the player; a second install updates in place.
  WriteFileBytes(dest + u"Plugins\\user.dll", "USER");
  ::DeleteFileW(WStr(FLog.FileName()));
  // The player is started before the update, so the update finds it running. Its window class is
  // polled for up to 1000 × 10 ms first.
  PROCESS_INFORMATION player;
  ASSERT_TRUE(StartTestProcess(u"\"" + dest + u"ORVU.exe\"", player));
  TZELKernelHandle playerProcess(player.hProcess), playerThread(player.hThread);
  for (int i = 0; i < 1000 && !::FindWindowW(L"TORVUMainForm", nullptr); ++i) ::Sleep(10);
  ASSERT_NE(::FindWindowW(L"TORVUMainForm", nullptr), nullptr);

  // The second run is an update. It must close the player before replacing files, keep the user's
  // plug-in, and leave exactly one backup archive holding the user's file, the ini and the
  // uninstaller.
  Install(u"/AUTO=\"C:\\ORVU Test\" /SILENT");
  EXPECT_EQ(::WaitForSingleObject(playerProcess.Get(), 0), WAIT_OBJECT_0);  // closed before its files went
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\user.dll"), "USER");
  EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), StandInPlayer());
  const auto archive = BackupArchive(dest);
  EXPECT_EQ(archive.count("Program\\Plugins\\user.dll"), 1u);
  EXPECT_EQ(archive.count("Program\\ORVU.ini"), 1u);
  EXPECT_EQ(archive.count("Program\\Uninstall.exe"), 1u);
  std::vector<std::string> expected = {"ORVU.exe started", "ORVU.exe closed", "orvu_menu32.dll DllUnregisterServer",
                                       "ORVU.exe /REG=MENU", "ORVU.exe /REG=I", "ORVU.exe /REG=R "};
  EXPECT_EQ(FLog.Lines(), expected);
  EXPECT_EQ(U8(InstalledPath(u"ORVU")), U8(dest));

  // The uninstaller restarts from the temporary folder and removes the installation,
  // keeping the backups and the user's plug-in (neither option chosen).
  ::DeleteFileW(WStr(FLog.FileName()));
  // The exit code is checked at once, but the removal finishes later. The test therefore polls up
  // to 6000 × 10 ms for core.dll and for the uninstall entry to disappear, then waits one more
  // second before the checks.
  EXPECT_EQ(RunProcess(u"\"" + dest + u"Uninstall.exe\"", kRunTimeOut), 0u);
  for (int i = 0; i < 6000 && FileExists(dest + u"Plugins\\core.dll"); ++i) ::Sleep(10);
  for (int i = 0; i < 6000 && InstalledPath(u"ORVU") != u"<none>"; ++i) ::Sleep(10);
  ::Sleep(1000);
  EXPECT_FALSE(FileExists(dest + u"ORVU.exe"));
  EXPECT_FALSE(FileExists(dest + u"Plugins\\core.dll"));
  EXPECT_FALSE(Exists(dest + u"System"));
  EXPECT_TRUE(FileExists(dest + u"Plugins\\user.dll"));
  EXPECT_EQ(Backups(dest).size(), 1u);
  EXPECT_EQ(U8(InstalledPath(u"ORVU")), "<none>");
  EXPECT_FALSE(Exists(FDesktop + u"ORVU.lnk"));
  EXPECT_FALSE(Exists(FPrograms + u"ORVU"));
  const std::vector<std::string> lines = FLog.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ORVU.exe /REG=UALL"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "orvu_menu32.dll DllUnregisterServer"), lines.end());
  // This removes what the uninstaller deliberately kept: the user's plug-in and the backup folder.
  RemoveTree(dest);
}

// A portable install writes its files and UserMode=0, but leaves no uninstall entry and no
// shortcuts, and makes no registration call.
TEST_F(EndToEnd, PortableInstallLeavesNoTraceOutsideItsFolder) {
  const std::u16string dest = u"C:\\ORVU Portable\\";
  Install(u"/AUTO=\"C:\\ORVU Portable\" /PORTABLE /SILENT");
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll"), "CORE 4.10");
  TZELIniFile ini;
  ini.LoadFromFile(dest + u"ORVU.ini");
  EXPECT_EQ(ini.ReadInteger(u"System", u"UserMode", -1), 0);
  EXPECT_EQ(U8(InstalledPath(u"ORVU")), "<none>");
  EXPECT_FALSE(Exists(FDesktop + u"ORVU.lnk"));
  EXPECT_FALSE(Exists(FPrograms + u"ORVU"));
  EXPECT_TRUE(FLog.Lines().empty());
  RemoveTree(dest);
}

// The setup simulates an installed previous major version: an ORVU3.ini, an obsolete plug-in
// folder, a user plug-in, an "ORVU3" profile in application data, an "ORVU3" uninstall entry and
// old shortcuts.
TEST_F(EndToEnd, UpdateFromThePreviousMajorVersionMigratesTheProfile) {
  const std::u16string dest = u"C:\\Old Player\\";
  const std::u16string appData = GetSpecialFolderPath(CSIDL_APPDATA);
  WriteTree(dest, {{u"ORVU3.ini", "[System]\r\nVersion=3600\r\n[Integration]\r\nIntegrateToWindows=0\r\n"},
                   {u"ORVU.exe", "PLAYER 3.60"},
                   {u"Plugins\\LevelGauge\\gauge.dll", "OBSOLETE"},
                   {u"Plugins\\mine.dll", "MINE"}});
  WriteTree(appData, {{u"ORVU3\\ORVU3.ini", "[Settings]\r\nVolume=3\r\n"},
                      {u"ORVU3\\orvu3_menu.ini", "MENU"},
                      {u"ORVU3\\ORVU3.bak", "BAK"}});
  ASSERT_TRUE(TInstallerProgramsRepository::UninstallRegister(u"ORVU3", dest + u"Uninstall.exe", u"3.60", u"", u""));
  WriteFileBytes(FDesktop + u"ORVU3.lnk", "old shortcut");
  ::SHCreateDirectoryExW(nullptr, WStr(FPrograms + u"ORVU3"), nullptr);
  WriteFileBytes(FPrograms + u"ORVU3\\ORVU3.lnk", "old shortcut");

  Install(u"/AUTO /SILENT");  // the default folder is the one of the "ORVU3" entry

  // Expected after the update: the new core.dll, the user's plug-in kept, and LevelGauge and
  // ORVU3.ini gone. ORVU.ini gets Version=4100 and keeps IntegrateToWindows=0 from the old file.
  // The profile moves to an ORVU folder with its files renamed and the .bak dropped.
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll"), "CORE 4.10");
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\mine.dll"), "MINE");
  EXPECT_FALSE(Exists(dest + u"Plugins\\LevelGauge"));
  EXPECT_FALSE(Exists(dest + u"ORVU3.ini"));
  TZELIniFile ini;
  ini.LoadFromFile(dest + u"ORVU.ini");
  EXPECT_EQ(ini.ReadInteger(u"System", u"Version", 0), 4100);
  EXPECT_EQ(ini.ReadInteger(u"Integration", u"IntegrateToWindows", -1), 0);
  EXPECT_EQ(ReadFileBytes(appData + u"ORVU\\ORVU.ini"), "[Settings]\r\nVolume=3\r\n");
  EXPECT_EQ(ReadFileBytes(appData + u"ORVU\\ORVU-ContextMenu.ini"), "MENU");
  EXPECT_FALSE(Exists(appData + u"ORVU\\ORVU3.bak"));
  EXPECT_FALSE(Exists(appData + u"ORVU3"));
  EXPECT_EQ(U8(InstalledPath(u"ORVU3")), "<none>");
  EXPECT_EQ(U8(InstalledPath(u"ORVU")), U8(dest));
  EXPECT_FALSE(Exists(FDesktop + u"ORVU3.lnk"));
  EXPECT_FALSE(Exists(FPrograms + u"ORVU3"));
  // Unlike in the fresh install, no "/REG=I" call is logged here.
  EXPECT_EQ(FLog.Lines(), (std::vector<std::string>{"ORVU.exe /REG=MENU", "ORVU.exe /REG=R "}));

  // The backup stores the profile under the account name, so the expected key is built from
  // GetUserNameW's result, in a buffer of 128 characters.
  wchar_t user[128] = {};
  DWORD size = 128;
  ::GetUserNameW(user, &size);
  const auto archive = BackupArchive(dest);
  EXPECT_EQ(archive.at("Profiles\\" + U8(U16(user)) + "\\ORVU3.ini"), "[Settings]\r\nVolume=3\r\n");
  EXPECT_EQ(archive.at("Program\\ORVU.exe"), "PLAYER 3.60");
  EXPECT_EQ(archive.at("Program\\Plugins\\LevelGauge\\gauge.dll"), "OBSOLETE");

  // No uninstaller runs in this test, so the entry, the profile, the shortcuts and the folder are
  // removed by hand.
  TInstallerProgramsRepository::UninstallUnregister(u"ORVU");
  RemoveTree(appData + u"ORVU\\");
  ::DeleteFileW(WStr(FDesktop + u"ORVU.lnk"));
  RemoveTree(FPrograms + u"ORVU\\");
  RemoveTree(dest);
}

// The first install is portable. The player is then started with ORVU_STANDIN_IGNORE_CLOSE set,
// and the variable is cleared right after the start so later processes do not inherit it.
TEST_F(EndToEnd, PlayerThatIgnoresTheCloseRequestDoesNotStopTheInstallation) {
  const std::u16string dest = u"C:\\ORVU Stubborn\\";
  Install(u"/AUTO=\"C:\\ORVU Stubborn\" /PORTABLE /SILENT");
  ::SetEnvironmentVariableW(L"ORVU_STANDIN_IGNORE_CLOSE", L"1");
  PROCESS_INFORMATION player;
  ASSERT_TRUE(StartTestProcess(u"\"" + dest + u"ORVU.exe\"", player));
  ::SetEnvironmentVariableW(L"ORVU_STANDIN_IGNORE_CLOSE", nullptr);
  TZELKernelHandle playerProcess(player.hProcess), playerThread(player.hThread);
  for (int i = 0; i < 1000 && !::FindWindowW(L"TORVUMainForm", nullptr); ++i) ::Sleep(10);

  Install(u"/AUTO=\"C:\\ORVU Stubborn\" /SILENT");
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll"), "CORE 4.10");
  // The update has finished, with the new core.dll in place, while the player still runs: a
  // zero-length wait returns WAIT_TIMEOUT. The test then ends the player itself.
  EXPECT_EQ(::WaitForSingleObject(playerProcess.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ::TerminateProcess(playerProcess.Get(), 1);
  ::WaitForSingleObject(playerProcess.Get(), 5000);
  RemoveTree(dest);
}

}  // namespace
