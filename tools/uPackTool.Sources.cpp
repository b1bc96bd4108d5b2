/*
 * Collects the files that become members of a new package, either by walking a folder or by
 * reading a list file. CollectFolder walks the folder recursively, refuses anything that is not a
 * regular file (following links to files), skips the excluded path, and turns each relative path
 * into a backslash member name through MemberNameOf. It then sorts the result by name.
 * ReadListFile loads the list's bytes and hands them to ParseListText, which turns each line into
 * a name and a path. Every failure raises EPackToolError, prefixed with the file's path or with
 * "list:line".
 */
#include "uPackTool.Sources.h"

#include <algorithm>
#include <system_error>

#include "ZEL.Classes.Streams.h"
#include "uPackTool.Console.h"
#include "uPackTool.Names.h"

namespace fs = std::filesystem;

namespace {

// The path's text always comes first in the message, so the message names the file at fault.
[[noreturn]] void Fail(const fs::path& APath, const std::u16string& AProblem) {
  throw EPackToolError(PathText(APath) + u": " + AProblem);
}

std::u16string SystemText(const std::error_code& AError) { return Utf8ToU16(AError.message()); }

// The member name of a file below the folder: its relative path with backslashes.
std::u16string MemberNameOf(const fs::path& AFile, const fs::path& AFolder) {
  std::vector<std::u16string> components;
  // lexically_relative works on the path text alone, and the file was found under AFolder. For
  // example, folder "/p" and file "/p/docs/a.txt" give the components "docs" and "a.txt", and so
  // the name "docs\a.txt".
  for (const auto& element : AFile.lexically_relative(AFolder)) {
    try {
      components.push_back(PathComponentText(element));
    } catch (const EPackToolError& e) {
      // The component's own message is raised again with the whole file path, since the component
      // alone does not say which file it came from.
      Fail(AFile, e.Message());
    }
    // On the native build a backslash is an ordinary character of a file name; in a
    // member name it would become a folder.
    if (components.back().find(u'\\') != std::u16string::npos)
      Fail(AFile, u"the file name holds a backslash, which a member name takes as a folder separator");
  }
  return JoinMemberName(components);
}

bool IsExcluded(const fs::directory_entry& AEntry, const fs::path& AExclude) {
  // The cheap file name comparison comes first, so that only an entry sharing the excluded file's
  // name is checked on disk.
  if (AExclude.empty() || AEntry.path().filename() != AExclude.filename()) return false;
  std::error_code ec;
  // The error-code overload of equivalent returns false when the check fails, for example when the
  // package does not exist yet, so the entry is then kept.
  return fs::equivalent(AEntry.path(), AExclude, ec);
}

// A path from a list line: both separators taken, relative paths start at the base.
fs::path ListPath(const std::u16string& AText, const fs::path& ABase) {
  std::u16string text = AText;
#ifndef _WIN32
  // Outside Windows, a backslash would be part of a file name, so it becomes '/'; a list then
  // reads the same on both systems.
  std::replace(text.begin(), text.end(), u'\\', u'/');
#endif
  const fs::path path = ToPath(text);
  // For example, "a\b.txt" with base "/lists" becomes "/lists/a/b.txt"; an absolute path is kept
  // as written.
  return path.is_absolute() ? path : ABase / path;
}

bool LooksAbsolute(const std::u16string& AText) {
  // This catches a leading slash or backslash, and any text whose second character is ':', as in
  // "C:...".
  return (!AText.empty() && (AText[0] == u'/' || AText[0] == u'\\')) || (AText.size() > 1 && AText[1] == u':');
}

}  // namespace

