// The setup builder's commands run in the process on folders made here: a setup built from
// the test image, what it holds, the same bytes from the same inputs, nothing written when
// an input is wrong; the Components list; the resource listing; the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "SetupToolTestSupport.h"
#include "ZEL.Classes.Streams.h"
#include "uInstaller.Package.h"
#include "uPackTool.Names.h"
#include "uSetupTool.Commands.h"
#include "uSetupTool.PEImage.h"
#include "uSetupTool.Resources.h"

namespace fs = std::filesystem;

namespace {

// Collects what the builder prints instead of writing to a console. ErrIsTerminal answers false
// for every call.
struct TCaptureConsole : TPackToolConsole {
  std::u16string Output, Errors;
  void Out(const std::u16string& AText) override { Output += AText; }
  void Err(const std::u16string& AText) override { Errors += AText; }
  bool ErrIsTerminal() const override { return false; }
};

struct TRun {
  int Code = -1;
  std::string Out, Err;
};

// The script stops inside Components so MakeInputs can append more File entries before kScriptEnd.
// The &amp; and &quot; entities must come out decoded in the version strings. License.RTF lies in
// the setup data, not the product, which the components update test depends on.
const char kScriptStart[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Install>
  <product>
    <Settings>
      <Setting name="ProductName" value="Test &amp; Player"/>
      <Setting name="ProductVersion" value="2.5.1 beta"/>
      <Setting name="BuildDate" value="2027.02.03"/>
      <Setting name="Publisher" value="Makers &quot;Q&quot;"/>
    </Settings>
    <Components>
      <File name="$DEST\ORVU.exe">ORVU.exe</File>
      <File name="$DEST\Readme.txt">Readme.txt</File>
      <File name="$DEST\Plugins\Input\decoders.dll">Plugins\Input\decoders.dll</File>
      <File name="$DEST\License.rtf">License.RTF</File>
)";
const char kScriptEnd[] = R"(    </Components>
  </product>
</Install>
)";

class SetupBuilder : public ::testing::Test {
protected:
  // Each test starts from the test image as setup program and the inputs MakeInputs writes.
  void SetUp() override {
    FWork = TestFolder("setup_builder");
    FProgram = FWork / "setup-program.exe";
    WriteBytes(FProgram, MakeTestImage());
    MakeInputs(FWork);
  }

  // The setup data (five files it takes, three it leaves) and a product of four files.
  void MakeInputs(const fs::path& AFolder, const std::string& AMoreComponents = "") {
    // The product sizes add up to the 100033 bytes checked in the summary: 9 + 7 + 100000 + 17.
    // Extra/unnamed.txt is named by no component, and setup.ico holds 16- and 32-pixel images.
    // Calling it again rewrites every file, which undoes a case that changed one.
    const fs::path data = AFolder / "setup-data", product = AFolder / "product";
    WriteText(data / "Install.xml", kScriptStart + AMoreComponents + kScriptEnd);
    WriteText(data / "English.lng", "[Common]\nA4=Copying files\n");
    WriteText(data / "License.RTF", "{\\rtf1 licence}");
    WriteText(data / "header.png", "\x89PNG picture");
    WriteText(data / "downloader.exe", "MZ partner");
    WriteText(data / "notes.txt", "not setup data");
    WriteText(data / "Sub" / "extra.xml", "<below/>");
    WriteBytes(data / "setup.ico", MakeIconFile({16, 32}));
    WriteText(product / "ORVU.exe", "MZ player");
    WriteText(product / "Readme.txt", "read me");
    WriteText(product / "Plugins" / "Input" / "decoders.dll", std::string(100000, 'd'));
    WriteText(product / "Extra" / "unnamed.txt", "no entry names me");
  }

  // Runs the builder in this process. AToolFolder stands for the folder of the tool, where
  // setup-program.exe is looked for when --program is absent; the default passes an empty path.
  TRun Run(const std::vector<std::string>& AArguments, const fs::path& AToolFolder = {}) {
    std::vector<std::u16string> arguments;
    for (const auto& argument : AArguments) arguments.push_back(Utf8ToU16(argument));
    TCaptureConsole console;
    TRun run;
    run.Code = RunSetupBuilder(arguments, console, PathText(AToolFolder));
    run.Out = U16ToUtf8(console.Output);
    run.Err = U16ToUtf8(console.Errors);
    return run;
  }

