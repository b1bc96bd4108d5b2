// Unit tests of the package tool: member-name safety, the command line, list files,
// folder walking, progress and the detailed package check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../package/tests/PackageTestSupport.h"
#include "ZEL.Utils.Hashing.h"
#include "uInstaller.Package.h"
#include "uPackTool.Arguments.h"
#include "uPackTool.Console.h"
#include "uPackTool.Names.h"
#include "uPackTool.Sources.h"
#include "uPackTool.Verify.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const std::u16string& AText) { return U16ToUtf8(AText); }

// Removes whatever an earlier run left under the temporary folder, so each test starts from an
// empty folder of its own name.
fs::path FreshFolder(const std::string& AName) {
  const fs::path dir = fs::temp_directory_path() / "orvu_pack_tool_tests" / AName;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WriteText(const fs::path& APath, const std::string& AText) {
  fs::create_directories(APath.parent_path());
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // any test reads the file; binary mode keeps the text byte for byte with no newline translation.
  std::ofstream(APath, std::ios::binary) << AText;
}

// --- member names

TEST(MemberNames, SafeNamesAreAccepted) {
  // Each name must give an empty reason. The near-misses (con1.txt, COM0, LPT10, x\nulx, leading
  // dots) show that only whole reserved device names and trailing dots or spaces are refused, not
  // names that merely start like them.
  for (const std::u16string name : {u"a", u"Install.xml", u"Data\\Skins\\Dark.png", u"Data/Skins/Dark.png",
                                    u"Язык.lng", u"a b\\c.d", u"...a", u".hidden", u"con1.txt", u"COM0",
                                    u"LPT10", u"emoji \U0001F600.txt", u"x\\nulx"})
    EXPECT_EQ(CheckMemberName(name), u"") << Utf8(name);
}

TEST(MemberNames, NamesThatLeaveTheFolderOrThatWindowsCannotHoldAreRefused) {
  // Each case holds only a part of the reason, so the wording around it may change without
  // breaking the test.
  const struct {
    std::u16string Name;
    std::u16string Reason;  // a part of the reason given
  } cases[] = {
      {u"", u"empty"},
      {u"\\abs.txt", u"absolute"},
      {u"/abs.txt", u"absolute"},
      {u"\\\\server\\share\\x", u"absolute"},
      {u"C:\\Windows\\x.dll", u"':'"},
      {u"C:x.dll", u"':'"},
      {u"file.txt:stream", u"':'"},
      {u"..", u"\"..\""},
      {u"..\\evil.txt", u"\"..\""},
      {u"a\\..\\..\\evil.txt", u"\"..\""},
      {u"a/../b", u"\"..\""},
      {u".\\a", u"\".\""},
      {u"a\\\\b", u"empty path component"},
      {u"a\\", u"empty path component"},
      {u"a\\b.", u"dot or a space"},
      {u"...", u"dot or a space"},
      {u".. ", u"dot or a space"},
      {u"a \\b", u"dot or a space"},
      {u"nul", u"device"},
      {u"Data\\Con.txt", u"device"},
      {u"com1", u"device"},
      {u"LPT9.log", u"device"},
      {u"aux .txt", u"device"},
      {u"a?b", u"cannot hold"},
      {u"a*b", u"cannot hold"},
      {u"a|b", u"cannot hold"},
      {u"a<b>", u"cannot hold"},
      {u"a\"b", u"cannot hold"},
      {u"line\nbreak", u"cannot hold"},
      {std::u16string(u"nul\0char", 8), u"cannot hold"},
      {u"bad\xD800surrogate", u"UTF-16"},
      {u"bad\xDC00", u"UTF-16"},
  };
  // DisplayName is used in the failure message because several names hold control characters, a
  // NUL or lone surrogates that would garble the test output.
  for (const auto& c : cases) {
    const std::u16string reason = CheckMemberName(c.Name);
    EXPECT_NE(reason.find(c.Reason), std::u16string::npos)
        << Utf8(DisplayName(c.Name)) << " gave \"" << Utf8(reason) << "\"";
  }
}

TEST(MemberNames, ComponentsSplitAtEitherSlashAndJoinWithBackslashes) {
  // Both '/' and '\' split a name, and the parts are always joined back with '\', so both
  // spellings of one path give the same member name.
  EXPECT_EQ(MemberNameComponents(u"a/b\\c.txt"), (std::vector<std::u16string>{u"a", u"b", u"c.txt"}));
  EXPECT_EQ(JoinMemberName({u"Data", u"Skins", u"Dark.png"}), u"Data\\Skins\\Dark.png");
  // A name that starts at the root stays absolute, so that it is refused rather than moved.
  EXPECT_EQ(JoinMemberName(MemberNameComponents(u"/abs.txt")), u"\\abs.txt");
  // Empty components are kept rather than dropped: "//server/share/x" keeps its two leading
  // separators, and "a//b/" keeps the empty middle and trailing parts, so CheckMemberName still
  // sees the defect.
  EXPECT_EQ(JoinMemberName(MemberNameComponents(u"//server/share/x")), u"\\\\server\\share\\x");
  EXPECT_EQ(JoinMemberName(MemberNameComponents(u"a//b/")), u"a\\\\b\\");
  // ESC (0x1B) and DEL (0x7F) each become '?', while the printable "[31m" that follows ESC stays
  // as it is.
  EXPECT_EQ(DisplayName(u"a\x1B[31mred\x7F"), u"a?[31mred?");
}

TEST(MemberNames, ClashesAreSameNamesIgnoringCaseOrAFileUsedAsAFolder) {
  using Names = std::vector<std::u16string>;
  const struct {
    Names Input;
    // Each tuple is (index of the earlier name, index of the later name, SameName). SameName is
    // false when one name is a file and the other lies beneath it as if it were a folder.
    std::vector<std::tuple<size_t, size_t, bool>> Expected;
  } cases[] = {
      {{u"a", u"b", u"c\\d"}, {}},
      {{u"Readme.txt", u"README.TXT"}, {{0, 1, true}}},
      {{u"Skins/Dark.png", u"skins\\dark.png"}, {{0, 1, true}}},
      {{u"Язык.lng", u"ЯЗЫК.LNG"}, {{0, 1, true}}},
      {{u"a", u"a\\b"}, {{0, 1, false}}},
      {{u"A\\b", u"a"}, {{0, 1, false}}},
      {{u"x\\a\\b", u"x\\c", u"X\\A\\B\\c"}, {{0, 2, false}}},
      {{u"a", u"A", u"a\\b"}, {{0, 1, true}, {0, 2, false}}},
  };
  for (const auto& c : cases) {
    std::vector<std::tuple<size_t, size_t, bool>> got;
    // Clashes are turned into plain tuples so that a whole case can be compared with one
    // EXPECT_EQ.
    for (const auto& clash : FindMemberNameClashes(c.Input)) got.emplace_back(clash.First, clash.Second, clash.SameName);
    // The last input name is printed to tell the cases apart when one fails.
    EXPECT_EQ(got, c.Expected) << Utf8(c.Input.back());
  }
}

// --- command line

TPackToolOptions Parse(std::vector<std::u16string> AArguments) { return ParsePackToolArguments(AArguments); }

TEST(Arguments, EachCommandTakesItsShape) {
  // With no options the build code falls back to ORVUPackageBuildCode and progress stays off.
  TPackToolOptions o = Parse({u"create", u"out.dat", u"folder"});
  EXPECT_EQ(o.Command, TPackCommand::Create);
  EXPECT_EQ(o.Package, u"out.dat");
  EXPECT_EQ(o.Folder, u"folder");
  EXPECT_EQ(o.BuildCode, ORVUPackageBuildCode);
  EXPECT_FALSE(o.Progress);

  // Options may come before the command, may take their value after '=' or as the next argument,
  // and "0x10" gives 16. With --from-list the Folder stays empty.
  o = Parse({u"--progress", u"create", u"out.dat", u"--from-list=files.txt", u"--base", u"root", u"--code", u"0x10"});
  EXPECT_EQ(o.Command, TPackCommand::Create);
  EXPECT_EQ(o.ListFile, u"files.txt");
  EXPECT_EQ(o.BaseFolder, u"root");
  EXPECT_EQ(o.Folder, u"");
  EXPECT_EQ(o.BuildCode, 16);
  EXPECT_TRUE(o.Progress);

  // Everything after "--" is a member name, even "-dash-named" and "--code", which would otherwise
  // be read as options.
  o = Parse({u"extract", u"p.dat", u"-o", u"out", u"Install.xml", u"--", u"-dash-named", u"--code"});
  EXPECT_EQ(o.Command, TPackCommand::Extract);
  EXPECT_EQ(o.OutputFolder, u"out");
  EXPECT_EQ(o.Members, (std::vector<std::u16string>{u"Install.xml", u"-dash-named", u"--code"}));

  o = Parse({u"extract", u"--output=out", u"p.dat"});
  EXPECT_EQ(o.Package, u"p.dat");
  EXPECT_TRUE(o.Members.empty());

  // A package name outside ASCII survives parsing unchanged, and a negative decimal build code is
  // taken as it is.
  o = Parse({u"list", u"Пакет.dat", u"--code=-1"});
  EXPECT_EQ(o.Command, TPackCommand::List);
  EXPECT_EQ(o.Package, u"Пакет.dat");
  EXPECT_EQ(o.BuildCode, -1);

  // A lone "-" is taken as a package name, not as an option.
  EXPECT_EQ(Parse({u"verify", u"-"}).Package, u"-");
  EXPECT_EQ(Parse({u"--help"}).Command, TPackCommand::Help);
  // "-h" gives Help even after an unknown command, so asking for help wins over the usage error.
  EXPECT_EQ(Parse({u"bogus", u"-h"}).Command, TPackCommand::Help);
}

TEST(Arguments, MistakesAreUsageErrorsThatSayWhat) {
  const struct {
    std::vector<std::u16string> Arguments;
    std::u16string Message;  // a part of it
  } cases[] = {
      {{}, u"no command"},
      {{u"pack", u"x"}, u"unknown command \"pack\""},
      {{u"list"}, u"missing arguments: list PACKAGE"},
      {{u"list", u"a", u"b"}, u"unexpected argument \"b\""},
      {{u"verify", u"a", u"--frob"}, u"unknown option \"--frob\""},
      {{u"create", u"out"}, u"create OUT FOLDER"},
      {{u"create", u"out", u"dir", u"extra"}, u"unexpected argument \"extra\""},
      {{u"create", u"out", u"dir", u"--from-list", u"l.txt"}, u"no FOLDER with a list"},
      {{u"create", u"out", u"dir", u"--base", u"b"}, u"--base needs --from-list"},
      {{u"create", u"", u"dir"}, u"empty file name"},
      {{u"list", u"p", u"--from-list", u"l"}, u"--from-list belongs to create"},
      {{u"verify", u"p", u"-o", u"x"}, u"-o belongs to extract"},
      {{u"extract", u"p"}, u"-o FOLDER"},
      {{u"extract", u"-o", u"x"}, u"missing arguments"},
      {{u"extract", u"p", u"-o"}, u"-o needs a value"},
      {{u"extract", u"p", u"--output="}, u"--output needs a value"},
      {{u"extract", u"p", u"-o", u"a", u"--output", u"b"}, u"--output is given twice"},
      {{u"list", u"p", u"--code"}, u"--code needs a value"},
      {{u"list", u"p", u"--code", u"1", u"--code", u"2"}, u"--code is given twice"},
      {{u"list", u"p", u"--code", u"12ab"}, u"invalid build code \"12ab\""},
  };
  // Each case must throw EPackToolUsage. If the call returns, ADD_FAILURE records it. Any other
  // exception type would end the test with an error instead.
  for (const auto& c : cases) {
    try {
      ParsePackToolArguments(c.Arguments);
      ADD_FAILURE() << "accepted: " << Utf8(c.Message);
    } catch (const EPackToolUsage& e) {
      EXPECT_NE(e.Message().find(c.Message), std::u16string::npos) << Utf8(e.Message());
    }
  }
}

// Decimal text must fit int32_t. Hex takes up to 32 bits and is read as their two's-complement
// value: 0xFFFFFFFF gives -1 and 0x80000000 gives INT32_MIN.
TEST(Arguments, BuildCodesAreSigned32BitDecimalOrA32BitHexPattern) {
  const struct {
    std::u16string Text;
    int32_t Value;
  } good[] = {{u"0", 0},
              {u"749231187", 749231187},
              {u"+5", 5},
              {u"-1", -1},
              {u"2147483647", INT32_MAX},
              {u"-2147483648", INT32_MIN},
              {u"0x2CA85C53", 0x2CA85C53},
              {u"0X2ca85c53", 0x2CA85C53},
              {u"0xFFFFFFFF", -1},
              {u"0x80000000", INT32_MIN},
              {u"0x0", 0}};
  for (const auto& c : good) EXPECT_EQ(ParseBuildCode(c.Text), c.Value) << Utf8(c.Text);
  // Refused: a sign before hex, any surrounding space, exponent notation, a '$' prefix, a
  // non-ASCII digit, and values one past either decimal bound or past 32 hex bits.
  for (const std::u16string bad : {u"", u"-", u"0x", u"2147483648", u"-2147483649", u"0x100000000", u"-0x1",
                                   u"+0x1", u"12 ", u" 12", u"1e3", u"0x12G", u"$FF", u"٣"})
    EXPECT_THROW(ParseBuildCode(bad), EPackToolUsage) << Utf8(bad);
  // The format is eight upper-case hex digits and then the signed decimal in brackets, so -1 shows
  // as 0xFFFFFFFF (-1).
  EXPECT_EQ(FormatBuildCode(ORVUPackageBuildCode), u"0x2CA85C53 (749231187)");
  EXPECT_EQ(FormatBuildCode(-1), u"0xFFFFFFFF (-1)");
  // The help text shows the default build code in this same format.
  EXPECT_NE(PackToolHelpText().find(u"0x2CA85C53 (749231187)"), std::u16string::npos);
}

// --- list files

TEST(ListFiles, LinesNamePathsOrMembersAndPaths) {
  const fs::path base = fs::path("base");
  // Covers a UTF-8 BOM, CRLF and LF endings, a comment, a blank line and a last line with no line
  // break.
  const auto sources = ParseListText(
      "\xEF\xBB\xBF# comment\r\n"
      "Install.xml\r\n"
      "\n"
      "Data/Skins\\Dark.png\n"
      "Docs\\Licence.txt=/abs/LICENSE\n"
      "Language/Русский.lng=lang/ru.lng\n"
      "odd=name=file\n"
      "last-without-break",
      base, u"files.txt");
  ASSERT_EQ(sources.size(), 6u);
  const struct {
    std::u16string Name;
    fs::path Path;
    std::u16string Origin;
  } expected[] = {
      {u"Install.xml", base / "Install.xml", u"files.txt:2"},
      {u"Data\\Skins\\Dark.png", base / ToPath(u"Data/Skins/Dark.png"), u"files.txt:4"},
      {u"Docs\\Licence.txt", fs::path("/abs/LICENSE"), u"files.txt:5"},
      {u"Language\\Русский.lng", base / ToPath(u"lang/ru.lng"), u"files.txt:6"},
      {u"odd", base / "name=file", u"files.txt:7"},
      {u"last-without-break", base / "last-without-break", u"files.txt:8"},
  };
  for (size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(sources[i].Name, expected[i].Name) << i;
    // lexically_normal is used so that '/' against '\' and redundant parts in the expected paths
    // do not cause false failures.
    EXPECT_EQ(sources[i].Path.lexically_normal(), expected[i].Path.lexically_normal()) << i;
    EXPECT_EQ(sources[i].Origin, expected[i].Origin) << i;
  }
}

TEST(ListFiles, BadLinesNameTheListAndTheLine) {
  const struct {
    std::string Text;
    std::u16string Message;
  } cases[] = {
      {"ok\n=path\n", u"l.txt:2: no member name before '='"},
      {"name=\n", u"l.txt:1: no path after '='"},
      {"a\n\n/etc/passwd\n", u"l.txt:3: an absolute path needs a member name"},
      {"\\abs\n", u"l.txt:1: an absolute path needs a member name"},
      {"C:\\x\n", u"l.txt:1: an absolute path needs a member name"},
      {"bad\xFF\n", u"l.txt:1: the line is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    try {
      ParseListText(c.Text, "b", u"l.txt");
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const EPackToolError& e) {
      // Only the start of the message is compared: the list name, the 1-based line number and the
      // reason.
      EXPECT_EQ(e.Message().substr(0, c.Message.size()), c.Message) << Utf8(e.Message());
    }
  }
}

// --- folders

TEST(Folders, FilesAreOrderedByTheCodeUnitsOfTheirMemberNames) {
  // Sorting uses the '\'-joined names by UTF-16 code unit. 'B' (0x42) and 'Z' (0x5A) sort before
  // any lower-case letter. "a-c" ('-' 0x2D) sorts before "a.txt" ('.' 0x2E). "a[" ('[' 0x5B) sorts
  // before "a\b" ('\' 0x5C). "é" (0xE9) comes last.
  const fs::path dir = FreshFolder("order");
  // With "/" as separator "a/b" would sort before "a["; with "\" it sorts after.
  for (const char16_t* name : {u"a[", u"a/b", u"B", u"a.txt", u"é", u"Z/z/z", u"a-c"})
    WriteText(dir / ToPath(name), "x");
  // An empty folder yields no source, since only regular files become members.
  fs::create_directories(dir / "empty-folder");
  // This file stands in the folder as the package being written, and the second argument of
  // CollectFolder leaves it out.
  WriteText(dir / "out.dat", "the package being written");

  std::vector<std::u16string> names;
  for (const auto& source : CollectFolder(dir, dir / "out.dat")) {
    names.push_back(source.Name);
    EXPECT_TRUE(fs::is_regular_file(source.Path)) << Utf8(source.Name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"B", u"Z\\z\\z", u"a-c", u"a.txt", u"a[", u"a\\b", u"é"}));
  // Without the exclusion the old package would be packed into the new one.
  EXPECT_EQ(CollectFolder(dir, dir / "other.dat").size(), 8u);
}

