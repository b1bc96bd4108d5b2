// The whole setup program (product layer and wizard) started the way deployment tools start
// it, in a fresh Wine prefix: switches quoted whole, as programs that quote each argument of
// a list write them, and an automatic update whose final actions start the player only when
// the update succeeded.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <ostream>

#include "ProductTestSupport.h"
#include "ZEL.Utils.Shell.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Uninstall.h"

namespace {

constexpr DWORD kRunTimeOut = 180000;
// How long the shell may take to start a final action once the setup program has ended.
constexpr DWORD kPlayerStartTime = 20000;

const std::string Components =
    "<File name=\"$DEST\\ORVU.exe\">ORVU.exe</File>"
    "<File name=\"$DEST\\Plugins\\core.dll\">core.dll</File>";

// The player's script with the final action that starts the installed player.
std::string ScriptWithRunPlayer() {
  std::string script = PlayerInstallXml(Components);
  const std::string actions = "<Actions><File name=\"$DEST\\ORVU.exe\">RunPlayer</File></Actions>\n";
  script.insert(script.find("  <Shortcuts>"), "  " + actions);
  return script;
}

std::string SetupDataFile(const std::string& AName) {
  return ReadFileBytes(Utf8ToU16(std::string(ORVU_SETUP_DATA_DIR) + "/" + AName));
}

std::string RegisteredInstallPath() {
  std::u16string path;
  return TInstallerProgramsRepository::GetApplicationPath(u"ORVU", path) ? U8(path) : "<none>";
}

bool Contains(const std::vector<std::string>& ALines, const std::string& ALine) {
  return std::find(ALines.begin(), ALines.end(), ALine) != ALines.end();
}

BOOL CALLBACK CollectVisibleWindow(HWND AWindow, LPARAM AData) {
  auto& search = *reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(AData);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(AWindow, &owner);
  if (owner == search.first && ::IsWindowVisible(AWindow)) search.second.push_back(AWindow);
  return TRUE;
}

// The top-level windows the process shows.
std::vector<HWND> VisibleWindowsOf(DWORD AProcessId) {
  std::pair<DWORD, std::vector<HWND>> search{AProcessId, {}};
  ::EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

BOOL CALLBACK FindFinishButton(HWND AChild, LPARAM AFound) {
  wchar_t text[32] = {};
  ::GetWindowTextW(AChild, text, 32);
  if (::lstrcmpW(text, L"Finish") != 0 || !::IsWindowVisible(AChild)) return TRUE;
  *reinterpret_cast<bool*>(AFound) = true;
  return FALSE;
}

// Closes the wizard once its run is over, which its button captioned "Finish" shows: a close
// asked for earlier would be met by the question whether to cancel the run.
void CloseWizardWhenDone(const PROCESS_INFORMATION& AInfo) {
  for (int i = 0; i < 600 && ::WaitForSingleObject(AInfo.hProcess, 200) == WAIT_TIMEOUT; ++i)
    for (HWND window : VisibleWindowsOf(AInfo.dwProcessId)) {
      bool finished = false;
      ::EnumChildWindows(window, FindFinishButton, reinterpret_cast<LPARAM>(&finished));
      if (finished) ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
}

void ClosePlayers() {
  for (HWND w = ::FindWindowW(L"TORVUMainForm", nullptr); w; w = ::FindWindowW(L"TORVUMainForm", nullptr)) {
    ::PostMessageW(w, WM_CLOSE, 0, 0);
    for (int i = 0; i < 500 && ::IsWindow(w); ++i) ::Sleep(10);
    if (::IsWindow(w)) break;
  }
}

class Unattended : public testing::Test {
protected:
  void SetUp() override {
    // The wizard's pictures and texts are the sample setup's.
    FSetup = WriteSetupProgram(FWork.Path(),
                               {{u"Install.xml", ScriptWithRunPlayer()},
                                {u"English.lng", SetupDataFile("English.lng")},
                                {u"header.png", SetupDataFile("header.png")},
                                {u"wizard.png", SetupDataFile("wizard.png")}},
                               {{u"ORVU.exe", StandInPlayer()}, {u"core.dll", "CORE 4.10"}});
    FAppData = GetSpecialFolderPath(CSIDL_APPDATA);
  }
  void TearDown() override {
    ClosePlayers();
    TInstallerProgramsRepository::UninstallUnregister(u"ORVU");
    RemoveTree(FAppData + u"ORVU\\");
  }
  // The command line as the program sees it: its quoted path, then AArguments verbatim.
  std::u16string CommandLine(const std::u16string& AArguments) const { return u"\"" + FSetup + u"\" " + AArguments; }

  TTempFolder FWork;
  TStandInLog FLog;
  std::u16string FSetup, FAppData;
};

// Each form as a program that quotes each argument of a list writes it. Python's subprocess,
// .NET and Go double a backslash before the closing quote; cmd.exe users write the first form.
struct TQuotedForm {
  const char16_t* Arguments;
  const char* Writer;
};

void PrintTo(const TQuotedForm& AForm, std::ostream* AStream) { *AStream << AForm.Writer; }

class WholeQuotedSwitches : public Unattended, public testing::WithParamInterface<TQuotedForm> {};

TEST_P(WholeQuotedSwitches, InstallWhereTheySay) {
  const std::u16string dest = u"C:\\Program Files (x86)\\ORVU Test\\";
  RemoveTree(dest);
  PROCESS_INFORMATION info;
  const std::u16string commandLine = CommandLine(GetParam().Arguments);
  ASSERT_TRUE(StartTestProcess(commandLine, info));
  // Silent: no language dialog, no wizard, nothing that waits for a person.
  for (int i = 0; i < 100 && ::WaitForSingleObject(info.hProcess, 50) == WAIT_TIMEOUT; ++i)
    EXPECT_TRUE(VisibleWindowsOf(info.dwProcessId).empty()) << U8(commandLine);
  EXPECT_EQ(FinishTestProcess(commandLine, info, kRunTimeOut), 0u) << U8(commandLine);

  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll"), "CORE 4.10");
  EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), StandInPlayer());
  EXPECT_TRUE(FileExists(dest + u"Uninstall.exe"));
  EXPECT_EQ(RegisteredInstallPath(), U8(dest));
  RemoveTree(dest);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WholeQuotedSwitches,
    testing::Values(TQuotedForm{u"\"/AUTO=C:\\Program Files (x86)\\ORVU Test\" /SILENT", "cmd.exe, Wine"},
                    TQuotedForm{u"\"/AUTO=C:\\Program Files (x86)\\ORVU Test\\\\\" /SILENT",
                                "a list with a final backslash"},
                    TQuotedForm{u"\"-AUTO=C:\\Program Files (x86)\\ORVU Test\" \"-SILENT\"", "minus markers"}));

// An automatic update with /RUN starts the script's final actions (the player) when it
// succeeded; without /RUN, or when the update failed, nothing is started.
struct TUpdateCase {
  const char* Name;
  const char16_t* Arguments;  // after the program path; the destination is C:\ORVU Run
  bool BreakTheInstallation;  // a folder of the user's where the update must write a file
  DWORD ExitCode;
  bool PlayerStarted;
};

void PrintTo(const TUpdateCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class AutomaticUpdate : public Unattended, public testing::WithParamInterface<TUpdateCase> {};

TEST_P(AutomaticUpdate, FinalActionsRunOnlyAfterSuccess) {
  const TUpdateCase& c = GetParam();
  const std::u16string dest = u"C:\\ORVU Run\\";
  RemoveTree(dest);
  ASSERT_EQ(RunProcess(CommandLine(u"/AUTO=\"C:\\ORVU Run\" /SILENT"), kRunTimeOut), 0u);
  ASSERT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll"), "CORE 4.10");
  ::DeleteFileW(WStr(FLog.FileName()));
  if (c.BreakTheInstallation) {
    ::DeleteFileW(WStr(dest + u"Plugins\\core.dll"));
    WriteTree(dest + u"Plugins\\core.dll\\", {{u"notes.txt", "the user's"}});
  }

  // The update shows the wizard's progress page; after a run without errors it closes itself,
  // after one with errors it waits on its finish page until it is closed.
  PROCESS_INFORMATION info;
  const std::u16string commandLine = CommandLine(c.Arguments);
  ASSERT_TRUE(StartTestProcess(commandLine, info));
  if (c.ExitCode != 0) CloseWizardWhenDone(info);
  EXPECT_EQ(FinishTestProcess(commandLine, info, kRunTimeOut), c.ExitCode);

  // The shell starts the final action after the setup program has handed it over.
  for (DWORD waited = 0; waited < kPlayerStartTime && !Contains(FLog.Lines(), "ORVU.exe started"); waited += 50)
    ::Sleep(50);
  EXPECT_EQ(Contains(FLog.Lines(), "ORVU.exe started"), c.PlayerStarted);
  ClosePlayers();
  if (c.BreakTheInstallation)
    EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll\\notes.txt"), "the user's");
  else
    EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\core.dll"), "CORE 4.10");
  RemoveTree(dest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticUpdate,
    testing::Values(TUpdateCase{"RunAfterSuccess", u"/AUTO=\"C:\\ORVU Run\" /UPDATE /RUN", false, 0, true},
                    TUpdateCase{"RunAfterSuccessQuotedWhole", u"\"/AUTO=C:\\ORVU Run\\\\\" /UPDATE /RUN", false, 0,
                                true},
                    TUpdateCase{"NoRunSwitch", u"/AUTO=\"C:\\ORVU Run\" /UPDATE", false, 0, false},
                    TUpdateCase{"RunAfterFailure", u"/AUTO=\"C:\\ORVU Run\" /UPDATE /RUN", true, 1, false}));

}  // namespace