  // Always names the fixture's program, so the tool folder is never searched.
  TRun Build(const fs::path& AFolder, const fs::path& AOutput) {
    return Run({"build", (AFolder / "setup-data").string(), (AFolder / "product").string(), "-o", AOutput.string(),
                "--program", FProgram.string()});
  }

  // Returns only file names, sorted, and an empty list when AFolder does not exist, so a test can
  // check that nothing was created.
  std::vector<fs::path> Files(const fs::path& AFolder) const {
    std::vector<fs::path> files;
    if (fs::exists(AFolder))
      for (const auto& entry : fs::directory_iterator(AFolder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
  }

  fs::path FWork, FProgram;
};

std::string ReadString(const fs::path& APath) {
  const std::vector<uint8_t> bytes = ReadBytes(APath);
  return std::string(bytes.begin(), bytes.end());
}

// Member names in the package table's own order.
std::vector<std::string> MemberNames(TORVUPackageReader& AReader) {
  std::vector<std::string> names;
  for (int i = 0; i < AReader.Table().Count(); ++i) names.push_back(U16ToUtf8(AReader.Table().GetItem(i).Name()));
  return names;
}

// Yields "<missing>" when the member cannot be extracted, so a comparison fails with a readable
// value.
std::string Member(TORVUPackageReader& AReader, const std::u16string& AName) {
  std::unique_ptr<TMemoryStream> stream;
  if (!AReader.ExtractFile(AName, stream)) return "<missing>";
  return std::string(reinterpret_cast<const char*>(stream->Memory()), static_cast<size_t>(stream->Size()));
}

TEST_F(SetupBuilder, TheProgramCarriesTheSetupDataVersionAndIconAndThePackageTheProduct) {
  const fs::path out = FWork / "out" / "my-setup.exe";
  const TRun run = Build(FWork, out);
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(Files(out.parent_path()), (std::vector<fs::path>{"my-setup.dat", "my-setup.exe"}));
  EXPECT_NE(run.Out.find("my-setup.exe: "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("setup data 5 members"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("my-setup.dat: 4 members, 100033 bytes"), std::string::npos) << run.Out;
  // The product file that no component names is a warning, named.
  EXPECT_NE(run.Err.find("warning: "), std::string::npos);
  EXPECT_NE(run.Err.find("\"Extra\\unnamed.txt\""), std::string::npos) << run.Err;

  const TPEImage image(ReadBytes(out));
  const TResourceTable resources = TResourceTable::Read(image);
  // The setup data: the five files at the top with the extensions the program reads, by name.
  const TResource* setup = resources.Find(TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"SETUP"));
  ASSERT_NE(setup, nullptr);
  TMemoryStream stream;
  stream.WriteBuffer(setup->Data.data(), static_cast<int64_t>(setup->Data.size()));
  stream.SetPosition(0);
  TORVUPackageReader setupData(stream);
  EXPECT_EQ(MemberNames(setupData),
            (std::vector<std::string>{"English.lng", "Install.xml", "License.RTF", "downloader.exe", "header.png"}));
  EXPECT_EQ(Member(setupData, u"downloader.exe"), "MZ partner");
  // The setup data resource is stored in English (US), 0x409.
  EXPECT_EQ(setup->Language, ResourceLanguageEnglishUS);

  // The version information from the script's settings and the program's new name.
  const TResource* version = resources.Find(TResourceId::Of(ResourceType::Version), TResourceId::Of(1));
  ASSERT_NE(version, nullptr);
  const TVersionTree tree = ReadVersionTree(version->Data);
  EXPECT_TRUE(tree.WellFormed);
  EXPECT_EQ(tree.Strings.at(u"040904B0\\ProductName"), u"Test & Player");
  EXPECT_EQ(tree.Strings.at(u"040904B0\\ProductVersion"), u"2.5.1 beta");
  EXPECT_EQ(tree.Strings.at(u"040904B0\\CompanyName"), u"Makers \"Q\"");
  EXPECT_EQ(tree.Strings.at(u"040904B0\\OriginalFilename"), u"my-setup.exe");
  // "2.5.1 beta" gives FileVersionMS 0x00020005 (2 and 5) and FileVersionLS 0x00010000 (1 and 0);
  // the word "beta" does not reach the numbers.
  EXPECT_EQ(tree.FileVersionMS, 2u << 16 | 5u);
  EXPECT_EQ(tree.FileVersionLS, 1u << 16);

  // The icon of setup.ico; the manifest as it was.
  const std::vector<uint8_t> icon = MakeIconFile({16, 32});
  ASSERT_NE(resources.Find(TResourceId::Of(ResourceType::GroupIcon), TResourceId::Of(1)), nullptr);
  // Icon 2 is expected to hold the bytes of one image from setup.ico, found as a run inside the
  // icon file.
  const TResource* image32 = resources.Find(TResourceId::Of(ResourceType::Icon), TResourceId::Of(2));
  ASSERT_NE(image32, nullptr);
  EXPECT_TRUE(std::search(icon.begin(), icon.end(), image32->Data.begin(), image32->Data.end()) != icon.end());
  const TResource* manifest = resources.Find(TResourceId::Of(ResourceType::Manifest), TResourceId::Of(1));
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(std::string(manifest->Data.begin(), manifest->Data.end()), "<manifest/>");

  // The product, as orvu-pack packs a folder.
  TORVUPackageReader product(PathText(out.parent_path() / "my-setup.dat"));
  EXPECT_EQ(MemberNames(product),
            (std::vector<std::string>{"Extra\\unnamed.txt", "ORVU.exe", "Plugins\\Input\\decoders.dll", "Readme.txt"}));
  EXPECT_EQ(Member(product, u"Readme.txt"), "read me");
}

// Inputs in another, deeper folder must give identical files, so neither absolute paths nor folder
// names may reach the output.
TEST_F(SetupBuilder, TheSameInputsGiveTheSameBytesInAnyFolder) {
  const fs::path other = FWork / "elsewhere" / "deeper";
  MakeInputs(other);
  ASSERT_EQ(Build(FWork, FWork / "a" / "setup.exe").Code, 0);
  ASSERT_EQ(Build(other, FWork / "b" / "setup.exe").Code, 0);
  for (const char* file : {"setup.exe", "setup.dat"}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> first = ReadBytes(FWork / "a" / file);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, ReadBytes(FWork / "b" / file));
  }
}

TEST_F(SetupBuilder, AComponentNoPackageHoldsIsAnErrorAndNothingIsWritten) {
  // Two entries whose source files the product lacks; both must be named in the error.
  MakeInputs(FWork,
             "      <File name=\"$DEST\\Plugins\\missing.dll\">Plugins\\missing.dll</File>\n"
             "      <File name=\"$DEST\\x\">also-missing.txt</File>\n");
  const fs::path out = FWork / "out";
  // A previous setup.exe, to show a failed build leaves it untouched.
  WriteText(out / "setup.exe", "the setup of yesterday");
  const TRun run = Build(FWork, out / "setup.exe");
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("Install.xml names the component file \"Plugins\\missing.dll\""), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("\"also-missing.txt\""), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("nothing written"), std::string::npos);
  EXPECT_EQ(Files(out), std::vector<fs::path>{"setup.exe"});

  // As is a product file that the setup program would take for a setup data file.
  MakeInputs(FWork);
  // english.LNG differs from the setup data's English.lng only in case and is still refused, so
  // the check ignores case.
  WriteText(FWork / "product" / "english.LNG", "[Common]\n");
  const TRun shadowing = Build(FWork, out / "setup.exe");
  EXPECT_EQ(shadowing.Code, 1);
  EXPECT_NE(shadowing.Err.find("the product file \"english.LNG\" has the name of a setup data file"), std::string::npos)
      << shadowing.Err;
  EXPECT_EQ(ReadString(out / "setup.exe"), "the setup of yesterday");
}

TEST_F(SetupBuilder, WrongInputsAreErrorsThatNameTheFileAndWriteNothing) {
  const fs::path data = FWork / "setup-data", product = FWork / "product", out = FWork / "out" / "setup.exe";
  const std::string program = FProgram.string();
  // Each case names what it checks, how it damages the inputs, the arguments and a fragment of the
  // expected error.
  struct {
    const char* What;
    std::function<void()> Prepare;
    std::vector<std::string> Arguments;
    std::string Message;
  } const cases[] = {
      {"a program that is no program",
       [&] { WriteText(FWork / "text.exe", "just text"); },
       {"build", data.string(), product.string(), "-o", out.string(), "--program", (FWork / "text.exe").string()},
       (FWork / "text.exe").string() + ": not a Windows program (no MZ header)"},
      {"a program cut short",
       [&] {
         std::vector<uint8_t> bytes = MakeTestImage();
         // The image is cut at 0x900 bytes, which leaves its .rsrc section incomplete.
         bytes.resize(0x900);
         WriteBytes(FWork / "cut.exe", bytes);
       },
       {"build", data.string(), product.string(), "-o", out.string(), "--program", (FWork / "cut.exe").string()},
       (FWork / "cut.exe").string() + ": section .rsrc: the file is cut short"},
      {"a program without resources",
       [&] { WriteBytes(FWork / "bare.exe", ImageWith([&](TTestImageOptions& A) { A.WithResources = false; })); },
       {"build", data.string(), product.string(), "-o", out.string(), "--program", (FWork / "bare.exe").string()},
       "bare.exe: it has no resource section"},
      {"no such program",
       [] {},
       {"build", data.string(), product.string(), "-o", out.string(), "--program", (FWork / "none.exe").string()},
       "none.exe"},
      {"no install script",
       [&] { fs::remove(data / "Install.xml"); },
       {"build", data.string(), product.string(), "-o", out.string(), "--program", program},
       data.string() + ": the setup data has no install script Install.xml"},
      {"a script without a product name",
       [&] { WriteText(data / "Install.xml", "<Install><product/></Install>"); },
       {"build", data.string(), product.string(), "-o", out.string(), "--program", program},
       (data / "Install.xml").string() + ": The install script has no ProductName setting"},
      {"a damaged icon",
       [&] { WriteText(data / "setup.ico", "not an icon"); },
       {"build", data.string(), product.string(), "-o", out.string(), "--program", program},
       (data / "setup.ico").string() + ": not an icon file"},
      {"no product folder",
       [] {},
       {"build", data.string(), (FWork / "nothing").string(), "-o", out.string(), "--program", program},
       (FWork / "nothing").string() + ": no such folder"},
      {"the output in the product folder",
       [] {},
       {"build", data.string(), product.string(), "-o", (product / "setup.exe").string(), "--program", program},
       "the output must not lie in the product folder"},
      {"the output in the setup data",
       [] {},
       {"build", data.string(), product.string(), "-o", (data / "setup.exe").string(), "--program", program},
       "the output must not lie in the setup data folder"},
      {"the output over the program",
       [] {},
       {"build", data.string(), product.string(), "-o", program, "--program", program},
       "would replace the setup program it is built from"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Resets before each case: the output folder goes, and MakeInputs restores whatever the
    // previous case removed or overwrote.
    fs::remove_all(FWork / "out");
    MakeInputs(FWork);
    c.Prepare();
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    // A failed build must not even create the output folder, nor leave a setup.exe in the input
    // folders.
    EXPECT_FALSE(fs::exists(FWork / "out"));
    EXPECT_FALSE(fs::exists(product / "setup.exe"));
    EXPECT_FALSE(fs::exists(data / "setup.exe"));
  }
}

TEST_F(SetupBuilder, TheProgramBesideTheToolIsTakenUnlessOneIsNamed) {
  const fs::path tool = FWork / "tool";
  const std::vector<std::string> build = {"build", (FWork / "setup-data").string(), (FWork / "product").string(), "-o",
                                          (FWork / "out" / "setup.exe").string()};
  // With no --program and an empty tool folder the error names the path where the program was
  // sought.
  const TRun missing = Run(build, tool);
  EXPECT_EQ(missing.Code, 1);
  EXPECT_NE(
      missing.Err.find((tool / "setup-program.exe").string() + " is not beside this tool; name one with --program"),
      std::string::npos)
      << missing.Err;
  // Once the program lies beside the tool, the same arguments succeed.
  WriteBytes(tool / "setup-program.exe", MakeTestImage());
  EXPECT_EQ(Run(build, tool).Code, 0);
  EXPECT_TRUE(fs::exists(FWork / "out" / "setup.dat"));
}

TEST_F(SetupBuilder, TheComponentsListIsPrintedOrWrittenIntoTheScript) {
  const fs::path product = FWork / "product", script = FWork / "setup-data" / "Install.xml";
  // The printed list covers every product file with backslash paths, sorted by byte value: "Extra"
  // before "ORVU", "Plugins" and "Readme".
  const TRun printed = Run({"components", product.string()});
  ASSERT_EQ(printed.Code, 0) << printed.Err;
  EXPECT_EQ(printed.Out,
            "    <Components>\n"
            "      <File name=\"$DEST\\Extra\\unnamed.txt\">Extra\\unnamed.txt</File>\n"
            "      <File name=\"$DEST\\ORVU.exe\">ORVU.exe</File>\n"
            "      <File name=\"$DEST\\Plugins\\Input\\decoders.dll\">Plugins\\Input\\decoders.dll</File>\n"
            "      <File name=\"$DEST\\Readme.txt\">Readme.txt</File>\n"
            "    </Components>\n");

  const std::vector<uint8_t> before = ReadBytes(script);
  const TRun updated = Run({"components", product.string(), "--script", script.string(), "--update"});
  ASSERT_EQ(updated.Code, 0) << updated.Err;
  EXPECT_NE(updated.Out.find("Components list of 5 entries written (1 new, 4 kept)"), std::string::npos) << updated.Out;
  // The licence comes from the setup data: kept, and named as a file the product lacks.
  EXPECT_NE(updated.Err.find("\"License.RTF\", which the product folder"), std::string::npos) << updated.Err;
  const std::string text = ReadString(script);
  const std::string original(before.begin(), before.end());
  // Everything before <Components> must stay byte for byte as it was.
  EXPECT_EQ(text.substr(0, text.find("<Components>")), original.substr(0, original.find("<Components>")));
  EXPECT_NE(text.find("      <File name=\"$DEST\\Extra\\unnamed.txt\">Extra\\unnamed.txt</File>\n"
                      "      <File name=\"$DEST\\ORVU.exe\">ORVU.exe</File>\n"),
            std::string::npos)
      << text;
  // The kept entry keeps its own spelling, License.rtf destination and License.RTF source, and
  // stays last before the list's end.
  EXPECT_NE(text.find("      <File name=\"$DEST\\License.rtf\">License.RTF</File>\n    </Components>\n  </product>"),
            std::string::npos)
      << text;
  // No file with the .partial suffix may remain beside the script after the update.
  EXPECT_FALSE(fs::exists(script.string() + ".partial"));
  // A second update changes nothing.
  ASSERT_EQ(Run({"components", product.string(), "--script", script.string(), "--update"}).Code, 0);
  EXPECT_EQ(ReadString(script), text);
}

TEST_F(SetupBuilder, TheResourcesOfAProgramAreListedWithWhereTheyLie) {
  const TRun run = Run({"resources", FProgram.string()});
  ASSERT_EQ(run.Code, 0) << run.Err;
  // One row per resource in table order: type name or number, name, language in hex, size in
  // decimal and file offset as eight hex digits.
  EXPECT_EQ(run.Out,
            "type         name             language      bytes file offset\n"
            "RCDATA       SETUP            0x0409           10 0x000008B0\n"
            "MANIFEST     1                0x0409           11 0x000008C0\n");
  const TRun text = Run({"resources", (FWork / "setup-data" / "English.lng").string()});
  EXPECT_EQ(text.Code, 1);
  EXPECT_NE(text.Err.find("English.lng: not a Windows program"), std::string::npos) << text.Err;
}

// Each mistake must exit with 2, say what was wrong and point to --help.
TEST(SetupBuilderArguments, MistakesAreUsageErrorsThatSayWhat) {
  struct {
    std::vector<std::string> Arguments;
    const char* Message;
  } const cases[] = {
      {{}, "no command given"},
      {{"pack"}, "unknown command \"pack\""},
      {{"build", "data"}, "missing arguments: build SETUP_DATA PRODUCT"},
      {{"build", "data", "product", "more"}, "unexpected argument \"more\""},
      {{"build", "data", "product", "-o"}, "-o needs a value"},
      {{"build", "data", "product", "-o", "a", "--output=b"}, "--output is given twice"},
      {{"build", "data", "product", "--update"}, "--update belongs to components"},
      {{"build", "data", "product", "--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"components", "product", "--update"}, "--update needs --script"},
      {{"components", "product", "--program", "p"}, "--program belongs to build"},
      {{"resources"}, "missing arguments: resources PROGRAM"},
      {{"resources", "a.exe", "--progress"}, "--progress belongs to build"},
      {{"build", "", "product"}, "an empty argument was given"},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> arguments;
    for (const auto& argument : c.Arguments) arguments.push_back(Utf8ToU16(argument));
    TCaptureConsole console;
    EXPECT_EQ(RunSetupBuilder(arguments, console, u""), 2);
    EXPECT_NE(U16ToUtf8(console.Errors).find(c.Message), std::string::npos) << U16ToUtf8(console.Errors);
    EXPECT_NE(U16ToUtf8(console.Errors).find("Try 'orvu-setup-builder --help'"), std::string::npos);
  }
  TCaptureConsole help;
  // --help succeeds even after an unknown option.
  EXPECT_EQ(RunSetupBuilder({u"build", u"--frobnicate", u"--help"}, help, u""), 0);
  EXPECT_NE(help.Output.find(u"Usage: orvu-setup-builder"), std::u16string::npos);
}

}  // namespace
