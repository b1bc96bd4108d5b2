// A child process for the engine's tests of ExecuteAndWait and SafeDeleteFile: it lives for
// a while and then writes what it was started with into a file.
//
//   sleeper.exe MILLISECONDS [RESULT-FILE] [/WINDOW]
//
// It sleeps for MILLISECONDS; with /WINDOW it creates a window and serves its messages for
// that time instead (so that it reaches its input-idle state at once). Then it writes
// RESULT-FILE (UTF-8): "show=<n>" (the show-window value it was given, -1 without one) and
// "folder=<its current folder>", one per line. Without RESULT-FILE it writes nothing.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

std::string Utf8(const std::wstring& AText) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, AText.data(), static_cast<int>(AText.size()), result.data(), size, nullptr,
                        nullptr);
  return result;
}

void ServeMessagesFor(DWORD AMilliseconds) {
  const HWND window = ::CreateWindowExW(0, L"STATIC", L"sleeper", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  ::SetTimer(nullptr, 0, AMilliseconds, nullptr);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    ::DispatchMessageW(&msg);
  }
  ::DestroyWindow(window);
}

void WriteResult(const std::wstring& AFileName) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  ::GetStartupInfoW(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
  wchar_t folder[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, folder);
  const std::string text = "show=" + std::to_string(show) + "\r\nfolder=" + Utf8(folder) + "\r\n";
  const HANDLE file = ::CreateFileW(AFileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args || count < 2) return 2;
  const DWORD milliseconds = static_cast<DWORD>(std::wcstoul(args[1], nullptr, 10));
  std::wstring result;
  bool window = false;
  for (int i = 2; i < count; ++i) {
    if (::lstrcmpiW(args[i], L"/WINDOW") == 0)
      window = true;
    else
      result = args[i];
  }
  ::LocalFree(args);
  if (window)
    ServeMessagesFor(milliseconds);
  else
    ::Sleep(milliseconds);
  if (!result.empty()) WriteResult(result);
  return 0;
}
