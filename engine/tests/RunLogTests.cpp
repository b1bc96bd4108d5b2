/*
 * Tests for the run log switched on by /LOG in the command line: where the file goes, how each
 * line is stamped and encoded, how multi-line messages are split, and that a failed or concurrent
 * write neither fails the run nor mixes lines together. StartRunLog takes the whole command line,
 * RunLog adds lines and FinishRunLog ends the log. TearDown starts a log with an empty command
 * line and resets InstallerHost, so no log or program name carries over into the next test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "ZEL.SysUtils.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.RunLog.h"

namespace {

// The byte order mark that a new log file starts with; LinesOf strips it when it is present.
const std::string Bom = "\xEF\xBB\xBF";

// The log's lines without their stamps; each stamp checked to be "date time.ms [pid] ".
std::vector<std::string> LinesOf(const std::string& ABytes) {
  // Matches the date, the time to milliseconds, the process id in brackets and one space. It is
  // static, so the pattern is compiled only once.
  static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\d+\] )");
  std::vector<std::string> lines;
  // rfind at position 0 only tests whether the text starts with the mark.
  std::string text = ABytes.rfind(Bom, 0) == 0 ? ABytes.substr(Bom.size()) : ABytes;
  for (size_t at = 0; at < text.size();) {
    // For a last line without CRLF, find gives npos, so substr takes the rest and the loop ends.
    // Text that ends in CRLF adds no empty line.
    const size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    std::smatch match;
    EXPECT_TRUE(std::regex_search(line, match, stamp)) << line;
    // A line without a stamp is kept whole after the failure is recorded, so the comparison still
    // shows it.
    lines.push_back(match.empty() ? line : match.suffix().str());
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

class RunLog_ : public testing::Test {
protected:
  void TearDown() override {
    // An empty command line has no /LOG, which ends any log a test left active.
    StartRunLog(u"");
    InstallerHost() = TInstallerHost{};
  }
  TTempFolder FFolder;
};

TEST_F(RunLog_, WritesNothingWithoutTheSwitch) {
  StartRunLog(u"setup.exe /AUTO /SILENT");
  RunLog(u"Action begins");
  FinishRunLog();
  EXPECT_FALSE(RunLogActive());
  EXPECT_EQ(RunLogFileName(), u"");
}

TEST_F(RunLog_, AppendsStampedUtf8LinesAndKeepsWhatWasThere) {
  const std::u16string file = FFolder.Path() + u"run.log";
  WriteFileBytes(file, "an earlier run\r\n");
  StartRunLog(u"setup.exe \"/LOG=" + file + u"\"");
  ASSERT_TRUE(RunLogActive());
  EXPECT_EQ(RunLogFileName(), file);
  RunLog(u"Destination: C:\\Programme f\u00FCr \u97F3\u697D");
  // In a multi-line message, the text after the first break gets a stamped line of its own,
  // indented by four spaces. The trailing break adds no line.
  RunLog(u"Error: first line\r\nsecond line\r\n");
  FinishRunLog();
  const std::string bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.rfind("an earlier run\r\n", 0), 0u) << bytes;
  // The earlier content is 16 bytes long, so dropping those bytes leaves only this run's lines.
  const std::vector<std::string> lines = LinesOf(bytes.substr(16));
  EXPECT_EQ(lines, (std::vector<std::string>{"Destination: C:\\Programme f\xC3\xBCr \xE9\x9F\xB3\xE6\xA5\xBD",
                                             "Error: first line", "    second line"}));
}

TEST_F(RunLog_, ANewFileStartsWithTheByteOrderMarkAndARelativeNameIsMadeFull) {
  ::SetCurrentDirectoryW(WStr(FFolder.Path()));
  // A name after /LOG= without a folder is taken relative to the current directory, which was set
  // just before.
  StartRunLog(u"setup.exe /LOG=relative.log");
  EXPECT_EQ(RunLogFileName(), FFolder.Path() + u"relative.log");
  RunLog(u"one");
  FinishRunLog();
  ::SetCurrentDirectoryW(WStr(HostTempPath()));
  const std::string bytes = ReadFileBytes(FFolder.Path() + u"relative.log");
  EXPECT_EQ(bytes.rfind(Bom, 0), 0u);
  EXPECT_EQ(LinesOf(bytes), std::vector<std::string>{"one"});
}

TEST_F(RunLog_, WithoutAFileTheLogIsNamedAfterTheProductInTheTemporaryFolder) {
  // A bare /LOG gives no file name, so the name is decided later.
  StartRunLog(u"setup.exe /AUTO /LOG");
  RunLog(u"Command line: setup.exe /AUTO /LOG");  // before the product is known: kept
  // The colon appears as an underscore in the file name. The name then gets " Setup " and a date
  // and time with dashes instead of colons.
  NameRunLogAfterProduct(u"Test: Player");
  const std::u16string file = RunLogFileName();
  RunLog(u"Run begins");
  FinishRunLog();
  const std::string name = U8(file.substr(HostTempPath().size()));
  EXPECT_EQ(file.substr(0, HostTempPath().size()), HostTempPath());
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(Test_ Player Setup \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.log)"))) << name;
  EXPECT_EQ(LinesOf(ReadFileBytes(file)), (std::vector<std::string>{"Command line: setup.exe /AUTO /LOG", "Run begins"}));
  ::DeleteFileW(WStr(file));
}

TEST_F(RunLog_, WithoutTheProductTheLogIsNamedAfterTheProgram) {
  // When NameRunLogAfterProduct is never called, the program file's name without its extension
  // becomes the log's prefix.
  InstallerHost().ProgramFileName = FFolder.Path() + u"MySetup.exe";
  StartRunLog(u"MySetup.exe /LOG");
  RunLog(u"Package was corrupted");
  FinishRunLog();
  const std::u16string file = RunLogFileName();
  EXPECT_EQ(file.rfind(HostTempPath() + u"MySetup ", 0), 0u) << U8(file);
  EXPECT_EQ(LinesOf(ReadFileBytes(file)), std::vector<std::string>{"Package was corrupted"});
  ::DeleteFileW(WStr(file));
}

TEST_F(RunLog_, ALogThatCannotBeWrittenNeverFailsTheRun) {
  // The folder does not exist, so the file cannot be created. RunLog and FinishRunLog must still
  // return without throwing.
  StartRunLog(u"setup.exe \"/LOG=" + FFolder.Path() + u"no such folder\\run.log\"");
  RunLog(u"line");
  FinishRunLog();
  EXPECT_FALSE(FileExists(FFolder.Path() + u"no such folder\\run.log"));
}

// Four threads write 200 lines each. All 800 lines must come out whole and stamped, however the
// threads interleave.
TEST_F(RunLog_, LinesFromSeveralThreadsStayWhole) {
  const std::u16string file = FFolder.Path() + u"threads.log";
  StartRunLog(u"setup.exe \"/LOG=" + file + u"\"");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) RunLog(u"thread " + IntToStr(t) + u" line " + IntToStr(i));
    });
  for (std::thread& thread : threads) thread.join();
  FinishRunLog();
  const std::vector<std::string> lines = LinesOf(ReadFileBytes(file));
  EXPECT_EQ(lines.size(), 800u);
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, std::regex(R"(thread \d line \d+)"))) << line;
}

}  // namespace