TEST(Folders, MissingFoldersAndFilesThatCannotBeMembersAreErrors) {
  const fs::path dir = FreshFolder("errors");
  // A folder that does not exist, or a path that is a file, is an error rather than an empty list.
  EXPECT_THROW(CollectFolder(dir / "missing", {}), EPackToolError);
  WriteText(dir / "file", "x");
  EXPECT_THROW(CollectFolder(dir / "file", {}), EPackToolError);
#ifndef _WIN32
  // On platforms other than Windows, files can be made whose names or links a package member
  // cannot represent; each must fail with a message that holds the given part.
  auto expectError = [](const fs::path& AFolder, const std::u16string& APart) {
    try {
      CollectFolder(AFolder, {});
      ADD_FAILURE() << "accepted " << AFolder;
    } catch (const EPackToolError& e) {
      EXPECT_NE(e.Message().find(APart), std::u16string::npos) << Utf8(e.Message());
    }
  };
  const fs::path linked = FreshFolder("linked");
  WriteText(linked / "real" / "f", "x");
  fs::create_directory_symlink(linked / "real", linked / "alias");
  expectError(linked, u"symbolic link to a folder");

  const fs::path dangling = FreshFolder("dangling");
  fs::create_symlink(dangling / "nowhere", dangling / "link");
  expectError(dangling, u"target is missing");

  const fs::path odd = FreshFolder("odd");
  // '\' is legal in a POSIX file name, but as a member name it would split into folders, so it is
  // refused.
  WriteText(odd / "back\\slash", "x");
  expectError(odd, u"backslash");

  const fs::path invalid = FreshFolder("invalid");
  // The byte 0xFF is not valid UTF-8, so this name has no UTF-16 member name.
  WriteText(invalid / "bad\xFFname", "x");
  expectError(invalid, u"not valid UTF-8");

  // A link to a file is followed.
  const fs::path fileLink = FreshFolder("file-link");
  WriteText(fileLink / "target.txt", "x");
  fs::create_symlink(fileLink / "target.txt", fileLink / "link.txt");
  // Two sources: the target file and the link, each taken as a file of its own.
  EXPECT_EQ(CollectFolder(fileLink, {}).size(), 2u);
#endif
}

