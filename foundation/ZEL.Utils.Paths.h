// Path rules shared by everything that walks, compares or deletes: one normal form, one
// containment check and one test for names that must stay inside their folder. Paths are
// Windows paths on every platform (the native build tests these rules too).
#pragma once

#include <string>
#include <vector>

namespace ZELPaths {

// The path in one form: '/' becomes '\', repeated separators collapse (the leading "\\" of a
// network path stays), the "\\?\" and "\\?\UNC\" prefixes go, "." parts go and ".." parts
// take away the part before them without climbing above the root. Letter case is kept.
std::u16string NormalizePath(const std::u16string& APath);
// NormalizePath with exactly one trailing backslash.
std::u16string NormalizeFolderPath(const std::u16string& APath);

// "C:\..." or "\\server\share\...": a path that does not depend on a current folder or drive.
bool IsAbsolutePath(const std::u16string& APath);

// A key under which spellings of one path (case, separators, "." and "..") meet, for sets
// and maps of paths.
std::u16string PathKey(const std::u16string& APath);

// Both name the same place once normalised, letter case ignored.
bool SamePath(const std::u16string& A, const std::u16string& B);
// APath is AFolder itself or lies below it, compared whole name by whole name after
// normalisation, letter case ignored: "C:\Data2\x" is not inside "C:\Data".
bool IsPathInside(const std::u16string& AFolder, const std::u16string& APath);

// A name relative to a folder that stays inside it: not empty, no drive or root, no ':'
// (drives, streams), no wildcard or other character Windows refuses in names, no part that
// is "..", nor one made only of dots and blanks (Windows takes those for the folder itself).
bool IsSafeRelativeName(const std::u16string& AName);

// The parts of a path between separators ('\' or '/'), empty parts dropped.
std::vector<std::u16string> SplitPath(const std::u16string& APath);

}  // namespace ZELPaths
