// The setup program's version information from the install script's settings, and its bytes
// as a version resource. That the values read back through Windows is checked under Wine by
// the tests of the built program (engine/tests/ShippedProgramTests.cpp) and of the builder
// (tools/tests/SetupBuilderWindowsTests.cpp).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SetupToolTestSupport.h"
#include "ZEL.Classes.Streams.h"
#include "uInstaller.Engine.Script.h"
#include "uSetupTool.VersionInfo.h"

namespace {

// A script whose Settings element holds the given <Setting .../> lines.
void LoadScript(TInstallerScript& AScript, const std::string& ASettings) {
  // Wraps the settings in the smallest script the loader accepts: Install, product and Settings.
  const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Install><product><Settings>" + ASettings +
                           "</Settings></product></Install>\r\n";
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  stream.SetPosition(0);
  AScript.LoadFromXML(stream);
}

std::string Setting(const std::string& AName, const std::string& AValue) {
  // The value is put in as given, so callers write XML escapes themselves.
  return "<Setting name=\"" + AName + "\" value=\"" + AValue + "\"/>";
}

TEST(VersionInfoTests, NumbersComeFromTheVersionTextElseFromTheVersionId) {
  struct Case {
    std::u16string Version, Id;
    TSetupVersionNumber Expected;
  };
  // The text's leading number wins: "4..5" stops at the empty part and gives 4, "7 (2027)" gives
  // 7. When the text yields no number the cases expect the id as thousands and the rest over ten,
  // so 4120 gives 4.12, 4010 gives 4.1 and 999 gives 0.99. With neither, all four parts are 0.
  const Case cases[] = {
      {u"4.12", u"4120", {4, 12, 0, 0}},
      {u"4.12.3 beta", u"", {4, 12, 3, 0}},
      {u"1.2.3.4", u"", {1, 2, 3, 4}},
      {u"65535.0.65535", u"", {65535, 0, 65535, 0}},
      {u"4.", u"", {4, 0, 0, 0}},
      {u"4..5", u"", {4, 0, 0, 0}},
      {u"7 (2027)", u"", {7, 0, 0, 0}},
      {u"v4.12", u"4120", {4, 12, 0, 0}},    // the text has no number: the id's
      {u"", u"4010", {4, 1, 0, 0}},          // 4010 is 4.01
      {u"", u"999", {0, 99, 0, 0}},
      {u"beta", u"", {0, 0, 0, 0}},
      {u"", u"not a number", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U16ToUtf8(c.Version) + " / " + U16ToUtf8(c.Id));
    EXPECT_EQ(ParseProductVersion(c.Version, c.Id), c.Expected);
  }
}

TEST(VersionInfoTests, VersionsWindowsCannotShowAreRefusedWithTheText) {
  // Five parts, a part above 65535 and a number too large for any part are each refused, and the
  // message must quote the text.
  for (const std::u16string version : {u"1.2.3.4.5", u"4.65536", u"99999999999999999999"}) {
    SCOPED_TRACE(U16ToUtf8(version));
    try {
      ParseProductVersion(version, u"");
      ADD_FAILURE() << "accepted";
    } catch (const ESetupVersionInfoError& e) {
      EXPECT_NE(e.Message().find(u"\"" + version + u"\""), std::u16string::npos) << e.what();
    }
  }
}

// HomePage gives no string. FileDescription adds " Setup" to the product name, InternalName is the
// file name without its extension, and LegalCopyright takes the year from BuildDate and then
// Publisher.
TEST(VersionInfoTests, TheSettingsGiveTheStringsWindowsShows) {
  TInstallerScript script;
  LoadScript(script, Setting("ProductName", "ORVU") + Setting("ProductVersion", "4.12") +
                         Setting("ProductVersionId", "4120") + Setting("BuildDate", "2026.12.01") +
                         Setting("Publisher", "ORVU Team") + Setting("HomePage", "https://www.orvu.example/"));
  const TSetupVersionInfo info = MakeSetupVersionInfo(script, u"setup.exe");
  EXPECT_EQ(info.Version, (TSetupVersionNumber{4, 12, 0, 0}));
  const std::vector<std::pair<std::string, std::u16string>> expected = {
      {"CompanyName", u"ORVU Team"},
      {"FileDescription", u"ORVU Setup"},
      {"FileVersion", u"4.12"},
      {"InternalName", u"setup"},
      {"LegalCopyright", u"Copyright \u00A9 2026 ORVU Team"},
      {"OriginalFilename", u"setup.exe"},
      {"ProductName", u"ORVU"},
      {"ProductVersion", u"4.12"},
  };
  // The expected list is in name order, and the comparison is of the whole sequence.
  EXPECT_EQ(info.Strings, expected);
}

TEST(VersionInfoTests, MissingSettingsLeaveTheirStringsOutButAProductNameIsRequired) {
  TInstallerScript bare;
  LoadScript(bare, Setting("productname", "Player") + Setting("ProductVersionId", "5030"));
  const TSetupVersionInfo info = MakeSetupVersionInfo(bare, u"install-player.exe");
  EXPECT_EQ(info.Value("CompanyName"), u"");
  EXPECT_EQ(info.Value("LegalCopyright"), u"");
  EXPECT_EQ(info.Value("ProductName"), u"Player");  // setting names ignore case, as the program reads them
  EXPECT_EQ(info.Value("FileVersion"), u"5.3.0.0");
  EXPECT_EQ(info.Value("ProductVersion"), u"5.3.0.0");
  EXPECT_EQ(info.Value("InternalName"), u"install-player");

  TInstallerScript undated;
  LoadScript(undated, Setting("ProductName", "Player") + Setting("Publisher", "Maker"));
  EXPECT_EQ(MakeSetupVersionInfo(undated, u"setup.exe").Value("LegalCopyright"), u"Copyright \u00A9 Maker");

  TInstallerScript nameless;
  LoadScript(nameless, Setting("ProductVersion", "1.0"));
  EXPECT_THROW(MakeSetupVersionInfo(nameless, u"setup.exe"), ESetupVersionInfoError);
}

// Two hex digits per byte; an odd last digit is ignored.
std::vector<uint8_t> FromHex(const std::string& AHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < AHex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(AHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

TEST(VersionInfoTests, TheResourceHasTheBytesOfTheResourceCompiler) {
  // What windres made of the sample's settings (the VERSIONINFO statement the build used to
  // compile): the same tree, lengths, paddings and values.
  const std::vector<uint8_t> windres = FromHex(
      "9c0234000000560053005f00560045005200530049004f004e005f0049004e0046004f0000000000bd04effe00000100"
      "0c000400000000000c000400000000003f000000000000000400040001000000000000000000000000000000fa010000"
      "010053007400720069006e006700460069006c00650049006e0066006f000000d6010000010030003400300039003000"
      "340042003000000034000a00010043006f006d00700061006e0079004e0061006d006500000000004f00520056005500"
      "20005400650061006d0000003e000b000100460069006c0065004400650073006300720069007000740069006f006e00"
      "000000004f00520056005500200053006500740075007000000000002a0005000100460069006c006500560065007200"
      "730069006f006e000000000034002e0031003200000000002c000600010049006e007400650072006e0061006c004e00"
      "61006d00650000007300650074007500700000005a001b0001004c006500670061006c0043006f007000790072006900"
      "670068007400000043006f0070007900720069006700680074002000a9002000320030003200360020004f0052005600"
      "550020005400650061006d00000000003c000a0001004f0072006900670069006e0061006c00460069006c0065006e00"
      "61006d0065000000730065007400750070002e0065007800650000002a0005000100500072006f006400750063007400"
      "4e0061006d006500000000004f00520056005500000000002e0005000100500072006f00640075006300740056006500"
      "7200730069006f006e00000034002e003100320000000000440000000100560061007200460069006c00650049006e00"
      "66006f00000000002400040000005400720061006e0073006c006100740069006f006e00000000000904b004");
  TInstallerScript script;
  LoadScript(script, Setting("ProductName", "ORVU") + Setting("ProductVersion", "4.12") +
                         Setting("BuildDate", "2026.12.01") + Setting("Publisher", "ORVU Team"));
  // The writer's output must equal the resource compiler's bytes in every position, padding
  // included.
  EXPECT_EQ(VersionInfoResource(MakeSetupVersionInfo(script, u"setup.exe")), windres);
}

TEST(VersionInfoTests, EveryValueReadsBackAsGivenWithTheNumbersAndTheTranslation) {
  TSetupVersionInfo info;
  info.Version = {4, 12, 3, 7};
  // Quotes, backslashes, Cyrillic, a character outside the basic plane (a surrogate pair), line
  // breaks and a tab must all come back as given, read by the separate reader in the test support.
  info.Strings = {
      {"ProductName", u"Say \"hi\" \\ C:\\Tools\\"},
      {"CompanyName", u"\u041F\u0440\u043E & Co \U0001D11E"},
      {"Comments", u"line\r\nnext\t7"},
      {"FileVersion", u"x"},  // one character: the shortest value, padded behind it
  };
  const std::vector<uint8_t> bytes = VersionInfoResource(info);
  const TVersionTree tree = ReadVersionTree(bytes);
  EXPECT_TRUE(tree.WellFormed);
  EXPECT_EQ(tree.Signature, 0xFEEF04BDu);
  EXPECT_EQ(tree.FileVersionMS, 4u << 16 | 12u);
  EXPECT_EQ(tree.FileVersionLS, 3u << 16 | 7u);
  EXPECT_EQ(tree.ProductVersionMS, tree.FileVersionMS);
  EXPECT_EQ(tree.ProductVersionLS, tree.FileVersionLS);
  EXPECT_EQ(tree.FileType, 1u);      // an application
  EXPECT_EQ(tree.FileOS, 0x40004u);  // 32-bit Windows
  std::map<std::u16string, std::u16string> expected;
  for (const auto& [name, value] : info.Strings) expected[u"040904B0\\" + Utf8ToU16(name)] = value;
  EXPECT_EQ(tree.Strings, expected);
  // The translation's 0x0409 and 1200 match the table name 040904B0, since 0x04B0 is 1200.
  EXPECT_EQ(tree.Translation, (std::vector<uint16_t>{0x0409, 1200}));
}

TEST(VersionInfoTests, InformationLongerThanTheFormatCarriesIsRefused) {
  TSetupVersionInfo info;
  // 40000 characters are 80000 bytes, more than the 16-bit length of a node can hold, so the
  // resource cannot be written.
  info.Strings = {{"Comments", std::u16string(40000, u'x')}};
  EXPECT_THROW(VersionInfoResource(info), ESetupVersionInfoError);
}

}  // namespace
