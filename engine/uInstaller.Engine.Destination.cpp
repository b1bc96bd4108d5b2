/*
 * Decides whether a folder may serve as an installation destination, and with it whether a folder
 * may be removed with its contents. DestinationRefusal and DestinationLengthRefusal are pure rules
 * that compare a normalised folder against a list of protected folders: the folder itself first,
 * then what it lies in, then what it holds. GatherProtectedFolders builds that list from the
 * shell, the environment and the registry's profile list, passing each entry through
 * NormalizeDestination, which asks the disk for long names only when a "~" appears.
 * ProtectedFolderRefusal applies the rules to the folder and then to where its existing part leads
 * through a link. IsProtectedFolder gathers the list anew on every call.
 */
#include "uInstaller.Engine.Destination.h"

#include <windows.h>
#include <shlobj.h>

#include "ZEL.SysUtils.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"

namespace {

// ---- Pure helpers

constexpr size_t kMessagePathLength = 200;
// Head, "..." and tail make 120 + 3 + 60 = 183 characters, below the 200 a path may reach
// unshortened, so a shortened path is always shorter than any path kept whole.
constexpr size_t kMessagePathHead = 120;
constexpr size_t kMessagePathTail = 60;

// The length of the root of a path in normal form: 3 for "C:\", the whole "\\server\share\"
// for a network path, 0 for anything else.
size_t RootLength(const std::u16string& ANormal) {
  // "C:\" gives 3. "\\srv\sh\dir\" gives 9, the length of "\\srv\sh\". "\\srv\sh" with no
  // backslash after the share gives its whole length, and "\\srv" gives 0. Only the ":" and the
  // backslash are tested, not the drive letter.
  if (ANormal.size() >= 3 && ANormal[1] == u':' && ANormal[2] == u'\\') return 3;
  if (ANormal.rfind(u"\\\\", 0) != 0) return 0;
  // The search starts at 2 to pass over the two leading backslashes.
  const size_t server = ANormal.find(u'\\', 2);
  if (server == std::u16string::npos) return 0;
  const size_t share = ANormal.find(u'\\', server + 1);
  return share == std::u16string::npos ? ANormal.size() : share + 1;
}

// Each part is followed by a backslash, so the result can go straight after a root that ends in
// one: {"a","b","c"} with ACount 2 gives "a\b\". An ACount beyond the list is clamped to its size.
std::u16string JoinParts(const std::vector<std::u16string>& AParts, size_t ACount) {
  std::u16string result;
  for (size_t i = 0; i < ACount && i < AParts.size(); ++i) result += AParts[i] + u"\\";
  return result;
}

// A protected folder given as a full path; a relative one would match nothing sensible.
bool Usable(const TProtectedFolder& AFolder) { return ZELPaths::IsAbsolutePath(AFolder.Path); }

std::u16string InBrackets(const std::u16string& APath) {
  return u" (" + PathForMessage(ZELPaths::NormalizeFolderPath(APath)) + u")";
}

// ---- The system's answers

std::u16string FromBuffer(const std::wstring& ABuffer, DWORD ALength) {
  // Only the ALength characters the call wrote are taken; the zeros that fill the rest of the
  // buffer are left out.
  return U16(std::wstring(ABuffer.data(), ALength).c_str());
}

// Calls AFill(buffer, size) until the buffer holds the whole answer; AFill returns the
// length written, or the size needed when the buffer is too small, or 0 on failure.
template <typename TFill>
std::u16string AskSystem(TFill AFill) {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  // Three attempts allow for an answer that grows between calls; after them the answer is given up
  // as empty.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = AFill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return FromBuffer(buffer, length);
    // A length not below the buffer's size is the size needed, zero included, and one more is
    // allocated. Example: a 399-character path against the first 261-character buffer returns 400,
    // the buffer grows to 401, and the second call returns 399, which fits.
    buffer.assign(length + 1, L'\0');
  }
  return {};
}

std::u16string FullPathName(const std::u16string& APath) {
  return AskSystem([&](wchar_t* ABuffer, DWORD ASize) {
    return ::GetFullPathNameW(WStr(APath), ASize, ABuffer, nullptr);
  });
}

