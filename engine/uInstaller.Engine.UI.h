// The user interface the engine needs before and outside the wizard: the language choice,
// the error dialog, the locked-file question and the wizard's run. The wizard and the
// dialogs replace the plain stand-ins of uInstaller.Engine.UI.cpp when they are linked in.
#pragma once

#include <functional>
#include <string>

class TZELStringList;

// Dialog results of the locked-file question.
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;

struct TInstallerUI {
  // The language file to load, from the setup package's languages (shown unless
  // automatic); "english.ini" when none is selected.
  std::function<std::u16string(TZELStringList& ALanguages, bool AAuto)> SelectLanguage;
  // The error dialog: a report and its caption, no owner window.
  std::function<void(const std::u16string& AReport, const std::u16string& ACaption)> ShowErrorReport;
  // Warning with Abort, Retry (default) and Ignore; returns mrAbort, mrRetry or mrIgnore.
  std::function<int(const std::u16string& AText)> ConfirmFileLock;
  // Creates the main wizard window and runs the message loop until it closes.
  std::function<void()> RunWizard;
  // Closes the language dialog and the wizard without asking, when the start-up fails
  // while they show (a damaged data file found in the background).
  std::function<void()> CloseWindows;
};

// The process-wide hooks, holding the stand-ins until something replaces them.
TInstallerUI& InstallerUI();

// Whether nothing may wait for a person: the command line has /SILENT and /NOPROMPT, and
// the run shows no wizard (an automatic silent installation, a silent uninstallation, or a
// start-up that failed before the installer could say which). Such a run ends on an error
// instead of asking, and its reports go to WriteErrorReport instead of a dialog.
bool NoPromptRun();

// Shows a report that ends the program or a silent run through the ShowErrorReport hook.
// When no window can show it (no desktop or window station, no memory left for a window),
// or the run may not wait for a person (NoPromptRun), the report goes to WriteErrorReport
// instead. Never raises: it runs at the program's last boundary, where nothing may escape.
void ShowErrorReportSafely(const std::u16string& AReport, const std::u16string& ACaption) noexcept;

// Where a report goes when no window can show it: the standard error output, when the
// process has one, and the debugger's output. AWhyNoWindow (may be empty) says why the
// window failed; in a NoPromptRun the report says that none was shown on purpose. The one
// place for any further destination of such reports.
void WriteErrorReport(const std::u16string& AReport, const std::u16string& ACaption,
                      const std::u16string& AWhyNoWindow) noexcept;
