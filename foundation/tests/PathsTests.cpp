// The shared path rules: one normal form, containment by whole names, safe relative names.
#include <gtest/gtest.h>

#include "ZEL.Utils.Paths.h"
#include "ZEL.SysUtils.h"

namespace {

using namespace ZELPaths;

// N normalizes a UTF-16 path and turns it into UTF-8, so that EXPECT_EQ can compare it with plain
// char literals and print it when a case fails.
std::string N(const char16_t* APath) { return U16ToUtf8(NormalizePath(APath)); }

// The cases pin the normal form: both slashes become backslashes, repeated separators collapse,
// "." and ".." steps are resolved, and a trailing separator is dropped except after a root. The
// "\\?\" prefix is stripped, and "\\?\UNC\" becomes a plain "\\server\share" root.
TEST(Paths, NormalFormOfWindowsPaths) {
  const struct {
    const char16_t* Path;
    const char* Normal;
  } cases[] = {
      {u"C:\\Data", "C:\\Data"},
      {u"C:/Data//Sub\\\\", "C:\\Data\\Sub"},
      {u"C:\\Data\\.\\Sub\\..\\Other", "C:\\Data\\Other"},
      {u"C:\\..\\..\\Data", "C:\\Data"},  // never above the root
      {u"C:\\", "C:\\"},
      {u"C:", "C:"},
      {u"\\\\?\\C:\\Data\\", "C:\\Data"},
      {u"\\\\?\\UNC\\server\\share\\x", "\\\\server\\share\\x"},
      {u"\\\\server\\\\share\\x\\..\\..", "\\\\server\\share\\"},
      {u"\\Data\\x", "\\Data\\x"},
      {u"Player\\..\\..\\x", "..\\x"},  // a relative path keeps what it cannot resolve
  };
  for (const auto& c : cases) EXPECT_EQ(N(c.Path), c.Normal) << U16ToUtf8(c.Path);
  // NormalizeFolderPath ends the normal form with one backslash, and a root that already ends in
  // one gets no second.
  EXPECT_EQ(U16ToUtf8(NormalizeFolderPath(u"C:\\Data")), "C:\\Data\\");
  EXPECT_EQ(U16ToUtf8(NormalizeFolderPath(u"C:\\")), "C:\\");
}

TEST(Paths, AbsolutePaths) {
  // "C:Player" is relative to the drive's current folder and "\Player" to the current drive's
  // root, so neither counts as absolute. A bare "\\server" without a share is not absolute either.
  for (const char16_t* path : {u"C:\\", u"c:\\x", u"\\\\server\\share\\", u"\\\\?\\C:\\x", u"C:/x"})
    EXPECT_TRUE(IsAbsolutePath(path)) << U16ToUtf8(path);
  for (const char16_t* path : {u"", u"Player", u"C:Player", u"\\Player", u"\\\\server", u"..\\x"})
    EXPECT_FALSE(IsAbsolutePath(path)) << U16ToUtf8(path);
}

// Whole names are compared, which is why "C:\Data2" lies outside "C:\Data\". Both sides are
// normalized first, so a ".." that climbs out counts as outside, a "\\?\" prefix still matches,
// and the folder counts as inside itself.
TEST(Paths, ContainmentComparesWholeNamesIgnoringCase) {
  const struct {
    const char16_t* Folder;
    const char16_t* Path;
    bool Inside;
  } cases[] = {
      {u"C:\\Data\\", u"C:\\Data\\x.txt", true},
      {u"C:\\Data", u"c:\\DATA\\Sub\\x.txt", true},
      {u"C:\\Data\\", u"C:\\Data", true},
      {u"C:\\Data\\", u"C:\\Data2\\x.txt", false},
      {u"C:\\Data\\", u"C:\\Data\\..\\Other\\x.txt", false},
      {u"C:\\Data\\", u"\\\\?\\C:\\Data\\x", true},
      {u"C:\\Data\\Sub\\", u"C:\\Data\\", false},
      {u"C:\\Data\\", u"D:\\Data\\x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPathInside(c.Folder, c.Path), c.Inside) << U16ToUtf8(c.Folder) << " " << U16ToUtf8(c.Path);
  EXPECT_TRUE(SamePath(u"C:\\Users\\Public", u"c:/users//public/"));
  EXPECT_FALSE(SamePath(u"C:\\Users\\Public", u"C:\\Users\\Public\\Music"));
}

TEST(Paths, SafeRelativeNames) {
  const struct {
    const char16_t* Name;
    bool Safe;
  } cases[] = {
      {u"ORVU.exe", true},
      {u"Plugins\\core.dll", true},
      {u"Plugins/net\\x.dll", true},
      {u"..\\outside.txt", false},
      {u"Plugins\\..\\..\\x", false},
      {u"\\x", false},
      {u"C:x", false},
      {u"C:\\x", false},
      {u"x.txt:stream", false},
      {u"...\\x", false},
      {u". \\x", false},
      {u"a*b", false},
      {u"new\nline", false},
      {u"", false},
      {u"\\\\server\\share\\f", false},
      {u"/etc/passwd", false},
      {u"a\\ \\b", false},
      {u"a..b.txt", true},
      {u"Skins/Default.skin", true},
  };
  // Names with a dots-and-spaces-only component such as "..." or " " are refused, but dots inside
  // a name, as in "a..b.txt", are allowed.
  for (const auto& c : cases) EXPECT_EQ(IsSafeRelativeName(c.Name), c.Safe) << U16ToUtf8(c.Name);
}

}  // namespace