std::u16string LongName(const std::u16string& APath) {
  return AskSystem([&](wchar_t* ABuffer, DWORD ASize) {
    // GetLongPathNameW answers only for a path that exists, which is why WithLongNames passes it
    // only the existing part.
    return ::GetLongPathNameW(WStr(LongPathName(APath)), ABuffer, ASize);
  });
}

// How many folders of AParts below ARoot exist, found by halving: a folder exists only
// when the one above it does.
size_t ExistingDepth(const std::u16string& ARoot, const std::vector<std::u16string>& AParts) {
  // This is a binary search over the depth. low is always a depth known to exist (0, the root
  // alone, is never checked), and high is the deepest depth that still may exist.
  size_t low = 0, high = AParts.size();
  while (low < high) {
    // middle rounds up so that the search still advances when low is high - 1. Example: parts {a,
    // b, c} with only a and b existing. middle 2 exists, so low becomes 2. middle 3 does not, so
    // high becomes 2, and the result is 2.
    const size_t middle = (low + high + 1) / 2;
    if (DirectoryExists(ARoot + JoinParts(AParts, middle)))
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

// APath (normal form) with the long names of its existing folders.
std::u16string WithLongNames(const std::u16string& APath) {
  const size_t root = RootLength(APath);
  // Without a drive or share root there is nothing to split, and the path stays as it is.
  if (root == 0) return APath;
  const std::vector<std::u16string> parts = ZELPaths::SplitPath(APath.substr(root));
  const size_t depth = ExistingDepth(APath.substr(0, root), parts);
  if (depth == 0) return APath;
  // Example: "C:\PROGRA~1\New App\" where only the first folder exists. depth is 1, the long name
  // of "C:\PROGRA~1\" is asked for, and "New App\" is appended to the answer as given. A depth of
  // 0 or a failed lookup leaves the path unchanged rather than empty.
  const std::u16string existing = LongName(APath.substr(0, root) + JoinParts(parts, depth));
  if (existing.empty()) return APath;
  std::u16string result = ZELPaths::NormalizeFolderPath(existing);
  for (size_t i = depth; i < parts.size(); ++i) result += parts[i] + u"\\";
  return result;
}

std::u16string ShellFolder(int ACsidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  // CSIDL_FLAG_DONT_VERIFY returns the path even where the folder does not exist, so a missing
  // folder is still protected. A failure gives empty, which Add drops.
  if (FAILED(::SHGetFolderPathW(nullptr, ACsidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, buffer)))
    return {};
  return U16(buffer);
}

std::u16string KnownFolder(const KNOWNFOLDERID& AId) {
  PWSTR path = nullptr;
  std::u16string result;
  // The returned string is freed whether or not the call succeeded; CoTaskMemFree accepts a null
  // pointer.
  if (SUCCEEDED(::SHGetKnownFolderPath(AId, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) result = U16(path);
  ::CoTaskMemFree(path);
  return result;
}

std::u16string ExpandEnvironment(const std::u16string& AText) {
  return AskSystem([&](wchar_t* ABuffer, DWORD ASize) {
    // ExpandEnvironmentStringsW counts the zero both when the text fits and when it does not, so
    // one is taken off to meet AskSystem's rule. A 299-character result against 261 returns 300,
    // answered as 299. The buffer then grows to 300, and the next call returns 300, answered as
    // 299, which fits.
    const DWORD length = ::ExpandEnvironmentStringsW(WStr(AText), ABuffer, ASize);
    return length == 0 ? 0 : length - 1;  // counts the terminating zero
  });
}

std::u16string EnvironmentVariable(const wchar_t* AName) {
  // An absent variable gives 0 and so empty, which Add ignores.
  return AskSystem([&](wchar_t* ABuffer, DWORD ASize) { return ::GetEnvironmentVariableW(AName, ABuffer, ASize); });
}

// A text value of a registry key, environment variables expanded; empty when absent.
std::u16string RegistryPath(HKEY AKey, const wchar_t* AName) {
  // The first query passes no buffer and asks only for the type and the size in bytes. Only text
  // types are read, and a size of zero counts as absent.
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(AKey, AName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
    return {};
  // Bytes become characters, plus one that stays zero: 40 bytes give a buffer of 21.
  std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(AKey, AName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
    return {};
  return ExpandEnvironment(U16(buffer.c_str()));  // the value need not end with a zero
}

TZELRegKey OpenKey(HKEY AParent, const std::u16string& AName) {
  HKEY key = nullptr;
  // A failed open yields an empty key, which callers test with an if before use.
  if (::RegOpenKeyExW(AParent, WStr(AName), 0, KEY_READ, &key) != ERROR_SUCCESS) return TZELRegKey();
  return TZELRegKey(key);
}

std::u16string WithoutX86(std::u16string APath) {
  const std::u16string x86 = u" (x86)";
  // Every occurrence is removed, and each search starts again from the front: "C:\Program Files
  // (x86)\Common Files" becomes "C:\Program Files\Common Files". A path without " (x86)" comes
  // back unchanged.
  for (size_t at = APath.find(x86); at != std::u16string::npos; at = APath.find(x86)) APath.erase(at, x86.size());
  return APath;
}

// ---- What is protected

// The folders a profile holds that belong to its user: the shell folders of every Windows
// since 7 under their default names, and the links older programs still find there.
constexpr const char16_t* kProfileFolders[] = {
    u"Desktop", u"Documents", u"Downloads", u"Music", u"Pictures", u"Videos", u"Favorites",
    u"AppData", u"AppData\\Roaming", u"AppData\\Local", u"AppData\\LocalLow",
    u"AppData\\Roaming\\Microsoft\\Windows\\Start Menu", u"AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
    u"AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
    u"Saved Games", u"Contacts", u"Links", u"Searches", u"OneDrive",
    u"Application Data", u"Local Settings", u"My Documents", u"Start Menu", u"Cookies", u"NetHood", u"PrintHood",
    u"Recent", u"SendTo", u"Templates"};

// The current user's and the common shell folders, as the shell reports them (a user may
// have moved them out of the profile). Where Windows gives one folder both ways, the
// user's name comes first.
struct TShellFolder {
  int Csidl;
  // The phrase that follows "it is", "it lies inside" or "it holds" in a refusal.
  const char16_t* What;
  TProtectedScope Scope;
};

// Only the Windows and system folders protect what lies below them. Every other entry refuses the
// folder itself and any folder that holds it, so a subfolder of Documents stays a valid
// destination.
constexpr TShellFolder kShellFolders[] = {
    {CSIDL_WINDOWS, u"the Windows folder", TProtectedScope::FolderAndBelow},
    {CSIDL_SYSTEM, u"the Windows system folder", TProtectedScope::FolderAndBelow},
    {CSIDL_SYSTEMX86, u"the Windows system folder", TProtectedScope::FolderAndBelow},
    {CSIDL_PROGRAM_FILES, u"a Program Files folder", TProtectedScope::Folder},
    {CSIDL_PROGRAM_FILESX86, u"a Program Files folder", TProtectedScope::Folder},
    {CSIDL_PROGRAM_FILES_COMMON, u"a Common Files folder", TProtectedScope::Folder},
    {CSIDL_PROGRAM_FILES_COMMONX86, u"a Common Files folder", TProtectedScope::Folder},
    {CSIDL_COMMON_APPDATA, u"the ProgramData folder", TProtectedScope::Folder},
    {CSIDL_PROFILE, u"a user's profile folder", TProtectedScope::Folder},
    {CSIDL_DESKTOPDIRECTORY, u"a user's Desktop folder", TProtectedScope::Folder},
    {CSIDL_PERSONAL, u"a user's Documents folder", TProtectedScope::Folder},
    {CSIDL_MYMUSIC, u"a user's Music folder", TProtectedScope::Folder},
    {CSIDL_MYPICTURES, u"a user's Pictures folder", TProtectedScope::Folder},
    {CSIDL_MYVIDEO, u"a user's Videos folder", TProtectedScope::Folder},
    {CSIDL_APPDATA, u"a user's AppData\\Roaming folder", TProtectedScope::Folder},
    {CSIDL_LOCAL_APPDATA, u"a user's AppData\\Local folder", TProtectedScope::Folder},
    {CSIDL_STARTMENU, u"a user's Start Menu folder", TProtectedScope::Folder},
    {CSIDL_PROGRAMS, u"a user's Start Menu programs folder", TProtectedScope::Folder},
    {CSIDL_STARTUP, u"a user's Startup folder", TProtectedScope::Folder},
    {CSIDL_FAVORITES, u"a user's Favorites folder", TProtectedScope::Folder},
    {CSIDL_COMMON_DESKTOPDIRECTORY, u"the common Desktop folder", TProtectedScope::Folder},
    {CSIDL_COMMON_DOCUMENTS, u"the common Documents folder", TProtectedScope::Folder},
    {CSIDL_COMMON_MUSIC, u"the common Music folder", TProtectedScope::Folder},
    {CSIDL_COMMON_PICTURES, u"the common Pictures folder", TProtectedScope::Folder},
    {CSIDL_COMMON_VIDEO, u"the common Videos folder", TProtectedScope::Folder},
    {CSIDL_COMMON_STARTMENU, u"the common Start Menu folder", TProtectedScope::Folder},
    {CSIDL_COMMON_PROGRAMS, u"the common Start Menu programs folder", TProtectedScope::Folder},
    {CSIDL_COMMON_STARTUP, u"the common Startup folder", TProtectedScope::Folder},
    {CSIDL_COMMON_FAVORITES, u"the common Favorites folder", TProtectedScope::Folder},
};

// Known folders that have no CSIDL; their ids are spelt out here so that no GUID library
// is needed.
struct TKnownFolder {
  KNOWNFOLDERID Id;
  const char16_t* What;
};

// Order matters: AddProfiles reads the first entry by index as one of the roots of the profiles.
const TKnownFolder kKnownFolders[] = {
    {{0x0762d272, 0xc50a, 0x4bb0, {0xa3, 0x82, 0x69, 0x7d, 0xcd, 0x72, 0x9b, 0x80}},
     u"the folder of the users' profiles"},
    {{0xdfdf76a2, 0xc82a, 0x4d63, {0x90, 0x6a, 0x56, 0x44, 0xac, 0x45, 0x73, 0x85}}, u"the Public profile folder"},
    {{0x3d644c9b, 0x1fb8, 0x4f30, {0x9b, 0x45, 0xf6, 0x70, 0x23, 0x5f, 0x79, 0xc0}}, u"the common Downloads folder"},
    {{0x374de290, 0x123f, 0x4565, {0x91, 0x64, 0x39, 0xc4, 0x92, 0x5e, 0x46, 0x7b}}, u"a user's Downloads folder"},
    {{0xa520a1a4, 0x1780, 0x4ff6, {0xbd, 0x18, 0x16, 0x73, 0x43, 0xc5, 0xaf, 0x16}},
     u"a user's AppData\\LocalLow folder"},
    {{0x4c5c32ff, 0xbb9d, 0x43b0, {0xb5, 0xb4, 0x2d, 0x72, 0xe5, 0x4e, 0xaa, 0xa4}}, u"a user's Saved Games folder"},
    {{0xbfb9d5e0, 0xc6a9, 0x404c, {0xb2, 0xb2, 0xae, 0x6d, 0xb6, 0xaf, 0x49, 0x68}}, u"a user's Links folder"},
    {{0x56784854, 0xc6cb, 0x462b, {0x81, 0x69, 0x88, 0xe3, 0x50, 0xac, 0xb8, 0x82}}, u"a user's Contacts folder"},
    {{0x7d1d3a04, 0xdebb, 0x4115, {0x95, 0xcf, 0x2f, 0x29, 0xda, 0x29, 0x20, 0xda}}, u"a user's Searches folder"},
    {{0xa52bba46, 0xe9e1, 0x435f, {0xb3, 0xd9, 0x28, 0xda, 0xa6, 0x48, 0xc0, 0xf6}}, u"a user's OneDrive folder"},
};

// Opened for reading below HKEY_LOCAL_MACHINE by AddProfiles.
const std::u16string kProfileListKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// Collects entries in the order they are added and keeps duplicates. Each refusal pass stops at
// its first match, so a later duplicate never changes the answer.
class TProtectedFoldersBuilder {
public:
  void Add(const std::u16string& APath, const std::u16string& AWhat,
           TProtectedScope AScope = TProtectedScope::Folder) {
    // Only full paths: a relative one would be taken against the current folder.
    if (APath.empty() || !ZELPaths::IsAbsolutePath(APath)) return;
    // Every entry is normalised here, so building the list asks the system for full paths and,
    // where a "~" appears, for long ones.
    FFolders.push_back({NormalizeDestination(APath), AWhat, AScope});
  }
  // The profile folder and its user's own folders; AOwner: "a user's", "the Public profile's".
  void AddProfile(const std::u16string& AProfile, const std::u16string& AWhat, const std::u16string& AOwner) {
    if (AProfile.empty() || !ZELPaths::IsAbsolutePath(AProfile)) return;
    Add(AProfile, AWhat);
    // The profile is normalised once and the names are appended directly. With AOwner "a user's",
    // "C:\Users\someone" gives "C:\Users\someone\Documents\", described as "a user's Documents
    // folder".
    const std::u16string profile = NormalizeDestination(AProfile);
    for (const char16_t* name : kProfileFolders)
      FFolders.push_back({profile + name + u"\\", AOwner + u" " + name + u" folder", TProtectedScope::Folder});
  }
  // The list is moved out and the builder's own list is left valid but unspecified, so take it
  // only once.
  TProtectedFolders Take() { return std::move(FFolders); }

private:
  TProtectedFolders FFolders;
};

void AddProgramFiles(TProtectedFoldersBuilder& AList) {
  // A 32-bit program on 64-bit Windows is told the "(x86)" folders; the others are in the
  // environment, and are the same paths without " (x86)".
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
    const std::u16string path = EnvironmentVariable(name);
    AList.Add(path, u"a Program Files folder");
    AList.Add(WithoutX86(path), u"a Program Files folder");
  }
  for (const wchar_t* name : {L"CommonProgramFiles", L"CommonProgramFiles(x86)", L"CommonProgramW6432"}) {
    const std::u16string path = EnvironmentVariable(name);
    AList.Add(path, u"a Common Files folder");
    AList.Add(WithoutX86(path), u"a Common Files folder");
  }
  // The shell's own answers are already added from kShellFolders; only their forms without "
  // (x86)" are added here.
  for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86})
    AList.Add(WithoutX86(ShellFolder(csidl)), u"a Program Files folder");
  for (int csidl : {CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86})
    AList.Add(WithoutX86(ShellFolder(csidl)), u"a Common Files folder");
}

// Every profile of the registry's profile list, and the folders that list names.
void AddProfiles(TProtectedFoldersBuilder& AList) {
  // Up to three roots are gathered: the first known folder, the folder above the current profile
  // and the list's ProfilesDirectory. Empty ones are skipped below.
  std::vector<std::u16string> roots = {KnownFolder(kKnownFolders[0].Id)};
  const std::u16string current = ShellFolder(CSIDL_PROFILE);
  if (!current.empty()) roots.push_back(ZELPaths::NormalizeFolderPath(current + u"\\..\\"));
  const TZELRegKey list = OpenKey(HKEY_LOCAL_MACHINE, kProfileListKey);
  if (list) {
    roots.push_back(RegistryPath(list.Get(), L"ProfilesDirectory"));
    AList.Add(RegistryPath(list.Get(), L"ProgramData"), u"the ProgramData folder");
    AList.AddProfile(RegistryPath(list.Get(), L"Public"), u"the Public profile folder", u"the Public profile's");
    AList.AddProfile(RegistryPath(list.Get(), L"Default"), u"the default user profile", u"the default profile's");
    // Key names can be up to 255 characters plus the zero. The length is reset on each pass
    // because RegEnumKeyExW writes the name's length into it. The loop ends at the first call that
    // fails, the end of the list included.
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      if (::RegEnumKeyExW(list.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      // Each subkey is opened for its ProfileImagePath, and RegistryPath expands any variables in
      // it.
      const TZELRegKey profile = OpenKey(list.Get(), U16(name));
      if (profile)
        AList.AddProfile(RegistryPath(profile.Get(), L"ProfileImagePath"), u"a user's profile folder", u"a user's");
    }
  }
  // A root found in several ways is added several times.
  for (const std::u16string& root : roots) {
    if (root.empty() || !ZELPaths::IsAbsolutePath(root)) continue;
    const std::u16string folder = ZELPaths::NormalizeFolderPath(root);
    AList.Add(folder, u"the folder of the users' profiles");
    // Links that older programs still find there.
    AList.Add(folder + u"All Users", u"the All Users folder");
    AList.Add(folder + u"Default User", u"the Default User folder");
    AList.AddProfile(folder + u"Default", u"the default user profile", u"the default profile's");
    AList.AddProfile(folder + u"Public", u"the Public profile folder", u"the Public profile's");
  }
  // The current profile is added with its own names as well; AddProfile ignores it when
  // ShellFolder failed.
  AList.AddProfile(current, u"a user's profile folder", u"a user's");
}

}  // namespace

// ---- Pure rules

std::u16string DestinationRefusal(const std::u16string& AFolder, const TProtectedFolders& AProtected) {
  if (AFolder.empty()) return u"no folder is given";
  if (!ZELPaths::IsAbsolutePath(AFolder)) return u"it is not a full path: it names no drive or network share";
  const std::u16string folder = ZELPaths::NormalizeFolderPath(AFolder);
  const size_t root = RootLength(folder);
  // "D:\" has a root of 3 equal to its whole length, so it is a drive root. A ":" as the second
  // character tells a drive from a share.
  if (root == folder.size())
    return folder[1] == u':' ? u"it is the root of a drive" : u"it is the root of a network share";
  // Each name below the root must be one Windows accepts for a folder; the root itself is not
  // checked.
  for (const std::u16string& name : ZELPaths::SplitPath(folder.substr(root)))
    if (!ZELPaths::IsSafeRelativeName(name)) return u"Windows does not take \"" + name + u"\" as the name of a folder";
  // The folder itself first, then what it lies in, then what it holds.
  for (const TProtectedFolder& p : AProtected)
    if (Usable(p) && ZELPaths::SamePath(p.Path, folder)) return u"it is " + p.What;
  // The second pass takes only entries that protect what lies below them. With "C:\Windows\" as
  // FolderAndBelow, "C:\Windows\App\" is refused. "C:\Users\someone\Documents\App\" passes this
  // pass and the next, since Documents has Folder scope and the folder does not hold it.
  for (const TProtectedFolder& p : AProtected)
    if (Usable(p) && p.Scope == TProtectedScope::FolderAndBelow && ZELPaths::IsPathInside(p.Path, folder))
      return u"it lies inside " + p.What + InBrackets(p.Path);
  // Any scope counts here. With "C:\Users\someone\Documents\" listed, "C:\Users\someone\" is
  // refused even when the profile itself is missing from the list.
  for (const TProtectedFolder& p : AProtected)
    if (Usable(p) && ZELPaths::IsPathInside(folder, p.Path)) return u"it holds " + p.What + InBrackets(p.Path);
  return {};
}

std::u16string DestinationLengthRefusal(const std::u16string& AFolder, size_t ALongestName) {
  const std::u16string folder = ZELPaths::NormalizeFolderPath(AFolder);
  // Each name is checked, the root's included, so a folder name of 256 characters is refused even
  // in a short path.
  for (const std::u16string& name : ZELPaths::SplitPath(folder))
    if (name.size() > kMaxNameLength)
      return u"it has a folder name of " + IntToStr(static_cast<int64_t>(name.size())) +
             u" characters, and Windows takes at most " + IntToStr(kMaxNameLength);
  // The folder ends with its backslash, so adding the length of a relative name gives the full
  // length. A 100-character folder with names of up to 32,700 characters reaches 32,800, above the
  // 32,758 of kMaxPathLength.
  const size_t longest = folder.size() + ALongestName;
  if (longest > kMaxPathLength)
    return u"it is too long for the files it would hold: their paths would reach " +
           IntToStr(static_cast<int64_t>(longest)) + u" characters, and Windows takes at most " +
           IntToStr(kMaxPathLength);
  return {};
}

std::u16string PathForMessage(const std::u16string& APath) {
  // A 250-character path becomes its first 120 characters, "..." and its last 60.
  if (APath.size() <= kMessagePathLength) return APath;
  return APath.substr(0, kMessagePathHead) + u"..." + APath.substr(APath.size() - kMessagePathTail);
}

std::u16string DestinationRefusalMessage(const std::u16string& AFolder, const std::u16string& AReason) {
  // AReason comes without a final period, and the message adds one.
  return u"Setup cannot install into \"" + PathForMessage(AFolder) + u"\": " + AReason + u".";
}

// ---- Windows

std::u16string NormalizeDestination(const std::u16string& APath) {
  // Empty is returned at once rather than passed to GetFullPathNameW.
  if (APath.empty()) return APath;
  // When GetFullPathNameW fails, the path is normalised as given.
  const std::u16string full = FullPathName(APath);
  const std::u16string normal = ZELPaths::NormalizeFolderPath(full.empty() ? APath : full);
  // Short names carry a "~"; only then is the disk asked for the long ones.
  if (normal.find(u'~') == std::u16string::npos) return normal;
  // Only the existing part gets long names, so folders still to be created keep the names given.
  return WithLongNames(normal);
}

TProtectedFolders GatherProtectedFolders() {
  TProtectedFoldersBuilder list;
  wchar_t windows[MAX_PATH + 1] = {};
  // A return of 0 means failure, and then both the Windows folder and the Documents and Settings
  // link are left out.
  if (::GetSystemWindowsDirectoryW(windows, MAX_PATH)) {
    list.Add(U16(windows), u"the Windows folder", TProtectedScope::FolderAndBelow);
    // The link that stood for the folder of the profiles before Windows Vista.
    const std::u16string drive = ZELPaths::NormalizeFolderPath(U16(windows)).substr(0, 3);
    list.Add(drive + u"Documents and Settings", u"the Documents and Settings folder");
  }
  // The order of adding decides which message wins when several entries match in the same pass.
  for (const TShellFolder& folder : kShellFolders) list.Add(ShellFolder(folder.Csidl), folder.What, folder.Scope);
  for (const TKnownFolder& folder : kKnownFolders) list.Add(KnownFolder(folder.Id), folder.What);
  AddProgramFiles(list);
  AddProfiles(list);
  return list.Take();
}

std::u16string LinkedPath(const std::u16string& AFolder) {
  const std::u16string folder = ZELPaths::NormalizeFolderPath(AFolder);
  const size_t root = RootLength(folder);
  // A network path is left alone: asking the network could stall for long.
  if (root != 3) return {};
  const std::vector<std::u16string> parts = ZELPaths::SplitPath(folder.substr(root));
  // Only the existing part can be opened. With depth 0 the root itself is opened, and unless it
  // leads elsewhere the result equals the folder.
  const size_t depth = ExistingDepth(folder.substr(0, root), parts);
  const std::u16string existing = folder.substr(0, root) + JoinParts(parts, depth);
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder. Read-attribute access with every
  // share mode leaves others free to use the folder meanwhile.
  const TZELFileHandle handle(::CreateFileW(WStr(LongPathName(existing)), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.Valid()) return {};
  // GetFinalPathNameByHandleW follows junctions and symbolic links. It returns the length without
  // the zero when the answer fits and the size needed with the zero when it does not, which is the
  // rule AskSystem expects.
  const std::u16string target = AskSystem([&](wchar_t* ABuffer, DWORD ASize) {
    return ::GetFinalPathNameByHandleW(handle.Get(), ABuffer, ASize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  });
  if (target.empty()) return {};
  std::u16string result = ZELPaths::NormalizeFolderPath(target);
  // The parts that do not exist yet are appended as given. Example: "C:\Apps\Tool\" where
  // "C:\Apps" is a junction and "Tool" does not exist. depth is 1, the junction's target is asked
  // for, and "Tool\" is appended to it.
  for (size_t i = depth; i < parts.size(); ++i) result += parts[i] + u"\\";
  // A result equal to the folder means no link lies on the way, which is reported as empty.
  return ZELPaths::SamePath(result, folder) ? std::u16string() : result;
}

std::u16string ProtectedFolderRefusal(const std::u16string& AFolder, const TProtectedFolders& AProtected) {
  const std::u16string refusal = DestinationRefusal(AFolder, AProtected);
  // A refusal of the folder itself wins, and the link is then not examined.
  if (!refusal.empty()) return refusal;
  const std::u16string linked = LinkedPath(AFolder);
  if (linked.empty()) return {};
  const std::u16string linkedRefusal = DestinationRefusal(linked, AProtected);
  if (linkedRefusal.empty()) return {};
  // The link's own reason goes in brackets, as in: it leads through a link to
  // "C:\Windows\Apps\Tool\" (it lies inside the Windows folder (C:\Windows\)).
  return u"it leads through a link to \"" + PathForMessage(linked) + u"\" (" + linkedRefusal + u")";
}

bool IsProtectedFolder(const std::u16string& AFolder) {
  // The list is gathered anew on every call, asking the shell and the registry each time. Callers
  // that check many folders can gather it once and call ProtectedFolderRefusal.
  return !ProtectedFolderRefusal(AFolder, GatherProtectedFolders()).empty();
}
