#include "uInstaller.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <new>

#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.Strings.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.CommandLine.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Engine.h"

namespace {

// The uninstaller's own switches, handed on when it restarts from the temporary folder:
// "SILENT" removes without the wizard, "NOPROMPT" (with it) never waits for a person; the
// other two choose the uninstall page's options.
const char16_t* const UninstallSwitches[] = {u"SILENT", u"NOPROMPT", u"REMOVEBACKUPS", u"REMOVECONTENT"};

// The switch that tells the copy in the temporary folder who waits for its result:
// /HANDOVER=<process id>:<thread id> of the uninstaller in the installation folder.
const char16_t* const HandoverSwitch = u"HANDOVER";

// How long the copy waits for the waiting uninstaller to end once it has the result, and
// then how long it tries to delete that uninstaller's file.
constexpr DWORD HandoverEndTimeout = 10000;
constexpr DWORD WaitingProgramDeleteTimeout = 5000;

// Thrown when the uninstaller must restart from the temporary folder: the installer is
// released first, so that nothing of the installation folder stays open.
struct TRestartFromTemp {};

// Thrown when the start-up failed after its report was given (a damaged data file found
// while the first windows showed): the program ends with the start-up failure's code.
struct TStartupFailureReported {};

void CheckStartup(const TInstaller& AInstaller) {
  if (AInstaller.StartupFailed()) throw TStartupFailureReported{};
}

// The thread message that carries the removal's exit code from the copy to the waiting
// uninstaller (a message registered by name is the same number in both processes).
UINT HandoverMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"ORVUSetup.UninstallResult");
  return message;
}

// The copy's side of a waitable uninstallation: whom to hand the exit code to.
class THandover {
public:
  // Reads /HANDOVER and /PATH: the waiting uninstaller's process and thread, and its file,
  // which a removal then leaves until that process has ended.
  void Prepare() {
    const std::u16string commandLine = HostCommandLine();
    std::u16string value, path;
    if (!FindCmdLineSwitch(commandLine, HandoverSwitch, value) || !FindCmdLineSwitch(commandLine, u"Path", path) ||
        path.empty())
      return;
    const size_t colon = value.find(u':');
    if (colon == std::u16string::npos) return;
    const DWORD processId = static_cast<DWORD>(StrToInt64Def(value.substr(0, colon), 0));
    FThreadId = static_cast<DWORD>(StrToInt64Def(value.substr(colon + 1), 0));
    // Opened now: the identity of a process that has ended could be given to another.
    if (processId != 0 && FThreadId != 0) FProcess.Reset(::OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (FProcess) SetWaitingProgramFile(IncludeTrailingBackslash(path) + ExtractFileName(HostProgramFileName()));
  }
  // Hands AExitCode over, waits for the waiting uninstaller to end and deletes its file
  // and the folder left empty, when the removal came to them.
  void Finish(int AExitCode) noexcept {
    if (!FProcess) return;
    ::PostThreadMessageW(FThreadId, HandoverMessage(), static_cast<WPARAM>(AExitCode), 0);
    if (::WaitForSingleObject(FProcess.Get(), HandoverEndTimeout) == WAIT_OBJECT_0) {
      try {
        DeleteWaitingProgramFile(WaitingProgramDeleteTimeout);
      } catch (...) {
        // Memory: the file stays, as a file in use would.
      }
    }
    SetWaitingProgramFile(u"");
    FProcess.Reset();
  }

private:
  TZELKernelHandle FProcess;
  DWORD FThreadId = 0;
};

// Notes whether the run ended cancelled (the completion event carries 1 then).
class TRunOutcome : public IInstallerNotify {
public:
  void Notify(int32_t AEvent, intptr_t AData) override {
    if (AEvent == INSTALLER_EVENT_COMPLETE && AData != 0) FCancelled = true;
  }
  bool Cancelled() const noexcept { return FCancelled; }

private:
  bool FCancelled = false;
};

// The uninstall page's choices given as switches, written where the page writes them.
void ApplyUninstallSwitches(TInstaller& AInstaller) {
  const std::u16string commandLine = HostCommandLine();
  TZELIniFile& config = AInstaller.Config();
  if (FindCmdLineSwitch(commandLine, u"REMOVEBACKUPS")) config.WriteBool(u"Common", u"RemoveBackups", true);
  if (FindCmdLineSwitch(commandLine, u"REMOVECONTENT")) config.WriteBool(u"Common", u"RemoveContent", true);
}

// The temporary folder may be given in 8.3 form while the program's path is long.
std::u16string LongFolder(const std::u16string& AFolder) {
  wchar_t buffer[32768];
  const DWORD len = ::GetLongPathNameW(WStr(AFolder), buffer, 32768);
  return IncludeTrailingBackslash(len > 0 && len < 32768 ? U16(buffer) : AFolder);
}

void RunInstaller(std::unique_ptr<TInstaller>& AInstaller, TRunOutcome& AOutcome) {
  if (!InstallerProductInfoClass()) throw EInvalidArgument(u"InstallerProductInfoClass is nil");
  AInstaller = std::make_unique<TInstaller>();
  TInstaller& installer = *AInstaller;
  if (installer.Mode() == imUninstall) {
    std::u16string path;
    if (FindCmdLineSwitch(HostCommandLine(), u"Path", path) && !path.empty() && DirectoryExists(path)) {
      installer.SetDestPath(path);
    } else {
      const std::u16string folder = ExtractFilePath(HostProgramFileName());
      if (ZELPlatform::SameTextIgnoreCase(LongFolder(HostTempPath()), LongFolder(folder)))
        throw EInvalidOperation(u"Cannot Start the Uninstaller");
      throw TRestartFromTemp{};
    }
    ApplyUninstallSwitches(installer);
  }
  const bool silentUninstall = installer.Mode() == imUninstall && FindCmdLineSwitch(HostCommandLine(), u"SILENT");
  TInstallerResources& resources = installer.Resources();
  if (silentUninstall)
    // No dialog at all: the language is chosen as for an automatic installation.
    resources.LoadLanguage(InstallerUI().SelectLanguage(resources.Languages(), true));
  else
    resources.InitializeLanguages();
  CheckStartup(installer);
  installer.ListenerAdd(&AOutcome);
  if ((installer.ModeAttributes() & imaSilent) || silentUninstall) {
    installer.Run(true);
    CheckStartup(installer);
    if (installer.ErrorLog().Count() > 0) ShowErrorReportSafely(installer.ErrorLog().Text(), u"Setup");
    installer.ExecuteFinalActions();
  } else {
    InstallerUI().RunWizard();
    CheckStartup(installer);
  }
}

// Starts the program through the shell with the verb "open" in a normal window; returns its
// process (empty when the shell gives none). A program that cannot start raises the
// system's reason.
TZELKernelHandle StartThroughTheShell(const std::u16string& AProgram, const std::u16string& AParameters) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // No message box of the shell's own, and the start is complete when the call returns:
  // the calling process may end right after it.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = WStr(AProgram);
  info.lpParameters = WStr(AParameters);
  info.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteExW(&info)) return TZELKernelHandle(info.hProcess);
  const DWORD code = ::GetLastError();
  const auto shellCode = static_cast<int64_t>(reinterpret_cast<intptr_t>(info.hInstApp));
  throw EOSError(u"cannot start \"" + AProgram + u"\": " +
                     (code != ERROR_SUCCESS ? SysErrorMessage(code) : u"the shell's error " + IntToStr(shellCode)),
                 code);
}

