// The pure rules of the product layer and the folder helpers, on real folders.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "ProductTestSupport.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.Utils.Shell.h"
#include "ZEL.Utils.UserAccounts.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Destination.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Product.ORVU.Actions.h"

namespace {

// Returns the folder for ACsidl without creating it and without a trailing backslash, which is why
// some cases below append one.
std::u16string Special(int ACsidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  ::SHGetSpecialFolderPathW(nullptr, buffer, ACsidl, FALSE);
  return U16(buffer);
}

// Protected: drive roots with or without a backslash, a share root, a relative path, a path
// containing "..", and the system and user folders, with or without a trailing backslash. Not
// protected: a temporary folder, and an "ORVU" subfolder of program files, of the drive root or of
// application data.
TEST(Helpers, SystemAndUserFoldersAreProtected) {
  TTempFolder temp;
  const std::u16string protectedFolders[] = {
      u"C:\\", u"C:", u"D:\\", u"\\\\server\\share\\", u"relative\\folder\\", u"C:\\Player\\..\\",
      Special(CSIDL_WINDOWS), Special(CSIDL_PROGRAM_FILES) + u"\\", Special(CSIDL_PROFILE),
      Special(CSIDL_DESKTOPDIRECTORY), Special(CSIDL_PERSONAL) + u"\\", Special(CSIDL_APPDATA),
      Special(CSIDL_COMMON_DESKTOPDIRECTORY)};
  for (const std::u16string& path : protectedFolders)
    EXPECT_TRUE(IsProtectedFolder(path)) << U8(path);
  for (const std::u16string& path : {temp.Path(), Special(CSIDL_PROGRAM_FILES) + u"\\ORVU\\", std::u16string(u"C:\\ORVU\\"),
                                     Special(CSIDL_APPDATA) + u"\\ORVU\\"})
    EXPECT_FALSE(IsProtectedFolder(path)) << U8(path);
}

// Allowed: only a target ending in ".exe", matched in any letter case, with spaces in the name
// permitted. Rejected: documents, internet links, names without an extension, and an .exe followed
// by an argument.
TEST(Helpers, OnlyProgramShortcutsOnNewerWindows) {
  const struct {
    const char16_t* Target;
    bool Allowed;
  } cases[] = {{u"$DEST\\ORVU.exe", true},    {u"$DEST\\ORVU.EXE", true},   {u"$DEST\\Help.chm", false},
               {u"$DEST\\Site.url", false},   {u"$DEST\\ORVU", false},      {u"$DEST\\v1.0\\ORVU", false},
               {u"$DEST\\my prog.exe", true}, {u"$DEST\\a.exe x", false}};
  for (const auto& c : cases)
    EXPECT_EQ(TInstallerActionShortcuts::TargetAllowedOnWindows8(c.Target), c.Allowed) << U8(c.Target);
}

TEST(Helpers, AssociationSwitchShowsTheSystemDialogOnlyWhenInteractiveOnNewerWindows) {
  EXPECT_EQ(U8(TInstallerActionIntegrate::AssociateSwitch(false, false)), " /REG=R ");
  EXPECT_EQ(U8(TInstallerActionIntegrate::AssociateSwitch(true, false)), " /REG=R /SHOWREGUI");
  EXPECT_EQ(U8(TInstallerActionIntegrate::AssociateSwitch(true, true)), " /REG=R ");
  EXPECT_EQ(U8(TInstallerActionIntegrate::AssociateSwitch(false, true)), " /REG=R ");
}

// Each result is the fixed head, then the parameters for the choices, then a closing quote.
// Extensions alone adds nothing. ILIGHT=1 appears when Browser, Manager or Shortcuts is chosen
// alone, but not when all four are chosen.
TEST(Helpers, PartnerArgumentsEncodeTheChoices) {
  const std::string head = "--partner orvu-bm --distr /passive /msicl \"";
  const struct {
    bool Browser, Extensions, Manager, Shortcuts;
    const char* Params;
  } cases[] = {
      {true, true, true, true, " YABM=y YABROWSER=y YAHOMEPAGE=y YAQSEARCH=y "},
      {true, false, false, false, " ILIGHT=1 YABROWSER=y "},
      {false, true, false, false, " "},
      {false, false, false, true, " ILIGHT=1 YAHOMEPAGE=y YAQSEARCH=y "},
      {false, false, true, false, " ILIGHT=1 YABM=y "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U8(TInstallerActionYandexBarInstall::Arguments(c.Browser, c.Extensions, c.Manager, c.Shortcuts)),
              head + c.Params + "\"");
}

// The account name must match a whole path component, in the same letter case: "bob" and "Bobby"
// do not match "Bob", and an empty name never matches. On a match, Root ends with the backslash
// before the name and Tail begins with the one after it; otherwise both are empty.
TEST(Helpers, ApplicationDataSplitsAroundTheAccountName) {
  const struct {
    const char16_t* AppData;
    const char16_t* Name;
    bool Found;
    const char* Root;
    const char* Tail;
  } cases[] = {
      {u"C:\\Users\\Bob\\AppData\\Roaming\\", u"Bob", true, "C:\\Users\\", "\\AppData\\Roaming\\"},
      {u"C:\\Documents and Settings\\Bob\\Application Data\\", u"Bob", true, "C:\\Documents and Settings\\",
       "\\Application Data\\"},
      {u"C:\\Users\\bob\\AppData\\Roaming\\", u"Bob", false, "", ""},  // another letter case
      {u"C:\\Users\\Bobby\\AppData\\Roaming\\", u"Bob", false, "", ""},
      {u"C:\\Users\\Bob\\AppData\\Roaming\\", u"", false, "", ""},
  };
  for (const auto& c : cases) {
    const TZELProfileSplit split = SplitProfilePath(c.AppData, c.Name);
    EXPECT_EQ(split.Found, c.Found) << U8(c.AppData);
    EXPECT_EQ(U8(split.Root), c.Root);
    EXPECT_EQ(U8(split.Tail), c.Tail);
  }
}

// Add returns nullptr and keeps the earlier entry when the account name matches one already listed
// in the same letter case, even though the paths differ. "bob" counts as another account. An empty
// display name falls back to the account name, and application data paths gain a trailing
// backslash.
TEST(Helpers, AccountListKeepsOneOfEqualAccounts) {
  TZELUserAccountInfoList list;
  EXPECT_NE(list.Add(std::make_unique<TZELUserAccountInfo>(u"Bob", u"Bob Smith", u"C:\\Users\\Bob", u"C:\\A")), nullptr);
  EXPECT_EQ(list.Add(std::make_unique<TZELUserAccountInfo>(u"Bob", u"", u"C:\\Users\\Bob\\", u"C:\\B")), nullptr);
  EXPECT_NE(list.Add(std::make_unique<TZELUserAccountInfo>(u"bob", u"", u"C:\\Users\\Bob\\", u"C:\\B")), nullptr);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(U8(list.GetItem(0)->DisplayName()), "Bob Smith");
  EXPECT_EQ(U8(list.GetItem(0)->PathAppData()), "C:\\A\\");
  EXPECT_EQ(U8(list.GetItem(1)->DisplayName()), "bob");
}

// The current account is expected last in the list, with the same application data path the shell
// reports for CSIDL_APPDATA.
TEST(Helpers, CurrentAccountIsAlwaysListedWithItsApplicationData) {
  const auto accounts = EnumerateUserAccounts();
  ASSERT_GE(accounts->Count(), 1);
  const TZELUserAccountInfo* current = accounts->GetItem(accounts->Count() - 1);
  EXPECT_EQ(U8(current->PathAppData()), U8(GetSpecialFolderPath(CSIDL_APPDATA)));
}

// CopyDir merges into an existing target, overwriting files of the same name and keeping the
// others. With the last argument false the source stays; with true it is moved and the source
// removed.
TEST(Helpers, CopyRemoveAndExclude) {
  TTempFolder temp;
  const std::u16string source = temp.Path() + u"src\\", target = temp.Path() + u"dst\\";
  WriteTree(source, {{u"a.txt", "A"}, {u"sub\\b.txt", "B"}, {u"sub\\deeper\\c.txt", "C"}});
  WriteTree(target, {{u"a.txt", "old"}, {u"keep.txt", "K"}});
  TSetupHelper::CopyDir(source, target, false);
  EXPECT_EQ(ReadFileBytes(target + u"a.txt"), "A");  // overwritten
  EXPECT_EQ(ReadFileBytes(target + u"sub\\deeper\\c.txt"), "C");
  EXPECT_EQ(ReadFileBytes(target + u"keep.txt"), "K");
  EXPECT_TRUE(Exists(source + u"a.txt"));

  // A missing source fails with both paths named; an empty one succeeds without a target.
  try {
    TSetupHelper::CopyDir(temp.Path() + u"missing\\", target, false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(U8(e.Message()), "Cannot copy \"" + U8(temp.Path()) + "missing\\\" to \"" + U8(target) + "\"");
  }
  ::CreateDirectoryW(WStr(temp.Path() + u"empty"), nullptr);
  TSetupHelper::CopyDir(temp.Path() + u"empty\\", temp.Path() + u"none\\", false);
  EXPECT_FALSE(Exists(temp.Path() + u"none"));

  TSetupHelper::CopyDir(source, temp.Path() + u"moved\\", true);
  EXPECT_FALSE(Exists(source));
  EXPECT_EQ(ReadFileBytes(temp.Path() + u"moved\\sub\\b.txt"), "B");

  // With true, a folder that still holds files is left in place; with false, the whole tree is
  // removed.
  TSetupHelper::RemovePath(target + u"sub\\", true);  // not empty: stays
  EXPECT_TRUE(Exists(target + u"sub\\b.txt"));
  TSetupHelper::RemovePath(target, false);
  EXPECT_FALSE(Exists(target));

  // ExcludeFilesWithPath drops entries below the given folder, ignoring letter case, so
  // "plugins\B.dll" goes too. It matches whole folder names, so "PluginsX" stays.
  TZELStringList files;
  for (const char16_t* f : {u"C:\\P\\Plugins\\a.dll", u"C:\\P\\plugins\\B.dll", u"C:\\P\\PluginsX\\c.dll", u"C:\\P\\x"})
    files.Add(f);
  TSetupHelper::ExcludeFilesWithPath(files, u"C:\\P\\Plugins\\");
  EXPECT_EQ(U8(files.Text()), "C:\\P\\PluginsX\\c.dll\r\nC:\\P\\x\r\n");
}

}  // namespace