// --- progress

struct TCaptureConsole : TPackToolConsole {
  // The console gathers everything written to it so the test can inspect it. Terminal decides what
  // ErrIsTerminal reports.
  std::u16string Output, Errors;
  bool Terminal = false;
  void Out(const std::u16string& AText) override { Output += AText; }
  void Err(const std::u16string& AText) override { Errors += AText; }
  bool ErrIsTerminal() const override { return Terminal; }
};

TEST(Progress, SilentUnlessForcedOrOnATerminal) {
  TCaptureConsole quiet;
  {
    // Each progress object lives in its own block so that its destructor has finished writing
    // before the checks run.
    TPackToolProgress progress(quiet, false);
    for (int i = 0; i < 100; ++i) progress.Step(u"adding files", i, 100);
    progress.Stage(u"compressing");
  }
  // Not forced and not on a terminal, the progress object writes nothing at all.
  EXPECT_EQ(quiet.Errors, u"");

  TCaptureConsole log;
  {
    TPackToolProgress progress(log, true);
    for (int i = 0; i < 100; ++i) progress.Step(u"adding files", i, 100);
    progress.Stage(u"compressing 1.5 MB");
  }
  // Forced output to a non-terminal is a log of whole lines: 100 steps and one stage give 11
  // lines, with no carriage return to redraw a line in place.
  EXPECT_EQ(std::count(log.Errors.begin(), log.Errors.end(), u'\n'), 11) << Utf8(log.Errors);
  EXPECT_NE(log.Errors.find(u"orvu-pack: adding files 50% (50/100)\n"), std::u16string::npos);
  EXPECT_EQ(log.Errors.find(u'\r'), std::u16string::npos);

  TCaptureConsole terminal;
  terminal.Terminal = true;
  {
    TPackToolProgress progress(terminal, false);
    progress.Step(u"extracting", 1, 3);
  }
  // On a terminal the line is redrawn in place with '\r', so no '\n' is written.
  EXPECT_EQ(terminal.Errors.find(u'\n'), std::u16string::npos);
  EXPECT_EQ(terminal.Errors.back(), u'\r');  // the line is cleared at the end
  EXPECT_EQ(FormatByteSize(999), u"999 bytes");
  // Megabytes here are decimal with one decimal place: 52345678 / 1000000 = 52.35, shown as 52.3.
  EXPECT_EQ(FormatByteSize(52345678), u"52.3 MB");
}

