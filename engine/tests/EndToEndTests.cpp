// The test setup program run as its own process: a silent automatic installation, checked
// on disk and in the registry, then the uninstaller's restart from the temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

#include "EngineTestSupport.h"
#include "FileHolder.h"
#include "SetupDialog.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Extract.h"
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

// Runs the command line with its standard error output in a file, waiting at most
// ATimeOut ms (a run still going then, as one waiting on a dialog would be, is ended and
// fails the test); the exit code, what it wrote there and how long it took.
struct TRunResult {
  DWORD Code = 0xFFFFFFFF;
  std::string StandardError;
  DWORD Milliseconds = 0;
};

TRunResult RunCapturingStandardError(const std::u16string& ACommandLine, const std::u16string& AErrorFile,
                                     DWORD ATimeOut) {
  TRunResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  {
    TZELFileHandle file(::CreateFileW(WStr(AErrorFile), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0,
                                      nullptr));
    if (!file.Valid()) {
      ADD_FAILURE() << "cannot create " << U8(AErrorFile);
      return result;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = file.Get();
    PROCESS_INFORMATION info{};
    std::u16string commandLine = ACommandLine;
    const DWORD start = ::GetTickCount();
    if (!::CreateProcessW(nullptr, const_cast<wchar_t*>(WStr(commandLine)), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &info)) {
      ADD_FAILURE() << "cannot start " << U8(ACommandLine);
      return result;
    }
    result.Code = FinishTestProcess(ACommandLine, info, ATimeOut);
    result.Milliseconds = ::GetTickCount() - start;
  }
  result.StandardError = ReadFileBytes(AErrorFile);
  return result;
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
  TZELRegKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WStr(UninstallKeyName(u"Test Player")), 0, KEY_READ, key.Put()),
            ERROR_SUCCESS);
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

// With /SILENT /NOPROMPT no run waits for a person: a file in use is tried again for the
// bounded time and then ends the run, a damaged package and a destination that cannot be
// made end it at once; each with its exit code and its report on the standard error
// output, which no dialog ever holds up (the run would be ended after two minutes).
TEST(EndToEnd, RunsWithoutPromptsEndInBoundedTimeWithTheirExitCode) {
  TTempFolder work;
  const std::string components = "<File name=\"$DEST\\ORVU.exe\">player.bin</File>";
  const TPackageFiles setupData = {{u"Install.xml", TestInstallXml(components)}, {u"english.lng", TestLanguage()}};
  const std::u16string dest = u"C:\\E2E NoPrompt\\";
  struct TCase {
    const char* Name;
    std::u16string Destination;
    bool Held;           // the installed file, of other content, is in use
    bool DamagedData;    // a byte of the data file flipped
    DWORD Expected;
    std::string Report;  // on the standard error output
    DWORD AtLeast;       // ms the run must have tried
  };
  const TCase cases[] = {
      {"completed", dest, false, false, iecSuccess, "", 0},
      {"file in use", dest, true, false, iecErrors, "Cannot write " + U8(dest) + "ORVU.exe (", DefaultLockedFileRetryTime},
      {"damaged data file", dest, false, true, iecStartupFailure, "Setup: Package was corrupted", 0},
      {"destination that cannot be made", dest + u"blocked.txt\\Player\\", false, false, iecErrors,
       "Cannot create folder " + U8(dest) + "blocked.txt\\Player\\", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RemoveTree(dest);
    ::CreateDirectoryW(WStr(dest), nullptr);
    WriteFileBytes(dest + u"blocked.txt", "a file where a folder would go");
    const std::u16string setup = WriteSetupProgram(work.Path(), setupData, {{u"player.bin", "PLAYER"}});
    if (c.DamagedData) {
      std::string bytes = ReadFileBytes(work.Path() + u"setup.dat");
      bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
      WriteFileBytes(work.Path() + u"setup.dat", bytes);
    }
    std::unique_ptr<TFileHolder> held;
    if (c.Held) {
      WriteFileBytes(dest + u"ORVU.exe", "OLD");
      held = std::make_unique<TFileHolder>(dest + u"ORVU.exe", FILE_SHARE_READ);  // read, not written nor moved
    }
    const TRunResult run = RunCapturingStandardError(
        u"\"" + setup + u"\" /AUTO=\"" + c.Destination + u"\" /PORTABLE /SILENT /NOPROMPT", work.Path() + u"stderr.txt",
        120000);
    held.reset();
    std::printf("   %s: exit code %lu after %lu ms\n", c.Name, run.Code, run.Milliseconds);
    EXPECT_EQ(run.Code, c.Expected);
    EXPECT_GE(run.Milliseconds, c.AtLeast);
    if (c.Report.empty()) {
      EXPECT_EQ(run.StandardError, "");
      EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), "PLAYER");
    } else {
      EXPECT_NE(run.StandardError.find(c.Report), std::string::npos) << run.StandardError;
      EXPECT_NE(run.StandardError.find("(No error dialog: the run was started with /SILENT /NOPROMPT)"),
                std::string::npos)
          << run.StandardError;
    }
    if (c.Held) {
      EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), "OLD");
    }
  }
  RemoveTree(dest);
}

