// Destinations: the refusal rules over a table of folders, the folders Windows reports in
// this Wine prefix, the normal form, and refused destinations ending an unattended run
// with exit code 3 and nothing touched. The prefix is this binary's own, with plain user
// folders (see plain-user-folders-prefix.sh).
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <set>

#include "EngineTestSupport.h"
#include "SetupDialog.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Destination.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Uninstall.h"
#include "uInstaller.h"

namespace {

// Asks the shell for a CSIDL folder; CSIDL_FLAG_DONT_VERIFY returns the path even where the folder
// does not exist. The trailing backslash lets callers append a name directly, as in Profile() +
// u"Downloads".
std::u16string Special(int ACsidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  ::SHGetFolderPathW(nullptr, ACsidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, buffer);
  return IncludeTrailingBackslash(U16(buffer));
}

std::u16string Profile() { return Special(CSIDL_PROFILE); }

// ---- The rules, over a made-up computer

const TProtectedFolders kProtected = {
    {u"C:\\Windows\\", u"the Windows folder", TProtectedScope::FolderAndBelow},
    {u"C:\\Program Files\\", u"a Program Files folder"},
    {u"C:\\Program Files\\Common Files\\", u"a Common Files folder"},
    {u"C:\\ProgramData", u"the ProgramData folder"},
    {u"C:\\Users\\", u"the folder of the users' profiles"},
    {u"C:\\Users\\Ann\\", u"a user's profile folder"},
    {u"C:\\Users\\Ann\\Documents\\", u"a user's Documents folder"},
    {u"C:\\Users\\Ann\\AppData\\Roaming\\", u"a user's AppData\\Roaming folder"},
    {u"D:\\Moved\\Desktop\\", u"a user's Desktop folder"},
    {u"\\\\server\\home\\Ann\\", u"a user's profile folder"},
    {u"relative\\ignored\\", u"nothing"},
};

// Reason is compared verbatim with DestinationRefusal's text.
struct TRefusalCase {
  const char16_t* Folder;
  const char16_t* Reason;  // "": accepted
};

// "C:\Player\..\" collapses to "C:\", so it is refused as a root. "C:\Windows2\Player\" is
// accepted, so matching is by whole folder names, not by text prefix. Below a folder with the
// default scope anything is accepted, but below "C:\Windows\" (FolderAndBelow) nothing is. A
// parent of a protected folder, such as "C:\Users\Ann\AppData", is refused. "\\server\home\" is
// refused as a share root before the list is consulted.
const TRefusalCase kRefusalCases[] = {
    // Roots, and what is no full path.
    {u"C:\\", u"it is the root of a drive"},
    {u"d:/", u"it is the root of a drive"},
    {u"C:\\Player\\..\\", u"it is the root of a drive"},
    {u"\\\\server\\share\\", u"it is the root of a network share"},
    {u"\\\\server\\share", u"it is the root of a network share"},
    {u"Player", u"it is not a full path: it names no drive or network share"},
    {u"\\Player\\", u"it is not a full path: it names no drive or network share"},
    {u"C:Player", u"it is not a full path: it names no drive or network share"},
    {u"", u"no folder is given"},
    // Names Windows does not take.
    {u"C:\\Apps\\Pl*yer\\", u"Windows does not take \"Pl*yer\" as the name of a folder"},
    {u"C:\\Apps\\...\\", u"Windows does not take \"...\" as the name of a folder"},
    {u"C:\\Apps\\x:y\\", u"Windows does not take \"x:y\" as the name of a folder"},
    // The folders themselves, in any spelling.
    {u"C:\\Windows", u"it is the Windows folder"},
    {u"c:\\WINDOWS\\\\", u"it is the Windows folder"},
    {u"\\\\?\\C:\\Windows\\", u"it is the Windows folder"},
    {u"C:/Windows/", u"it is the Windows folder"},
    {u"C:\\Program Files", u"it is a Program Files folder"},
    {u"C:\\Program Files\\Common Files\\", u"it is a Common Files folder"},
    {u"C:\\ProgramData\\", u"it is the ProgramData folder"},
    {u"C:\\Users", u"it is the folder of the users' profiles"},
    {u"C:\\users\\ann", u"it is a user's profile folder"},
    {u"C:\\Users\\Ann\\Music\\..\\Documents", u"it is a user's Documents folder"},
    {u"\\\\SERVER\\home\\ann\\", u"it is a user's profile folder"},
    // Inside the Windows folder, everything; elsewhere nothing below the folders.
    {u"C:\\Windows\\System32\\drivers\\", u"it lies inside the Windows folder (C:\\Windows\\)"},
    {u"C:\\Windows2\\Player\\", u""},
    {u"C:\\Program Files\\ORVU\\", u""},
    {u"C:\\Program Files\\Common Files\\ORVU\\", u""},
    {u"C:\\ProgramData\\ORVU\\", u""},
    {u"C:\\Users\\Ann\\ORVU\\", u""},
    {u"C:\\Users\\Ann\\Documents\\ORVU Portable\\", u""},
    {u"C:\\Users\\Ann\\Documents2\\", u""},
    {u"C:\\Users\\Ann\\AppData\\Roaming\\ORVU\\", u""},
    {u"\\\\server\\home\\Ann\\Music\\", u""},
    {u"D:\\Moved\\Desktop\\Player\\", u""},
    {u"C:\\Data\\", u""},
    // What holds a protected folder would lose it with its contents.
    {u"C:\\Users\\Ann\\AppData", u"it holds a user's AppData\\Roaming folder (C:\\Users\\Ann\\AppData\\Roaming\\)"},
    {u"D:\\Moved\\", u"it holds a user's Desktop folder (D:\\Moved\\Desktop\\)"},
    {u"\\\\server\\home\\", u"it is the root of a network share"},
};

// Results are compared as UTF-8 so that a failure prints readable text and names the folder.
TEST(DestinationRules, RefuseRootsSystemAndUserFoldersButNotWhatLiesBelowThem) {
  for (const TRefusalCase& c : kRefusalCases)
    EXPECT_EQ(U8(DestinationRefusal(c.Folder, kProtected)), U8(c.Reason)) << U8(c.Folder);
  // Without protected folders only the roots and the malformed are refused.
  EXPECT_EQ(U8(DestinationRefusal(u"C:\\Windows\\", {})), "");
  // Root and malformed-path refusals come from the path alone, so an empty list still refuses
  // them.
  EXPECT_EQ(U8(DestinationRefusal(u"C:\\", {})), "it is the root of a drive");
}

// Returns ACount copies of AText joined; a count of 0 gives an empty string.
std::u16string Repeat(const std::u16string& AText, size_t ACount) {
  std::u16string result;
  for (size_t i = 0; i < ACount; ++i) result += AText;
  return result;
}

// Two limits apply. No single folder name may exceed 255 characters. The folder's length plus the
// longest name it will hold must stay within kMaxPathLength: it meets the limit exactly and passes
// it by one.
TEST(DestinationRules, LengthIsBoundedByWhatWindowsTakes) {
  // "C:\" and folders of 10 characters each (9 letters and the backslash).
  const auto folderOfLength = [](size_t ALength) {
    // For 32000: (32000 - 3) / 10 = 3199 folders give 31990 characters after "C:\", i.e. 31993 in
    // all.
    std::u16string folder = u"C:\\" + Repeat(u"abcdefghi\\", (ALength - 3) / 10);
    // The 7 remaining characters, (32000 - 3) % 10, go in as 'x' after "C:\", lengthening the
    // first name to 16 characters, still far under 255.
    folder.insert(3, std::u16string((ALength - 3) % 10, u'x'));
    return folder;
  };
  // Guards the helper itself, so that the boundary cases really sit at 32000 characters.
  ASSERT_EQ(folderOfLength(32000).size(), 32000u);
  struct TCase {
    std::u16string Folder;
    size_t LongestName;
    std::string Reason;
  } const cases[] = {
      {u"C:\\Player\\", 200, ""},
      {u"C:\\" + std::u16string(255, u'a') + u"\\", 20, ""},
      {u"C:\\" + std::u16string(256, u'a') + u"\\", 20,
       "it has a folder name of 256 characters, and Windows takes at most 255"},
      {u"C:\\Apps\\" + std::u16string(31990, u'a'), 0,
       "it has a folder name of 31990 characters, and Windows takes at most 255"},
      {folderOfLength(32000), kMaxPathLength - 32000, ""},
      {folderOfLength(32000), kMaxPathLength - 32000 + 1,
       "it is too long for the files it would hold: their paths would reach 32759 characters, and Windows takes at "
       "most 32758"},
  };
  // On failure the folder's size is printed rather than the folder, which may be tens of thousands
  // of characters.
  for (const TCase& c : cases)
    EXPECT_EQ(U8(DestinationLengthRefusal(c.Folder, c.LongestName)), c.Reason) << c.Folder.size();
}

// A path of more than 40000 characters is shown in 183: its start, "...", and its last folder. A
// short path is shown unchanged.
TEST(DestinationRules, MessagesNameTheFolderAndKeepLongPathsShort) {
  EXPECT_EQ(U8(DestinationRefusalMessage(u"C:\\Windows\\", u"it is the Windows folder")),
            "Setup cannot install into \"C:\\Windows\\\": it is the Windows folder.");
  const std::u16string path = u"C:\\" + std::u16string(40000, u'a') + u"\\end\\";
  const std::u16string shown = PathForMessage(path);
  EXPECT_EQ(shown.size(), 183u);
  EXPECT_EQ(U8(shown.substr(0, 4)), "C:\\a");
  EXPECT_NE(shown.find(u"..."), std::u16string::npos);
  EXPECT_EQ(U8(shown.substr(shown.size() - 5)), "\\end\\");
  EXPECT_EQ(U8(PathForMessage(u"C:\\Player\\")), "C:\\Player\\");
}

// ---- The normal form

// Runs in AFolder as the current folder, then goes back.
class TCurrentFolder {
public:
  // Saves the current folder, up to MAX_PATH characters, and switches to AFolder. The destructor
  // switches back even when an assertion ends the test early, so relative paths in later tests are
  // not resolved in a deleted temporary folder.
  explicit TCurrentFolder(const std::u16string& AFolder) {
    wchar_t previous[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    FPrevious = U16(previous);
    ::SetCurrentDirectoryW(WStr(AFolder));
  }
  ~TCurrentFolder() { ::SetCurrentDirectoryW(WStr(FPrevious)); }
  TCurrentFolder(const TCurrentFolder&) = delete;
  TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
  std::u16string FPrevious;
};

// Relative paths are resolved against the current folder set just above. Separators of either kind
// and doubled ones collapse to one backslash, "." and ".." are resolved, and a "\\?\" prefix is
// dropped. The text is otherwise kept literally, and an empty path stays empty.
TEST(DestinationNormalForm, IsALiteralAbsolutePathWithOneTrailingBackslash) {
  TTempFolder temp;
  TCurrentFolder current(temp.Path());
  const struct {
    std::u16string Path;
    std::u16string Expected;
  } cases[] = {
      {u"Player", temp.Path() + u"Player\\"},
      {u".\\Player\\..\\Other", temp.Path() + u"Other\\"},
      {u"C:\\Apps//Player\\\\", u"C:\\Apps\\Player\\"},
      {u"C:\\Apps\\Old\\..\\.\\Player", u"C:\\Apps\\Player\\"},
      {u"\\\\?\\C:\\Apps\\Player", u"C:\\Apps\\Player\\"},
      {u"\\\\server\\share\\Player", u"\\\\server\\share\\Player\\"},
      // Taken as it stands: no variable, no line break.
      {u"C:\\new\\$NAME", u"C:\\new\\$NAME\\"},
      {u"C:\\a\\n", u"C:\\a\\n\\"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(NormalizeDestination(c.Path)), U8(c.Expected)) << U8(c.Path);
  // A path as long as the command line can carry stays whole.
  const std::u16string longPath = u"C:\\" + Repeat(u"abcdefghi\\", 3200);
  // 3 + 3200 * 10 = 32003 characters, far over MAX_PATH. The path is already normal, so it must
  // come back unchanged rather than be cut.
  EXPECT_EQ(NormalizeDestination(longPath), longPath);
}

// The two nested folders are created so that Windows can report an 8.3 form. A form without '~'
// means the volume makes no short names, and the test is skipped.
TEST(DestinationNormalForm, ShortNamesBecomeLongWhereTheFoldersExist) {
  TTempFolder temp;
  const std::u16string longFolder = temp.Path() + u"A Long Folder Name\\Another Long Name";
  ASSERT_EQ(::SHCreateDirectoryExW(nullptr, WStr(longFolder), nullptr), ERROR_SUCCESS);
  wchar_t shortName[MAX_PATH] = {};
  ::GetShortPathNameW(WStr(longFolder), shortName, MAX_PATH);
  const std::u16string shortFolder = U16(shortName);
  if (shortFolder.find(u'~') == std::u16string::npos) GTEST_SKIP() << "the file system gives no short names";
  // The expected text is the normal form of the long path, so both sides agree on case and on the
  // trailing backslash.
  const std::u16string expected = NormalizeDestination(longFolder);
  EXPECT_EQ(U8(NormalizeDestination(shortFolder)), U8(expected));
  // The folders that do not exist yet keep their names.
  EXPECT_EQ(U8(NormalizeDestination(shortFolder + u"\\Not There~1\\Deeper")),
            U8(expected + u"Not There~1\\Deeper\\"));
}

// ---- The folders of this computer (the Wine prefix)

// A profile of another user in the registry's profile list, removed afterwards.
class TOtherProfile {
public:
  // Writes a profile-list entry under a made-up SID, so that the gathered folders include a second
  // user's. The value is REG_EXPAND_SZ with %SystemDrive%, so the reader has to expand it. Its
  // size is given in bytes, including the terminating null: (length + 1) * 2 for 16-bit
  // characters.
  TOtherProfile() {
    FKeyName = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-4242-4242-4242-1042";
    TZELRegKey key;
    EXPECT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, WStr(FKeyName), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    const std::u16string value = u"%SystemDrive%\\users\\Other User";
    ::RegSetValueExW(key.Get(), L"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * 2));
  }
  // The key has no subkeys, so a single RegDeleteKeyW removes it.
  ~TOtherProfile() { ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, WStr(FKeyName)); }
  TOtherProfile(const TOtherProfile&) = delete;
  TOtherProfile& operator=(const TOtherProfile&) = delete;

private:
  std::u16string FKeyName;
};

// The first three characters of the Windows folder, e.g. "C:\" from "C:\windows".
std::u16string SystemDrive() {
  wchar_t windows[MAX_PATH + 1] = {};
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  return U16(windows).substr(0, 3);
}

TEST(ProtectedFolders, AreTheFoldersWindowsReportsForEveryUser) {
  TOtherProfile other;
  const TProtectedFolders folders = GatherProtectedFolders();
  const auto find = [&](const std::u16string& APath) -> const TProtectedFolder* {
    for (const TProtectedFolder& f : folders)
      if (ZELPaths::SamePath(f.Path, APath)) return &f;
    return nullptr;
  };
  wchar_t windows[MAX_PATH + 1] = {};
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  const std::u16string profile = Profile();
  const std::u16string otherProfile = SystemDrive() + u"users\\Other User\\";
  const struct {
    std::u16string Path;
    const char* What;
  } expected[] = {
      {U16(windows), "the Windows folder"},
      {Special(CSIDL_PROGRAM_FILES), "a Program Files folder"},
      {Special(CSIDL_PROGRAM_FILES_COMMON), "a Common Files folder"},
      {Special(CSIDL_COMMON_APPDATA), "the ProgramData folder"},
      {ZELPaths::NormalizeFolderPath(profile + u".."), "the folder of the users' profiles"},
      {profile, "a user's profile folder"},
      {Special(CSIDL_DESKTOPDIRECTORY), "a user's Desktop folder"},
      {Special(CSIDL_PERSONAL), "a user's Documents folder"},
      {Special(CSIDL_APPDATA), "a user's AppData\\Roaming folder"},
      {Special(CSIDL_LOCAL_APPDATA), "a user's AppData\\Local folder"},
      {Special(CSIDL_STARTMENU), "a user's Start Menu folder"},
      {Special(CSIDL_FAVORITES), "a user's Favorites folder"},
      {Special(CSIDL_COMMON_DOCUMENTS), "the common Documents folder"},
      {profile + u"Downloads", "a user's Downloads folder"},
      {profile + u"AppData\\LocalLow", "a user's AppData\\LocalLow folder"},
      {otherProfile, "a user's profile folder"},
      {otherProfile + u"Documents", "a user's Documents folder"},
      {otherProfile + u"AppData\\Roaming", "a user's AppData\\Roaming folder"},
      {SystemDrive() + u"Documents and Settings", "the Documents and Settings folder"},
  };
  // ASSERT_NE stops the test at the first missing folder, so the lookups after this loop are never
  // null.
  for (const auto& e : expected) {
    const TProtectedFolder* found = find(e.Path);
    ASSERT_NE(found, nullptr) << U8(e.Path);
    EXPECT_EQ(U8(found->What), e.What) << U8(e.Path);
  }
  // Only the Windows folder protects everything below it; a profile protects just itself, leaving
  // room for folders inside it.
  EXPECT_EQ(find(U16(windows))->Scope, TProtectedScope::FolderAndBelow);
  EXPECT_EQ(find(profile)->Scope, TProtectedScope::Folder);
  // Every folder in its normal form.
  for (const TProtectedFolder& f : folders) {
    EXPECT_TRUE(ZELPaths::IsAbsolutePath(f.Path)) << U8(f.Path);
    // Normalizing a gathered path again must change nothing; otherwise comparisons against
    // normalized destinations could miss it.
    EXPECT_EQ(U8(f.Path), U8(ZELPaths::NormalizeFolderPath(f.Path)));
  }
}

TEST(ProtectedFolders, RefuseThisComputersFoldersInEverySpellingAndAcceptFoldersBelow) {
  TOtherProfile other;
  const TProtectedFolders folders = GatherProtectedFolders();
  const std::u16string profile = Profile();
  const std::u16string documents = Special(CSIDL_PERSONAL);
  const std::u16string otherProfile = SystemDrive() + u"users\\Other User\\";
  wchar_t windows[MAX_PATH + 1] = {};
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  std::u16string upper = documents;
  // Upper-cases each UTF-16 unit, giving a spelling that differs only in case.
  for (char16_t& c : upper) c = static_cast<char16_t>(::towupper(c));
  std::u16string slashes = documents;
  std::replace(slashes.begin(), slashes.end(), u'\\', u'/');
  std::u16string doubled;
  // Each backslash becomes two, e.g. "C:\Users\me\" becomes "C:\\Users\\me\\", which the normal
  // form must collapse back.
  for (char16_t c : documents) doubled += c == u'\\' ? u"\\\\" : std::u16string(1, c);
  // Besides the gathered folders, this includes subfolders of the Windows folder and "AppData",
  // the parent of protected folders. Spelling variants of Documents follow at the end.
  const std::u16string refused[] = {
      SystemDrive(), U16(windows), IncludeTrailingBackslash(U16(windows)) + u"system32\\drivers",
      Special(CSIDL_PROGRAM_FILES), Special(CSIDL_PROGRAM_FILES_COMMON), Special(CSIDL_COMMON_APPDATA),
      ZELPaths::NormalizeFolderPath(profile + u".."), profile, Special(CSIDL_DESKTOPDIRECTORY), documents,
      profile + u"Downloads", Special(CSIDL_MYMUSIC), Special(CSIDL_MYPICTURES), Special(CSIDL_MYVIDEO),
      Special(CSIDL_APPDATA), Special(CSIDL_LOCAL_APPDATA), profile + u"AppData\\LocalLow", profile + u"AppData",
      Special(CSIDL_STARTMENU), Special(CSIDL_PROGRAMS), Special(CSIDL_FAVORITES),
      Special(CSIDL_COMMON_DOCUMENTS), Special(CSIDL_COMMON_DESKTOPDIRECTORY), Special(CSIDL_COMMON_STARTMENU),
      otherProfile, otherProfile + u"Documents", otherProfile + u"Music\\", otherProfile + u"AppData\\Local",
      // Any spelling of the same folder.
      upper, slashes, doubled, u"\\\\?\\" + documents,
  };
  for (const std::u16string& folder : refused)
    EXPECT_FALSE(ProtectedFolderRefusal(folder, folders).empty()) << U8(folder);
  // New folders directly below protected ones, and on the system drive, are accepted.
  const std::u16string accepted[] = {
      Special(CSIDL_PROGRAM_FILES) + u"ORVU",   documents + u"ORVU Portable",
      Special(CSIDL_APPDATA) + u"ORVU",         Special(CSIDL_COMMON_APPDATA) + u"ORVU",
      SystemDrive() + u"ORVU",                  otherProfile + u"Documents\\ORVU",
      Special(CSIDL_DESKTOPDIRECTORY) + u"ORVU", HostTempPath() + u"ORVU",
  };
  for (const std::u16string& folder : accepted)
    EXPECT_EQ(U8(ProtectedFolderRefusal(folder, folders)), "") << U8(folder);
  EXPECT_TRUE(IsProtectedFolder(documents));
  EXPECT_FALSE(IsProtectedFolder(documents + u"ORVU Portable\\"));
  // A relative path also counts as protected.
  EXPECT_TRUE(IsProtectedFolder(u"relative\\folder\\"));
}

TEST(ProtectedFolders, ShortNamesOfAProtectedFolderAreRefused) {
  const std::u16string documents = Special(CSIDL_PERSONAL);
  wchar_t shortName[MAX_PATH] = {};
  ::GetShortPathNameW(WStr(documents), shortName, MAX_PATH);
  const std::u16string shortFolder = U16(shortName);
  if (shortFolder.find(u'~') == std::u16string::npos) GTEST_SKIP() << "no short name for " << U8(documents);
  // The short name is normalized first, which turns it back into the long one, so the refusal
  // reads as it does for Documents itself.
  EXPECT_EQ(U8(ProtectedFolderRefusal(NormalizeDestination(shortFolder), GatherProtectedFolders())),
            "it is a user's Documents folder");
}

// The prefix's own link (see plain-user-folders-prefix.sh): Wine cannot make one from
// Windows programs, and Windows asks for a privilege to.
std::u16string LinkToPublic() { return SystemDrive() + u"Link to Public\\"; }

TEST(ProtectedFolders, ALinkLeadingToAProtectedFolderIsRefused) {
  const std::u16string link = LinkToPublic();
  if (!DirectoryExists(link)) GTEST_SKIP() << "no link " << U8(link) << ": run it through ctest";
  const std::u16string target = ZELPaths::NormalizeFolderPath(Special(CSIDL_COMMON_DOCUMENTS) + u"..");
  // The link resolves to the Public profile, the parent of the common Documents folder, and deeper
  // paths through it resolve to the same place below.
  EXPECT_TRUE(ZELPaths::SamePath(LinkedPath(link), target)) << U8(LinkedPath(link));
  EXPECT_TRUE(ZELPaths::SamePath(LinkedPath(link + u"ORVU\\Deeper"), target + u"ORVU\\Deeper\\"));
  const TProtectedFolders folders = GatherProtectedFolders();
  // DestinationRefusal judges the text only; ProtectedFolderRefusal follows the link and refuses
  // it.
  EXPECT_EQ(U8(DestinationRefusal(link, folders)), "") << "the path alone shows nothing";
  const std::u16string refusal = ProtectedFolderRefusal(link, folders);
  // rfind with position 0 tests whether the text begins with the given words.
  EXPECT_EQ(refusal.rfind(u"it leads through a link to \"", 0), 0u) << U8(refusal);
  EXPECT_NE(refusal.find(u"(it is the Public profile folder)"), std::u16string::npos) << U8(refusal);
  // A new folder below the link lands below the Public profile and is accepted, as below any other
  // protected folder.
  EXPECT_EQ(U8(ProtectedFolderRefusal(link + u"ORVU", folders)), "");
  TTempFolder temp;
  EXPECT_EQ(U8(LinkedPath(temp.Path() + u"Plain\\")), "");
  // A path through no link resolves to "", and a network path is not looked up at all.
  EXPECT_EQ(U8(LinkedPath(u"\\\\server\\share\\Player\\")), "") << "the network is not asked";
}

// ---- Unattended runs

bool UninstallEntryExists() {
  // The presence of the product's uninstall key shows that a run got as far as registering.
  TZELRegKey key;
  return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WStr(UninstallKeyName(u"Test Player")), 0, KEY_READ, key.Put()) ==
         ERROR_SUCCESS;
}

// Only the prefix made for these tests has plain user folders; elsewhere Wine links them to
// the Linux home, which a test must never write to.
bool InOwnPrefix() {
  // An unset WINEPREFIX leaves the buffer empty, so the check fails and the tests that write into
  // users' folders skip.
  wchar_t prefix[1024] = {};
  ::GetEnvironmentVariableW(L"WINEPREFIX", prefix, 1024);
  return U16(prefix).find(u"destination-wineprefix") != std::u16string::npos;
}

// Starts the setup, waits up to 60 s for its dialog, closes it while recording its text, then
// waits for the exit code. A failed start gives 0xFFFFFFFF and an empty report, which fails the
// callers' checks.
std::pair<DWORD, TSetupDialogReport> RunClosingDialog(const std::u16string& ACommandLine) {
  PROCESS_INFORMATION info;
  if (!StartTestProcess(ACommandLine, info)) return {0xFFFFFFFF, {}};
  const TSetupDialogReport report = CloseSetupDialog(info.dwProcessId, 60000, info.hProcess);
  return {FinishTestProcess(ACommandLine, info, 60000), report};
}

class UnattendedDestination : public testing::Test {
protected:
  // Removing any earlier registration first means that UninstallEntryExists reflects only this
  // test's runs.
  void SetUp() override {
    TInstallerProgramsRepository::UninstallUnregister(u"Test Player");
    const std::string components =
        "<File name=\"$DEST\\ORVU.exe\">player.bin</File><File name=\"$DEST\\Plugins\\x.dll\">plugin.bin</File>";
    FSetup = WriteSetupProgram(FWork.Path(),
                               {{u"Install.xml", TestInstallXml(components)}, {u"english.lng", TestLanguage()}},
                               {{u"player.bin", "PLAYER"}, {u"plugin.bin", "PLUGIN"}});
  }
  void TearDown() override { TInstallerProgramsRepository::UninstallUnregister(u"Test Player"); }
  TTempFolder FWork;
  std::u16string FSetup;
};

TEST_F(UnattendedDestination, RefusedFoldersEndTheRunWithExitCodeThreeAndNothingTouched) {
  if (!InOwnPrefix()) GTEST_SKIP() << "writes into the users' folders: run it through ctest";
  const std::u16string profile = Profile();
  wchar_t windows[MAX_PATH + 1] = {};
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  struct TCase {
    std::u16string Folder;
    std::string Reason;
    std::u16string Watched;  // a folder whose listing must stay as it was
  };
  // A single folder name of 31990 characters, refused by the name rule.
  const std::u16string tooLongName = SystemDrive() + std::u16string(31990, u'a');
  // 3 + 4 + 3265 * 10 = 32657 characters. Each name is at most "abcdefghi", so only the whole-path
  // rule can refuse it.
  const std::u16string tooLongPath = SystemDrive() + u"Deep" + Repeat(u"\\abcdefghi", 3265);
  const TCase cases[] = {
      {SystemDrive(), "it is the root of a drive", SystemDrive()},
      {Special(CSIDL_PERSONAL), "it is a user's Documents folder", Special(CSIDL_PERSONAL)},
      {Special(CSIDL_DESKTOPDIRECTORY), "it is a user's Desktop folder", Special(CSIDL_DESKTOPDIRECTORY)},
      {Special(CSIDL_APPDATA), "it is a user's AppData\\Roaming folder", Special(CSIDL_APPDATA)},
      {ZELPaths::NormalizeFolderPath(profile + u".."), "it is the folder of the users' profiles",
       ZELPaths::NormalizeFolderPath(profile + u"..")},
      {ZELPaths::NormalizeFolderPath(Special(CSIDL_COMMON_DOCUMENTS) + u".."), "it is the Public profile folder",
       ZELPaths::NormalizeFolderPath(Special(CSIDL_COMMON_DOCUMENTS) + u"..")},
      {IncludeTrailingBackslash(U16(windows)) + u"system32\\drivers", "it lies inside the Windows folder",
       IncludeTrailingBackslash(U16(windows)) + u"system32\\drivers"},
      {Special(CSIDL_PROGRAM_FILES), "it is a Program Files folder", Special(CSIDL_PROGRAM_FILES)},
      {LinkToPublic(), "it leads through a link to", LinkToPublic()},
      {tooLongName, "it has a folder name of 31990 characters", SystemDrive()},
      {tooLongPath, "it is too long for the files it would hold", SystemDrive()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reason);
    // The user's own file in the folder, which nothing may touch.
    const std::u16string mine = IncludeTrailingBackslash(c.Watched) + u"my file.txt";
    // The drive root gets no file written; only its listing is compared.
    if (c.Watched != SystemDrive()) WriteFileBytes(mine, "MINE");
    const std::vector<std::string> before = FolderNames(c.Watched);
    const auto [code, report] = RunClosingDialog(u"\"" + FSetup + u"\" /AUTO=\"" + c.Folder + u"\" /SILENT");
    EXPECT_EQ(code, static_cast<DWORD>(iecStartupFailure));
    ASSERT_TRUE(report.Found);
    EXPECT_NE(report.Joined().find("Setup cannot install into \""), std::string::npos) << report.Joined();
    EXPECT_NE(report.Joined().find(c.Reason), std::string::npos) << report.Joined();
    // Even for the 32657-character path, the dialog text stays short, because PathForMessage
    // shortens it.
    EXPECT_LT(report.Joined().size(), 1000u) << "a long path is shortened in the message";
    EXPECT_EQ(FolderNames(c.Watched), before);
    EXPECT_FALSE(UninstallEntryExists());
    if (c.Watched != SystemDrive()) {
      EXPECT_EQ(ReadFileBytes(mine), "MINE");
      ::DeleteFileW(WStr(mine));
    }
  }
}

TEST_F(UnattendedDestination, ARelativeFolderIsTakenInTheCurrentFolderAndRegisteredInFull) {
  TTempFolder current;
  // The relative /AUTO=Player must resolve against this folder, which the destructor restores
  // afterwards.
  TCurrentFolder inside(current.Path());
  const std::u16string dest = current.Path() + u"Player\\";
  EXPECT_EQ(RunProcess(u"\"" + FSetup + u"\" /AUTO=Player /SILENT"), 0u);
  EXPECT_EQ(ReadFileBytes(dest + u"ORVU.exe"), "PLAYER");
  TZELRegKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WStr(UninstallKeyName(u"Test Player")), 0, KEY_READ, key.Put()),
            ERROR_SUCCESS);
  wchar_t data[MAX_PATH + 1] = {};
  // One wchar_t is held back, so the zero-filled buffer keeps a terminator even if the stored
  // value lacks one.
  DWORD size = sizeof(data) - sizeof(wchar_t);
  ASSERT_EQ(::RegQueryValueExW(key.Get(), L"UninstallString", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
  // The registered command holds the full destination, not the relative "Player" as typed.
  EXPECT_EQ(U8(U16(data)), U8(dest + u"Uninstall.exe"));
}

}  // namespace
