// The native orvu-setup-builder run as its own process: its exit codes, the prebuilt program
// found beside a copy of the tool, and progress lines on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SetupToolTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Code keeps -1 until the exit code read back from code.txt replaces it.
struct TRun {
  int Code = -1;
  std::string Out, Err;
};

std::string ReadString(const fs::path& APath) {
  const std::vector<uint8_t> bytes = ReadBytes(APath);
  return std::string(bytes.begin(), bytes.end());
}

// Wraps AText in single quotes for the shell; each quote inside becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s'.
std::string ShellQuoted(const std::string& AText) {
  std::string result = "'";
  for (const char c : AText) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// Runs the tool through the shell inside AWork, sending its stdout, stderr and exit status to
// out.txt, err.txt and code.txt there; each run overwrites the previous files. Because echo is the
// last command, std::system returns 0 even when the tool fails, so that check covers only the
// shell itself.
TRun RunTool(const fs::path& AWork, const std::string& ATool, const std::vector<std::string>& AArguments) {
  std::string command = "cd " + ShellQuoted(AWork.string()) + " && " + ShellQuoted(ATool);
  for (const auto& argument : AArguments) command += " " + ShellQuoted(argument);
  command += " >out.txt 2>err.txt; echo $? >code.txt";
  EXPECT_EQ(std::system(command.c_str()), 0);
  // code.txt holds the status and a newline, such as "2\n", which std::stoi reads as 2.
  return {std::stoi(ReadString(AWork / "code.txt")), ReadString(AWork / "out.txt"), ReadString(AWork / "err.txt")};
}

// Exit code 0 for help, 2 when no command is given and 1 when an input file cannot be read.
TEST(SetupBuilderProcess, HelpSucceedsAndMistakesAreUsageErrors) {
  const fs::path work = TestFolder("setup_builder_process");
  const TRun help = RunTool(work, ORVU_SETUP_BUILDER_TOOL, {"--help"});
  EXPECT_EQ(help.Code, 0);
  EXPECT_NE(help.Out.find("Usage: orvu-setup-builder COMMAND"), std::string::npos);
  const TRun none = RunTool(work, ORVU_SETUP_BUILDER_TOOL, {});
  EXPECT_EQ(none.Code, 2);
  EXPECT_NE(none.Err.find("orvu-setup-builder: no command given"), std::string::npos) << none.Err;
  const TRun resources = RunTool(work, ORVU_SETUP_BUILDER_TOOL, {"resources", "missing.exe"});
  EXPECT_EQ(resources.Code, 1);
  EXPECT_NE(resources.Err.find("missing.exe"), std::string::npos) << resources.Err;
}

// The copied tool gets no --program, so it must find setup-program.exe in its own folder. With no
// -o, setup.exe and setup.dat land in the working folder the shell changed into. --progress lines
// go to stderr.
TEST(SetupBuilderProcess, ACopyOfTheToolTakesTheProgramBesideItAndShowsProgress) {
  const fs::path work = TestFolder("setup_builder_process");
  const fs::path tool = work / "bin" / "orvu-setup-builder";
  fs::create_directories(tool.parent_path());
  fs::copy_file(ORVU_SETUP_BUILDER_TOOL, tool);
  WriteBytes(work / "bin" / "setup-program.exe", MakeTestImage());
  WriteText(work / "data" / "Install.xml",
            "<Install><product><Settings><Setting name=\"ProductName\" value=\"P\"/></Settings>"
            "<Components><File name=\"$DEST\\a.txt\">a.txt</File></Components></product></Install>");
  WriteText(work / "product" / "a.txt", "a");

  const TRun run = RunTool(work, tool.string(), {"build", "data", "product", "--progress"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_TRUE(fs::exists(work / "setup.exe"));
  EXPECT_TRUE(fs::exists(work / "setup.dat"));
  EXPECT_NE(run.Err.find("orvu-setup-builder: packing the setup data\n"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("orvu-setup-builder: adding files 0% (0/1)\n"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("orvu-setup-builder: compressing 1 bytes\n"), std::string::npos) << run.Err;

  // The second script names b.txt, which the product lacks: exit code 1 and neither second.exe nor
  // second.dat is created.
  WriteText(work / "data" / "Install.xml",
            "<Install><product><Settings><Setting name=\"ProductName\" value=\"P\"/></Settings>"
            "<Components><File name=\"$DEST\\b.txt\">b.txt</File></Components></product></Install>");
  const TRun missing = RunTool(work, tool.string(), {"build", "data", "product", "-o", "second.exe"});
  EXPECT_EQ(missing.Code, 1);
  EXPECT_NE(missing.Err.find("\"b.txt\""), std::string::npos) << missing.Err;
  EXPECT_FALSE(fs::exists(work / "second.exe"));
  EXPECT_FALSE(fs::exists(work / "second.dat"));
}

}  // namespace
