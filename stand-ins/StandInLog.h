// The record the stand-ins keep: one line per call, appended to the file named by the
// environment variable ORVU_STANDIN_LOG, or else to "standin.log" beside the program.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring StandInLogFile(HMODULE AModule) {
  wchar_t buffer[32768] = {};
  if (::GetEnvironmentVariableW(L"ORVU_STANDIN_LOG", buffer, 32768) && buffer[0]) return buffer;
  ::GetModuleFileNameW(AModule, buffer, 32768);
  std::wstring path = buffer;
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"standin.log";
}

// Appends the UTF-8 line; several processes may append at once.
inline void StandInLog(HMODULE AModule, const std::wstring& ALine) {
  const std::wstring text = ALine + L"\r\n";
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const HANDLE file = ::CreateFileW(StandInLogFile(AModule).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
      ::CloseHandle(file);
      return;
    }
    ::Sleep(10);
  }
}

// The command line after the program's own name.
inline std::wstring StandInArguments() {
  const wchar_t* p = ::GetCommandLineW();
  bool quoted = false;
  for (; *p && (quoted || (*p != L' ' && *p != L'\t')); ++p)
    if (*p == L'"') quoted = !quoted;
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}