// --- the detailed check

using packagetest::Bytes;
using packagetest::PackBody;

void PutUInt32(Bytes& AOut, uint32_t AValue) {
  // Little-endian: lowest byte first.
  for (int i = 0; i < 4; ++i) AOut.push_back(static_cast<uint8_t>(AValue >> (8 * i)));
}
void PutInt64(Bytes& AOut, int64_t AValue) {
  // The low 32 bits come first, then the high 32 bits. The cast to uint64_t makes the shift of a
  // negative value well defined.
  PutUInt32(AOut, static_cast<uint32_t>(AValue));
  PutUInt32(AOut, static_cast<uint32_t>(static_cast<uint64_t>(AValue) >> 32));
}
void PutEntry(Bytes& AOut, const std::u16string& AName, int64_t AOffset, int64_t ASize) {
  // An entry is a 16-bit little-endian count of UTF-16 units, the units themselves (2 bytes each,
  // low byte first), then the 64-bit offset and size. A one-unit name takes 2 + 2 + 8 + 8 bytes.
  AOut.push_back(static_cast<uint8_t>(AName.size()));
  AOut.push_back(static_cast<uint8_t>(AName.size() >> 8));
  for (const char16_t c : AName) {
    AOut.push_back(static_cast<uint8_t>(c));
    AOut.push_back(static_cast<uint8_t>(c >> 8));
  }
  PutInt64(AOut, AOffset);
  PutInt64(AOut, ASize);
}

