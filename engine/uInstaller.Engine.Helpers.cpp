/*
 * Windows helpers shared by the actions: attribute-based existence tests, a pause that serves
 * window messages, a deletion that falls back to moving the file to the temporary folder for
 * deletion at restart, and running a program with waits that watch for a cancel. A process-wide
 * record holds the waiting program's normalized file name and whether a removal reached it.
 * SetWaitingProgramFile sets that record with the flag cleared, and SafeDeleteFile only raises the
 * flag for that file. DeleteWaitingProgramFile, called after that program has ended, deletes it.
 */
#include "uInstaller.Engine.Helpers.h"

#include <windows.h>

#include <algorithm>

#include "ZEL.Platform.h"
#include "ZEL.SysUtils.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Classes.h"
#include "uInstaller.Engine.Destination.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.h"

namespace {

struct TWaitingProgram {
  std::u16string FileName;  // normal form; empty: none
  bool DeletionRequested = false;
};

TWaitingProgram& WaitingProgram() {
  // Built on first use; one record for the whole process.
  static TWaitingProgram waiting;
  return waiting;
}

bool IsWaitingProgramFile(const std::u16string& AFileName) {
  const TWaitingProgram& waiting = WaitingProgram();
  // Both sides are normalized and compared ignoring case; an empty record matches nothing.
  return !waiting.FileName.empty() &&
         ZELPlatform::SameTextIgnoreCase(ZELPaths::NormalizePath(AFileName), waiting.FileName);
}

// ExecuteAndWait's waits, in ms: for the input-idle state, after the end, and the slices
// between two looks at a cancel.
constexpr DWORD ExecuteIdleWaitTime = 5000;
constexpr DWORD ExecuteAfterEndPause = 500;
// With these values the idle wait takes at most 50 slices and the final pause 5 sleeps.
constexpr DWORD WaitSlice = 100;

bool IsLinkOrMissing(const std::u16string& APath) {
  const DWORD attributes = ::GetFileAttributesW(WStr(LongPathName(APath)));
  // A failed query counts as missing; reparse points include symbolic links and junctions.
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

void Pause(uint32_t AMilliseconds) {
  // The count rounds down: 25 gives two rounds of about 10 ms, and anything under 10 returns at
  // once.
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
  // A path that cannot be queried reads as absent.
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
  // A missing file is no error: nothing happens and nothing is logged.
  if (!FileExists(AFileName)) return;
  if (IsWaitingProgramFile(AFileName)) {
    WaitingProgram().DeletionRequested = true;
    RunLog(u"File deleted once the uninstaller that waits for the removal has ended: " + AFileName);
    return;
  }
  // The attributes are reset first so that a read-only file does not refuse the deletion.
  const std::u16string path = LongPathName(AFileName);
  ::SetFileAttributesW(WStr(path), FILE_ATTRIBUTE_NORMAL);
  if (::DeleteFileW(WStr(path))) {
    RunLog(u"File deleted: " + AFileName);
    return;
  }
  // Saved at once, since later calls overwrite the last error; it is logged only if the move fails
  // too.
  const DWORD why = ::GetLastError();
  wchar_t temp[MAX_PATH + 1] = {};
  // GetTempFileNameW creates an empty file with a unique name; failing to get one raises EOSError.
  if (!::GetTempFileNameW(WStr(HostTempPath()), L"delete", 0, temp)) {
    const DWORD code = ::GetLastError();
    throw EOSError(SysErrorMessage(code), code);
  }
  ::DeleteFileW(temp);
  // The empty temporary file was deleted just before, as MoveFileW will not replace it.
  if (::MoveFileW(WStr(path), temp)) {
    DeleteFileOnRestart(U16(temp));
    RunLog(u"File in use, moved to \"" + U16(temp) + u"\" and deleted at the next restart: " + AFileName);
  } else {
    RunLog(u"File not deleted: " + AFileName + u": " + SysErrorMessage(why));
  }
}

void ExecuteAndWait(const std::u16string& ACommandLine, uint32_t ATimeOut) {
  CheckRunCancelled();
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
    RunLog(u"Program started: " + ACommandLine);
    const DWORD start = ::GetTickCount();
    // Unsigned differences: right across the tick count's wrap-around.
    const auto elapsed = [start] { return ::GetTickCount() - start; };
    DWORD idle = WAIT_TIMEOUT;
    // Asked in slices of at most 100 ms within the 5 s; a process without a message queue answers
    // WAIT_FAILED at once.
    while (idle == WAIT_TIMEOUT && elapsed() < ExecuteIdleWaitTime) {
      CheckRunCancelled();
      idle = ::WaitForInputIdle(processHandle.Get(), std::min<DWORD>(WaitSlice, ExecuteIdleWaitTime - elapsed()));
    }
    // A program still not idle after 5 s is not waited for and is logged as left running.
    if (idle == 0 || idle == WAIT_FAILED) {
      for (;;) {
        CheckRunCancelled();
        // ATimeOut counts from the start, idle wait included; the default 120000 reports 120 s.
        if (elapsed() >= ATimeOut) {
          LogError(u"The program " + ACommandLine + u" did not end within " + IntToStr(ATimeOut / 1000) +
                   u" s; the setup went on without it");
          break;
        }
        if (::WaitForSingleObject(processHandle.Get(), std::min<DWORD>(WaitSlice, ATimeOut - elapsed())) !=
            WAIT_TIMEOUT)
          break;
      }
    }
    // STILL_ACTIVE remains when the process still runs or the query fails.
    DWORD exitCode = STILL_ACTIVE;
    ::GetExitCodeProcess(processHandle.Get(), &exitCode);
    RunLog(exitCode == STILL_ACTIVE ? u"Program left running: " + ACommandLine
                                    : u"Program ended with exit code " + IntToStr(exitCode) + u": " + ACommandLine);
  } else {
    RunLog(u"Program not started: " + ACommandLine + u": " + SysErrorMessage(::GetLastError()));
  }
  // The pause follows every path, a program not started included.
  for (uint32_t waited = 0; waited < ExecuteAfterEndPause; waited += WaitSlice) {
    CheckRunCancelled();
    ::Sleep(WaitSlice);
  }
}

void SetWaitingProgramFile(const std::u16string& AFileName) {
  // Replaced whole, so DeletionRequested is cleared each time; an empty name sets no program.
  WaitingProgram() = TWaitingProgram{AFileName.empty() ? std::u16string() : ZELPaths::NormalizePath(AFileName)};
}

bool WaitingProgramFileDeletionRequested() { return WaitingProgram().DeletionRequested; }

bool DeleteWaitingProgramFile(uint32_t ATimeOut) {
  const TWaitingProgram waiting = WaitingProgram();
  if (!waiting.DeletionRequested) return true;
  const std::u16string path = LongPathName(waiting.FileName);
  ::SetFileAttributesW(WStr(path), FILE_ATTRIBUTE_NORMAL);
  const DWORD start = ::GetTickCount();
  // Another try every 50 ms while the file exists and ATimeOut has not passed.
  while (!::DeleteFileW(WStr(path)) && FileExists(waiting.FileName) && ::GetTickCount() - start < ATimeOut)
    ::Sleep(50);
  // The flag stays raised, so a later call can try again.
  if (FileExists(waiting.FileName)) return false;
  WaitingProgram().DeletionRequested = false;
  // The removal left the folder for the program's file: now it may go, when nothing else
  // is in it. RemoveDirectoryW removes only an empty folder.
  const std::u16string folder = ExtractFilePath(waiting.FileName);
  // A missing folder, a link or a protected folder is left alone.
  if (!IsLinkOrMissing(folder) && !IsProtectedFolder(folder)) ::RemoveDirectoryW(WStr(LongPathName(folder)));
  return true;
}
