#include "uInstaller.Engine.Helpers.h"

#include <windows.h>

#include "ZEL.SysUtils.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Host.h"

void Pause(uint32_t AMilliseconds) {
  for (uint32_t i = AMilliseconds / 10; i > 0; --i) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(10);
  }
}

bool DirectoryExists(const std::u16string& APath) {
  const DWORD attributes = ::GetFileAttributesW(WStr(LongPathName(APath)));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::u16string& AFileName) {
  const DWORD attributes = ::GetFileAttributesW(WStr(LongPathName(AFileName)));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void DeleteFileOnRestart(const std::u16string& AFileName) {
  ::MoveFileExW(WStr(AFileName), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void SafeDeleteFile(const std::u16string& AFileName) {
  if (!FileExists(AFileName)) return;
  const std::u16string path = LongPathName(AFileName);
  ::SetFileAttributesW(WStr(path), FILE_ATTRIBUTE_NORMAL);
  if (::DeleteFileW(WStr(path))) return;
  wchar_t temp[MAX_PATH + 1] = {};
  if (!::GetTempFileNameW(WStr(HostTempPath()), L"delete", 0, temp)) {
    const DWORD code = ::GetLastError();
    throw EOSError(SysErrorMessage(code), code);
  }
  ::DeleteFileW(temp);
  if (::MoveFileW(WStr(path), temp)) DeleteFileOnRestart(U16(temp));
}

void ExecuteAndWait(const std::u16string& ACommandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  std::u16string commandLine = ACommandLine;  // CreateProcessW may write into it
  if (::CreateProcessW(nullptr, const_cast<wchar_t*>(WStr(commandLine)), nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &startup, &process)) {
    TZELKernelHandle processHandle(process.hProcess);
    TZELKernelHandle threadHandle(process.hThread);
    const DWORD idle = ::WaitForInputIdle(processHandle.Get(), 5000);
    if (idle == 0 || idle == WAIT_FAILED) ::WaitForSingleObject(processHandle.Get(), INFINITE);
  }
  ::Sleep(500);
}
