// The setup program's version information from the install script's settings, and its
// resource script. That the values read back through Windows is checked under Wine by the
// test of the built program (engine/tests/ShippedProgramTests.cpp).
#include <gtest/gtest.h>

#include <string>

#include "ZEL.Classes.Streams.h"
#include "uInstaller.Engine.Script.h"
#include "uSetupTool.VersionInfo.h"

namespace {

// A script whose Settings element holds the given <Setting .../> lines.
void LoadScript(TInstallerScript& AScript, const std::string& ASettings) {
  const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Install><product><Settings>" + ASettings +
                           "</Settings></product></Install>\r\n";
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  stream.SetPosition(0);
  AScript.LoadFromXML(stream);
}

std::string Setting(const std::string& AName, const std::string& AValue) {
  return "<Setting name=\"" + AName + "\" value=\"" + AValue + "\"/>";
}

TEST(VersionInfoTests, NumbersComeFromTheVersionTextElseFromTheVersionId) {
  struct Case {
    std::u16string Version, Id;
    TSetupVersionNumber Expected;
  };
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

TEST(VersionInfoTests, TheResourceScriptEscapesWhatWindresWouldReadOtherwise) {
  TSetupVersionInfo info;
  info.Version = {4, 12, 3, 7};
  info.Strings = {
      {"ProductName", u"Say \"hi\" \\ C:\\Tools\\"},
      {"CompanyName", u"\u041F\u0440\u043E & Co \U0001D11E"},
      {"Comments", u"line\r\nnext\t7"},
  };
  const std::string rc = VersionInfoResourceScript(info);
  EXPECT_NE(rc.find("#pragma code_page(65001)\n"), std::string::npos);
  EXPECT_NE(rc.find("FILEVERSION 4,12,3,7\n"), std::string::npos);
  EXPECT_NE(rc.find("PRODUCTVERSION 4,12,3,7\n"), std::string::npos);
  EXPECT_NE(rc.find("VALUE \"ProductName\", \"Say \"\"hi\"\" \\\\ C:\\\\Tools\\\\\"\n"), std::string::npos) << rc;
  EXPECT_NE(rc.find("VALUE \"CompanyName\", \"\xD0\x9F\xD1\x80\xD0\xBE & Co \xF0\x9D\x84\x9E\"\n"), std::string::npos)
      << rc;
  // Octal escapes of three digits: the digit after the tab stays a character of its own.
  EXPECT_NE(rc.find("VALUE \"Comments\", \"line\\015\\012next\\0117\"\n"), std::string::npos) << rc;
  EXPECT_NE(rc.find("VALUE \"Translation\", 0x409, 1200\n"), std::string::npos);
}

}  // namespace
