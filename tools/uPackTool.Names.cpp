/*
 * Decides which member names can become files, finds names that would collide on disk, and
 * converts between UTF-16 text and file system paths. Names split into components at either '/' or
 * '\\'. CheckMemberName applies the package's own rule first and then Windows' rules to each
 * component. FindMemberNameClashes rejoins the components with '\\' and compares them ignoring
 * case, tracking both files and the folders they imply.
 */
#include "uPackTool.Names.h"

#include <algorithm>
#include <map>

#include "ZEL.Platform.h"
#include "uInstaller.Package.h"
#include "uPackTool.Console.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Names that Windows maps to devices whatever the folder or extension: "NUL", "con.txt".
bool IsDeviceName(const std::u16string& AComponent) {
  // Only the part before the first dot counts, with trailing spaces dropped and ASCII upper-cased:
  // "con .txt" gives "CON" and "com1.log" gives "COM1", both devices, while "COM0" and "CONSOLE"
  // are not.
  std::u16string base = AComponent.substr(0, AComponent.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.pop_back();
  for (char16_t& c : base) c = AsciiUpper(c);
  if (base == u"CON" || base == u"PRN" || base == u"AUX" || base == u"NUL" || base == u"CONIN$" ||
      base == u"CONOUT$")
    return true;
  return base.size() == 4 && (base.compare(0, 3, u"COM") == 0 || base.compare(0, 3, u"LPT") == 0) &&
         base[3] >= u'1' && base[3] <= u'9';
}

std::u16string CheckComponent(const std::u16string& AComponent) {
  if (AComponent.empty()) return u"it has an empty path component";
  if (AComponent == u"." || AComponent == u"..")
    return u"it has a \"" + AComponent + u"\" path component";
  for (size_t i = 0; i < AComponent.size(); ++i) {
    const char16_t c = AComponent[i];
    if (c == u':') return u"it holds a ':' (a drive letter or a file stream)";
    if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*')
      return u"it holds a character that Windows file names cannot hold";
    // A high surrogate followed by a low one is a valid pair, and both halves are skipped; either
    // half alone is refused.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < AComponent.size() && AComponent[i + 1] >= 0xDC00 && AComponent[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return u"it is not valid UTF-16 (an unpaired surrogate)";
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return u"it is not valid UTF-16 (an unpaired surrogate)";
  }
  // Windows drops trailing dots and spaces, so "..." or ".. " would become "..".
  if (AComponent.back() == u'.' || AComponent.back() == u' ')
    return u"a path component ends with a dot or a space";
  if (IsDeviceName(AComponent)) return u"\"" + AComponent + u"\" is a Windows device name";
  return {};
}

// Orders map keys by the platform's case-insensitive comparison, so "Data\\X" and "data\\x" are
// one key.
struct TIgnoreCaseLess {
  bool operator()(const std::u16string& A, const std::u16string& B) const {
    return ZELPlatform::CompareTextIgnoreCase(A, B) < 0;
  }
};

}  // namespace

std::u16string CheckMemberName(const std::u16string& AName) {
  // First what the setup program itself refuses, then what Windows cannot hold as a file.
  if (std::u16string reason = MemberNameProblem(AName); !reason.empty()) return reason;
  for (const auto& component : MemberNameComponents(AName)) {
    std::u16string reason = CheckComponent(component);
    if (!reason.empty()) return reason;
  }
  return {};
}

std::vector<std::u16string> MemberNameComponents(const std::u16string& AName) {
  // Always yields at least one component and keeps empty ones: "" gives {""}, "a//b" gives {"a",
  // "", "b"}, "/x" gives {"", "x"}. CheckComponent then refuses the empty ones.
  std::vector<std::u16string> result(1);
  for (const char16_t c : AName) {
    if (IsSeparator(c))
      result.emplace_back();
    else
      result.back().push_back(c);
  }
  return result;
}

std::u16string JoinMemberName(const std::vector<std::u16string>& AComponents) {
  // Empty components stay, a leading one too: "/x" becomes "\\x", never "x".
  std::u16string result;
  for (size_t i = 0; i < AComponents.size(); ++i) {
    if (i > 0) result.push_back(u'\\');
    result += AComponents[i];
  }
  return result;
}

// Takes the names in order. Each is compared with earlier files (same name) and earlier folders (a
// file where a folder is), then each prefix ending at a '\\' is compared with earlier files.
// emplace keeps the first index that implied a folder. ["a\\b", "A"] gives {0, 1, false}; ["A",
// "a\\b"] gives the same through the prefix. Each name reports at most one clash, and a clashing
// name is not added to files.
std::vector<TMemberNameClash> FindMemberNameClashes(const std::vector<std::u16string>& ANames) {
  std::vector<TMemberNameClash> clashes;
  std::map<std::u16string, size_t, TIgnoreCaseLess> files;
  std::map<std::u16string, size_t, TIgnoreCaseLess> folders;
  for (size_t i = 0; i < ANames.size(); ++i) {
    const std::u16string name = JoinMemberName(MemberNameComponents(ANames[i]));
    if (const auto it = files.find(name); it != files.end()) {
      clashes.push_back({it->second, i, true});
      continue;
    }
    if (const auto it = folders.find(name); it != folders.end()) {
      clashes.push_back({it->second, i, false});
      continue;
    }
    bool clash = false;
    for (size_t at = name.find(u'\\'); at != std::u16string::npos && !clash; at = name.find(u'\\', at + 1)) {
      const std::u16string folder = name.substr(0, at);
      if (const auto it = files.find(folder); it != files.end()) {
        clashes.push_back({it->second, i, false});
        clash = true;
      } else {
        folders.emplace(folder, i);
      }
    }
    if (!clash) files.emplace(name, i);
  }
  return clashes;
}

// Length is unchanged; only control characters and DEL become '?'.
std::u16string DisplayName(const std::u16string& AName) {
  std::u16string result = AName;
  for (char16_t& c : result)
    if (c < 0x20 || c == 0x7F) c = u'?';
  return result;
}

// --- file paths
// Windows paths are UTF-16 already; the native build's are UTF-8 bytes.

std::filesystem::path ToPath(const std::u16string& AText) {
#ifdef _WIN32
  // On Windows wchar_t is 16 bits, so each UTF-16 unit carries over unchanged.
  return std::filesystem::path(std::wstring(AText.begin(), AText.end()));
#else
  return std::filesystem::path(U16ToUtf8(AText));
#endif
}

std::u16string PathText(const std::filesystem::path& APath) {
#ifdef _WIN32
  const std::wstring& native = APath.native();
  return std::u16string(native.begin(), native.end());
#else
  return Utf8ToU16(APath.native());
#endif
}

std::u16string PathComponentText(const std::filesystem::path& AComponent) {
  std::u16string text = PathText(AComponent);
#ifndef _WIN32
  // A name whose bytes do not survive the round trip through UTF-16 is refused rather than turned
  // into a different member name.
  if (U16ToUtf8(text) != AComponent.native())
    throw EPackToolError(u"the file name \"" + DisplayName(text) + u"\" is not valid UTF-8");
#endif
  return text;
}

bool PathIsInside(const std::filesystem::path& APath, const std::filesystem::path& AFolder) {
  // Compares whole components, so "/t/ab" is not inside "/t/a". Nothing is normalized or
  // case-folded, which is why callers pass canonical paths.
  const auto [folder, path] = std::mismatch(AFolder.begin(), AFolder.end(), APath.begin(), APath.end());
  (void)path;
  return folder == AFolder.end();
}
