// Finds the dialog captioned "Setup" that a setup process shows (the error dialog, or the
// message box that stands in for it), reads its texts and closes it, so that tests of
// unattended runs can see the report and let the process end.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TSetupDialogReport {
  bool Found = false;
  std::vector<std::string> Texts;  // UTF-8: the dialog's own text, then its child windows' texts
  // All texts in one, for searching.
  std::string Joined() const;
};

// Waits up to ATimeOut milliseconds for a visible top-level window captioned "Setup" of the
// process AProcessId (0: of any process), reads its texts and closes it. With AProcess given,
// the wait also ends when that process ends.
TSetupDialogReport CloseSetupDialog(DWORD AProcessId, DWORD ATimeOut, HANDLE AProcess = nullptr);
