#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "uInstaller.Engine.CommandLine.h"

namespace {

struct TSwitchCase {
  const char16_t* Arguments;  // after the program path
  const char16_t* Name;
  bool Present;
  const char16_t* Value;
};

const TSwitchCase kSwitchCases[] = {
    {u"/AUTO", u"AUTO", true, u""},
    {u"-auto", u"AUTO", true, u""},
    {u"/Auto", u"AUTO", true, u""},
    {u"/AUTO=D:\\Apps\\Player", u"AUTO", true, u"D:\\Apps\\Player"},
    {u"/AUTO D:\\Apps\\Player", u"AUTO", true, u"D:\\Apps\\Player"},
    {u"/AUTO=\"D:\\My Apps\\Player\"", u"AUTO", true, u"D:\\My Apps\\Player"},
    {u"/AUTO='D:\\My-Apps/Player'", u"AUTO", true, u"D:\\My-Apps/Player"},
    {u"/AUTO=C:/Apps", u"AUTO", true, u"C:"},
    {u"/AUTO /SILENT", u"AUTO", true, u""},
    {u"/AUTO /SILENT", u"SILENT", true, u""},
    {u"--AUTO", u"AUTO", false, u""},
    {u"/SILENT=1", u"SILENT", true, u"1"},
    {u"/AUTO=\"\" /SILENT", u"AUTO", true, u""},
    {u"/AUTO=\"\" /SILENT", u"SILENT", false, u""},
    {u"/AUTOX", u"AUTO", false, u""},
    {u"/AUT", u"AUTO", false, u""},
    {u"AUTO", u"AUTO", false, u""},
    {u"\"/AUTO\"", u"AUTO", false, u""},
    {u"/", u"AUTO", false, u""},
    {u"/RUN /AUTO=X /AUTO=Y", u"AUTO", true, u"X"},
    {u"/AUTO=\"D:\\unterminated", u"AUTO", true, u"D:\\unterminated"},
    {u"/PATH=\"C:\\Program Files\\Player\\\"", u"Path", true, u"C:\\Program Files\\Player\\"},
};

class SwitchLookup : public testing::TestWithParam<TSwitchCase> {};

TEST_P(SwitchLookup, FollowsTheGrammar) {
  const TSwitchCase& c = GetParam();
  const std::u16string commandLine = std::u16string(u"C:\\Setup\\setup.exe ") + c.Arguments;
  std::u16string value = u"stale";
  EXPECT_EQ(FindCmdLineSwitch(commandLine, c.Name, value), c.Present) << U8(c.Arguments);
  EXPECT_EQ(U8(value), U8(c.Value)) << U8(c.Arguments);
  EXPECT_EQ(FindCmdLineSwitch(commandLine, c.Name), c.Present);
}

INSTANTIATE_TEST_SUITE_P(Table, SwitchLookup, testing::ValuesIn(kSwitchCases));

TEST(CommandLine, QuotedProgramPathWithMarkersIsOneToken) {
  const auto tokens = TokenizeCommandLine(u"\"C:\\My-Setup\\set up.exe\" /AUTO");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(U8(tokens[0].Text), "C:\\My-Setup\\set up.exe");
  EXPECT_FALSE(tokens[0].Marker);
  EXPECT_TRUE(tokens[1].Marker);
  EXPECT_EQ(U8(tokens[2].Text), "AUTO");
}

}  // namespace
