// A cancel is seen promptly by long work: extraction stops at the next file or block and
// deletes a file it cut short, a started program is given up waiting for, and a program
// that never ends is waited for a bounded time only. The cancelled run ends as before: the
// completion event with 1 and the cancel line as the error log's only line.
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>

#include "EngineTestSupport.h"
#include "FileHolder.h"
#include "WorkerTestSupport.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Engine.UI.h"

namespace {

std::u16string SleeperProgram() { return Utf8ToU16(ORVU_TEST_SLEEPER_EXE); }

// Bytes that differ from block to block and from file to file, so that a file cut short or
// pieced together wrongly never equals the packaged one.
std::string Pattern(int ASeed, size_t ASize) {
  std::string bytes(ASize, '\0');
  for (size_t i = 0; i < ASize; ++i) bytes[i] = static_cast<char>((i * 131 + (i >> 12) * 7 + ASeed * 29) & 0xFF);
  return bytes;
}

class TCompletion : public IInstallerNotify {
public:
  void Notify(int32_t AEvent, intptr_t AData) override {
    if (AEvent == INSTALLER_EVENT_COMPLETE) Data.push_back(AData);
  }
  std::vector<intptr_t> Data;
};

class Cancel_ : public TEngineTest {
protected:
  void TearDown() override {
    InstallerUI().ConfirmFileLock = FSavedConfirm;
    TEngineTest::TearDown();
  }
  // An installation into <folder>Player\ of the given components (portable: no registry).
  std::unique_ptr<TInstaller> MakeExtraction(const std::string& AComponents, const TPackageFiles& AFiles) {
    FDest = FFolder.Path() + u"Player\\";
    return MakeInstaller(u"/AUTO=\"" + FDest + u"\" /PORTABLE", AFiles, AComponents);
  }
  std::u16string FDest;
  decltype(TInstallerUI::ConfirmFileLock) FSavedConfirm = InstallerUI().ConfirmFileLock;
};

TEST(CopyInBlocks, CopiesWholeOrStopsAtTheBlockItIsTold) {
  constexpr size_t B = static_cast<size_t>(ExtractBlockSize);
  struct TCase {
    size_t Size;
    int StopBefore;  // the block (from 0) before which the copy is told to stop; -1: never
    bool Whole;
    size_t Copied;
  };
  const TCase cases[] = {
      {0, -1, true, 0},          {1, -1, true, 1},          {B, -1, true, B},
      {B + 1, -1, true, B + 1},  {3 * B + B / 2, -1, true, 3 * B + B / 2},
      {3 * B + B / 2, 0, false, 0}, {3 * B + B / 2, 2, false, 2 * B}, {3 * B + B / 2, 3, false, 3 * B},
      {B, 1, true, B},  // nothing left to ask about after the last block
  };
  static std::atomic<int> asked;
  static std::atomic<int> stopBefore;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size) + " bytes, stop before block " + std::to_string(c.StopBefore));
    const std::string bytes = Pattern(1, c.Size);
    TMemoryStream source;
    source.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TMemoryStream dest;
    asked = 0;
    stopBefore = c.StopBefore;
    const bool whole = CopyInBlocks(source, dest, []() noexcept { return asked++ == stopBefore; });
    EXPECT_EQ(whole, c.Whole);
    ASSERT_EQ(static_cast<size_t>(dest.Size()), c.Copied);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dest.Memory()), c.Copied), bytes.substr(0, c.Copied));
  }
}

// The file is ours, made for this member: cut short, it is deleted, and written again it is
// whole. Every entry's end is noted in one place.
TEST_F(Cancel_, AFileCutShortIsDeleted) {
  const std::string member = Pattern(2, static_cast<size_t>(3 * ExtractBlockSize + 100));
  auto installer = MakeExtraction("<File name=\"$DEST\\big.bin\">big.bin</File>", {{u"big.bin", member}});
  TInstallerExtractHelper& helper = installer->ExtractHelper();
  const TInstallerScriptFile& entry = *installer->Resources().Script().Components().GetFile(0);
  static std::atomic<int> blocks;
  blocks = 0;
  helper.SetStopCheck([]() noexcept { return ++blocks > 2; });
  EXPECT_THROW(helper.ExtractFile(entry), ERunCancelled);
  EXPECT_EQ(blocks, 3);
  EXPECT_EQ(helper.LastOutcome(), TExtractOutcome::CutShort);
  EXPECT_EQ(helper.LastTarget(), FDest + u"big.bin");
  EXPECT_FALSE(FileExists(FDest + u"big.bin"));

  helper.SetStopCheck([]() noexcept { return false; });
  helper.ExtractFile(entry);
  EXPECT_EQ(helper.LastOutcome(), TExtractOutcome::Written);
  EXPECT_EQ(ReadFileBytes(FDest + u"big.bin"), member);
}