// The process of the copy started through the shell, or an empty handle when the shell
// gave none.
TZELKernelHandle StartUninstallerCopy(const std::u16string& AExtraParameters) {
  try {
    const std::u16string program = HostProgramFileName();
    const std::u16string copy = CopyToTempFolder(program);
    CopyToTempFolder(ChangeFileExt(program, u".dat"));
    ::SetCurrentDirectoryW(WStr(HostTempPath()));
    std::u16string parameters = u"/PATH=\"" + IncludeTrailingBackslash(ExtractFilePath(program)) + u"\"";
    for (const char16_t* name : UninstallSwitches)
      if (FindCmdLineSwitch(HostCommandLine(), name)) parameters += std::u16string(u" /") + name;
    // The copy writes on in the same log.
    const std::u16string log = RunLogFileName();
    if (!log.empty()) parameters += std::u16string(u" /") + RunLogSwitch + u"=\"" + log + u"\"";
    RunLog(u"The uninstaller continues as \"" + copy + u"\" " + parameters + AExtraParameters);
    return StartThroughTheShell(copy, parameters + AExtraParameters);
  } catch (const Exception& E) {
    // Nothing has been removed: the user must learn that the uninstaller did not run.
    throw EInvalidOperation(u"Cannot Start the Uninstaller: " + E.Message());
  }
}

// The exit code the copy hands over, or, when it ends without handing one over, its own
// exit code (a code of its own kind, else "unexpected failure").
int WaitForHandover(HANDLE ACopy) {
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      if (message.hwnd == nullptr && message.message == HandoverMessage()) return static_cast<int>(message.wParam);
    if (::MsgWaitForMultipleObjects(1, &ACopy, FALSE, INFINITE, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE) == WAIT_OBJECT_0)
      break;
  }
  // The copy has ended: a message it posted just before is in the queue already.
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    if (message.hwnd == nullptr && message.message == HandoverMessage()) return static_cast<int>(message.wParam);
  DWORD code = iecUnexpectedFailure;
  ::GetExitCodeProcess(ACopy, &code);
  return code <= static_cast<DWORD>(iecUnexpectedFailure) ? static_cast<int>(code) : iecUnexpectedFailure;
}

