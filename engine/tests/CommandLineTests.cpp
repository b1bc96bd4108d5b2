#include <gtest/gtest.h>

#include <ostream>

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
    {u"/", u"AUTO", false, u""},
    {u"/RUN /AUTO=X /AUTO=Y", u"AUTO", true, u"X"},
    {u"/AUTO=\"D:\\unterminated", u"AUTO", true, u"D:\\unterminated"},
    {u"/PATH=\"C:\\Program Files\\Player\\\"", u"Path", true, u"C:\\Program Files\\Player\\"},
};

// Whole quoted switches, as programs that quote each argument of a list write them.
const TSwitchCase kWholeQuotedCases[] = {
    {u"\"/AUTO=C:\\x y\"", u"AUTO", true, u"C:\\x y"},
    {u"\"-auto=C:\\x y\"", u"AUTO", true, u"C:\\x y"},
    {u"'/AUTO=C:\\x y'", u"AUTO", true, u"C:\\x y"},
    {u"\"/AUTO=C:\\Program Files (x86)\\ORVU Test\" /SILENT", u"AUTO", true, u"C:\\Program Files (x86)\\ORVU Test"},
    {u"\"/AUTO=C:\\Program Files (x86)\\ORVU Test\" /SILENT", u"SILENT", true, u""},
    {u"\"/SILENT\"", u"SILENT", true, u""},
    {u"\"/SILENT\" \"/AUTO=D:\\P\"", u"AUTO", true, u"D:\\P"},
    {u"\"/SILENT /AUTO\"", u"AUTO", true, u""},  // read as if unquoted up to the first "="
    {u"\"/AUTO D:\\P\"", u"AUTO", true, u"D:\\P"},
    {u"\"/AUTO=D:\\My-Apps/Player=1\"", u"AUTO", true, u"D:\\My-Apps/Player=1"},  // the value is taken whole
    {u"\"/AUTO\" \"D:\\My Apps\"", u"AUTO", true, u"D:\\My Apps"},
    {u"\"/AUTO=\" D:\\P", u"AUTO", true, u""},  // an explicit empty value
    {u"\"/AUTO=\" /SILENT", u"SILENT", true, u""},  // not an empty quoted text: the reading goes on
    {u"\"--AUTO\"", u"AUTO", false, u""},
    {u"\"/AUTOX=1\"", u"AUTO", false, u""},
    {u"\"/\"", u"AUTO", false, u""},
    {u"\"/SILENT\" \"\" /AUTO", u"AUTO", false, u""},  // an empty quoted text still ends the reading
    // After "=", a quoted text is a value even when it begins with a marker.
    {u"/AUTO=\"-x y\" /SILENT", u"AUTO", true, u"-x y"},
    {u"/AUTO=\"-x y\" /SILENT", u"SILENT", true, u""},
    {u"/AUTO=\"/x\"", u"x", false, u""},
    // A final backslash before the closing double quote arrives doubled.
    {u"\"/AUTO=C:\\x y\\\\\"", u"AUTO", true, u"C:\\x y\\"},
    {u"\"/PATH=\\\\srv\\share\\Player\\\\\"", u"Path", true, u"\\\\srv\\share\\Player\\"},
    {u"\"/AUTO=C:\\x y\\\"", u"AUTO", true, u"C:\\x y\\"},  // an odd run was not doubled
    {u"'/AUTO=C:\\x y\\\\'", u"AUTO", true, u"C:\\x y\\\\"},  // only double quotes are escaped so
    {u"\"/AUTO=C:\\x\\\\y\"", u"AUTO", true, u"C:\\x\\\\y"},  // only the run that ends the value
    {u"\"/AUTO=C:\\x y\\\\", u"AUTO", true, u"C:\\x y\\\\"},  // no closing quote, nothing escaped
};

// Failures name the case instead of printing its bytes.
void PrintTo(const TSwitchCase& ACase, std::ostream* AStream) {
  *AStream << U8(ACase.Arguments) << " (switch " << U8(ACase.Name) << ")";
}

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
INSTANTIATE_TEST_SUITE_P(WholeQuoted, SwitchLookup, testing::ValuesIn(kWholeQuotedCases));

TEST(CommandLine, QuotedProgramPathWithMarkersIsOneToken) {
  const auto tokens = TokenizeCommandLine(u"\"C:\\My-Setup\\set up.exe\" /AUTO");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(U8(tokens[0].Text), "C:\\My-Setup\\set up.exe");
  EXPECT_FALSE(tokens[0].Marker);
  EXPECT_TRUE(tokens[1].Marker);
  EXPECT_EQ(U8(tokens[2].Text), "AUTO");
}

TEST(CommandLine, WholeQuotedSwitchBecomesMarkerNameAndValue) {
  const auto tokens = TokenizeCommandLine(u"\"C:\\Setup\\setup.exe\" \"/AUTO=C:\\x y\" -SILENT");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(U8(tokens[0].Text), "C:\\Setup\\setup.exe");
  EXPECT_FALSE(tokens[0].Marker);
  EXPECT_TRUE(tokens[1].Marker);
  EXPECT_EQ(U8(tokens[1].Text), "/");
  EXPECT_EQ(U8(tokens[2].Text), "AUTO");
  EXPECT_FALSE(tokens[2].Marker);
  EXPECT_EQ(U8(tokens[3].Text), "C:\\x y");
  EXPECT_FALSE(tokens[3].Marker);
  EXPECT_TRUE(tokens[4].Marker);
  EXPECT_EQ(U8(tokens[5].Text), "SILENT");
}

}  // namespace
