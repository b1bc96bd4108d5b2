// The stand-in player. Started with switches, it records them ("ORVU.exe <switches>")
// and ends. Started without, it records "ORVU.exe started" and shows a top-level window
// of class "TORVUMainForm" (or the class in ORVU_STANDIN_CLASS) until asked to close.
// With ORVU_STANDIN_IGNORE_CLOSE=1 it ignores WM_CLOSE; with ORVU_STANDIN_HOLD=<file> it
// holds that file open without sharing while it runs. It ends by itself after
// ORVU_STANDIN_LIFETIME ms (default 60000), so that a test never leaves it behind.
#include <windows.h>

#include <string>

#include "StandInLog.h"

namespace {

bool IgnoreClose = false;

std::wstring Env(const wchar_t* AName) {
  wchar_t buffer[32768] = {};
  return ::GetEnvironmentVariableW(AName, buffer, 32768) ? buffer : L"";
}

LRESULT CALLBACK WindowProc(HWND AWnd, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_CLOSE:
      StandInLog(nullptr, IgnoreClose ? L"ORVU.exe close ignored" : L"ORVU.exe closed");
      if (!IgnoreClose) ::DestroyWindow(AWnd);
      return 0;
    case WM_TIMER:
      ::DestroyWindow(AWnd);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(AWnd, AMessage, AWParam, ALParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE AInstance, HINSTANCE, LPWSTR, int) {
  const std::wstring arguments = StandInArguments();
  if (!arguments.empty()) {
    StandInLog(nullptr, L"ORVU.exe " + arguments);
    return 0;
  }
  IgnoreClose = Env(L"ORVU_STANDIN_IGNORE_CLOSE") == L"1";
  HANDLE held = INVALID_HANDLE_VALUE;
  const std::wstring hold = Env(L"ORVU_STANDIN_HOLD");
  if (!hold.empty())
    held = ::CreateFileW(hold.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  std::wstring className = Env(L"ORVU_STANDIN_CLASS");
  if (className.empty()) className = L"TORVUMainForm";
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = AInstance;
  windowClass.lpszClassName = className.c_str();
  ::RegisterClassW(&windowClass);
  const HWND window = ::CreateWindowExW(0, className.c_str(), L"ORVU", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                        nullptr, AInstance, nullptr);
  const std::wstring lifetime = Env(L"ORVU_STANDIN_LIFETIME");
  ::SetTimer(window, 1, lifetime.empty() ? 60000 : static_cast<UINT>(std::stoul(lifetime)), nullptr);
  StandInLog(nullptr, L"ORVU.exe started");
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
  return 0;
}
