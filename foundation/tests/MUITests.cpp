/*
 * Checks LangGetInfo, which reads the [File] header of a language file into a TZELLocalizationInfo
 * and, when given an icon, loads the hexadecimal Icon value into it. TRecordingIcon records the
 * bytes it is given and whether it was cleared. The cases cover a full header, a missing section,
 * missing fields, and icon data that is empty, malformed or refused.
 */
#include <gtest/gtest.h>

#include "IniTestSupport.h"
#include "ZEL.MUI.h"

namespace {

// Records what the header reader does to the icon; bytes starting "BAD" are no icon.
class TRecordingIcon : public IZELIcon {
public:
  // Reads from the position to the end and keeps the bytes before throwing, so an empty FBytes
  // after a refused icon shows that Clear ran after the failed load.
  void LoadFromStream(TStream& AStream) override {
    FBytes.resize(static_cast<size_t>(AStream.Size() - AStream.Position()));
    AStream.ReadBuffer(FBytes.data(), static_cast<int64_t>(FBytes.size()));
    if (FBytes.rfind("BAD", 0) == 0) throw EReadError();
  }
  void Clear() override {
    FBytes.clear();
    FCleared = true;
  }
  // Starts non-empty so that an untouched icon can be told apart from a loaded or cleared one.
  std::string FBytes = "previous";
  bool FCleared = false;
};

TEST(LanguageHeader, ReadsEveryField) {
  TZELIniFile ini;
  LoadBytes(ini, "\xEF\xBB\xBF[File]\r\nName=Deutsch\r\nLangId=$0407\r\nVersionId=12\r\n"
                 "Author=Anna\r\nIcon=0001FF\r\nFamily=DE\r\n[Common]\r\nbNext=Weiter");
  TZELLocalizationInfo info;
  TRecordingIcon icon;
  EXPECT_TRUE(LangGetInfo(ini, info, &icon));
  EXPECT_EQ(info.Name, u"Deutsch");
  // '$0407' is read as hexadecimal.
  EXPECT_EQ(info.LangID, 0x0407);
  EXPECT_EQ(info.VersionID, 12);
  EXPECT_EQ(info.Author, u"Anna");
  // The hexadecimal value 0001FF arrives as three bytes.
  EXPECT_EQ(icon.FBytes, std::string("\x00\x01\xFF", 3));
  EXPECT_FALSE(icon.FCleared);
}

TEST(LanguageHeader, MissingFieldsAndBadIcons) {
  struct Case {
    const char* what;
    std::u16string text;
    std::u16string name;
    bool iconCleared;
  };
  // LangGetInfo returns true in every case; fields it cannot read are reset rather than left
  // stale, and an icon value that is empty, of odd length or refused makes it clear the icon.
  const Case cases[] = {
      {"no File section", u"[Common]\r\nName=x", u"", true},
      {"no numbers", u"[File]\r\nName=English\r\nIcon=", u"English", true},
      {"odd hexadecimal", u"[File]\r\nName=E\r\nLangId=1033x\r\nIcon=ABC", u"E", true},
      {"not an icon", u"[File]\r\nName=E\r\nIcon=424144", u"E", true},  // "BAD"
  };
  for (const auto& c : cases) {
    TZELIniFile ini;
    ini.LoadFromString(c.text);
    TZELLocalizationInfo info{u"stale", 5, u"stale", 5};
    TRecordingIcon icon;
    EXPECT_TRUE(LangGetInfo(ini, info, &icon)) << c.what;
    EXPECT_EQ(info.Name, c.name) << c.what;
    EXPECT_EQ(info.Author, u"") << c.what;
    EXPECT_EQ(info.LangID, 0) << c.what;
    EXPECT_EQ(info.VersionID, 0) << c.what;
    EXPECT_EQ(icon.FCleared, c.iconCleared) << c.what;
    EXPECT_EQ(icon.FBytes, "") << c.what;
  }
  TZELIniFile ini;
  TZELLocalizationInfo info;
  // The icon argument may be left out.
  EXPECT_TRUE(LangGetInfo(ini, info));  // without an icon
}

// Escapes belong to the installer's string expansion; a plain INI keeps them as written.
TEST(LanguageHeader, PlainReadKeepsBackslashN) {
  TZELIniFile ini;
  ini.LoadFromString(u"[PageWelcome]\r\nDescription=first\\nsecond");
  EXPECT_EQ(ini.ReadString(u"PageWelcome", u"Description", u""), u"first\\nsecond");
}

}  // namespace
