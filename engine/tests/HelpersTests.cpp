#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Uninstall.h"

namespace {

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

  // Held open without delete sharing: not deletable and not movable; nothing reported.
  const std::u16string held = folder.Path() + u"held.txt";
  WriteFileBytes(held, "x");
  {
    TZELFileHandle handle(::CreateFileW(WStr(held), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(handle.Valid());
    EXPECT_NO_THROW(SafeDeleteFile(held));
  }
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

TEST(Helpers, ExecuteAndWaitReturnsAfterTheProcessEnded) {
  TTempFolder folder;
  const std::u16string marker = folder.Path() + u"marker.txt";
  ExecuteAndWait(u"cmd.exe /c echo done>\"" + marker + u"\"");
  EXPECT_TRUE(FileExists(marker));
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

}  // namespace
