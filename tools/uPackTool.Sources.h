// Where the members of a new package come from: every file below a folder, or the lines
// of a list file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TPackSource {
  std::u16string Name;          // the member name, with backslashes
  std::filesystem::path Path;   // the file whose bytes the member holds
  std::u16string Origin;        // where the member was named, for messages
};

// Every file below AFolder, ordered by the code units of the member names. Symbolic
// links to files are followed; a link to a folder, a dangling link or a special file is an
// error, never silently left out. AExclude, when it exists, is skipped: it is the package
// being written, which a second run would otherwise pack into itself.
std::vector<TPackSource> CollectFolder(const std::filesystem::path& AFolder,
                                       const std::filesystem::path& AExclude);

// The members a list file names, in list order. Each line is "PATH" (relative to the
// base; the member name is PATH with backslashes) or "NAME=PATH" (PATH relative to the
// base or absolute). Paths and names take / and \ alike; names are stored with \. Empty lines and lines starting with # are
// skipped; a UTF-8 byte order mark is allowed.
std::vector<TPackSource> ReadListFile(const std::filesystem::path& AListFile,
                                      const std::filesystem::path& ABase);
std::vector<TPackSource> ParseListText(const std::string& AText, const std::filesystem::path& ABase,
                                       const std::u16string& AListName);
