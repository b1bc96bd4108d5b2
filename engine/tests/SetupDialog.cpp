/*
 * Polls the top-level windows for a visible one captioned "Setup", either of the given process or,
 * with id 0, of any process. It copies that window's caption and each descendant's non-empty text
 * as UTF-8, then posts WM_CLOSE. If the window is still there about two seconds later, the first
 * Button-class child gets a click. Texts are read with WM_GETTEXT through SendMessageTimeoutW, so
 * a hung window costs at most two seconds.
 */
#include "SetupDialog.h"

namespace {

std::string WindowText(HWND AWindow) {
  wchar_t text[8192] = {};
  DWORD_PTR length = 0;
  // WM_GETTEXT is marshalled across processes; GetWindowTextW is not for other processes' controls.
  if (!::SendMessageTimeoutW(AWindow, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                             &length))
    return "";
  // The length is the number of characters copied, capped by the 8192-character buffer. A failed
  // send returns "" above, and a zero length gives size 0 and an empty string.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

struct TSearch {
  DWORD ProcessId;
  HWND Found;
};

BOOL CALLBACK FindDialog(HWND AWindow, LPARAM AParam) {
  auto& search = *reinterpret_cast<TSearch*>(AParam);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(AWindow, &owner);
  if (search.ProcessId != 0 && owner != search.ProcessId) return TRUE;
  if (!::IsWindowVisible(AWindow) || WindowText(AWindow) != "Setup") return TRUE;
  search.Found = AWindow;
  // FALSE stops EnumWindows at the first match.
  return FALSE;
}

BOOL CALLBACK CollectText(HWND AWindow, LPARAM AParam) {
  const std::string text = WindowText(AWindow);
  if (!text.empty()) reinterpret_cast<std::vector<std::string>*>(AParam)->push_back(text);
  return TRUE;
}

BOOL CALLBACK ClickFirstButton(HWND AWindow, LPARAM) {
  wchar_t name[64] = {};
  ::GetClassNameW(AWindow, name, 64);
  // Presses the first child of class Button in enumeration order.
  if (lstrcmpiW(name, L"Button") != 0) return TRUE;
  ::PostMessageW(AWindow, BM_CLICK, 0, 0);
  return FALSE;
}

}  // namespace

std::string TSetupDialogReport::Joined() const {
  std::string all;
  for (const std::string& text : Texts) all += text + "\n";
  return all;
}

TSetupDialogReport CloseSetupDialog(DWORD AProcessId, DWORD ATimeOut, HANDLE AProcess) {
  TSetupDialogReport report;
  TSearch search{AProcessId, nullptr};
  // Checks every 50 ms, so an ATimeOut of 0 still gives one search.
  for (DWORD waited = 0; waited <= ATimeOut; waited += 50) {
    ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.Found) break;
    // If the process has ended, the report comes back with Found false.
    if (AProcess && ::WaitForSingleObject(AProcess, 0) == WAIT_OBJECT_0) return report;
    ::Sleep(50);
  }
  if (!search.Found) return report;
  report.Found = true;
  report.Texts.push_back(WindowText(search.Found));
  ::EnumChildWindows(search.Found, CollectText, reinterpret_cast<LPARAM>(&report.Texts));
  // A dialog answers WM_CLOSE; one that ignores it gets its first button pressed.
  ::PostMessageW(search.Found, WM_CLOSE, 0, 0);
  // Waits at most 40 × 50 ms = 2 seconds for the window to go away.
  for (int i = 0; i < 40 && ::IsWindow(search.Found); ++i) ::Sleep(50);
  if (::IsWindow(search.Found)) ::EnumChildWindows(search.Found, ClickFirstButton, 0);
  return report;
}
