// The test setup program run as its own process: a silent automatic installation, checked
// on disk and in the registry, then the uninstaller's restart from the temporary folder.
#include <gtest/gtest.h>

#include <map>

#include "EngineTestSupport.h"
#include "SetupDialog.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Uninstall.h"
#include "uInstaller.h"

namespace {

// Runs the command line, closing the dialog captioned "Setup" that it shows; the exit code
// and what the dialog said.
std::pair<DWORD, TSetupDialogReport> RunProcessClosingDialog(const std::u16string& ACommandLine) {
  PROCESS_INFORMATION info;
  if (!StartTestProcess(ACommandLine, info)) return {0xFFFFFFFF, {}};
  const TSetupDialogReport report = CloseSetupDialog(info.dwProcessId, 60000, info.hProcess);
  return {FinishTestProcess(ACommandLine, info, 60000), report};
}

std::string RegText(HKEY AKey, const wchar_t* AName) {
  wchar_t data[1024] = {};
  DWORD size = sizeof(data) - 2, type = 0;
  if (::RegQueryValueExW(AKey, AName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return "<none>";
  return U8(U16(data));
}

TEST(EndToEnd, SilentInstallThenUninstallerRestart) {
  TTempFolder work;
  const std::string components =
      "<File name=\"$DEST\\ORVU.exe\">player.bin</File>"
      "<File name=\"$DEST\\Plugins\\x.dll\"/>"
      "<File name=\"$DEST\\Docs\\readme-ru.txt\" lang-family=\"RU\">readme.txt</File>";
  const std::u16string setup = WriteSetupProgram(
      work.Path(), {{u"Install.xml", TestInstallXml(components)}, {u"english.lng", TestLanguage()}},
      {{u"player.bin", "PLAYER"}, {u"x.dll", "PLUGIN"}, {u"readme.txt", "README"}});
  const std::u16string dest = u"C:\\E2E Apps\\Test Player\\";
  RemoveTree(dest);
  TInstallerProgramsRepository::UninstallUnregister(u"Test Player");

  EXPECT_EQ(RunProcess(u"\"" + setup + u"\" /AUTO=\"C:\\E2E Apps\\Test Player\" /SILENT"), 0u);

  // On disk.
  EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), "PLAYER");
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\x.dll"), "PLUGIN");
  EXPECT_FALSE(FileExists(dest + u"Docs\\readme-ru.txt"));  // another language family
  EXPECT_EQ(ReadFileBytes(dest + u"Uninstall.exe"), ReadFileBytes(setup));
  const std::string ini = PackageMember(dest + u"Uninstall.dat", u"Uninstall.ini");
  const std::u16string expected = u"[Uninstall]\r\n0=ORVU.exe\r\nCount=3\r\n1=Plugins\\x.dll\r\n2=Uninstall.exe\r\n\r\n";
  EXPECT_EQ(ini, std::string("\xFF\xFE", 2) +
                     std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));

  // In the registry.
  HKEY raw = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WStr(UninstallKeyName(u"Test Player")), 0, KEY_READ, &raw),
            ERROR_SUCCESS);
  TZELRegKey key(raw);
  EXPECT_EQ(RegText(key.Get(), L"DisplayName"), "Test Player");
  EXPECT_EQ(RegText(key.Get(), L"DisplayVersion"), "4.01, 2016");
  EXPECT_EQ(RegText(key.Get(), L"InstallPath"), U8(dest));
  EXPECT_EQ(RegText(key.Get(), L"UninstallString"), U8(dest + u"Uninstall.exe"));
  EXPECT_EQ(RegText(key.Get(), L"Publisher"), "Test Publisher");
  key.Reset();

  // The uninstaller leaves its folder: the first process ends at once, the copy in the
  // temporary folder runs with the folder as "Path" (the test product notes it there).
  EXPECT_EQ(RunProcess(u"\"" + dest + u"Uninstall.exe\""), 0u);
  EXPECT_TRUE(FileExists(HostTempPath() + u"Uninstall.exe"));
  EXPECT_TRUE(FileExists(HostTempPath() + u"Uninstall.dat"));
  const std::u16string marker = dest + u"uninstalled.txt";
  for (int i = 0; i < 6000 && !FileExists(marker); ++i) ::Sleep(10);
  ASSERT_TRUE(FileExists(marker));
  ::Sleep(500);
  EXPECT_NE(ReadFileBytes(marker).find("/PATH=\"" + U8(dest) + "\""), std::string::npos) << ReadFileBytes(marker);

  TInstallerProgramsRepository::UninstallUnregister(u"Test Player");
  RemoveTree(dest);
}

