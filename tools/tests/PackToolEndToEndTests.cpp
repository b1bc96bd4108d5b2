// The native orvu-pack run as its own process on packages and folders made here: the
// round trip, determinism, damaged packages, and members whose names try to leave the
// target folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../package/tests/PackageTestSupport.h"
#include "uInstaller.Package.h"

namespace fs = std::filesystem;

namespace {

// Exit code and the two output streams of one run; Code stays -1 until Run reads it.
struct TRun {
  int Code = -1;
  std::string Out, Err;
};

// Reads the file byte for byte, with no newline translation.
std::string ReadText(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders first, so nested sample paths can be written directly.
void WriteText(const fs::path& APath, const std::string& AText) {
  fs::create_directories(APath.parent_path());
  std::ofstream(APath, std::ios::binary) << AText;
}

// Wraps the text in single quotes. Each quote inside is closed, escaped and reopened, so it's
// becomes 'it'\''s'.
std::string ShellQuoted(const std::string& AText) {
  std::string result = "'";
  for (const char c : AText) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

class PackTool : public ::testing::Test {
protected:
  // Each test gets its own folder named after it, emptied first so that files from an earlier run
  // cannot satisfy a check.
  void SetUp() override {
    FWork = fs::temp_directory_path() / "orvu_pack_end_to_end" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(FWork);
    fs::create_directories(FWork);
  }

  // Runs the tool in the work folder; the exit code comes back through the shell.
  TRun Run(const std::vector<std::string>& AArguments) {
    // ORVU_PACK_TOOL is the tool's path. It and the work folder are quoted so spaces and quotes in
    // them survive the shell.
    std::string command = "cd " + ShellQuoted(FWork.string()) + " && " + ShellQuoted(ORVU_PACK_TOOL);
    for (const auto& argument : AArguments) command += " " + ShellQuoted(argument);
    // Both streams go to files and the exit code is echoed, so the shell itself ends with 0
    // whatever the tool returns.
    command += " >out.txt 2>err.txt; echo $? >code.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    TRun run;
    // stoi ignores the newline that echo writes.
    run.Code = std::stoi(ReadText(FWork / "code.txt"));
    run.Out = ReadText(FWork / "out.txt");
    run.Err = ReadText(FWork / "err.txt");
    return run;
  }

  // The folder every round trip starts from: nested, empty, binary and non-ASCII files.
  void MakeSample(const fs::path& AFolder) {
    std::string binary;
    // 200000 bytes of (i * 7919) % 251, a pattern that repeats every 251 bytes with every value
    // below 251.
    for (int i = 0; i < 200000; ++i) binary.push_back(static_cast<char>((i * 7919) % 251));
    WriteText(AFolder / "Install.xml", "<Install/>\n");
    WriteText(AFolder / "Data" / "Skins" / "Dark.png", binary);
    WriteText(AFolder / "Data" / "empty.txt", "");
    // A non-ASCII name and contents in UTF-8. The contents are 25 bytes, since each Cyrillic
    // letter takes two; with the 11-byte Install.xml and the empty file, the sample totals 200036
    // bytes.
    WriteText(AFolder / "Language" / "Русский.lng", "[Common]\nE1=Ошибка\n");
  }

  fs::path FWork;
};

// Relative paths of the regular files below a folder, sorted so that two folders compare as lists.
// A missing folder gives none, which is how tests check that nothing was written.
std::vector<fs::path> FilesBelow(const fs::path& AFolder) {
  std::vector<fs::path> files;
  if (!fs::exists(AFolder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(AFolder))
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(AFolder));
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(PackTool, RoundTripIsExactAndDeterministic) {
  MakeSample(FWork / "in");
  TRun run = Run({"create", "one.dat", "in"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "one.dat: 4 members, 200036 bytes, packed into " + std::to_string(fs::file_size(FWork / "one.dat")) +
                         " bytes\n");
  EXPECT_EQ(run.Err, "");
  ASSERT_EQ(Run({"create", "two.dat", "in"}).Code, 0);
  // Two runs on the same folder must give identical bytes.
  EXPECT_EQ(ReadText(FWork / "one.dat"), ReadText(FWork / "two.dat"));

  // Ordered by member name, sizes right-aligned to the total's width.
  run = Run({"list", "one.dat"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  // Names are stored with backslashes. Data\Skins sorts before Data\empty because 'S' comes before
  // 'e' in byte order, and the sizes take the width of 200036.
  EXPECT_EQ(run.Out,
            "200000  Data\\Skins\\Dark.png\n"
            "     0  Data\\empty.txt\n"
            "    11  Install.xml\n"
            "    25  Language\\Русский.lng\n"
            "200036  total, 4 members\n");

  run = Run({"verify", "one.dat"});
  EXPECT_EQ(run.Code, 0) << run.Err;
  // rfind at position 0 is a starts-with test, so the rest of the line is not pinned down.
  EXPECT_EQ(run.Out.rfind("one.dat: OK, 4 members, ", 0), 0u) << run.Out;

  run = Run({"extract", "one.dat", "-o", "out"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "extracted 4 members (200036 bytes) into out\n");
  const auto files = FilesBelow(FWork / "in");
  // Same file set first, then the same contents file by file.
  ASSERT_EQ(FilesBelow(FWork / "out"), files);
  for (const auto& file : files) EXPECT_EQ(ReadText(FWork / "out" / file), ReadText(FWork / "in" / file)) << file;

  // Named members are found ignoring case, as the installer finds them.
  run = Run({"extract", "one.dat", "-o", "some", "install.XML", "language\\русский.lng"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  // Files come out under their stored names, not as they were typed on the command line.
  EXPECT_EQ(FilesBelow(FWork / "some"), (std::vector<fs::path>{"Install.xml", fs::path("Language") / "Русский.lng"}));

  // A package written into the folder it packs leaves itself out, so a rerun is the same.
  ASSERT_EQ(Run({"create", "in/self.dat", "in"}).Code, 0);
  // The second run finds self.dat already in the folder and must still leave it out, giving the
  // same bytes as one.dat.
  ASSERT_EQ(Run({"create", "in/self.dat", "in"}).Code, 0);
  EXPECT_EQ(ReadText(FWork / "in" / "self.dat"), ReadText(FWork / "one.dat"));
}

TEST_F(PackTool, ListFileGivesNamesAndOrder) {
  WriteText(FWork / "src" / "readme.txt", "read me");
  WriteText(FWork / "elsewhere" / "LICENSE", "licence");
  // A comment line, then a name taken relative to the list's folder (readme.txt is in src), then
  // name=path for a file elsewhere.
  WriteText(FWork / "src" / "files.txt",
            "# the members, in this order\n"
            "readme.txt\n"
            "Docs\\Licence.txt=" + (FWork / "elsewhere" / "LICENSE").string() + "\n");
  TRun run = Run({"create", "listed.dat", "--from-list", "src/files.txt"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  run = Run({"list", "listed.dat"});
  // Members keep the list's order rather than being sorted by name.
  EXPECT_EQ(run.Out, "   7  readme.txt\n   7  Docs\\Licence.txt\n  14  total, 2 members\n");

  WriteText(FWork / "bad.txt", "ok.txt=src/readme.txt\nmissing.txt\n");
  // With --base, missing.txt is looked for under the work folder. The error names the list file
  // and line, and no package is left behind.
  run = Run({"create", "bad.dat", "--from-list", "bad.txt", "--base", "."});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("bad.txt:2: Cannot open file"), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(FWork / "bad.dat"));

  WriteText(FWork / "unsafe.txt", "..\\up.txt=src/readme.txt\n");
  run = Run({"create", "unsafe.dat", "--from-list", "unsafe.txt"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("unsafe.txt:1: member name \"..\\up.txt\" refused"), std::string::npos) << run.Err;

  // a.txt and A.TXT clash when case is ignored, and it is the second line that is reported.
  WriteText(FWork / "twice.txt", "a.txt=src/readme.txt\nA.TXT=src/readme.txt\n");
  run = Run({"create", "twice.dat", "--from-list", "twice.txt"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("twice.txt:2: member \"A.TXT\" has the same name"), std::string::npos) << run.Err;
}

TEST_F(PackTool, DamageAndWrongCodesFailWithExitOne) {
  MakeSample(FWork / "in");
  ASSERT_EQ(Run({"create", "good.dat", "in"}).Code, 0);
  std::string bytes = ReadText(FWork / "good.dat");
  // Flips one bit in the middle of the package.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
  WriteText(FWork / "damaged.dat", bytes);

  TRun run = Run({"verify", "damaged.dat"});
  EXPECT_EQ(run.Code, 1);
  // On failure, verify writes nothing to standard output, and the message starts with the tool's
  // name and the package.
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("orvu-pack: damaged.dat: the ", 0), 0u) << run.Err;
  run = Run({"list", "damaged.dat"});
  EXPECT_EQ(run.Code, 1);
  // list and extract give the reader's own message, and extract leaves no target folder.
  EXPECT_NE(run.Err.find("damaged.dat: Package was corrupted"), std::string::npos) << run.Err;
  run = Run({"extract", "damaged.dat", "-o", "out"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_FALSE(fs::exists(FWork / "out"));

  // Another build code: written and read with it, unreadable without it.
  ASSERT_EQ(Run({"create", "other.dat", "in", "--code", "0x12345678"}).Code, 0);
  // 305419896 is 0x12345678 in decimal, and the option is also accepted in the --code=value form.
  EXPECT_EQ(Run({"verify", "other.dat", "--code=305419896"}).Code, 0);
  run = Run({"verify", "other.dat"});
  EXPECT_EQ(run.Code, 1);
  // Without the code, the package is reported as another build's rather than as damaged.
  EXPECT_NE(run.Err.find("another build code"), std::string::npos) << run.Err;

  // Missing inputs fail with exit 1 and name what is missing.
  run = Run({"verify", "no-such.dat"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("no-such.dat"), std::string::npos) << run.Err;
  run = Run({"create", "x.dat", "no-such-folder"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Err, "orvu-pack: no-such-folder: no such folder\n");
}

TEST_F(PackTool, UsageErrorsExitTwoAndHelpStatesTheBuildCode) {
  // No arguments, an unknown command, commands missing an argument and a code that is not a number
  // each exit 2 with the hint to --help.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"frob"}, {"list"}, {"extract", "p.dat"}, {"list", "p", "--code", "zz"}}) {
    const TRun run = Run(arguments);
    EXPECT_EQ(run.Code, 2) << run.Err;
    EXPECT_NE(run.Err.find("Try 'orvu-pack --help'."), std::string::npos) << run.Err;
  }
  const TRun help = Run({"--help"});
  EXPECT_EQ(help.Code, 0);
  // Help prints the default build code in hex and in decimal on standard output.
  EXPECT_NE(help.Out.find("the default:\n                  0x2CA85C53 (749231187)\n"), std::string::npos) << help.Out;
  EXPECT_EQ(help.Err, "");
}

// A package with any member names, each holding "evil": written around the table as the
// builder writes packages, since the builder and the tool refuse such names.
void BuildRaw(const fs::path& APath, const std::vector<std::u16string>& ANames) {
  // Member i's data is "evil" at offset 4 * i, so every member is 4 bytes long.
  packagetest::Bytes data;
  std::vector<packagetest::TRawEntry> entries;
  for (const auto& name : ANames) {
    entries.push_back({name, static_cast<int64_t>(data.size()), 4});
    for (const char c : std::string("evil")) data.push_back(static_cast<uint8_t>(c));
  }
  const packagetest::Bytes file = packagetest::BuildRawPackage(data, entries);
  WriteText(APath, std::string(file.begin(), file.end()));
}

// Names that the setup program's reader refuses, and the rule each breaks.
const struct {
  // The member name as stored, in UTF-16.
  std::u16string Name;
  // The rule text the tool must quote for that name.
  std::string Rule;
} kRefusedNames[] = {
    {u"", "the name is empty"},
    {u"\\tmp\\evil.txt", "it is an absolute path"},
    {u"/tmp/evil.txt", "it is an absolute path"},
    {u"\\\\server\\share\\evil.txt", "it is an absolute path"},
    {u"C:\\evil.txt", "it holds a ':'"},
    {u"C:evil.txt", "it holds a ':'"},
    {u"evil.txt:stream", "it holds a ':'"},
    {u"..\\evil.txt", "it has a \"..\" path component"},
    {u"ok\\..\\..\\evil.txt", "it has a \"..\" path component"},
    {u"../evil.txt", "it has a \"..\" path component"},
};

TEST_F(PackTool, PackagesWithNamesTheSetupProgramRefusesFailEveryCommand) {
  for (const auto& c : kRefusedNames) {
    const std::string name = U16ToUtf8(c.Name);
    // A fresh, empty target for each name, so files from an earlier case don't count.
    fs::remove_all(FWork / "target");
    fs::create_directories(FWork / "target");
    // The bad name comes second, which the message reports as entry 2 of 2.
    BuildRaw(FWork / "hostile.dat", {u"fine.txt", c.Name});

    TRun run = Run({"verify", "hostile.dat"});
    EXPECT_EQ(run.Code, 1) << name;
    EXPECT_EQ(run.Out, "") << name;
    EXPECT_NE(run.Err.find("orvu-pack: hostile.dat: entry 2 of 2 \"" + name +
                           "\" has a name the setup program refuses: " + c.Rule),
              std::string::npos)
        << run.Err;
    run = Run({"list", "hostile.dat"});
    EXPECT_EQ(run.Code, 1) << name;
    // list and extract report the package as corrupted without naming the rule.
    EXPECT_NE(run.Err.find("hostile.dat: Package was corrupted"), std::string::npos) << run.Err;
    run = Run({"extract", "hostile.dat", "-o", "target/inner"});
    EXPECT_EQ(run.Code, 1) << name;
    EXPECT_TRUE(FilesBelow(FWork / "target").empty()) << name;
    // Nor may an evil.txt appear in the work folder itself.
    EXPECT_FALSE(fs::exists(FWork / "evil.txt"));
  }

  // Two names that are one ignoring case: the reader would only ever find the first.
  BuildRaw(FWork / "dup.dat", {u"Uninstall.ini", u"x.txt", u"UNINSTALL.INI"});
  // Entries are numbered from 1, so the clash is between entries 1 and 3, with x.txt between them.
  TRun run = Run({"verify", "dup.dat"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("orvu-pack: dup.dat: entries 1 and 3 have the same name ignoring case "
                         "(\"Uninstall.ini\" and \"UNINSTALL.INI\")"),
            std::string::npos)
      << run.Err;
  // extract refuses the package and creates no folder.
  run = Run({"extract", "dup.dat", "-o", "out"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("dup.dat: Package was corrupted"), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(FWork / "out"));
}

TEST_F(PackTool, CreateRefusesNamesTheSetupProgramRefusesBeforeWritingAnything) {
  WriteText(FWork / "src" / "readme.txt", "read me");
  const fs::path readme = FWork / "src" / "readme.txt";
  for (const auto& c : kRefusedNames) {
    if (c.Name.empty()) continue;  // a list line cannot name no member; see below
    const std::string name = U16ToUtf8(c.Name);
    WriteText(FWork / "list.txt", "fine.txt=" + readme.string() + "\n" + name + "=" + readme.string() + "\n");
    const TRun run = Run({"create", "out.dat", "--from-list", "list.txt"});
    EXPECT_EQ(run.Code, 1) << name;
    std::string stored = name;  // list files take either separator; names keep backslashes
    std::replace(stored.begin(), stored.end(), '/', '\\');
    EXPECT_NE(run.Err.find("list.txt:2: member name \"" + stored + "\" refused: " + c.Rule), std::string::npos)
        << run.Err;
    EXPECT_FALSE(fs::exists(FWork / "out.dat")) << name;
  }
  // "=path" gives no name at all, which is reported as its own error.
  WriteText(FWork / "list.txt", "fine.txt=" + readme.string() + "\n=" + readme.string() + "\n");
  TRun run = Run({"create", "out.dat", "--from-list", "list.txt"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("list.txt:2: no member name before '='"), std::string::npos) << run.Err;

  // From a folder: names that differ only in case, and a file name with a ':'.
  WriteText(FWork / "cases" / "Readme.txt", "1");
  WriteText(FWork / "cases" / "README.TXT", "2");
  run = Run({"create", "out.dat", "cases"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("has the same name, ignoring case, as"), std::string::npos) << run.Err;
  // A file name with ':', which the file system here allows but the setup program refuses.
  WriteText(FWork / "colon" / "a:b.txt", "1");
  run = Run({"create", "out.dat", "colon"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("member name \"a:b.txt\" refused: it holds a ':'"), std::string::npos) << run.Err;
  // None of the failed creates left a package behind.
  EXPECT_FALSE(fs::exists(FWork / "out.dat"));
}

TEST_F(PackTool, ExtractNeverWritesOutsideTheTargetFolder) {
  // Names the setup program reads but that Windows cannot hold as files, or that would
  // lead elsewhere once Windows has dropped their trailing dots.
  const struct {
    // The name to extract, and a part of the reason the tool must give for refusing it.
    std::u16string Name;
    std::string Reason;
  } cases[] = {
      {u"a\\\\evil.txt", "empty path component"},
      {u"a\\", "empty path component"},
      {u".\\evil.txt", "\".\""},
      {u"...\\evil.txt", "dot or a space"},
      {u".. \\evil.txt", "dot or a space"},
      {u"nul", "device"},
  };
  // Each bad name comes after fine.txt, yet extraction must refuse before writing anything,
  // fine.txt included.
  for (const auto& c : cases) {
    fs::remove_all(FWork / "target");
    fs::create_directories(FWork / "target");
    BuildRaw(FWork / "hostile.dat", {u"fine.txt", c.Name});
    const TRun run = Run({"extract", "hostile.dat", "-o", "target/inner"});
    EXPECT_EQ(run.Code, 1) << U16ToUtf8(c.Name);
    EXPECT_NE(run.Err.find("member \"" + U16ToUtf8(c.Name) + "\" refused: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("nothing extracted"), std::string::npos) << run.Err;
    EXPECT_TRUE(FilesBelow(FWork / "target").empty()) << U16ToUtf8(c.Name);
    EXPECT_FALSE(fs::exists(FWork / "evil.txt"));
  }

  // Named members are checked the same way, and unknown names are reported.
  BuildRaw(FWork / "mixed.dat", {u"fine.txt", u"...\\evil.txt"});
  // Naming only fine.txt leaves the bad member alone, so this extraction succeeds.
  TRun run = Run({"extract", "mixed.dat", "-o", "named", "fine.txt"});
  EXPECT_EQ(run.Code, 0) << run.Err;
  // A bad name and an unknown one are both reported, and the target folder is not even created.
  run = Run({"extract", "mixed.dat", "-o", "named2", "...\\evil.txt", "missing.txt"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("refused"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("member \"missing.txt\" is not in the package"), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(FWork / "named2"));

  // A symbolic link already in the target folder is never written through.
  fs::create_directories(FWork / "outside");
  fs::create_directories(FWork / "linked");
  // linked/sub leads to outside, so a member sub\x.txt would write through it.
  fs::create_directory_symlink(FWork / "outside", FWork / "linked" / "sub");
  // file.txt links to a file that does not yet exist in outside.
  fs::create_symlink(FWork / "outside" / "victim.txt", FWork / "linked" / "file.txt");
  BuildRaw(FWork / "through.dat", {u"sub\\x.txt"});
  run = Run({"extract", "through.dat", "-o", "linked"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("leads outside the target folder"), std::string::npos) << run.Err;
  BuildRaw(FWork / "over.dat", {u"file.txt"});
  run = Run({"extract", "over.dat", "-o", "linked"});
  // Writing file.txt succeeds by replacing the link: outside stays empty and the new file holds
  // "evil".
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_TRUE(FilesBelow(FWork / "outside").empty());
  EXPECT_EQ(ReadText(FWork / "linked" / "file.txt"), "evil");
}

TEST_F(PackTool, ExtractWritesNamesThatDifferOnlyInSeparatorsOnce) {
  // Lookups tell "Data/x.txt" from "Data\\x.txt", but both name one file.
  BuildRaw(FWork / "twins.dat", {u"Data\\x.txt", u"Data/x.txt"});
  // The two names differ, so verify accepts the package.
  EXPECT_EQ(Run({"verify", "twins.dat"}).Code, 0);
  const TRun run = Run({"extract", "twins.dat", "-o", "out"});
  EXPECT_EQ(run.Code, 0) << run.Err;
  // The second twin is skipped with a warning on standard error, and the run still exits 0.
  EXPECT_NE(run.Err.find("skipping member \"Data/x.txt\": it names the same file as \"Data\\x.txt\""),
            std::string::npos)
      << run.Err;
  // Only one file is written.
  EXPECT_EQ(FilesBelow(FWork / "out"), std::vector<fs::path>{fs::path("Data") / "x.txt"});
}

TEST_F(PackTool, PackagesWhoseCodedBodyEndsJustPastAnInputBlockVerify) {
  // The contents are found with packages built here as the tool packs a folder of that one
  // file; the tool then writes and verifies each.
  const std::vector<packagetest::TBlockEndCase> cases = packagetest::ContentsEndingJustPastAnInputBlock(
      12, packagetest::kPackageHeaderSize,
      [](const packagetest::Bytes& AContent) { return packagetest::BuildPackage({{u"blob.bin", AContent}}); });
  // The sweep must find at least twelve such contents.
  EXPECT_GE(cases.size(), 12u) << "the sweep should find packages ending just past the block";
  for (const auto& c : cases) {
    // The folder is cleared each time, so the package holds blob.bin alone.
    fs::remove_all(FWork / "in");
    WriteText(FWork / "in" / "blob.bin", std::string(c.Content.begin(), c.Content.end()));
    ASSERT_EQ(Run({"create", "blob.dat", "in"}).Code, 0) << c.What();
    // The tool's package is as long as the one built here, so it ends at the same point just past
    // the block.
    ASSERT_EQ(fs::file_size(FWork / "blob.dat"), c.Coded.size()) << c.What();
    const TRun run = Run({"verify", "blob.dat"});
    // Verify must accept each one.
    EXPECT_EQ(run.Code, 0) << c.What() << ": " << run.Err;
  }
}

}  // namespace
