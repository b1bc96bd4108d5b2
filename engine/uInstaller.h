// The program's entry sequence and the uninstaller's restart from the temporary folder.
#pragma once

#include <string>

// The process's exit code, for deployment tools that judge an unattended run by it.
enum TInstallerExitCode : int {
  iecSuccess = 0,         // the run completed and logged no error (or the uninstaller handed over)
  iecErrors = 1,          // the run ended with errors in its log
  iecCancelled = 2,       // the run was cancelled, or the wizard closed before it started
  iecStartupFailure = 3,  // nothing ran: invalid switches, a missing or damaged data file, ...
  iecUnexpectedFailure = 4,  // out of memory, or a failure from outside the system's own exceptions
};

// Runs the whole program: checks the product, creates the installer, moves an uninstaller
// out of its folder, chooses the language, then runs silently or through the wizard. The
// uninstaller also takes "SILENT" (no wizard), "REMOVEBACKUPS" and "REMOVECONTENT" (the
// uninstall page's options). Failures are shown in the error dialog captioned "Setup" (on
// the standard error output where no window can be shown, or with /SILENT /NOPROMPT);
// whatever is raised, the process ends with a message and a TInstallerExitCode, which
// this returns.
// A silent uninstaller in its installation folder waits for its copy in the temporary
// folder and returns the removal's exit code, which the copy hands over (/HANDOVER) before
// it deletes the waiting uninstaller's file and the folder left empty.
int InstallerMain();

// Copies the program and its data file to the temporary folder and starts the copy with
// /PATH="<the program's folder>" and the uninstall switches of this process's command line
// (without waiting for it).
// A copy or a start that fails raises "Cannot Start the Uninstaller: " with what failed,
// where and the system's reason.
void RestartUninstallerFromTemp();
// Copies AFileName into the temporary folder under its own name, scheduled for deletion
// at the next restart; returns the copy's path. A failed copy raises the system's reason
// with both paths.
std::u16string CopyToTempFolder(const std::u16string& AFileName);
