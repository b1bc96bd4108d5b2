// What the session offers a process, changed for one test: windows refused as where there
// is no desktop, the standard error output sent to a file, another temporary folder.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "EngineTestSupport.h"
#include "ZEL.Win32.h"

// Refuses every window the calling thread tries to create while it exists, as a session
// without a desktop does (a service, a locked-down deployment account).
class TNoWindows {
public:
  TNoWindows() : FHook(::SetWindowsHookExW(WH_CBT, &Refuse, nullptr, ::GetCurrentThreadId())) {
    EXPECT_NE(FHook, nullptr);
  }
  ~TNoWindows() {
    if (FHook) ::UnhookWindowsHookEx(FHook);
  }
  TNoWindows(const TNoWindows&) = delete;
  TNoWindows& operator=(const TNoWindows&) = delete;

private:
  static LRESULT CALLBACK Refuse(int ACode, WPARAM AWParam, LPARAM ALParam) {
    return ACode == HCBT_CREATEWND ? 1 : ::CallNextHookEx(nullptr, ACode, AWParam, ALParam);
  }
  HHOOK FHook;
};

// Points the process's standard error output at a file while it exists.
class TCapturedStandardError {
public:
  explicit TCapturedStandardError(const std::u16string& AFileName)
      : FFileName(AFileName),
        FSaved(::GetStdHandle(STD_ERROR_HANDLE)),
        FFile(::CreateFileW(WStr(AFileName), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr)) {
    EXPECT_TRUE(FFile.Valid());
    ::SetStdHandle(STD_ERROR_HANDLE, FFile.Get());
  }
  ~TCapturedStandardError() { ::SetStdHandle(STD_ERROR_HANDLE, FSaved); }
  TCapturedStandardError(const TCapturedStandardError&) = delete;
  TCapturedStandardError& operator=(const TCapturedStandardError&) = delete;
  std::string Text() const { return ReadFileBytes(FFileName); }

private:
  std::u16string FFileName;
  HANDLE FSaved;
  TZELFileHandle FFile;
};

// Makes AFolder the temporary folder (TMP and TEMP) while it exists.
class TTemporaryFolderOverride {
public:
  explicit TTemporaryFolderOverride(const std::u16string& AFolder) {
    for (auto& [name, saved] : FSaved) {
      wchar_t value[MAX_PATH + 1] = {};
      const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH + 1);
      saved = {length > 0 && length <= MAX_PATH, U16(value)};
      ::SetEnvironmentVariableW(name, WStr(AFolder));
    }
  }
  ~TTemporaryFolderOverride() {
    for (const auto& [name, saved] : FSaved)
      ::SetEnvironmentVariableW(name, saved.first ? WStr(saved.second) : nullptr);
  }
  TTemporaryFolderOverride(const TTemporaryFolderOverride&) = delete;
  TTemporaryFolderOverride& operator=(const TTemporaryFolderOverride&) = delete;

private:
  std::pair<const wchar_t*, std::pair<bool, std::u16string>> FSaved[2] = {{L"TMP", {}}, {L"TEMP", {}}};
};