TEST(EndToEnd, UnattendedRunsEndWithTheirExitCode) {
  TTempFolder work;
  const std::string components = "<File name=\"$DEST\\ORVU.exe\">player.bin</File>";
  const TPackageFiles setupData = {{u"Install.xml", TestInstallXml(components)}, {u"english.lng", TestLanguage()}};
  struct TCase {
    const char* Name;
    TPackageFiles Product;
    std::u16string Arguments;
    std::string DataFileDamage;  // "", "missing", "flip", "truncate"
    DWORD Expected;
    std::string Report;
  };
  const TCase cases[] = {
      {"completed", {{u"player.bin", "PLAYER"}}, u"/AUTO=\"C:\\E2E Codes\" /SILENT", "", iecSuccess, ""},
      {"file missing from the package", {}, u"/AUTO=\"C:\\E2E Codes\" /SILENT", "", iecStartupFailure,
       "Cannot locate \"player.bin\" file in setup archive"},
      {"update of nothing", {{u"player.bin", "PLAYER"}}, u"/AUTO=\"C:\\E2E Nothing\" /UPDATE", "", iecStartupFailure,
       "Cannot install update on v0.00"},
      {"data file missing", {{u"player.bin", "PLAYER"}}, u"/AUTO=\"C:\\E2E Codes\" /SILENT", "missing",
       iecStartupFailure, "setup.dat"},
      {"data file damaged", {{u"player.bin", "PLAYER"}}, u"/AUTO=\"C:\\E2E Codes\" /SILENT", "flip", iecStartupFailure,
       "Package was corrupted"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RemoveTree(u"C:\\E2E Codes\\");
    const std::u16string setup = WriteSetupProgram(work.Path(), setupData, c.Product);
    const std::u16string data = work.Path() + u"setup.dat";
    if (c.DataFileDamage == "missing") {
      ASSERT_TRUE(::DeleteFileW(WStr(data)));
    }
    if (c.DataFileDamage == "flip") {
      std::string bytes = ReadFileBytes(data);
      bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
      WriteFileBytes(data, bytes);
    }
    const auto [code, report] = RunProcessClosingDialog(u"\"" + setup + u"\" " + c.Arguments);
    EXPECT_EQ(code, c.Expected);
    // Damaged or incomplete data is found before anything is touched.
    if (c.Expected == iecStartupFailure) EXPECT_FALSE(DirectoryExists(u"C:\\E2E Codes"));
    if (c.Report.empty()) {
      EXPECT_FALSE(report.Found) << report.Joined();
    } else {
      ASSERT_TRUE(report.Found);
      EXPECT_NE(report.Joined().find(c.Report), std::string::npos) << report.Joined();
    }
  }
  TInstallerProgramsRepository::UninstallUnregister(u"Test Player");
  RemoveTree(u"C:\\E2E Codes\\");
}

// An uninstaller that cannot copy itself to the temporary folder (another program holds
// the name there, as a copy from an earlier run that still runs does) has removed nothing:
// it says so, with the system's reason, and ends with the start-up failure's code.
TEST(EndToEnd, UninstallerThatCannotLeaveItsFolderSaysSo) {
  TTempFolder work;
  const std::string components = "<File name=\"$DEST\\ORVU.exe\">player.bin</File>";
  const std::u16string setup =
      WriteSetupProgram(work.Path(), {{u"Install.xml", TestInstallXml(components)}, {u"english.lng", TestLanguage()}},
                        {{u"player.bin", "PLAYER"}});
  const std::u16string dest = u"C:\\E2E Restart\\";
  RemoveTree(dest);
  ASSERT_EQ(RunProcess(u"\"" + setup + u"\" /AUTO=\"C:\\E2E Restart\" /SILENT"), 0u);
  {
    // Open for reading and shared for reading only: the copy cannot write over it.
    TZELFileHandle held(::CreateFileW(WStr(HostTempPath() + u"Uninstall.exe"), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, 0, nullptr));
    ASSERT_TRUE(held.Valid());
    const auto [code, report] = RunProcessClosingDialog(u"\"" + dest + u"Uninstall.exe\"");
    EXPECT_EQ(code, static_cast<DWORD>(iecStartupFailure));
    ASSERT_TRUE(report.Found);
    EXPECT_NE(report.Joined().find("Cannot Start the Uninstaller: "), std::string::npos) << report.Joined();
    EXPECT_NE(report.Joined().find(U8(SysErrorMessage(ERROR_SHARING_VIOLATION))), std::string::npos)
        << report.Joined();
  }
  EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), "PLAYER");
  EXPECT_TRUE(FileExists(dest + u"Uninstall.exe"));

  TInstallerProgramsRepository::UninstallUnregister(u"Test Player");
  RemoveTree(dest);
}

TEST(EndToEnd, UninstallerHandsItsSwitchesToTheCopy) {
  TTempFolder work;
  const std::string components = "<File name=\"$DEST\\ORVU.exe\">player.bin</File>";
  const std::u16string setup =
      WriteSetupProgram(work.Path(), {{u"Install.xml", TestInstallXml(components)}, {u"english.lng", TestLanguage()}},
                        {{u"player.bin", "PLAYER"}});
  const std::u16string dest = u"C:\\E2E Switches\\";
  RemoveTree(dest);
  ASSERT_EQ(RunProcess(u"\"" + setup + u"\" /AUTO=\"C:\\E2E Switches\" /SILENT"), 0u);

  EXPECT_EQ(RunProcess(u"\"" + dest + u"Uninstall.exe\" /SILENT /REMOVEBACKUPS /REMOVECONTENT"), 0u);
  const std::u16string marker = dest + u"uninstalled.txt";
  for (int i = 0; i < 6000 && !FileExists(marker); ++i) ::Sleep(10);
  ASSERT_TRUE(FileExists(marker));
  ::Sleep(500);
  EXPECT_NE(ReadFileBytes(marker).find("/PATH=\"" + U8(dest) + "\" /SILENT /REMOVEBACKUPS /REMOVECONTENT"),
            std::string::npos)
      << ReadFileBytes(marker);

  TInstallerProgramsRepository::UninstallUnregister(u"Test Player");
  RemoveTree(dest);
}

}  // namespace