// A body of member data, a table of the given bytes and its size field.
Bytes Body(const std::string& AData, const Bytes& ATable) {
  // The layout is the member data, then the table, then the table's length as a 32-bit field at
  // the very end.
  Bytes body(AData.begin(), AData.end());
  body.insert(body.end(), ATable.begin(), ATable.end());
  PutUInt32(body, static_cast<uint32_t>(ATable.size()));
  return body;
}

TPackageCheck Check(const Bytes& AFile, int32_t ABuildCode = ORVUPackageBuildCode) {
  TMemoryStream s;
  // Fills a memory stream with the file bytes and runs the full check on it with the given build
  // code.
  return CheckPackage(packagetest::Fill(s, AFile), ABuildCode);
}

Bytes Table(int32_t ACount, const std::vector<std::tuple<std::u16string, int64_t, int64_t>>& AEntries) {
  // The count is written separately from the entries, so a test can state a count that the entries
  // do not match.
  Bytes table;
  PutUInt32(table, static_cast<uint32_t>(ACount));
  for (const auto& [name, offset, size] : AEntries) PutEntry(table, name, offset, size);
  return table;
}

TEST(PackageCheck, ASoundPackagePassesWithItsFigures) {
  const TPackageCheck check = Check(PackBody(Body("abcdef", Table(2, {{u"A", 0, 3}, {u"B", 3, 3}}))));
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(check.Problems.empty()) << Utf8(check.Problems.front());
  EXPECT_EQ(check.MemberCount, 2);
  // 6 data bytes, a 4-byte count, two entries of 2 + 2 + 8 + 8 bytes and the 4-byte table length:
  // 54 bytes.
  EXPECT_EQ(check.BodySize, 6 + 4 + 2 * (2 + 2 + 8 + 8) + 4);

  const TPackageCheck empty = Check(PackBody(Body("", Table(0, {}))));
  EXPECT_TRUE(empty.Problems.empty());
  EXPECT_EQ(empty.Checksum, 0x7CF54C05u);
}