// A product of a few large files and many small ones, cancelled while its files are being
// written: the run ends within a few seconds (the bound is for correctness, not speed; the
// time is printed), as a cancelled run, with every file either whole or absent.
TEST_F(Cancel_, ACancelDuringExtractionEndsTheRunPromptly) {
  constexpr int kSmall = 2500;
  constexpr size_t kLarge = 24u << 20;
  std::string components;
  TPackageFiles files;
  std::vector<std::pair<std::u16string, std::string>> expected;  // destination, bytes
  const auto add = [&](const std::string& AName, const std::string& AFolder, std::string ABytes) {
    components += "<File name=\"$DEST\\" + AFolder + AName + "\">" + AName + "</File>";
    expected.emplace_back(Utf8ToU16(AFolder + AName), ABytes);
    files.emplace_back(Utf8ToU16(AName), std::move(ABytes));
  };
  add("large0.bin", "", Pattern(10, kLarge));
  for (int i = 0; i < kSmall; ++i) add("f" + std::to_string(i) + ".txt", "small\\", "small file " + std::to_string(i));
  add("large1.bin", "", Pattern(11, kLarge));
  add("large2.bin", "", Pattern(12, kLarge));
  const struct {
    const char* Name;
    const char16_t* Begun;  // the file whose appearance starts the cancel
  } cases[] = {
      {"as the first large file is written", u"large0.bin"},
      {"among the small files", u"small\\f300.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto installer = MakeExtraction(components, files);
    TCompletion completion;
    installer->ListenerAdd(&completion);
    installer->Run(false);
    for (int i = 0; i < 3000 && !FileExists(FDest + c.Begun) && installer->State() != isComplete; ++i) Pause(10);
    ASSERT_TRUE(FileExists(FDest + c.Begun));
    const DWORD start = ::GetTickCount();
    installer->Cancel();
    const DWORD took = ::GetTickCount() - start;
    installer->ListenerRemove(&completion);

    EXPECT_LT(took, 5000u);
    EXPECT_EQ(completion.Data, std::vector<intptr_t>{1});
    EXPECT_EQ(U8(installer->ErrorLog().Text()), "Installation cancelled\r\n");
    int written = 0;
    for (const auto& [name, bytes] : expected) {
      if (!FileExists(FDest + name)) continue;
      ++written;
      EXPECT_TRUE(ReadFileBytes(FDest + name) == bytes) << U8(name) << " is not whole";
    }
    EXPECT_LT(written, static_cast<int>(expected.size()));
    EXPECT_FALSE(FileExists(FDest + u"Uninstall.exe"));
    EXPECT_FALSE(FileExists(FDest + u"Uninstall.dat"));
    const bool cutShort = installer->ExtractHelper().LastOutcome() == TExtractOutcome::CutShort;
    std::cout << "[ measured ] a cancel " << c.Name << " ended the run in " << took << " ms; " << written << " of "
              << expected.size() << " files were written"
              << (cutShort ? ", the one being written was cut short and deleted" : "") << std::endl;
    RecordProperty(std::string("CancelMs ") + c.Name, static_cast<int>(took));
    installer.reset();
    RemoveTree(FDest);
  }
}

// A cancel that comes while the user is asked about a file in use leaves the file and the
// ".bak" in its way as they were, whatever the answer, and nothing after it is written.
TEST_F(Cancel_, ACancelDuringTheLockedFileQuestionLeavesTheFilesInPlace) {
  auto installer = MakeExtraction("<File name=\"$DEST\\ORVU.exe\">player.bin</File>"
                                  "<File name=\"$DEST\\after.txt\">player.bin</File>",
                                  {{u"player.bin", "NEW"}});
  const std::u16string target = FDest + u"ORVU.exe";
  ASSERT_TRUE(::CreateDirectoryW(WStr(FDest), nullptr));
  WriteFileBytes(target, "OLD");
  WriteFileBytes(target + u".bak", "BAK");  // in the way of the move: the question is asked
  // Held so that it may be moved but not replaced.
  TFileHolder holder(target, FILE_SHARE_READ | FILE_SHARE_DELETE);
  ASSERT_TRUE(FileExists(target + u".held"));
  int questions = 0;
  InstallerUI().ConfirmFileLock = [&](const std::u16string&) {
    ++questions;
    holder.Release();  // a retry would now succeed
    installer->Cancel(false);
    return mrRetry;
  };
  installer->Run(true);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(ReadFileBytes(target), "OLD");
  EXPECT_EQ(ReadFileBytes(target + u".bak"), "BAK");
  EXPECT_FALSE(FileExists(FDest + u"after.txt"));
  EXPECT_EQ(U8(installer->ErrorLog().Text()), "Installation cancelled\r\n");
  ::DeleteFileW(WStr(target + u".held"));
  ::DeleteFileW(WStr(target + u".release"));
}

// A program that does not end is waited for a bounded time; then the run goes on, with an
// error line naming the program and the time.
TEST_F(Cancel_, AProgramThatDoesNotEndIsWaitedForABoundedTime) {
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  const std::u16string command = u"\"" + SleeperProgram() + u"\" 4000 /WINDOW";
  const DWORD start = ::GetTickCount();
  ExecuteAndWait(command, 1000);
  const DWORD took = ::GetTickCount() - start;
  EXPECT_GE(took, 1000u);
  EXPECT_LT(took, 3800u);  // not until the program's end
  EXPECT_EQ(U8(installer->ErrorLog().Text()),
            "The program " + U8(command) + " did not end within 1 s; the setup went on without it\r\n");
}

// The program's window, once it is up: the sleeper's window is titled "sleeper".
HWND SleeperWindow() { return ::FindWindowW(L"Static", L"sleeper"); }

void EndSleeper() {
  const HWND window = SleeperWindow();
  if (!window) return;
  DWORD id = 0;
  ::GetWindowThreadProcessId(window, &id);
  const TZELKernelHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
  if (!process) return;
  ::TerminateProcess(process.Get(), 0);
  ::WaitForSingleObject(process.Get(), 5000);
}

// On the worker, a cancel gives up the wait for a started program (which is left running),
// and once the run is cancelled no program is started at all.
TEST_F(Cancel_, ACancelGivesUpWaitingForAProgramAndStartsNone) {
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  EndSleeper();
  {
    TTestWorker worker([] { ExecuteAndWait(u"\"" + SleeperProgram() + u"\" 20000 /WINDOW"); });
    worker.Run();
    for (int i = 0; i < 1000 && !SleeperWindow(); ++i) ::Sleep(10);
    ASSERT_NE(SleeperWindow(), nullptr);
    ::Sleep(200);  // well into the wait for the end
    const DWORD start = ::GetTickCount();
    worker.Cancel();
    const std::string outcome = worker.Wait(15000);
    const DWORD took = ::GetTickCount() - start;
    std::cout << "[ measured ] a cancel ended the wait for a program in " << took << " ms" << std::endl;
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_LT(took, 5000u);
    EXPECT_NE(SleeperWindow(), nullptr);  // left running
    EndSleeper();
  }
  const std::u16string result = FFolder.Path() + u"started.txt";
  TTestWorker worker([&] {
    TZELThread::Current()->Terminate();
    ExecuteAndWait(u"\"" + SleeperProgram() + u"\" 100 \"" + result + u"\"");
  });
  worker.Run();
  EXPECT_EQ(worker.Wait(15000), "cancelled");
  ::Sleep(300);
  EXPECT_FALSE(FileExists(result));
  EXPECT_EQ(U8(installer->ErrorLog().Text()), "");
}

}  // namespace