// The uninstaller in its installation folder moves to the temporary folder. A silent one
// waits for the copy and ends with the removal's exit code; the wizard's ends at once.
int RestartFromTemp() {
  if (!FindCmdLineSwitch(HostCommandLine(), u"SILENT")) {
    StartUninstallerCopy(u"");
    return iecSuccess;
  }
  MSG message;
  ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for the hand-over
  const TZELKernelHandle copy = StartUninstallerCopy(u" /" + std::u16string(HandoverSwitch) + u"=" +
                                                     IntToStr(::GetCurrentProcessId()) + u":" +
                                                     IntToStr(::GetCurrentThreadId()));
  return copy ? WaitForHandover(copy.Get()) : iecSuccess;
}

// The report of a failure from outside the system's own exceptions; called while handling it.
std::u16string UnexpectedFailureMessage() noexcept {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      return u"The setup program failed unexpectedly: out of memory.";
    } catch (const std::exception& E) {
      return u"The setup program failed unexpectedly: internal error (" + Utf8ToU16(E.what()) + u").";
    } catch (...) {
      return u"The setup program failed unexpectedly: internal error.";
    }
  } catch (...) {
    // Not even the text could be made.
    return {};
  }
}

// What an exit code says, for the log.
std::u16string ExitCodeMeaning(int AExitCode) {
  switch (AExitCode) {
    case iecSuccess: return u"success";
    case iecErrors: return u"the run ended with errors";
    case iecCancelled: return u"cancelled";
    case iecStartupFailure: return u"nothing ran";
    default: return u"unexpected failure";
  }
}

// Logs AReport as the error that ends the program and shows it.
void ReportFailure(const std::u16string& AReport) noexcept {
  RunLog(u"Error: " + AReport);
  ShowErrorReportSafely(AReport, u"Setup");
}

// Destroys the installer (which stops a thread that still runs) after its last listener.
void ReleaseInstaller(std::unique_ptr<TInstaller>& AInstaller, TRunOutcome& AOutcome) noexcept {
  if (AInstaller) AInstaller->ListenerRemove(&AOutcome);
  AInstaller.reset();
}

}  // namespace

std::u16string CopyToTempFolder(const std::u16string& AFileName) {
  const std::u16string copy = HostTempPath() + ExtractFileName(AFileName);
  if (!::CopyFileW(WStr(AFileName), WStr(copy), FALSE)) {
    const DWORD code = ::GetLastError();
    throw EOSError(u"cannot copy \"" + AFileName + u"\" to \"" + copy + u"\": " + SysErrorMessage(code), code);
  }
  DeleteFileOnRestart(copy);
  return copy;
}

void RestartUninstallerFromTemp() { StartUninstallerCopy(u""); }

int InstallerMain() {
  // The installer lives until the wizard has gone; its destruction stops a running thread.
  std::unique_ptr<TInstaller> installer;
  TRunOutcome outcome;
  THandover handover;
  int exitCode = iecSuccess;
  StartRunLog(HostCommandLine());
  RunLog(u"Setup program \"" + HostProgramFileName() + u"\" started with the command line: " + HostCommandLine());
  try {
    handover.Prepare();
    RunInstaller(installer, outcome);
    // A wizard closed before its run started counts as cancelled too.
    if (outcome.Cancelled() || installer->State() != isComplete)
      exitCode = iecCancelled;
    else if (installer->ErrorLog().Count() > 0)
      exitCode = iecErrors;
  } catch (const TStartupFailureReported&) {
    exitCode = iecStartupFailure;
  } catch (const TRestartFromTemp&) {
    ReleaseInstaller(installer, outcome);
    try {
      exitCode = RestartFromTemp();
    } catch (const Exception& E) {
      ReportFailure(E.Message());
      exitCode = iecStartupFailure;
    }
  } catch (const Exception& E) {
    ReportFailure(E.Message());
    exitCode = iecStartupFailure;
  } catch (...) {
    // Memory ran out, or something outside the system's own exceptions failed: the process
    // still ends with a message and a code that says so, never in std::terminate. What the
    // installer holds is released first, so that the window has the memory it needs.
    const std::u16string report = UnexpectedFailureMessage();
    ReleaseInstaller(installer, outcome);
    ReportFailure(report);
    exitCode = iecUnexpectedFailure;
  }
  ReleaseInstaller(installer, outcome);
  RunLog(u"Exit code " + IntToStr(exitCode) + u": " + ExitCodeMeaning(exitCode));
  // Closed before the hand-over: the waiting uninstaller writes its last line after the copy's.
  FinishRunLog();
  handover.Finish(exitCode);
  return exitCode;
}
