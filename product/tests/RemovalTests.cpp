// Removals carried out on real folders: links inside the installation folder are left as
// they are and what they lead to stays, whatever the recorded list says and whatever the
// options; a link that appears after the plan was made is not followed either.
#include <gtest/gtest.h>

#include "ProductTestSupport.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Utils.FileSystem.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Product.ORVU.Actions.h"
#include "uInstaller.Product.ORVU.Removal.h"

namespace {

// Wine's name of a Windows path on the Unix side, or empty on Windows.
std::string UnixPath(const std::u16string& APath) {
  using TGetUnixName = char*(CDECL*)(const wchar_t*);
  const auto get = reinterpret_cast<TGetUnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* name = get ? get(WStr(APath)) : nullptr;
  if (!name) return std::string();
  std::string result(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

// Runs a Unix program through Wine. The handle Wine gives for it may be signalled before the
// program is done: callers wait for what it makes.
void RunUnix(const std::u16string& ACommand) {
  PROCESS_INFORMATION info;
  if (!StartTestProcess(ACommand, info)) return;
  const TZELKernelHandle process(info.hProcess), thread(info.hThread);
  ::WaitForSingleObject(process.Get(), 10000);
}

std::u16string Quoted(const std::string& AText) { return u"\"" + Utf8ToU16(AText) + u"\""; }

// Makes a symbolic link ALink to ATarget. Wine 8 makes nothing a listing shows through
// CreateSymbolicLinkW; there the test makes a Unix symbolic link with "ln -s", which Wine
// shows as a reparse point for a folder and as a plain file for a file.
void MakeLink(const std::u16string& ALink, const std::u16string& ATarget, bool AFolder) {
  ::CreateSymbolicLinkW(WStr(ALink), WStr(ATarget), AFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  if (PathAttributes(ALink) != INVALID_FILE_ATTRIBUTES) return;
  // What Wine made instead cannot be listed, but would stand in the way.
  ::RemoveDirectoryW(WStr(ALink));
  ::DeleteFileW(WStr(ALink));
  RunUnix(u"Z:\\bin\\ln -sfn " + Quoted(UnixPath(ATarget)) + u" " +
          Quoted(UnixPath(ExtractFilePath(ALink)) + U8(ExtractFileName(ALink))));
  for (int i = 0; i < 500 && PathAttributes(ALink) == INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(10);
  ASSERT_NE(PathAttributes(ALink), INVALID_FILE_ATTRIBUTES) << U8(ALink);
}

// Removes the links below AFolder as links, so that the folder can go: Windows removes a
// link to a folder with RemoveDirectoryW, Wine only from the Unix side.
void RemoveLinks(const std::u16string& AFolder) {
  const std::string folder = UnixPath(AFolder);
  if (folder.empty()) return;
  RunUnix(u"Z:\\usr\\bin\\find " + Quoted(folder) + u" -type l -delete");
  ::Sleep(500);
}

class Removal_ : public TProductTest {
protected:
  // The installation folder of a careless user: the player, the user's own files, a link to
  // a folder elsewhere (a junction to another drive) and a link to a file elsewhere.
  void SetUp() override {
    TProductTest::SetUp();
    FDest = FFolder.Path() + u"Data\\";
    FOutside = FFolder.Path() + u"Elsewhere\\";
    WriteTree(FOutside, {{u"Music\\song.mp3", "SONG"}, {u"hosts", "HOSTS"}, {u"victim.txt", "VICTIM"}});
    WriteTree(FDest, {{u"ORVU.ini", "[System]\r\nVersion=4100\r\nUserMode=0\r\n"},
                      {u"ORVU.exe", StandInPlayer()},
                      {u"Plugins\\core.dll", "CORE"},
                      {u"Plugins\\user.dll", "USER PLUGIN"},
                      {u"mine.doc", "MINE"},
                      {u"Photos\\cat.jpg", "CAT"},
                      {u"Profile\\ORVU.ini", "PROFILE"},
                      {u"!Backup\\b.zip", "B"}});
    MakeLink(FDest + u"Music", FOutside + u"Music", true);
    MakeLink(FDest + u"hosts.txt", FOutside + u"hosts", false);
    MakeLink(FDest + u"Profile\\Shared", FOutside, true);
  }

  void TearDown() override {
    RemoveLinks(FFolder.Path());
    TProductTest::TearDown();
  }

  void ExpectOutsideIntact() {
    EXPECT_EQ(ReadFileBytes(FOutside + u"Music\\song.mp3"), "SONG");
    EXPECT_EQ(ReadFileBytes(FOutside + u"hosts"), "HOSTS");
    EXPECT_EQ(ReadFileBytes(FOutside + u"victim.txt"), "VICTIM");
  }

  std::u16string FDest;
  std::u16string FOutside;
};

TEST_F(Removal_, TheUninstallerKeepsTheUsersFilesAndNeverFollowsALink) {
  // The record names files behind both links; both options are chosen.
  const std::string recorded =
      "[Uninstall]\r\nCount=6\r\n0=ORVU.exe\r\n1=Plugins\\core.dll\r\n2=Music\\song.mp3\r\n3=hosts.txt\r\n"
      "4=Profile\\Shared\\victim.txt\r\n5=Uninstall.exe\r\n";
  auto uninstaller = MakePlayerInstaller(u"", {{u"Uninstall.ini", recorded}});
  uninstaller->SetDestPath(FDest);
  uninstaller->Config().WriteBool(u"Common", u"RemoveBackups", true);
  uninstaller->Config().WriteBool(u"Common", u"RemoveContent", true);
  uninstaller->Run(true);
  ASSERT_EQ(U8(uninstaller->ErrorLog().Text()), "");
  ExpectOutsideIntact();
  EXPECT_EQ(ReadFileBytes(FDest + u"mine.doc"), "MINE");
  EXPECT_EQ(ReadFileBytes(FDest + u"Photos\\cat.jpg"), "CAT");
  EXPECT_FALSE(Exists(FDest + u"ORVU.exe"));
  EXPECT_FALSE(Exists(FDest + u"ORVU.ini"));
  EXPECT_FALSE(Exists(FDest + u"Plugins"));  // a folder the installation put there, with a user's plug-in
  EXPECT_FALSE(Exists(FDest + u"!Backup"));
  EXPECT_FALSE(Exists(FDest + u"Profile\\ORVU.ini"));
  EXPECT_NE(PathAttributes(FDest + u"Music"), INVALID_FILE_ATTRIBUTES);  // links stay as they are
  EXPECT_NE(PathAttributes(FDest + u"Profile\\Shared"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Removal_, ALinkMadeAfterThePlanIsNotFollowed) {
  TRemovalPlanner planner(ProtectedFromRemoval());
  const std::u16string folder = FDest + u"Plugins\\";
  planner.AddOwnFolder(SnapshotFolder(FDest), u"Plugins\\");
  const TRemovalPlan plan = planner.Plan();
  ASSERT_EQ(plan.Files.size(), 2u);
  // Meanwhile the folder is swapped for a link to a folder with files of the same names.
  WriteTree(FOutside + u"Twin\\", {{u"core.dll", "TWIN CORE"}, {u"user.dll", "TWIN USER"}});
  ASSERT_TRUE(::MoveFileW(WStr(FDest + u"Plugins"), WStr(FDest + u"Moved")));
  MakeLink(FDest + u"Plugins", FOutside + u"Twin", true);
  int steps = 0;
  CarryOutRemovalPlan(plan, [&] { ++steps; });
  EXPECT_EQ(steps, static_cast<int>(plan.Files.size() + plan.Folders.size()));
  EXPECT_EQ(ReadFileBytes(FOutside + u"Twin\\core.dll"), "TWIN CORE");
  EXPECT_EQ(ReadFileBytes(FOutside + u"Twin\\user.dll"), "TWIN USER");
}

TEST_F(Removal_, AFileLinkThatLooksLikeAFileIsNotDeletedThroughIt) {
  // Wherever a listing shows the link as a plain file, the plan takes it for one; carrying
  // the plan out looks where the path really leads.
  TRemovalPlanner planner(ProtectedFromRemoval());
  planner.AddRecorded(SnapshotFolder(FDest), {u"hosts.txt", u"mine.doc"});
  CarryOutRemovalPlan(planner.Plan());
  ExpectOutsideIntact();
  EXPECT_FALSE(Exists(FDest + u"mine.doc"));
}

TEST_F(Removal_, TheCleanUpBeforeAnInstallationNeverFollowsALink) {
  // An installation to replace whose record names files behind both links.
  BuildPackage(FDest + u"Uninstall.dat",
               {{u"Uninstall.ini", "[Uninstall]\r\nCount=4\r\n0=ORVU.exe\r\n1=Music\\song.mp3\r\n2=hosts.txt\r\n"
                                   "3=Profile\\Shared\\victim.txt\r\n"}});
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + FDest + u"\"", {{u"ORVU.exe", StandInPlayer()}},
                                       "<File name=\"$DEST\\ORVU.exe\">ORVU.exe</File>");
  installer->Config().WriteBool(u"Integration", u"RegisterContextMenu", false);
  installer->Config().WriteBool(u"Integration", u"IntegrateToWindows", false);
  installer->Config().WriteBool(u"Integration", u"AssociateWithFiles", false);
  installer->Run(true);
  ASSERT_EQ(U8(installer->ErrorLog().Text()), "");
  ExpectOutsideIntact();
  EXPECT_EQ(ReadFileBytes(FDest + u"mine.doc"), "MINE");
  EXPECT_EQ(ReadFileBytes(FDest + u"Photos\\cat.jpg"), "CAT");
  EXPECT_NE(PathAttributes(FDest + u"Music"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
