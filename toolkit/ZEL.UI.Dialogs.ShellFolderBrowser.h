// ZEL.UI.Dialogs.ShellFolderBrowser: the modal folder browser, a skinned toolkit dialog with
// a folder tree (drives at the top, folders listed when a node is expanded), OK, Cancel and
// New Folder. Only one browser is open at a time in the process. Windows only.
#pragma once

#include <windows.h>

#include <string>

class TZELShellFolderBrowser {
public:
  // Modal. Starts at AStartPath (or its nearest existing parent). Returns true and sets
  // APath to the chosen folder's full path ending with a backslash; false when the user
  // cancelled, or at once when another browser is already open (a second one is refused).
  static bool Execute(HWND AOwner, const std::u16string& AStartPath, std::u16string& APath);
  static bool IsOpen();
};