TEST(PackageCheck, EachDefectIsNamed) {
  const Bytes good = PackBody(Body("abcdef", Table(2, {{u"A", 0, 3}, {u"B", 3, 3}})));
  Bytes badChecksum = good;
  // Each defect changes one thing in the good package. Flipping the low bit of byte 5 is expected
  // to break only the checksum.
  badChecksum[5] ^= 1;
  Bytes badSize = good;
  // The expected message quotes good[8] + 1, so the test takes byte 8 as the low byte of the
  // header's size field.
  badSize[8] += 1;
  // A spare byte after the only entry, while the count still says 1.
  Bytes tableWithTail = Table(1, {{u"A", 0, 6}});
  tableWithTail.push_back(0);
  Bytes cutEntry = Table(2, {{u"A", 0, 6}});
  // The count is 2, but the second entry has only its length, its one-unit name and two of its
  // sixteen offset and size bytes.
  cutEntry.insert(cutEntry.end(), {1, 0, 'B', 0, 0, 0});

  const struct {
    Bytes File;
    int32_t Code;
    std::u16string Problem;  // a part of the first problem
  } cases[] = {
      {Bytes{'I', 'P', 'K'}, ORVUPackageBuildCode, u"fewer than the 12-byte header"},
      {[&] { Bytes b = good; b[3] = '3'; return b; }(), ORVUPackageBuildCode, u"not a package"},
      {badChecksum, ORVUPackageBuildCode, u"checksum"},
      {badSize, ORVUPackageBuildCode, u"the header says " + IntToStr(good[8] + 1)},
      {Bytes(good.begin(), good.end() - 3), ORVUPackageBuildCode, u"unpacks to"},
      {good, ORVUPackageBuildCode + 1, u"another build code"},
      {PackBody(Body("", Bytes{1, 2})), ORVUPackageBuildCode, u"table size 2 does not fit"},
      {PackBody(Body("", Table(-1, {}))), ORVUPackageBuildCode, u"count is negative"},
      {PackBody(Body("abcdef", Table(1, {{u"A", 2, 5}}))), ORVUPackageBuildCode,
       u"entry 1 of 1 \"A\" spans bytes 2 to 7, outside the member data (0 to 6)"},
      {PackBody(Body("abc", Table(1, {{u"A", -1, 1}}))), ORVUPackageBuildCode, u"negative offset"},
      {PackBody(Body("abc", Table(1, {{u"A", 0, INT64_MAX}}))), ORVUPackageBuildCode, u"outside the member data"},
      {PackBody(Body("abc", Table(5, {{u"A", 0, 3}}))), ORVUPackageBuildCode, u"entry 2 of 5 is cut short"},
      {PackBody(Body("abcdef", cutEntry)), ORVUPackageBuildCode, u"entry 2 of 2 is cut short: its name"},
      {PackBody(Body("abcdef", tableWithTail)), ORVUPackageBuildCode, u"1 byte after its last entry"},
  };
  // Only the first problem is examined, so each case must make its defect the first thing
  // reported.
  for (const auto& c : cases) {
    const TPackageCheck check = Check(c.File, c.Code);
    ASSERT_FALSE(check.Problems.empty()) << Utf8(c.Problem);
    EXPECT_NE(check.Problems.front().find(c.Problem), std::u16string::npos) << Utf8(check.Problems.front());
  }
}