// A silent uninstaller started in its installation folder returns only when its copy in
// the temporary folder has run, with the removal's exit code: 0, or 1 when the removal
// logged an error (here the test product's uninstall cannot write its note).
TEST(EndToEnd, SilentUninstallerWaitsForItsCopyAndEndsWithItsExitCode) {
  TTempFolder work;
  const std::string components = "<File name=\"$DEST\\ORVU.exe\">player.bin</File>";
  const std::u16string setup =
      WriteSetupProgram(work.Path(), {{u"Install.xml", TestInstallXml(components)}, {u"english.lng", TestLanguage()}},
                        {{u"player.bin", "PLAYER"}});
  const std::u16string dest = u"C:\\E2E Waitable\\";
  const std::u16string marker = dest + u"uninstalled.txt";
  struct TCase {
    const char* Name;
    const char16_t* Switches;
    bool RemovalFails;
    DWORD Expected;
  };
  const TCase cases[] = {
      {"removed", u" /SILENT /NOPROMPT", false, iecSuccess},
      {"removal with errors", u" /SILENT /NOPROMPT", true, iecErrors},
      {"removal with errors, without /NOPROMPT", u" /SILENT", true, iecErrors},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RemoveTree(dest);
    ASSERT_EQ(RunProcess(u"\"" + setup + u"\" /AUTO=\"C:\\E2E Waitable\" /SILENT"), 0u);
    if (c.RemovalFails) {
      ASSERT_TRUE(::CreateDirectoryW(WStr(marker), nullptr));  // a folder where the note goes
    }
    // A copy of the previous case may still be finishing with the copy's file.
    const std::u16string copy = HostTempPath() + u"Uninstall.exe";
    for (int i = 0; i < 1000 && FileExists(copy); ++i) {
      TZELFileHandle probe(::CreateFileW(WStr(copy), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      if (probe.Valid()) break;
      ::Sleep(10);
    }
    const std::u16string command = u"\"" + dest + u"Uninstall.exe\"" + c.Switches;
    // Without /NOPROMPT the copy shows its errors, in a dialog of its own process.
    const bool dialog = c.Switches == std::u16string(u" /SILENT");
    std::pair<DWORD, TSetupDialogReport> run{0xFFFFFFFF, {}};
    PROCESS_INFORMATION info;
    if (StartTestProcess(command, info)) {
      if (dialog) run.second = CloseSetupDialog(0, 60000, info.hProcess);
      run.first = FinishTestProcess(command, info, 60000);
    }
    EXPECT_EQ(run.first, c.Expected);
    // The copy's work is done when the waiting uninstaller returns: no waiting for it here.
    if (!c.RemovalFails) {
      ASSERT_TRUE(FileExists(marker));
      EXPECT_NE(ReadFileBytes(marker).find("/HANDOVER="), std::string::npos) << ReadFileBytes(marker);
    }
    EXPECT_EQ(run.second.Found, c.RemovalFails && dialog);
    // Nothing asked for the uninstaller's file to go, so it stays.
    ::Sleep(500);
    EXPECT_TRUE(FileExists(dest + u"Uninstall.exe"));
  }
  TInstallerProgramsRepository::UninstallUnregister(u"Test Player");
  RemoveTree(dest);
}

}  // namespace
