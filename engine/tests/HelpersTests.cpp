#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EngineTestSupport.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Uninstall.h"

namespace {

std::u16string SleeperProgram() { return Utf8ToU16(ORVU_TEST_SLEEPER_EXE); }

bool SameText(const std::u16string& A, const std::u16string& B) {
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, WStr(A), -1, WStr(B), -1) == CSTR_EQUAL;
}

// The files that the system deletes at its next restart (the sources of the pending
// operations without a new name), without the "\??\" prefix.
std::vector<std::u16string> PendingDeletions() {
  TZELRegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                      key.Put()) != ERROR_SUCCESS)
    return {};
  DWORD size = 0, type = 0;
  if (::RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return {};
  std::u16string data(size / 2 + 2, u'\0');
  if (::RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return {};
  std::vector<std::u16string> strings;
  for (size_t at = 0; at < size / 2;) {
    const size_t end = data.find(u'\0', at);
    strings.push_back(data.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::u16string> deletions;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    std::u16string source = strings[i];
    if (source.rfind(u"\\??\\", 0) == 0) source.erase(0, 4);
    if (!source.empty() && strings[i + 1].empty()) deletions.push_back(source);
  }
  return deletions;
}

std::string WideFileText(const std::u16string& AFileName) {
  const std::string bytes = ReadFileBytes(AFileName);
  return U8(std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2));
}

TEST(Helpers, SafeDeleteFileClearsAttributesAndNeverRaises) {
  TTempFolder folder;
  const std::u16string file = folder.Path() + u"read-only.txt";
  WriteFileBytes(file, "x");
  ::SetFileAttributesW(WStr(file), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  SafeDeleteFile(file);
  EXPECT_FALSE(FileExists(file));
  EXPECT_NO_THROW(SafeDeleteFile(folder.Path() + u"missing.txt"));

  // Held open without delete sharing: neither deletable nor movable; nothing reported and
  // nothing lost.
  const std::u16string held = folder.Path() + u"held.txt";
  WriteFileBytes(held, "x");
  {
    TZELFileHandle handle(::CreateFileW(WStr(held), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(handle.Valid());
    EXPECT_NO_THROW(SafeDeleteFile(held));
  }
  EXPECT_EQ(ReadFileBytes(held), "x");
  // Held with delete sharing: moved out of the folder or deleted.
  const std::u16string movable = folder.Path() + u"movable.txt";
  WriteFileBytes(movable, "x");
  {
    TZELFileHandle handle(::CreateFileW(WStr(movable), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    SafeDeleteFile(movable);
  }
  EXPECT_FALSE(FileExists(movable));
}

// A running program's file cannot be deleted, only renamed: it leaves the folder for the
// temporary folder under a name of its own ("del....tmp") and is deleted at the next restart.
TEST(Helpers, SafeDeleteFileMovesARunningProgramToTheTemporaryFolder) {
  TTempFolder folder;
  const std::u16string program = folder.Path() + u"running.exe";
  ASSERT_TRUE(::CopyFileW(WStr(SleeperProgram()), WStr(program), FALSE));
  const std::string image = ReadFileBytes(program);
  std::u16string moved;
  {
    PROCESS_INFORMATION info;
    ASSERT_TRUE(StartTestProcess(u"\"" + program + u"\" 60000 /WINDOW", info));
    // Ends the program however the test ends.
    struct TRunning {
      TZELKernelHandle Process, Thread;
      ~TRunning() {
        ::TerminateProcess(Process.Get(), 0);
        ::WaitForSingleObject(Process.Get(), 10000);
      }
    } running{TZELKernelHandle(info.hProcess), TZELKernelHandle(info.hThread)};
    ::WaitForInputIdle(running.Process.Get(), 10000);  // started, its image mapped
    ASSERT_FALSE(::DeleteFileW(WStr(program)));  // the premise: a running image stays
    const std::vector<std::u16string> before = PendingDeletions();

    SafeDeleteFile(program);
    EXPECT_FALSE(FileExists(program));
    std::vector<std::u16string> added;
    for (const std::u16string& path : PendingDeletions())
      if (std::find(before.begin(), before.end(), path) == before.end()) added.push_back(path);
    ASSERT_EQ(added.size(), 1u);
    moved = added[0];
    EXPECT_TRUE(SameText(ExtractFilePath(moved), HostTempPath())) << U8(moved);
    EXPECT_TRUE(SameText(ExtractFileName(moved).substr(0, 3), u"del")) << U8(moved);
    EXPECT_EQ(ReadFileBytes(moved), image);  // moved whole, not copied
  }
  ::DeleteFileW(WStr(moved));
}

// The child lives well beyond the half second that ExecuteAndWait pauses in any case: the
// result it writes at its end proves the wait. It also notes that it was started hidden
// and in the caller's folder. Windowed, it reaches its input-idle state long before its end.
TEST(Helpers, ExecuteAndWaitReturnsAfterTheProcessEnded) {
  TTempFolder folder;
  wchar_t current[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, current);
  int run = 0;
  for (const char16_t* options : {u"", u" /WINDOW"}) {
    SCOPED_TRACE(U8(options));
    const std::u16string result = folder.Path() + u"result-" + IntToStr(++run) + u".txt";
    ExecuteAndWait(u"\"" + SleeperProgram() + u"\" 1500 \"" + result + u"\"" + options);
    ASSERT_TRUE(FileExists(result));
    EXPECT_EQ(ReadFileBytes(result), "show=0\r\nfolder=" + U8(U16(current)) + "\r\n");
  }
  EXPECT_NO_THROW(ExecuteAndWait(u"\"" + folder.Path() + u"no-such-program.exe\""));
}

TEST(Helpers, ActiveXCallsTheLibrarysEntryPoints) {
  TTempFolder folder;
  const std::u16string library = folder.Path() + u"com library.dll";
  ASSERT_TRUE(::CopyFileW(WStr(Utf8ToU16(ORVU_TEST_COM_LIBRARY)), WStr(library), FALSE));
  wchar_t before[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, before);
  TInstallerActiveX::Register(library);
  TInstallerActiveX::Unregister(library);
  EXPECT_EQ(WideFileText(folder.Path() + u"com-calls.txt"), "register;unregister;");
  wchar_t after[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_EQ(U8(U16(after)), U8(U16(before)));
  EXPECT_NO_THROW(TInstallerActiveX::Register(folder.Path() + u"missing.dll"));
  EXPECT_NO_THROW(TInstallerActiveX::Register(folder.Path() + u"com-calls.txt"));  // not a library
}

// The uninstaller that waits for its copy runs from the installation folder: a removal
// that comes to its file leaves it, and it goes afterwards with the folder when that is
// left empty. Only a file the removal asked for is deleted, and only an empty folder goes.
TEST(Helpers, TheWaitingProgramsFileIsDeletedAfterItsProcessEnded) {
  struct TCase {
    const char* Name;
    bool Requested;     // the removal came to the waiting program's file
    bool OtherFileKept;  // something the removal kept stays in the folder
    bool FileLeft, FolderLeft;
  };
  const TCase cases[] = {
      {"removed with its folder", true, false, false, false},
      {"removed, the folder holds what was kept", true, true, false, true},
      {"not asked for: stays", false, false, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    const std::u16string dest = folder.Path() + u"Player\\";
    ASSERT_TRUE(::CreateDirectoryW(WStr(dest), nullptr));
    const std::u16string waiting = dest + u"Uninstall.exe";
    WriteFileBytes(waiting, "PROGRAM");
    WriteFileBytes(dest + u"ORVU.exe", "PLAYER");
    if (c.OtherFileKept) WriteFileBytes(dest + u"kept.txt", "KEPT");
    SetWaitingProgramFile(waiting);
    SafeDeleteFile(dest + u"ORVU.exe");
    if (c.Requested) SafeDeleteFile(dest + u"UNINSTALL.EXE");  // the removal's spelling may differ
    EXPECT_FALSE(FileExists(dest + u"ORVU.exe"));
    EXPECT_TRUE(FileExists(waiting));  // the waiting program still runs from it
    EXPECT_EQ(WaitingProgramFileDeletionRequested(), c.Requested);
    EXPECT_TRUE(DeleteWaitingProgramFile(1000));
    SetWaitingProgramFile(u"");
    EXPECT_EQ(FileExists(waiting), c.FileLeft);
    EXPECT_EQ(DirectoryExists(dest), c.FolderLeft);
    if (c.OtherFileKept) {
      EXPECT_EQ(ReadFileBytes(dest + u"kept.txt"), "KEPT");
    }
  }
  // Without a waiting program the file is deleted at once, as always.
  TTempFolder folder;
  WriteFileBytes(folder.Path() + u"Uninstall.exe", "PROGRAM");
  SafeDeleteFile(folder.Path() + u"Uninstall.exe");
  EXPECT_FALSE(FileExists(folder.Path() + u"Uninstall.exe"));
  EXPECT_FALSE(WaitingProgramFileDeletionRequested());
}

// A file that stays in use past the time given is reported, and nothing else goes.
TEST(Helpers, AWaitingProgramsFileStillInUseIsReported) {
  TTempFolder folder;
  const std::u16string waiting = folder.Path() + u"Uninstall.exe";
  WriteFileBytes(waiting, "PROGRAM");
  SetWaitingProgramFile(waiting);
  SafeDeleteFile(waiting);
  {
    TZELFileHandle held(::CreateFileW(WStr(waiting), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.Valid());
    EXPECT_FALSE(DeleteWaitingProgramFile(300));
  }
  EXPECT_TRUE(FileExists(waiting));
  EXPECT_TRUE(DirectoryExists(folder.Path()));
  EXPECT_TRUE(DeleteWaitingProgramFile(1000));  // asked for still, and free now
  SetWaitingProgramFile(u"");
  EXPECT_FALSE(FileExists(waiting));
}

}  // namespace
