/*
 * Checks the typed readers and writers of TZELIniFile, which keep numbers, booleans, floats,
 * rectangles, colours, fonts and binary data as text values. Most cases load one value with
 * WithValue and read it back with a marker default, so text that fails to parse shows up as that
 * default. Binary data travels as hexadecimal, either from and to a stream or through callbacks
 * that write or load an object.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "IniTestSupport.h"

namespace {

// One INI per value under test: [S] v=<text>.
TZELIniFile& WithValue(TZELIniFile& AIni, const std::u16string& AText) {
  AIni.LoadFromString(u"[S]\r\nv=" + AText);
  return AIni;
}

// ReadInteger accepts '$' and '0x' hexadecimal and a leading blank, but a trailing blank or other
// text gives the default; ReadBool treats every integer but 0 as true and anything else as its
// default.
TEST(IniValues, IntegersAndBooleans) {
  struct Case {
    std::u16string text;
    int32_t asInteger;    // default -1
    bool asBoolDefault0;  // default false
    bool asBoolDefault1;  // default true
  };
  const Case cases[] = {
      {u"1", 1, true, true},
      {u"0", 0, false, false},
      {u"2", 2, true, true},
      {u"-1", -1, true, true},
      {u"$10", 16, true, true},
      {u" 0x0409", 1033, true, true},
      {u"yes", -1, false, true},
      {u"", -1, false, true},
      {u"1 ", -1, false, true},
  };
  for (const auto& c : cases) {
    TZELIniFile ini;
    WithValue(ini, c.text);
    EXPECT_EQ(ini.ReadInteger(u"S", u"v", -1), c.asInteger) << U16ToUtf8(c.text);
    EXPECT_EQ(ini.ReadBool(u"S", u"v", false), c.asBoolDefault0) << U16ToUtf8(c.text);
    EXPECT_EQ(ini.ReadBool(u"S", u"v", true), c.asBoolDefault1) << U16ToUtf8(c.text);
  }
  TZELIniFile ini;
  // A missing key gives each default.
  EXPECT_EQ(ini.ReadInteger(u"S", u"missing", 7), 7);
  EXPECT_TRUE(ini.ReadBool(u"S", u"missing", true));
  EXPECT_EQ(ini.ReadInt64(u"S", u"missing", -5), -5);
}

TEST(IniValues, WritingNumbersAndTheirDefaults) {
  TZELIniFile ini;
  // Booleans are stored as 1 and 0, and floats with a full stop.
  ini.WriteBool(u"S", u"t", true);
  ini.WriteBool(u"S", u"f", false);
  ini.WriteInteger(u"S", u"i", -42);
  ini.WriteInt64(u"S", u"big", 5000000000LL);
  ini.WriteFloat(u"S", u"x", 1.5);
  EXPECT_EQ(ini.GetSectionData(u"S"), u"t=1\r\nf=0\r\ni=-42\r\nbig=5000000000\r\nx=1.5\r\n");
  EXPECT_EQ(ini.ReadInt64(u"S", u"big", 0), 5000000000LL);
  EXPECT_EQ(ini.ReadInteger(u"S", u"big", 3), 3);  // out of the 32-bit range

  // The default variants delete the key when the value equals the default.
  ini.WriteInteger(u"S", u"i", 5, 5);
  ini.WriteInt64(u"S", u"big", 1, 1);
  ini.WriteBool(u"S", u"t", false, false);
  ini.WriteString(u"S", u"x", u"d", u"d");
  EXPECT_EQ(ini.GetSectionData(u"S"), u"f=0\r\n");
  // Values that differ from the default are written; their lines were deleted before, so they land
  // at the end, after f.
  ini.WriteInteger(u"S", u"i", 6, 5);
  ini.WriteBool(u"S", u"t", true, false);
  ini.WriteString(u"S", u"s", u"D", u"d");  // compared case-sensitively
  EXPECT_EQ(ini.GetSectionData(u"S"), u"f=0\r\ni=6\r\nt=1\r\ns=D\r\n");
}

TEST(IniValues, FloatsUseTheFullStop) {
  struct Case {
    std::u16string text;
    double value;
  };
  // The whole text must parse: '1.5.1' is rejected rather than read as 1.5.
  const Case cases[] = {
      {u"1.5", 1.5}, {u"-0.25", -0.25}, {u"2e3", 2000}, {u"abc", 9}, {u"", 9}, {u"1.5.1", 9},
  };
  for (const auto& c : cases) {
    TZELIniFile ini;
    EXPECT_DOUBLE_EQ(WithValue(ini, c.text).ReadFloat(u"S", u"v", 9), c.value) << U16ToUtf8(c.text);
  }
  TZELIniFile ini;
  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"missing", 9), 9);
  ini.WriteFloat(u"S", u"v", 0.1);
  EXPECT_EQ(ini.ReadString(u"S", u"v", u""), u"0.1");
  // 0.1 is written as its shortest text and reads back as exactly the same double.
  EXPECT_EQ(ini.ReadFloat(u"S", u"v", 9), 0.1);
}

TEST(IniValues, Rectangles) {
  struct Case {
    std::u16string text;
    TZELRect rect;
  };
  // Four comma-separated integers, parsed like ReadInteger; a component that is missing or is no
  // number becomes 0, and extra components are ignored. An empty value gives all zeros: the
  // default applies only to a missing key.
  const Case cases[] = {
      {u"1,2,3,4", {1, 2, 3, 4}},
      {u"-1,$10,3", {-1, 16, 3, 0}},
      {u" 5,x,7,8", {5, 0, 7, 8}},
      {u"1,2,3,4,5", {1, 2, 3, 4}},
      {u"", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TZELIniFile ini;
    EXPECT_EQ(WithValue(ini, c.text).ReadRect(u"S", u"v", TZELRect{9, 9, 9, 9}), c.rect) << U16ToUtf8(c.text);
  }
  TZELIniFile ini;
  // Without a default argument, a missing key gives the empty rectangle.
  EXPECT_EQ(ini.ReadRect(u"S", u"v"), (TZELRect{}));
  EXPECT_EQ(ini.ReadRect(u"S", u"v", TZELRect{1, 2, 3, 4}), (TZELRect{1, 2, 3, 4}));
  ini.WriteRect(u"S", u"v", TZELRect{10, -20, 630, 470});
  EXPECT_EQ(ini.ReadString(u"S", u"v", u""), u"10,-20,630,470");
  EXPECT_EQ(ini.ReadRect(u"S", u"v"), (TZELRect{10, -20, 630, 470}));
}

TEST(IniValues, Colours) {
  struct Case {
    std::u16string text;
    TZELColor colour;
  };
  // A single value is an integer; a comma list is red, green, blue from the low byte up, so
  // '1,2,3' is 0x030201. Each component keeps only its low byte: 300 & 0xFF = 44, and -1 gives
  // 0xFF.
  const Case cases[] = {
      {u"255", 255},
      {u"$FF8000", 0xFF8000},
      {u"1,2,3", 0x030201},
      {u"1,2", 0x000201},
      {u"1,x,3", 0x030001},
      {u"300,0,0", 300 & 0xFF},  // a component keeps to its byte
      {u"0,0,-1", 0xFF0000},
      {u"red", 77},  // a single value that is no number: the default
      {u"", 77},
  };
  for (const auto& c : cases) {
    TZELIniFile ini;
    EXPECT_EQ(WithValue(ini, c.text).ReadColor(u"S", u"v", 77), c.colour) << U16ToUtf8(c.text);
  }
  TZELIniFile ini;
  EXPECT_EQ(ini.ReadColor(u"S", u"v", 77), 77);
  ini.WriteColor(u"S", u"v", 0x00C08040);
  // 0x00C08040 splits from the low byte as 0x40 = 64, 0x80 = 128 and 0xC0 = 192.
  EXPECT_EQ(ini.ReadString(u"S", u"v", u""), u"64,128,192");
  EXPECT_EQ(ini.ReadColor(u"S", u"v", 0), 0x00C08040);
}

TEST(IniValues, Fonts) {
  struct Case {
    std::u16string text;
    TZELFontInfo font;
  };
  // The fields are name, colour, size and style bits: 3 gives italic and bold, 12 gives underline
  // and strike-out; missing fields become 0, as does a colour that is no number.
  const Case cases[] = {
      {u"Tahoma,255,-11,3", {u"Tahoma", 255, -11, fsItalic | fsBold}},
      {u"Arial", {u"Arial", 0, 0, 0}},
      {u"Segoe UI,x,12,12", {u"Segoe UI", 0, 12, fsUnderline | fsStrikeOut}},
  };
  for (const auto& c : cases) {
    TZELIniFile ini;
    TZELFontInfo font{u"Old", 1, 2, 3};
    EXPECT_TRUE(WithValue(ini, c.text).ReadFont(u"S", u"v", font)) << U16ToUtf8(c.text);
    EXPECT_EQ(font, c.font) << U16ToUtf8(c.text);
  }
  TZELIniFile ini;
  const TZELFontInfo old{u"Old", 1, 2, 3};
  TZELFontInfo font = old;
  // An empty value or a missing key returns false and leaves the font as it was.
  EXPECT_FALSE(WithValue(ini, u"").ReadFont(u"S", u"v", font));
  EXPECT_FALSE(ini.ReadFont(u"S", u"missing", font));
  EXPECT_EQ(font, old);
  ini.WriteFont(u"S", u"f", TZELFontInfo{u"Tahoma", 0x123456, -11, fsBold});
  // The colour 0x123456 is written in decimal, 1193046, and bold as 2.
  EXPECT_EQ(ini.ReadString(u"S", u"f", u""), u"Tahoma,1193046,-11,2");
}

std::string Contents(TMemoryStream& AStream) {
  // The whole memory, whatever the position.
  return std::string(reinterpret_cast<const char*>(AStream.Memory()), static_cast<size_t>(AStream.Size()));
}

TEST(IniValues, StreamsAsHexadecimal) {
  TZELIniFile ini;
  TMemoryStream source;
  source.WriteBuffer("\x00\xAB\xFF\x10", 4);  // the whole stream is written, from 0
  // Bytes are written as upper-case hexadecimal, two digits each.
  ini.WriteStream(u"S", u"v", source);
  EXPECT_EQ(ini.ReadString(u"S", u"v", u""), u"00ABFF10");

  TMemoryStream target;
  target.WriteBuffer("keep", 4);
  target.SetPosition(2);
  // ReadStream writes the decoded bytes at the target's position, 2 here, growing the stream from
  // 4 to 6 bytes, and then rewinds it to 0.
  EXPECT_TRUE(ini.ReadStream(u"S", u"v", target));
  EXPECT_EQ(Contents(target), std::string("ke\x00\xAB\xFF\x10", 6));
  EXPECT_EQ(target.Position(), 0);

  // The position is now 0, so the two bytes overwrite the start and the size stays 6.
  EXPECT_TRUE(WithValue(ini, u"0aBc").ReadStream(u"S", u"v", target));  // either case
  EXPECT_EQ(Contents(target), std::string("\x0A\xBC\x00\xAB\xFF\x10", 6));  // written at 0
}

TEST(IniValues, InvalidHexadecimalLeavesTheStreamAlone) {
  // Empty text, odd length, a non-hex digit, a blank, non-ASCII digits and a sign are all
  // rejected.
  const std::u16string texts[] = {u"", u"ABC", u"0G", u"00 1", u"AB\u0660\u0661", u"A-"};
  for (const auto& text : texts) {
    TZELIniFile ini;
    TMemoryStream target;
    target.WriteBuffer("original", 8);
    target.SetPosition(3);
    // A rejected value changes neither the bytes nor the position.
    EXPECT_FALSE(WithValue(ini, text).ReadStream(u"S", u"v", target)) << U16ToUtf8(text);
    EXPECT_EQ(Contents(target), "original") << U16ToUtf8(text);
    EXPECT_EQ(target.Position(), 3) << U16ToUtf8(text);
  }
  TZELIniFile ini;
  TMemoryStream target;
  EXPECT_FALSE(ini.ReadStream(u"S", u"missing", target));
  // A missing key writes nothing either.
  EXPECT_EQ(target.Size(), 0);
}

TEST(IniValues, Objects) {
  TZELIniFile ini;
  ini.WriteObject(u"S", u"empty", [](TStream&) {});
  EXPECT_FALSE(ini.ExistsKey(u"S", u"empty"));  // an empty object writes nothing
  ini.WriteObject(u"S", u"obj", [](TStream& AStream) { AStream.WriteBuffer("\x01\x02", 2); });
  EXPECT_EQ(ini.ReadString(u"S", u"obj", u""), u"0102");

  std::string loaded;
  // The loader gets a stream at position 0 that holds the decoded bytes.
  EXPECT_TRUE(ini.ReadObject(u"S", u"obj", [&](TStream& AStream) {
    EXPECT_EQ(AStream.Position(), 0);
    loaded.resize(static_cast<size_t>(AStream.Size()));
    AStream.ReadBuffer(loaded.data(), AStream.Size());
  }));
  EXPECT_EQ(loaded, "\x01\x02");

  bool called = false;
  EXPECT_FALSE(ini.ReadObject(u"S", u"missing", [&](TStream&) { called = true; }));
  // A missing key or a value that is not hexadecimal fails before the loader is called.
  EXPECT_FALSE(WithValue(ini, u"XYZW").ReadObject(u"S", u"v", [&](TStream&) { called = true; }));
  EXPECT_FALSE(called);
  // Any error of the loader makes the read fail, without escaping.
  EXPECT_FALSE(WithValue(ini, u"0102").ReadObject(u"S", u"v", [](TStream& AStream) {
    AStream.ReadUInt32();  // more than there is: "Stream read error"
  }));
  EXPECT_FALSE(ini.ReadObject(u"S", u"v", [](TStream&) { throw std::runtime_error("bad icon"); }));
}

}  // namespace
