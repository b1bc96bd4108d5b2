/*
 * Lists and walks folders with the Windows find functions, never entering a reparse point, and
 * checks paths for links below a root or resolves where a path really leads. WalkFolder builds on
 * ListFolder and recurses only into subfolders the visitor accepts. PathPassesThroughLink tests
 * each step below the root with IsLinkPath. Every path goes through LongPathName before a system
 * call.
 */
#include "ZEL.Utils.FileSystem.h"

#include <algorithm>

#include "ZEL.Utils.Paths.h"
#include "ZEL.Utils.Strings.h"
#include "ZEL.Win32.h"

namespace {

std::u16string WithBackslash(const std::u16string& APath) {
  return !APath.empty() && APath.back() == u'\\' ? APath : APath + u'\\';
}

// Trailing backslashes go, but never below three characters, so a drive root such as "C:\" keeps
// its own.
std::u16string WithoutBackslash(std::u16string APath) {
  while (APath.size() > 3 && APath.back() == u'\\') APath.pop_back();
  return APath;
}

}  // namespace

bool ListFolder(const std::u16string& AFolder, std::vector<TZELFolderEntry>& AEntries) {
  AEntries.clear();
  WIN32_FIND_DATAW data;
  // The first entry comes back in data at once, which is why the loop handles it before calling
  // FindNextFileW.
  const TZELFindHandle find(::FindFirstFileW(WStr(LongPathName(WithBackslash(AFolder) + u"*")), &data));
  if (!find) return false;
  do {
    std::u16string name = U16(data.cFileName);
    // continue jumps to the while condition, so the next entry is still fetched after "." or "..".
    if (name == u"." || name == u"..") continue;
    AEntries.push_back({std::move(name), data.dwFileAttributes});
  } while (::FindNextFileW(find.Get(), &data));
  return true;
}

void WalkFolder(const std::u16string& AFolder, const TZELWalkVisitor& AVisit) {
  const std::u16string folder = WithBackslash(AFolder);
  std::vector<TZELFolderEntry> entries;
  if (!ListFolder(folder, entries)) return;
  std::vector<const TZELFolderEntry*> folders;
  // IsFolder excludes links, so links are visited right here with files; subfolders are kept as
  // pointers into entries, which stays unchanged until the walk of this folder ends.
  for (const TZELFolderEntry& entry : entries)
    if (entry.IsFolder())
      folders.push_back(&entry);
    else
      AVisit(folder + entry.Name, entry);
  std::stable_sort(folders.begin(), folders.end(), [](const TZELFolderEntry* A, const TZELFolderEntry* B) {
    return CompareLogical(A->Name, B->Name) < 0;
  });
  for (const TZELFolderEntry* entry : folders) {
    const std::u16string path = folder + entry->Name + u'\\';
    // A visitor that returns false keeps the walk out of this subfolder.
    if (AVisit(path, *entry)) WalkFolder(path, AVisit);
  }
}

DWORD PathAttributes(const std::u16string& APath) {
  return ::GetFileAttributesW(WStr(LongPathName(WithoutBackslash(APath))));
}

bool IsLinkPath(const std::u16string& APath) {
  const DWORD attributes = PathAttributes(APath);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool PathPassesThroughLink(const std::u16string& ARoot, const std::u16string& APath) {
  // A path outside the root answers true, the same as a link.
  if (!ZELPaths::IsPathInside(ARoot, APath)) return true;
  std::u16string path = ZELPaths::NormalizeFolderPath(ARoot);
  const std::u16string full = ZELPaths::NormalizePath(APath);
  for (const std::u16string& part : ZELPaths::SplitPath(full.substr(std::min(path.size(), full.size())))) {
    path += part;
    if (IsLinkPath(path)) return true;
    path += u'\\';
  }
  return false;
}

std::u16string ResolvedPath(const std::u16string& APath) {
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened as well as a file; only attributes are
  // asked, with every share mode allowed.
  const TZELFileHandle file(::CreateFileW(WStr(LongPathName(WithoutBackslash(APath))), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return std::u16string();
  std::u16string buffer(32768, u'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(file.Get(), reinterpret_cast<wchar_t*>(buffer.data()),
                                                   static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
  // A length as large as the buffer means the path did not fit, so the result is empty.
  if (length == 0 || length >= buffer.size()) return std::u16string();
  buffer.resize(length);
  return ZELPaths::NormalizePath(buffer);
}
