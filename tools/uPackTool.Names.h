// Member names as the package tool takes and gives them. A member name is a relative
// path whose components are separated by backslashes; extraction turns each component
// into a folder or file under the target folder, so a name must never lead elsewhere.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Why the name cannot be written below a target folder, or empty when it can: the names
// the setup program refuses (MemberNameProblem), and names that Windows cannot hold as a
// file (empty, "." or device components, trailing dots and spaces, reserved characters).
// Forward slashes count as separators too, as the Windows file functions take both.
std::u16string CheckMemberName(const std::u16string& AName);

// The components of a name that CheckMemberName accepts.
std::vector<std::u16string> MemberNameComponents(const std::u16string& AName);

// The name for a path's components, joined with backslashes; empty components stay.
std::u16string JoinMemberName(const std::vector<std::u16string>& AComponents);

// Names that cannot all be extracted side by side: one name used twice (ignoring case, as
// lookups do), or one name that is a file and also a folder of another ("a" and "a\b").
struct TMemberNameClash {
  size_t First;   // index of the earlier name
  size_t Second;  // index of the later name
  bool SameName;  // true: the same name; false: a file against a folder
};
std::vector<TMemberNameClash> FindMemberNameClashes(const std::vector<std::u16string>& ANames);

// The name as it may be shown on a terminal: control characters become '?'.
std::u16string DisplayName(const std::u16string& AName);

// --- file paths

// The path of a UTF-16 text, and back. The native build's paths are UTF-8 bytes; a
// component that is not valid UTF-8 cannot become a member name (PathComponentText raises
// EPackToolError), while PathText, meant for messages, shows such bytes as U+FFFD.
std::filesystem::path ToPath(const std::u16string& AText);
std::u16string PathText(const std::filesystem::path& APath);
std::u16string PathComponentText(const std::filesystem::path& AComponent);

// True when APath is AFolder or lies below it, comparing the paths' components as they are
// (make both canonical first).
bool PathIsInside(const std::filesystem::path& APath, const std::filesystem::path& AFolder);
