/*
 * Exercises the Win32 owner types. A TZELFileHandle holds an exclusively opened file until the
 * handle is destroyed or reset. A failed CreateFileW or FindFirstFileW leaves an owner that tests
 * false. TZELCriticalSection lets its owning thread enter twice, and it keeps two threads'
 * read-then-write updates of one counter from interleaving.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ZEL.Platform.h"
#include "ZEL.Win32.CriticalSection.h"
#include "ZEL.Win32.h"

namespace {

std::u16string TestFile(const char16_t* AName) { return ZELPlatform::TempFolder() + AName; }

HANDLE OpenExclusively(const std::u16string& AFileName, DWORD ADisposition) {
  // Share mode 0 denies every other open of the file, so while one handle lives a second open
  // fails with INVALID_HANDLE_VALUE.
  return ::CreateFileW(WStr(AFileName), GENERIC_READ | GENERIC_WRITE, 0, nullptr, ADisposition, 0, nullptr);
}

TEST(Win32Owners, AFileIsHeldWhileItsOwnerLivesAndAFailedOpenOwnsNothing) {
  const std::u16string name = TestFile(u"orvu-owned-file.bin");
  {
    const TZELFileHandle held(OpenExclusively(name, CREATE_ALWAYS));
    ASSERT_TRUE(held);
    const TZELFileHandle second(OpenExclusively(name, OPEN_EXISTING));
    EXPECT_FALSE(second);  // INVALID_HANDLE_VALUE is the file owner's "none"
    EXPECT_EQ(second.Get(), INVALID_HANDLE_VALUE);
  }
  TZELFileHandle again(OpenExclusively(name, OPEN_EXISTING));
  EXPECT_TRUE(again) << "the first owner closed the file";
  // The handle is closed before the delete, since a file still open without delete sharing cannot
  // be deleted.
  again.Reset();
  EXPECT_TRUE(::DeleteFileW(WStr(name)));
}

TEST(Win32Owners, ASearchOfAMissingFolderOwnsNothing) {
  WIN32_FIND_DATAW data;
  const TZELFindHandle missing(::FindFirstFileW(WStr(TestFile(u"orvu-no-such-folder\\*")), &data));
  EXPECT_FALSE(missing);
  const TZELFindHandle found(::FindFirstFileW(WStr(ZELPlatform::TempFolder() + u"*"), &data));
  EXPECT_TRUE(found);
}

TEST(Win32Owners, TheCriticalSectionIsReentrantAndKeepsOtherThreadsOut) {
  TZELCriticalSection lock;
  {
    const TZELLockGuard outer(lock);
    const TZELLockGuard inner(lock);  // the owning thread enters again
  }
  constexpr int kRounds = 100000;
  int counter = 0;
  const auto count = [&] {
    for (int i = 0; i < kRounds; ++i) {
      const TZELLockGuard guard(lock);
      const int seen = counter;
      // Between the read and the write the other thread may run, which is what the lock must stop.
      if (i % 1000 == 0) ::Sleep(0);  // give the other thread the chance to interleave
      counter = seen + 1;
    }
  };
  std::thread other(count);
  count();
  other.join();
  // Each thread adds 100000 by a read, a possible yield and a write; a single round outside the
  // lock could lose an update and end below 200000.
  EXPECT_EQ(counter, 2 * kRounds);
}

}  // namespace
