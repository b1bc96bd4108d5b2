#include <gtest/gtest.h>

#include <thread>

#include "EngineTestSupport.h"
#include "FileHolder.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.UI.h"

namespace {

class Extract_ : public TEngineTest {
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
  // Answers the locked-file question with AAnswer, noting the texts and the thread.
  void Answer(int AAnswer, std::function<void()> ABefore = nullptr) {
    InstallerUI().ConfirmFileLock = [this, AAnswer, ABefore](const std::u16string& AText) {
      FQuestions.push_back(U8(AText));
      // Stays true only while every question comes on the main thread; a single call from another
      // thread makes it false for the rest of the test.
      FQuestionsOnMain = FQuestionsOnMain && IsMainThread();
      if (ABefore) ABefore();
      return AAnswer;
    };
  }
  std::u16string FDest;
  std::vector<std::string> FQuestions;
  bool FQuestionsOnMain = true;
  // Captured when the fixture is constructed, before any test replaces the hook.
  decltype(TInstallerUI::ConfirmFileLock) FSavedConfirm = InstallerUI().ConfirmFileLock;
};

// Collects the value of each progress event and ignores every other event.
class TActionProgress : public IInstallerNotify {
public:
  void Notify(int32_t AEvent, intptr_t AData) override {
    // Only the low 16 bits of the data are kept as the percentage.
    if (AEvent == INSTALLER_EVENT_PROGRESS) Values.push_back(static_cast<int>(AData & 0xFFFF));
  }
  std::vector<int> Values;
};

TEST_F(Extract_, WritesTheComponentsOfTheLanguageFamily) {
  const std::string components =
      "<File name=\"$DEST\\ORVU.exe\">player.bin</File>"
      "<File name=\"$DEST\\Plugins\\x.dll\"/>"
      "<File name=\"$DEST\\lang\\ru.txt\" lang-family=\"RU\">ru.txt</File>"
      "<File name=\"$DEST\\lang\\de.txt\" lang-family=\"de\">de.txt</File>";
  auto installer = MakeExtraction(components, {{u"player.bin", "PLAYER"}, {u"x.dll", "PLUGIN"},
                                               {u"ru.txt", "RU"}, {u"de.txt", "DE"}});
  // The family is set in lower case while the component says "RU", and ru.txt is still expected,
  // so the family match ignores case; de.txt, of family "de", is left out.
  installer->Resources().LangFile().WriteString(u"File", u"Family", u"ru");
  TActionProgress progress;
  installer->ListenerAdd(&progress);
  installer->Run(true);
  installer->ListenerRemove(&progress);
  EXPECT_EQ(U8(installer->ErrorLog().Text()), "");
  EXPECT_EQ(ReadFileBytes(FDest + u"ORVU.exe"), "PLAYER");
  EXPECT_EQ(ReadFileBytes(FDest + u"Plugins\\x.dll"), "PLUGIN");
  EXPECT_EQ(ReadFileBytes(FDest + u"lang\\ru.txt"), "RU");
  EXPECT_FALSE(FileExists(FDest + u"lang\\de.txt"));
  // The uninstaller and its data file are expected in the destination although the components do
  // not list them.
  EXPECT_TRUE(FileExists(FDest + u"Uninstall.exe"));
  EXPECT_TRUE(FileExists(FDest + u"Uninstall.dat"));
  // Three files are written, so a report before each gives 0, 100/3 = 33 and 200/3 = 66, followed
  // by a final 100.
  EXPECT_EQ(progress.Values, (std::vector<int>{0, 33, 66, 100}));
}

TEST_F(Extract_, ProgressBeforeEachFileAndNoneWithoutFiles) {
  const std::string four = "<File name=\"$DEST\\a\">f</File><File name=\"$DEST\\b\">f</File>"
                           "<File name=\"$DEST\\c\">f</File><File name=\"$DEST\\d\">f</File>";
  for (const auto& [components, expected] :
       {std::pair{four, std::vector<int>{0, 25, 50, 75, 100}}, std::pair{std::string(), std::vector<int>{0, 100}}}) {
    auto installer = MakeExtraction(components, {{u"f", "x"}});
    TActionProgress progress;
    installer->ListenerAdd(&progress);
    installer->Run(true);
    installer->ListenerRemove(&progress);
    EXPECT_EQ(progress.Values, expected);
    EXPECT_EQ(U8(installer->ErrorLog().Text()), "");
  }
}

struct TLockCase {
  const char* Name;
  DWORD Share;          // how the other process holds the destination
  bool SameContent;     // the file in place equals the packaged one
  bool BackupExists;    // "<file>.bak" is already there
  int Answer;           // to the question, if asked
  int Questions;        // questions expected
  const char* Content;  // the destination afterwards
  const char* Error;    // the error log afterwards
};

// A holder with FILE_SHARE_DELETE lets the old file be renamed to ".bak" with no question asked.
// Without it, only identical content avoids the question. An existing ".bak" blocks the move, so
// the question is asked there too.
const TLockCase kLockCases[] = {
    {"movable, different: moved aside, no question", FILE_SHARE_READ | FILE_SHARE_DELETE, false, false, mrAbort, 0,
     "NEW", ""},
    {"movable, identical: kept", FILE_SHARE_READ | FILE_SHARE_DELETE, true, false, mrAbort, 0, "NEW", ""},
    {"fixed, identical: kept", FILE_SHARE_READ, true, false, mrAbort, 0, "NEW", ""},
    {"fixed, different, abort", FILE_SHARE_READ, false, false, mrAbort, 1, "OLD", "Cannot write $FILE\r\n"},
    {"fixed, different, ignore", FILE_SHARE_READ, false, false, mrIgnore, 1, "OLD", ""},
    {"fixed, different, retry after release", FILE_SHARE_READ, false, false, mrRetry, 1, "NEW", ""},
    {"backup in the way, ignore", FILE_SHARE_READ | FILE_SHARE_DELETE, false, true, mrIgnore, 1, "OLD", ""},
};

class LockedFile : public Extract_, public testing::WithParamInterface<TLockCase> {};

TEST_P(LockedFile, IsHandledAsTheUserAnswers) {
  const TLockCase& c = GetParam();
  auto installer = MakeExtraction("<File name=\"$DEST\\ORVU.exe\">player.bin</File>", {{u"player.bin", "NEW"}});
  const std::u16string target = FDest + u"ORVU.exe";
  ASSERT_TRUE(::CreateDirectoryW(WStr(FDest), nullptr));
  WriteFileBytes(target, c.SameContent ? "NEW" : "OLD");
  if (c.BackupExists) WriteFileBytes(target + u".bak", "BAK");
  // Keeps the destination open with c.Share until Release or reset.
  auto holder = std::make_unique<TFileHolder>(target, c.Share);
  Answer(c.Answer, [&] {
    // On a retry answer the hook lets go before returning, so the retried write finds the file
    // free and "NEW" lands.
    if (c.Answer == mrRetry) holder->Release();
  });
  installer->Run(true);
  // Closed before the reads below, so they are not blocked by the holder.
  holder.reset();
  EXPECT_EQ(static_cast<int>(FQuestions.size()), c.Questions);
  EXPECT_TRUE(FQuestionsOnMain);
  if (!FQuestions.empty()) {
    EXPECT_EQ(FQuestions[0], std::string("File ").append(U8(target)).append(" is in use"));
  }
  EXPECT_EQ(ReadFileBytes(target), c.Content);
  std::string error = c.Error;
  if (const size_t pos = error.find("$FILE"); pos != std::string::npos)
    error = error.substr(0, pos) + U8(target) + error.substr(pos + 5);
  EXPECT_EQ(U8(installer->ErrorLog().Text()), error);
  // Only a file that was moved aside leaves its old content in ".bak".
  if (!c.SameContent && !c.BackupExists && (c.Share & FILE_SHARE_DELETE)) {
    EXPECT_EQ(ReadFileBytes(target + u".bak"), "OLD");
  }
  if (c.BackupExists) {
    EXPECT_EQ(ReadFileBytes(target + u".bak"), "BAK");
  }
}

// Test names come from the case index (Case0 to Case6), because the descriptive names contain
// spaces and commas.
INSTANTIATE_TEST_SUITE_P(Table, LockedFile, testing::ValuesIn(kLockCases),
                         [](const testing::TestParamInfo<TLockCase>& AInfo) { return std::string("Case").append(std::to_string(AInfo.index)); });

// A run that may not ask (/SILENT /NOPROMPT) tries again for a bounded time: a file let go
// meanwhile is written, one that stays in use ends the run naming it. /NOPROMPT without
// /SILENT changes nothing: the question is asked.
TEST_F(Extract_, LockedFileWithoutPromptsIsTriedAgainThenEndsTheRun) {
  struct TCase {
    const char* Name;
    const char16_t* Switches;
    int ReleaseAfter;  // ms after the run starts; -1: never, 0: when asked
    int Questions;
    const char* Content;
    bool Error;
  };
  const TCase cases[] = {
      {"stays in use", u" /SILENT /NOPROMPT", -1, 0, "OLD", true},
      {"let go while tried again", u" /SILENT /NOPROMPT", 400, 0, "NEW", false},
      {"without /SILENT the question stays", u" /NOPROMPT", 0, 1, "NEW", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FQuestions.clear();
    FDest = FFolder.Path() + u"Player\\";
    auto installer = MakeInstaller(u"/AUTO=\"" + FDest + u"\" /PORTABLE" + c.Switches, {{u"player.bin", "NEW"}},
                                   "<File name=\"$DEST\\ORVU.exe\">player.bin</File>");
    // Bounds the retries to 1500 ms, so the "stays in use" case takes at least that long and no
    // more than the test needs.
    installer->ExtractHelper().SetLockedFileRetryTime(1500);
    const std::u16string target = FDest + u"ORVU.exe";
    ::CreateDirectoryW(WStr(FDest), nullptr);
    WriteFileBytes(target, "OLD");
    auto holder = std::make_unique<TFileHolder>(target, FILE_SHARE_READ);
    // Only the case without /SILENT is asked; its answer, retry, releases the file first.
    Answer(mrRetry, [&] { holder->Release(); });
    std::thread releaser;
    if (c.ReleaseAfter > 0)
      releaser = std::thread([&, c] {
        ::Sleep(static_cast<DWORD>(c.ReleaseAfter));
        // Creates "<target>.release" 400 ms in, while the run is still within its retry time; the
        // case then expects "NEW" in place.
        WriteFileBytes(target + u".release", "");
      });
    const DWORD start = ::GetTickCount();
    installer->Run(true);
    // Unsigned subtraction keeps the duration right even if the tick count wraps in between.
    const DWORD took = ::GetTickCount() - start;
    if (releaser.joinable()) releaser.join();
    holder.reset();
    EXPECT_EQ(static_cast<int>(FQuestions.size()), c.Questions);
    EXPECT_EQ(ReadFileBytes(target), c.Content);
    if (c.Error) {
      ASSERT_EQ(installer->ErrorLog().Count(), 1);
      const std::string line = U8(installer->ErrorLog().Strings(0));
      EXPECT_EQ(line.rfind("Cannot write " + U8(target) + " (", 0), 0u) << line;
      // Tried again for the whole time, not given up at the first failure.
      EXPECT_GE(took, 1500u);
    } else {
      EXPECT_EQ(U8(installer->ErrorLog().Text()), "");
    }
    // The installer goes first and the destination is then removed, so the next case starts from
    // an empty folder at the same path.
    installer.reset();
    RemoveTree(FDest);
  }
}

TEST_F(Extract_, UnreadableDestinationEndsTheRunNamingTheFile) {
  auto installer = MakeExtraction("<File name=\"$DEST\\ORVU.exe\">player.bin</File>"
                                  "<File name=\"$DEST\\after.txt\">player.bin</File>",
                                  {{u"player.bin", "NEW"}});
  ASSERT_TRUE(::CreateDirectoryW(WStr(FDest), nullptr));
  WriteFileBytes(FDest + u"ORVU.exe", "OLD");
  {
    // Share mode 0 lets no one else open the file, not even for reading. The run stops at this
    // file, so after.txt is never written.
    TFileHolder holder(FDest + u"ORVU.exe", 0);
    installer->Run(true);
  }
  ASSERT_EQ(installer->ErrorLog().Count(), 1);
  EXPECT_NE(installer->ErrorLog().Strings(0).find(FDest + u"ORVU.exe"), std::u16string::npos)
      << U8(installer->ErrorLog().Strings(0));
  EXPECT_FALSE(FileExists(FDest + u"after.txt"));
  EXPECT_TRUE(FQuestions.empty());
}

TEST_F(Extract_, MakePathCreatesEveryLevelOrSaysWhichFolderFailed) {
  auto installer = MakeExtraction("", {});
  TInstallerExtractHelper& helper = installer->ExtractHelper();
  // Creates all three missing levels in one call; the call below, without a trailing backslash and
  // on an existing folder, must not throw.
  helper.MakePath(FFolder.Path() + u"a\\b\\c\\");
  EXPECT_TRUE(DirectoryExists(FFolder.Path() + u"a\\b\\c"));
  helper.MakePath(FFolder.Path() + u"a\\b");  // already there
  WriteFileBytes(FFolder.Path() + u"file", "x");
  // Three paths that cannot be created: an empty one, one below a plain file, and one on drive Q:.
  // The Q: path is skipped when that drive exists. Each message names the whole path as given.
  for (const std::u16string& bad : {std::u16string(), FFolder.Path() + u"file\\sub\\", std::u16string(u"Q:\\x\\")}) {
    if (bad == u"Q:\\x\\" && DirectoryExists(u"Q:\\")) continue;
    try {
      helper.MakePath(bad);
      FAIL() << "no exception for " << U8(bad);
    } catch (const Exception& E) {
      EXPECT_EQ(U8(E.Message()), std::string("Cannot create folder ").append(U8(bad)));
    }
  }
}

TEST_F(Extract_, DestinationWithoutFolderFailsWithTheFolderError) {
  // A destination with no folder part fails when its folder is made, and the message names an
  // empty folder.
  auto installer = MakeExtraction("<File name=\"ORVU.exe\">player.bin</File>", {{u"player.bin", "NEW"}});
  installer->Run(true);
  EXPECT_EQ(U8(installer->ErrorLog().Text()), "Cannot create folder \r\n");
}

TEST_F(Extract_, MissingSourceStopsTheRunBeforeAnythingIsTouched) {
  // The missing source is found before any writing, so not even the destination folder is created.
  auto installer = MakeExtraction("<File name=\"$DEST\\ORVU.exe\">absent.bin</File>", {});
  try {
    installer->Run(true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(U8(E.Message()), "Cannot locate \"absent.bin\" file in setup archive");
  }
  EXPECT_FALSE(DirectoryExists(FDest));
}

TEST(FileSearch, ListsFilesBeforeSubfoldersInNaturalOrderAndSkipsTheExclusion) {
  TTempFolder folder;
  const std::u16string root = folder.Path();
  // "9" is created before "9\deep" because each level must exist before the next.
  for (const char16_t* sub : {u"10", u"9", u"!Backup", u"9\\deep"})
    ASSERT_TRUE(::CreateDirectoryW(WStr(root + sub), nullptr));
  for (const char16_t* file : {u"ORVU.exe", u"10\\b.txt", u"9\\a.txt", u"9\\deep\\c.txt", u"!Backup\\old.zip"})
    WriteFileBytes(root + file, "x");
  ::SetFileAttributesW(WStr(root + u"9\\a.txt"), FILE_ATTRIBUTE_HIDDEN);

  TInstallerFileList list;
  // The exclusion is spelled "!BACKUP" while the folder is "!Backup", and it is still skipped, so
  // the comparison ignores case. Files come before subfolders, and natural order puts "9" before
  // "10".
  list.PopulateFilesAndRename(root, root + u"!BACKUP\\", u"Program\\");
  std::vector<std::string> pairs;
  for (int i = 0; i < list.Count(); ++i)
    pairs.push_back(U8(list.GetItem(i)->SourceFileName().substr(root.size())) + " -> " +
                    U8(list.GetItem(i)->DestFileName()));
  EXPECT_EQ(pairs, (std::vector<std::string>{"ORVU.exe -> Program\\ORVU.exe", "9\\a.txt -> Program\\9\\a.txt",
                                             "9\\deep\\c.txt -> Program\\9\\deep\\c.txt",
                                             "10\\b.txt -> Program\\10\\b.txt"}));
  TZELStringList all;
  // Finds all five files, among them the hidden one and the one in "!Backup", since no exclusion
  // is given here.
  FindFiles(root.substr(0, root.size() - 1), u"", all);  // without the trailing backslash
  EXPECT_EQ(all.Count(), 5);
}

}  // namespace
