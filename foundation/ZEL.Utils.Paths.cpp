#include "ZEL.Utils.Paths.h"

#include <string_view>

#include "ZEL.Platform.h"

namespace ZELPaths {

namespace {

bool IsSeparator(char16_t C) { return C == u'\\' || C == u'/'; }

bool StartsWith(const std::u16string& AText, const std::u16string& APrefix) {
  return AText.compare(0, APrefix.size(), APrefix) == 0;
}

// Splits APath into its root ("C:\", "\\server\share\", "\" or "") and the rest.
void SplitRoot(const std::u16string& APath, std::u16string& ARoot, std::u16string& ARest) {
  std::u16string path = APath;
  for (char16_t& c : path)
    if (c == u'/') c = u'\\';
  // \\?\UNC\srv\sh becomes \\srv\sh; \\?\C:\x and \\.\C:\x become C:\x.
  if (StartsWith(path, u"\\\\?\\UNC\\"))
    path = u"\\\\" + path.substr(8);
  else if (StartsWith(path, u"\\\\?\\") || StartsWith(path, u"\\\\.\\"))
    path = path.substr(4);
  if (path.size() >= 2 && path[1] == u':') {
    // "C:" and "C:x" are relative to the drive's current folder, so their root keeps no backslash.
    const bool rooted = path.size() >= 3 && path[2] == u'\\';
    ARoot = path.substr(0, 2) + (rooted ? u"\\" : u"");
    ARest = path.substr(rooted ? 3 : 2);
  } else if (StartsWith(path, u"\\\\")) {
    // The server and share names belong to the root.
    const std::vector<std::u16string> parts = SplitPath(path);
    ARoot = u"\\\\";
    for (size_t i = 0; i < parts.size() && i < 2; ++i) ARoot += parts[i] + u"\\";
    ARest.clear();
    for (size_t i = 2; i < parts.size(); ++i) ARest += parts[i] + u"\\";
  } else if (!path.empty() && path[0] == u'\\') {
    ARoot = u"\\";
    ARest = path.substr(1);
  } else {
    ARoot.clear();
    ARest = path;
  }
}

}  // namespace

std::vector<std::u16string> SplitPath(const std::u16string& APath) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  // The loop runs once past the last separator so the final part is taken, and empty parts are
  // dropped: "a\\b/" gives a and b.
  while (start <= APath.size()) {
    size_t end = start;
    while (end < APath.size() && !IsSeparator(APath[end])) ++end;
    if (end > start) parts.push_back(APath.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::u16string NormalizePath(const std::u16string& APath) {
  std::u16string root, rest;
  SplitRoot(APath, root, rest);
  std::vector<std::u16string> parts;
  for (const std::u16string& part : SplitPath(rest)) {
    if (part == u".") continue;
    if (part == u"..") {
      // A ".." removes the part before it; with nothing left it vanishes under a root, as nothing
      // is above it: "C:\..\a" gives "C:\a", while "..\a" stays.
      if (!parts.empty() && parts.back() != u"..")
        parts.pop_back();
      else if (root.empty())
        parts.push_back(part);  // a relative path keeps what it cannot resolve
      continue;
    }
    parts.push_back(part);
  }
  std::u16string result = root;
  // Parts are joined by backslashes with none at the end, so only a bare root ends in one.
  for (size_t i = 0; i < parts.size(); ++i) result += (i ? u"\\" : u"") + parts[i];
  return result;
}

std::u16string NormalizeFolderPath(const std::u16string& APath) {
  std::u16string result = NormalizePath(APath);
  if (result.empty() || result.back() != u'\\') result += u'\\';
  return result;
}

bool IsAbsolutePath(const std::u16string& APath) {
  std::u16string root, rest;
  SplitRoot(APath, root, rest);
  // Only "X:\" roots and UNC roots with both server and share count: "\a", "C:a" and "\\srv\" are
  // not absolute.
  return (root.size() == 3 && root[1] == u':') || (root.size() > 2 && StartsWith(root, u"\\\\") &&
                                                   SplitPath(root).size() == 2);
}

// Upper-casing makes paths that differ only in case give the same key.
std::u16string PathKey(const std::u16string& APath) { return ZELPlatform::UpperCase(NormalizePath(APath)); }

bool SamePath(const std::u16string& A, const std::u16string& B) {
  return ZELPlatform::SameTextIgnoreCase(NormalizeFolderPath(A), NormalizeFolderPath(B));
}

bool IsPathInside(const std::u16string& AFolder, const std::u16string& APath) {
  const std::u16string folder = NormalizeFolderPath(AFolder);
  const std::u16string path = NormalizeFolderPath(APath);
  // The trailing backslash on both keeps C:\AB from counting as inside C:\A; a folder counts as
  // inside itself.
  return path.size() >= folder.size() && ZELPlatform::SameTextIgnoreCase(path.substr(0, folder.size()), folder);
}

bool IsSafeRelativeName(const std::u16string& AName) {
  // Rejects a leading separator, control characters and the characters Windows forbids in names,
  // ":" among them, which would bring in a drive.
  if (AName.empty() || IsSeparator(AName.front())) return false;
  for (char16_t c : AName)
    if (c < 32 || std::u16string_view(u":*?\"<>|").find(c) != std::u16string_view::npos) return false;
  // A part made only of dots and spaces, such as "..", is rejected so that the name cannot climb
  // out of its folder.
  for (const std::u16string& part : SplitPath(AName))
    if (part.find_first_not_of(u". ") == std::u16string::npos) return false;
  return true;
}

}  // namespace ZELPaths
