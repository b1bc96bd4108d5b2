// The one way the program walks folders. A link (a junction, a symbolic link to a folder or
// a file: any reparse point) is reported as an entry of its own and never entered, so that
// nothing a walk leads to lies outside the folder it started in. Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TZELFolderEntry {
  std::u16string Name;  // the name within its folder
  DWORD Attributes = 0;

  bool IsLink() const noexcept { return (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
  bool IsFolder() const noexcept { return (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink(); }
  bool IsFile() const noexcept { return (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !IsLink(); }
  bool IsSystem() const noexcept { return (Attributes & FILE_ATTRIBUTE_SYSTEM) != 0; }
};

// The entries of AFolder (with or without a trailing backslash), in the order the file
// system gives them, without "." and "..". False when the folder cannot be listed.
bool ListFolder(const std::u16string& AFolder, std::vector<TZELFolderEntry>& AEntries);

// Visits every entry below AFolder with its full path (folders with a trailing backslash):
// a folder's files and links first, in the file system's order, then each subfolder in
// logical name order, its own entries right after it. Links are visited, never entered.
// AVisit returns false to leave that folder's subtree out (or to skip nothing for a file).
using TZELWalkVisitor = std::function<bool(const std::u16string& APath, const TZELFolderEntry& AEntry)>;
void WalkFolder(const std::u16string& AFolder, const TZELWalkVisitor& AVisit);

// The attributes of APath itself (a link's own, not its target's); INVALID_FILE_ATTRIBUTES
// when it does not exist.
DWORD PathAttributes(const std::u16string& APath);
// Whether APath itself is a link (a reparse point); false when it does not exist.
bool IsLinkPath(const std::u16string& APath);
// Whether APath, or a folder on the way to it below ARoot, is a link. ARoot itself is not
// looked at; a path that is not inside ARoot counts as passing through a link.
bool PathPassesThroughLink(const std::u16string& ARoot, const std::u16string& APath);

// Where the system really arrives when it opens APath, every link on the way followed, in
// the normal form of ZELPaths; empty when APath cannot be opened. Some links are not marked
// as reparse points to a listing (a file link may look like a plain file): this is how a
// deletion makes sure that what it deletes is where it thinks.
std::u16string ResolvedPath(const std::u16string& APath);
