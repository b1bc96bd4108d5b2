// A cancel stops the product's long work promptly and safely: the wait for a player that
// will not close, the backup (whose partial archive goes, before anything is deleted), and
// a removal (each file deleted whole or not at all).
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "ProductTestSupport.h"
#include "WorkerTestSupport.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Product.ORVU.Actions.h"
#include "uInstaller.Product.ORVU.Removal.h"

namespace {

class ProductCancel_ : public TProductTest {};

int CountWindows(const wchar_t* AClass) {
  int count = 0;
  for (HWND w = ::FindWindowExW(nullptr, nullptr, AClass, nullptr); w; w = ::FindWindowExW(nullptr, w, AClass, nullptr))
    ++count;
  return count;
}

bool LogHas(const TStandInLog& ALog, const std::string& ALine) {
  const std::vector<std::string> lines = ALog.Lines();
  return std::find(lines.begin(), lines.end(), ALine) != lines.end();
}

// The names below AFolder, sorted.
std::vector<std::string> FilesBelow(const std::u16string& AFolder) {
  TZELStringList found;
  TFileSearchHelper().Run(AFolder, u"", found);
  std::vector<std::string> names;
  for (int i = 0; i < found.Count(); ++i) names.push_back(U8(found.Strings(i).substr(AFolder.size())));
  std::sort(names.begin(), names.end());
  return names;
}

// The run's first action waits for a player that ignores the request to close; a cancel
// ends that wait at its next pass, leaves the player running and starts nothing else.
TEST_F(ProductCancel_, ACancelEndsTheWaitForAPlayerThatStays) {
  const std::u16string player = FFolder.Path() + u"ORVU.exe";
  WriteFileBytes(player, StandInPlayer());
  const std::u16string dest = FFolder.Path() + u"Player\\";
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\" /PORTABLE", {{u"ORVU.exe", StandInPlayer()}},
                                       "<File name=\"$DEST\\ORVU.exe\">ORVU.exe</File>");
  TStandInLog log;
  ::SetEnvironmentVariableW(L"ORVU_STANDIN_IGNORE_CLOSE", L"1");
  ::SetEnvironmentVariableW(L"ORVU_STANDIN_LIFETIME", L"60000");
  PROCESS_INFORMATION stubborn{};
  const bool started = StartTestProcess(u"\"" + player + u"\"", stubborn);
  ::SetEnvironmentVariableW(L"ORVU_STANDIN_IGNORE_CLOSE", nullptr);
  ::SetEnvironmentVariableW(L"ORVU_STANDIN_LIFETIME", nullptr);
  ASSERT_TRUE(started);
  for (int i = 0; i < 1000 && CountWindows(L"TORVUMainForm") == 0; ++i) ::Sleep(10);
  ASSERT_EQ(CountWindows(L"TORVUMainForm"), 1);

  installer->Run(false);
  for (int i = 0; i < 1000 && !LogHas(log, "ORVU.exe close ignored"); ++i) Pause(10);
  ASSERT_TRUE(LogHas(log, "ORVU.exe close ignored"));
  const DWORD start = ::GetTickCount();
  installer->Cancel();
  const DWORD took = ::GetTickCount() - start;
  std::cout << "[ measured ] a cancel while a player stays ended the run in " << took << " ms" << std::endl;
  RecordProperty("CancelWhileClosingPlayersMs", static_cast<int>(took));

  EXPECT_LT(took, 5000u);
  EXPECT_EQ(U8(installer->ErrorLog().Text()), "Installation cancelled\r\n");
  EXPECT_EQ(CountWindows(L"TORVUMainForm"), 1);  // left as it was
  EXPECT_FALSE(Exists(dest + u"ORVU.exe"));
  ::TerminateProcess(stubborn.hProcess, 0);
  FinishTestProcess(u"the stand-in player", stubborn, 10000);
}

// The backup checks for a cancel before each file it adds: the archive begun is deleted and
// nothing of the installation is deleted or changed, since the clean-up never starts.
TEST_F(ProductCancel_, ACancelledBackupLeavesNoArchiveAndDeletesNothing) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  const TPackageFiles installed = {{u"ORVU.ini", "[System]\r\nVersion=4100\r\nUserMode=0\r\n"},
                                   {u"ORVU.exe", "OLD PLAYER"},
                                   {u"Plugins\\a.dll", "A"},
                                   {u"Plugins\\b.dll", "B"},
                                   {u"Plugins\\c.dll", "C"},
                                   {u"Skins\\dark.skin", "DARK"}};
  WriteTree(dest, installed);
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", {{u"ORVU.exe", "NEW PLAYER"}},
                                       "<File name=\"$DEST\\ORVU.exe\">ORVU.exe</File>");
  TInstallerActionPrepare action;
  TTestWorker worker([&] { action.Execute(); });
  int steps = 0;
  action.SetOnProgress([&](TZELUnknownObject*) {
    if (++steps == 2) worker.Cancel();  // after the second file is in the archive
  });
  worker.Run();
  EXPECT_EQ(worker.Wait(30000), "cancelled");
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(FilesBelow(dest + u"!Backup\\"), std::vector<std::string>{});
  for (const auto& [name, bytes] : installed) EXPECT_EQ(ReadFileBytes(dest + name), bytes) << U8(name);
}

// A removal, as the uninstaller and the clean-up carry it out, stops at the file where the
// cancel came: the files before it are gone, the rest and their folder stay whole.
TEST_F(ProductCancel_, ARemovalStopsAtTheNextFile) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  const TPackageFiles files = {
      {u"Stuff\\1.dat", "ONE"}, {u"Stuff\\2.dat", "TWO"}, {u"Stuff\\3.dat", "THREE"},
      {u"Stuff\\4.dat", "FOUR"}, {u"Stuff\\5.dat", "FIVE"}};
  WriteTree(dest, files);
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + dest + u"\"", {});
  TRemovalPlanner planner(ProtectedFromRemoval());
  planner.AddOwnFolder(SnapshotFolder(dest), u"Stuff\\");
  const TRemovalPlan plan = planner.Plan();
  ASSERT_EQ(plan.Files.size(), files.size());
  int steps = 0;
  TTestWorker worker([&] {
    CarryOutRemovalPlan(plan, [&] {
      if (++steps == 2) TZELThread::Current()->Terminate();
    });
  });
  worker.Run();
  EXPECT_EQ(worker.Wait(30000), "cancelled");
  EXPECT_EQ(steps, 2);
  int left = 0;
  for (const auto& [name, bytes] : files)
    if (Exists(dest + name)) {
      ++left;
      EXPECT_EQ(ReadFileBytes(dest + name), bytes) << U8(name);
    }
  EXPECT_EQ(left, 3);
  EXPECT_TRUE(Exists(dest + u"Stuff"));
}

}  // namespace