TEST(PackageCheck, MemberNamesTheSetupProgramRefusesAreNamedWithTheRule) {
  const struct {
    std::vector<std::u16string> Names;  // each member one byte of "abc"
    std::u16string Problem;             // a part of the first problem
  } cases[] = {
      {{u"a", u"A"}, u"entries 1 and 2 have the same name ignoring case (\"a\" and \"A\")"},
      {{u"Readme.txt", u"x", u"README.TXT"}, u"entries 1 and 3 have the same name ignoring case"},
      {{u"Язык.lng", u"ЯЗЫК.LNG"}, u"entries 1 and 2 have the same name ignoring case"},
      {{u"a", u""}, u"entry 2 of 2 \"\" has a name the setup program refuses: the name is empty"},
      {{u"\\abs.txt"}, u"entry 1 of 1 \"\\abs.txt\" has a name the setup program refuses: it is an absolute path"},
      {{u"/abs.txt"}, u"\"/abs.txt\" has a name the setup program refuses: it is an absolute path"},
      {{u"\\\\server\\share\\x"}, u"refuses: it is an absolute path"},
      {{u"C:\\x.dll"}, u"\"C:\\x.dll\" has a name the setup program refuses: it holds a ':'"},
      {{u"C:x.dll"}, u"refuses: it holds a ':'"},
      {{u"a.txt:stream"}, u"refuses: it holds a ':'"},
      {{u"..\\evil.txt"}, u"\"..\\evil.txt\" has a name the setup program refuses: it has a \"..\" path component"},
      {{u"a\\..\\..\\evil.txt"}, u"refuses: it has a \"..\" path component"},
      {{u"a/../b"}, u"refuses: it has a \"..\" path component"},
  };
  for (const auto& c : cases) {
    std::vector<std::tuple<std::u16string, int64_t, int64_t>> entries;
    // Member i takes one byte at offset i of "abc". This keeps every entry in range, so only its
    // name can be at fault, which limits each case to three names.
    for (size_t i = 0; i < c.Names.size(); ++i) entries.emplace_back(c.Names[i], static_cast<int64_t>(i), 1);
    const TPackageCheck check = Check(PackBody(Body("abc", Table(static_cast<int32_t>(entries.size()), entries))));
    ASSERT_FALSE(check.Problems.empty()) << Utf8(c.Problem);
    EXPECT_NE(check.Problems.front().find(c.Problem), std::u16string::npos) << Utf8(check.Problems.front());
  }
}

TEST(PackageCheck, PackagesWhoseCodedBodyEndsJustPastAnInputBlockPass) {
  // The helper sweeps data sizes for packages whose coded body ends just past an input block,
  // taking 12 and the header size as its parameters and the lambda as the way to build each
  // package.
  const std::vector<packagetest::TBlockEndCase> cases = packagetest::ContentsEndingJustPastAnInputBlock(
      12, packagetest::kPackageHeaderSize, [](const Bytes& AData) {
        // Each package holds one member covering all of the data, so any problem found would come
        // from the coding, not from the table.
        return PackBody(Body(std::string(AData.begin(), AData.end()),
                             Table(1, {{u"blob.bin", 0, static_cast<int64_t>(AData.size())}})));
      });
  // Fewer than 12 cases would mean the sweep never reached the edge it is meant to test.
  EXPECT_GE(cases.size(), 12u) << "the sweep should find packages ending just past the block";
  for (const auto& c : cases) {
    const TPackageCheck check = Check(c.Coded);
    // Every such package must pass the check with no problem reported.
    EXPECT_TRUE(check.Problems.empty()) << c.What() << ": " << Utf8(check.Problems.front());
  }
}

}  // namespace