std::vector<TPackSource> CollectFolder(const fs::path& AFolder, const fs::path& AExclude) {
  std::error_code ec;
  // The error-code overload does not throw; a failure leaves a status for which exists is false,
  // and that is reported as "no such folder".
  const fs::file_status folderStatus = fs::status(AFolder, ec);
  if (!fs::exists(folderStatus)) Fail(AFolder, u"no such folder");
  if (!fs::is_directory(folderStatus)) Fail(AFolder, u"not a folder");

  std::vector<TPackSource> sources;
  // With directory_options::none, links to folders are not walked into, which is why such links
  // are refused below.
  fs::recursive_directory_iterator it(AFolder, fs::directory_options::none, ec);
  if (ec) Fail(AFolder, SystemText(ec));
  // increment reports into ec instead of throwing; ec is checked once the loop ends.
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    // symlink_status describes the entry itself, so a link shows up as a link here rather than as
    // its target.
    const fs::file_status linkStatus = entry.symlink_status(ec);
    if (ec) Fail(entry.path(), SystemText(ec));
    // Folders only lead to their files and give no member of their own, so an empty folder leaves
    // no trace in the package.
    if (fs::is_directory(linkStatus)) continue;
    fs::file_status status = linkStatus;
    if (fs::is_symlink(linkStatus)) {
      // A link to a regular file is packed under the link's own name, with the target's bytes.
      status = entry.status(ec);
      if (!fs::exists(status)) Fail(entry.path(), u"a symbolic link whose target is missing");
      if (fs::is_directory(status))
        Fail(entry.path(), u"a symbolic link to a folder; only files are packed (name its files in a list file)");
    }
    // Devices, pipes and sockets end here, whether met directly or as a link's target.
    if (!fs::is_regular_file(status)) Fail(entry.path(), u"not a regular file");
    // Exclusion is tested only after the type checks, so a special file with the package's name
    // still fails.
    if (IsExcluded(entry, AExclude)) continue;
    sources.push_back({MemberNameOf(entry.path(), AFolder), entry.path(), PathText(entry.path())});
  }
  if (ec) Fail(AFolder, SystemText(ec));
  // Sorting by code units gives the same order whatever order the file system lists entries in.
  std::sort(sources.begin(), sources.end(),
            [](const TPackSource& A, const TPackSource& B) { return A.Name < B.Name; });
  return sources;
}

std::vector<TPackSource> ParseListText(const std::string& AText, const fs::path& ABase,
                                       const std::u16string& AListName) {
  std::vector<TPackSource> sources;
  // A byte order mark is skipped only at the very start; rfind from position 0 matches nowhere
  // else.
  size_t at = AText.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // Skipped lines are counted too, so the origin matches the line number an editor shows.
  for (int64_t lineNumber = 1; at < AText.size(); ++lineNumber) {
    size_t end = AText.find('\n', at);
    if (end == std::string::npos) end = AText.size();
    std::string raw = AText.substr(at, end - at);
    // For a last line without '\n', end is the size and at passes it, which ends the loop. A final
    // newline adds no empty line, because at then equals the size.
    at = end + 1;
    // CRLF line ends are read as LF ones.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::u16string origin = AListName + u":" + IntToStr(lineNumber);
    auto fail = [&origin](const std::u16string& AProblem) { throw EPackToolError(origin + u": " + AProblem); };
    // Only a line that is empty after dropping '\r', or one starting with '#', is skipped; a line
    // of spaces is read as a path.
    if (raw.empty() || raw[0] == '#') continue;
    const std::u16string line = Utf8ToU16(raw);
    // The line is taken as valid UTF-8 only when converting it back gives the same bytes.
    if (U16ToUtf8(line) != raw) fail(u"the line is not valid UTF-8");

    TPackSource source;
    source.Origin = origin;
    // The first '=' splits the line, so a path may hold '=' but a name cannot.
    const size_t eq = line.find(u'=');
    std::u16string pathText = line;
    if (eq != std::u16string::npos) {
      // The installer looks names up with backslashes; "Docs/x" is taken as "Docs\x".
      source.Name = JoinMemberName(MemberNameComponents(line.substr(0, eq)));
      pathText = line.substr(eq + 1);
      if (eq == 0) fail(u"no member name before '='");
      if (pathText.empty()) fail(u"no path after '='");
    } else {
      // Without '=', the path itself becomes the name, so an absolute path would give a name that
      // leads outside the target folder.
      if (LooksAbsolute(line)) fail(u"an absolute path needs a member name: NAME=PATH");
      // For example, "Docs/a.txt" gets the name "Docs\a.txt" and the path base/Docs/a.txt.
      source.Name = JoinMemberName(MemberNameComponents(line));
    }
    source.Path = ListPath(pathText, ABase);
    sources.push_back(std::move(source));
  }
  return sources;
}

std::vector<TPackSource> ReadListFile(const fs::path& AListFile, const fs::path& ABase) {
  TMemoryStream text;
  text.LoadFromFile(PathText(AListFile));
  std::string bytes;
  // An empty file leaves bytes empty and gives no sources; Memory is read only when there are
  // bytes.
  if (text.Size() > 0) bytes.assign(reinterpret_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
  return ParseListText(bytes, ABase, PathText(AListFile));
}
