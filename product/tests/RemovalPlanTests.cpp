// The removal plan from tables of folder trees: only what the installation recorded and the
// product's own folders go; the user's files, links and what lies behind them stay.
#include <gtest/gtest.h>

#include "ZEL.SysUtils.h"
#include "uInstaller.Product.ORVU.RemovalPlan.h"

namespace {

using K = TRemovalEntryKind;

// The lists are converted to UTF-8 so that gtest can print a mismatch readably.
std::vector<std::string> U8List(const std::vector<std::u16string>& AList) {
  std::vector<std::string> list;
  for (const std::u16string& item : AList) list.push_back(U16ToUtf8(item));
  return list;
}

// Protects no folder, so only the planner's own rules decide what goes.
bool NothingProtected(const std::u16string&) { return false; }

// An installation beside the user's own files, a junction to another drive and a file link.
const std::vector<TRemovalEntry> MixedFolder = {
    {u"ORVU.exe", K::File},
    {u"Readme.txt", K::File},
    {u"mine.doc", K::File},  // the user's
    {u"Plugins", K::Folder},
    {u"Plugins\\core.dll", K::File},
    {u"Plugins\\net", K::Folder},
    {u"Plugins\\net\\x.dll", K::File},
    {u"Music", K::Link},  // a junction to D:\Music
    {u"hosts.txt", K::Link},  // a file link to a system file
    {u"Photos", K::Folder},
    {u"Photos\\cat.jpg", K::File},  // the user's
    {u"Profile", K::Folder},
    {u"Profile\\ORVU.ini", K::File},
    {u"Profile\\Covers", K::Folder},
    {u"Profile\\Covers\\a.jpg", K::File},
    {u"Profile\\Shared", K::Link},  // a link inside the player's own folder
    {u"!Backup", K::Link},
};

// Covers recorded names that need matching, missing entries, duplicates and the user's files.
TEST(RemovalPlan, RecordedFilesGoAndEverythingElseStays) {
  const TRemovalSnapshot snapshot(u"C:\\Data", MixedFolder);
  TRemovalPlanner planner(NothingProtected);
  // The list holds "readme.TXT" for Readme.txt, a name absent from the snapshot (gone.dll) and
  // ORVU.exe twice. The expectation shows matching that ignores case but keeps the recorded
  // spelling, drops the missing name and lists the duplicate once. mine.doc and Photos are not
  // recorded and stay.
  planner.AddRecorded(snapshot, {u"ORVU.exe", u"readme.TXT", u"Plugins\\core.dll", u"Plugins\\net\\x.dll",
                                 u"Plugins\\gone.dll", u"ORVU.exe"});
  const TRemovalPlan plan = planner.Plan();
  EXPECT_EQ(U8List(plan.Files), (std::vector<std::string>{"C:\\Data\\ORVU.exe", "C:\\Data\\readme.TXT",
                                                          "C:\\Data\\Plugins\\core.dll",
                                                          "C:\\Data\\Plugins\\net\\x.dll"}));
  // The folders on the way, deepest first; each goes only once it is empty.
  EXPECT_EQ(U8List(plan.Folders),
            (std::vector<std::string>{"C:\\Data\\Plugins\\net\\", "C:\\Data\\Plugins\\", "C:\\Data\\"}));
  // The snapshot folder was given without a trailing backslash, yet the root comes back with one.
  EXPECT_EQ(U8List(plan.Roots), (std::vector<std::string>{"C:\\Data\\"}));
}

TEST(RemovalPlan, HostileRecordedNamesAreKept) {
  // Here the folder is given with its trailing backslash; the expectations are the same.
  const TRemovalSnapshot snapshot(u"C:\\Data\\", MixedFolder);
  const struct {
    const char16_t* Name;
    const char* Why;
  } cases[] = {
      {u"..\\outside.txt", "the name leads out of the folder"},
      {u"Plugins\\..\\..\\outside.txt", "the name leads out of the folder"},
      {u"C:\\Windows\\system32\\drivers\\etc\\hosts", "the name leads out of the folder"},
      {u"\\Windows\\win.ini", "the name leads out of the folder"},
      {u"D:victim.txt", "the name leads out of the folder"},
      {u"Music\\song.mp3", "the path passes through a link"},
      {u"music\\Album\\song.mp3", "the path passes through a link"},
      {u"hosts.txt", "a link"},
      {u"Plugins", "a folder"},
  };
  // A fresh planner per case keeps one case's Kept entry from counting in another. Each name must
  // be rejected alone, with the reason text inside its single Kept entry.
  for (const auto& c : cases) {
    TRemovalPlanner planner(NothingProtected);
    planner.AddRecorded(snapshot, {c.Name});
    const TRemovalPlan plan = planner.Plan();
    EXPECT_TRUE(plan.Files.empty()) << U16ToUtf8(c.Name);
    ASSERT_EQ(plan.Kept.size(), 1u) << U16ToUtf8(c.Name);
    EXPECT_NE(U16ToUtf8(plan.Kept[0]).find(c.Why), std::string::npos) << U16ToUtf8(plan.Kept[0]);
  }
}

// Shows which parts of the product's own folders go and which links are kept.
TEST(RemovalPlan, OwnFoldersGoWithTheirFilesButNotWithLinks) {
  const TRemovalSnapshot snapshot(u"C:\\Data", MixedFolder);
  TRemovalPlanner planner(NothingProtected);
  planner.AddOwnFolder(snapshot, u"Profile\\");
  planner.AddOwnFolder(snapshot, u"!Backup\\");  // a link itself: left as it is
  // A folder absent from the snapshot adds nothing to the plan and no Kept entry.
  planner.AddOwnFolder(snapshot, u"Missing\\");
  const TRemovalPlan plan = planner.Plan();
  EXPECT_EQ(U8List(plan.Files),
            (std::vector<std::string>{"C:\\Data\\Profile\\ORVU.ini", "C:\\Data\\Profile\\Covers\\a.jpg"}));
  EXPECT_EQ(U8List(plan.Folders),
            (std::vector<std::string>{"C:\\Data\\Profile\\Covers\\", "C:\\Data\\Profile\\", "C:\\Data\\"}));
  // Kept entries read "path: reason", listed in the order the folders were added.
  EXPECT_EQ(U8List(plan.Kept),
            (std::vector<std::string>{"C:\\Data\\Profile\\Shared: a link", "C:\\Data\\!Backup: a link"}));
}

// The snapshot lists Library\x.db behind the Library link; the expected plan omits it, so the walk
// does not descend through a link.
TEST(RemovalPlan, AWholeTreeOfTheProductsOwnNeverEntersLinks) {
  // A per-user profile folder removed with its contents.
  const TRemovalSnapshot snapshot(u"C:\\Users\\Bob\\AppData\\Roaming\\ORVU\\",
                                  {{u"ORVU.ini", K::File},
                                   {u"Skins", K::Folder},
                                   {u"Skins\\a.skin", K::File},
                                   {u"Library", K::Link},
                                   {u"Library\\x.db", K::File}});
  TRemovalPlanner planner(NothingProtected);
  // An empty relative name stands for the snapshot folder itself.
  planner.AddOwnFolder(snapshot, u"");
  const TRemovalPlan plan = planner.Plan();
  EXPECT_EQ(U8List(plan.Files), (std::vector<std::string>{"C:\\Users\\Bob\\AppData\\Roaming\\ORVU\\ORVU.ini",
                                                          "C:\\Users\\Bob\\AppData\\Roaming\\ORVU\\Skins\\a.skin"}));
  EXPECT_EQ(U8List(plan.Folders), (std::vector<std::string>{"C:\\Users\\Bob\\AppData\\Roaming\\ORVU\\Skins\\",
                                                            "C:\\Users\\Bob\\AppData\\Roaming\\ORVU\\"}));
}

TEST(RemovalPlan, ProtectedFoldersAreNeverRemovedEvenWhenEmpty) {
  const TRemovalSnapshot snapshot(u"C:\\Users\\Public\\", {{u"ORVU.exe", K::File}, {u"Music", K::Folder},
                                                           {u"Music\\ORVU.m3u", K::File}});
  // The predicate is called with folder paths that end in a backslash, as the comparisons here
  // require.
  TRemovalPlanner planner([](const std::u16string& AFolder) {
    return AFolder == u"C:\\Users\\Public\\" || AFolder == u"C:\\Users\\Public\\Music\\";
  });
  planner.AddRecorded(snapshot, {u"ORVU.exe", u"Music\\ORVU.m3u"});
  const TRemovalPlan plan = planner.Plan();
  EXPECT_EQ(plan.Files.size(), 2u);
  EXPECT_TRUE(plan.Folders.empty());
  // Both recorded files still go, but neither protected folder enters Folders; two entries land in
  // Kept instead.
  EXPECT_EQ(plan.Kept.size(), 2u);
}

// Check filters a plan built elsewhere against the given roots.
TEST(RemovalPlan, TheCheckDropsWhatLiesOutsideTheRoots) {
  TRemovalPlan plan;
  // The cases are a sibling folder sharing the root's prefix (Data2), a ".." escape, a relative
  // name and a spelling of a.txt that differs only in case.
  plan.Files = {u"C:\\Data\\a.txt", u"C:\\Data2\\b.txt", u"C:\\Data\\..\\c.txt", u"relative.txt",
                u"c:\\data\\A.TXT"};
  plan.Folders = {u"C:\\Data\\", u"C:\\", u"C:\\Data\\Sub\\"};
  TRemovalPlanner::Check(plan, {u"C:\\Data\\"}, NothingProtected);
  EXPECT_EQ(U8List(plan.Files), (std::vector<std::string>{"C:\\Data\\a.txt"}));
  // C:\, which lies above the root, is dropped, and the remaining folders come back deepest first.
  EXPECT_EQ(U8List(plan.Folders), (std::vector<std::string>{"C:\\Data\\Sub\\", "C:\\Data\\"}));
  // Four entries, although five paths were dropped.
  EXPECT_EQ(plan.Kept.size(), 4u);
}

}  // namespace
