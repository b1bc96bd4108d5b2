/*
 * Exercises TZELIniFile with gtest: how headers and line breaks are parsed, case-insensitive
 * lookup through a name hash, writing, deleting and renaming, encoding detection and saved bytes,
 * file saving and updating, change notifications, and merge, assign and equals. Tests build an ini
 * either from UTF-16 text through LoadFromString or from raw bytes through LoadBytes. They check
 * results as section data, with every line ending in CRLF, or as the bytes SavedBytes produces.
 * Each test owns its objects, and file tests work only inside a fresh TScratchFolder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "IniTestSupport.h"
#include "ZEL.Platform.h"

namespace {

// Returns the names in index order, so both duplicate sections and the order of sections show up
// in the comparisons.
std::vector<std::u16string> SectionNames(const TZELIniFile& AIni) {
  std::vector<std::u16string> names;
  for (int i = 0; i < AIni.SectionCount(); ++i) names.push_back(AIni.GetName(i));
  return names;
}

// The first line comes before any header and the empty line after [A] is blank, so neither
// survives; both k lines are kept, and a lookup of k stops at the first one.
TEST(IniParse, LinesBeforeTheFirstHeaderAndBlankLinesAreDropped) {
  TZELIniFile ini;
  LoadBytes(ini, "x=1\r\n[A]\r\n\r\nk=v\r\nk=w");
  EXPECT_EQ(SectionNames(ini), std::vector<std::u16string>{u"A"});
  // Every line of section data ends in CRLF, also k=w, which had no break in the bytes.
  EXPECT_EQ(ini.GetSectionData(u"A"), u"k=v\r\nk=w\r\n");
  EXPECT_EQ(ini.ReadString(u"A", u"k", u"-"), u"v");
  // The loaded bytes carry no preamble, yet the output is UTF-16LE because SavedBytes asks for
  // that encoding by default; each saved section is followed by one empty line.
  EXPECT_EQ(SavedBytes(ini), "\xFF\xFE" + Utf16Le(u"[A]\r\nk=v\r\nk=w\r\n\r\n"));
}

TEST(IniParse, EveryKindOfLineBreak) {
  // Each break follows the header and both keys; pairs such as \n\r or \r\n\r\n may count as one
  // break or leave an empty line, and either way the data must show just the two key lines.
  const std::u16string breaks[] = {u"\r\n", u"\r", u"\n", u"\u2028", u"\u2028\r", u"\u2028\r\n",
                                   u"\u2028\n", u"\n\r", u"\r\n\r\n"};
  for (const auto& br : breaks) {
    TZELIniFile ini;
    ini.LoadFromString(u"[A]" + br + u"k=v" + br + u"z=1" + br);
    // Breaks are invisible in a failure message, so the message names the UTF-8 byte count of the
    // break instead.
    EXPECT_EQ(ini.GetSectionData(u"A"), u"k=v\r\nz=1\r\n") << U16ToUtf8(br).size();
  }
}

TEST(IniParse, SectionHeaders) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> names;
    std::u16string firstData;
  };
  // A lone [ loses its only character after the first and names an empty section just as [] does;
  // a header directly followed by another header leaves the first section with no data.
  const Case cases[] = {
      {u"[Main]\r\nk=1", {u"Main"}, u"k=1\r\n"},
      {u"[Main\r\nk=1", {u"Mai"}, u"k=1\r\n"},           // the last character goes, whatever it is
      {u"[Main] \r\nk=1", {u"Main]"}, u"k=1\r\n"},       // a trailing blank keeps the bracket
      {u"[A]\r\n [B]\r\nk=1", {u"A"}, u" [B]\r\nk=1\r\n"},  // a leading blank makes a plain line
      {u"[\r\nk=1", {u""}, u"k=1\r\n"},
      {u"[]\r\nk=1", {u""}, u"k=1\r\n"},
      {u"[A]\r\nk=1\r\n[a]\r\nk=2", {u"A", u"a"}, u"k=1\r\n"},  // repeated headers: two sections
      {u"[A]\r\n[B]\r\nk=2", {u"A", u"B"}, u""},
  };
  // c.names[0] is read for every case, so each case must yield at least one section.
  for (const auto& c : cases) {
    TZELIniFile ini;
    ini.LoadFromString(c.text);
    EXPECT_EQ(SectionNames(ini), c.names) << U16ToUtf8(c.text);
    EXPECT_EQ(ini.GetSectionData(c.names[0]), c.firstData) << U16ToUtf8(c.text);
  }
}

// Section and key names compare ignoring case, and blanks around the equals sign belong to the key
// or the value: the line 'Key = 1' has the key 'Key ' and the value ' 1'.
TEST(IniLookup, NamesIgnoreCaseAndNothingIsTrimmed) {
  TZELIniFile ini;
  ini.LoadFromString(u"[Common]\r\nCaption=Setup\r\nKey = 1\r\n[\u0420\u0443\u0441]\r\n\u041A\u043B\u044E\u0447=\u0414\u0430");
  EXPECT_EQ(ini.ReadString(u"COMMON", u"caption", u"-"), u"Setup");
  EXPECT_EQ(ini.ReadString(u"common", u"Key ", u"-"), u" 1");
  EXPECT_EQ(ini.ReadString(u"Common", u"Key", u"-"), u"-");
  // Case folding goes beyond ASCII: mixed-case Cyrillic names still find the section and the key.
  EXPECT_EQ(ini.ReadString(u"\u0440\u0423\u0421", u"\u043A\u041B\u042E\u0427", u"-"), u"\u0414\u0430");
  EXPECT_TRUE(ini.ExistsSection(u"cOmMoN"));
  // A prefix of a section name does not match.
  EXPECT_FALSE(ini.ExistsSection(u"Commo"));
  EXPECT_TRUE(ini.ExistsKey(u"Common", u"CAPTION"));
  EXPECT_FALSE(ini.ExistsKey(u"Missing", u"Caption"));
  std::u16string value = u"stale";
  // A miss returns false and empties the out value instead of leaving the earlier text in it.
  EXPECT_FALSE(ini.ReadStringEx(u"Common", u"Missing", value));
  EXPECT_EQ(value, u"");
}

// Of two sections with one name only the first is seen: its k answers, and a key that lives only
// in the second one is not found.
TEST(IniLookup, RepeatedSectionsReadAndWriteTheFirst) {
  TZELIniFile ini;
  ini.LoadFromString(u"[A]\r\nk=1\r\n[B]\r\nb=1\r\n[A]\r\nk=2\r\nonly=2");
  EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"1");
  EXPECT_EQ(ini.ReadString(u"a", u"only", u"-"), u"-");
  // The new key is appended to the first A, before [B]; the second A is saved unchanged as a
  // section of its own.
  ini.WriteString(u"A", u"new", u"x");
  EXPECT_EQ(SavedBytes(ini, TZELTextEncoding::UTF8),
            "\xEF\xBB\xBF[A]\r\nk=1\r\nnew=x\r\n\r\n[B]\r\nb=1\r\n\r\n[A]\r\nk=2\r\nonly=2\r\n\r\n");
}

// Lines without '=' stay in the section as data but name no key; a line starting with '=' has the
// empty key.
TEST(IniLookup, LinesWithoutEqualsSignAreNoKeys) {
  TZELIniFile ini;
  ini.LoadFromString(u"[A]\r\n; a comment\r\n=empty key\r\nk=v\r\nK=shadowed");
  TZELStringList keys;
  keys.Add(u"kept");
  // ReadKeys finds the section ignoring case and adds to the list rather than clearing it; keys
  // that differ only in case are each listed.
  ini.ReadKeys(u"a", keys);
  EXPECT_EQ(keys.Text(), u"kept\r\nk\r\nK\r\n");  // appended; the empty key is skipped
  // The empty key finds "=empty key", never the comment.
  EXPECT_EQ(ini.ReadString(u"A", u"", u"-"), u"empty key");
  // The first delete removes the only line with the empty key, so the second finds nothing and
  // reports false.
  EXPECT_TRUE(ini.DeleteKey(u"A", u""));
  EXPECT_FALSE(ini.DeleteKey(u"A", u""));
  // The empty key is missing again, so its line is appended at the end of the section, after the
  // comment and both k lines.
  ini.WriteString(u"A", u"", u"x");
  EXPECT_EQ(ini.GetSectionData(u"A"), u"; a comment\r\nk=v\r\nK=shadowed\r\n=x\r\n");
}

// Missing keys go to the end of their section and missing sections to the end of the file, while
// an existing key is replaced where it stands.
TEST(IniWrite, NewSectionsAndKeysGoAtTheEnd) {
  TZELIniFile ini;
  ini.LoadFromString(u"[A]\r\nk=1\r\nlast=2\r\n[B]\r\nb=1");
  ini.WriteString(u"A", u"added", u"3");
  ini.WriteString(u"C", u"c", u"4");
  ini.WriteString(u"a", u"K", u"5");  // replaces the line, with the new spelling of the key
  EXPECT_EQ(SectionNames(ini), (std::vector<std::u16string>{u"A", u"B", u"C"}));
  // K=5 keeps the first line's place, and added=3 follows last=2.
  EXPECT_EQ(ini.GetSectionData(u"A"), u"K=5\r\nlast=2\r\nadded=3\r\n");
  EXPECT_EQ(ini.GetSectionData(u"C"), u"c=4\r\n");
  EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"5");  // the line's cached key hash was renewed
}

// The same object returns the value whole, break included; the copy made by Assign reads it as two
// lines, so 'two=2' becomes a key of its own and k stops at 'one'.
TEST(IniWrite, AValueWithALineBreakReadsBackAsSeveralLines) {
  TZELIniFile ini;
  ini.WriteString(u"A", u"k", u"one\r\ntwo=2");
  EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"one\r\ntwo=2");
  TZELIniFile copy;
  copy.Assign(&ini);
  EXPECT_EQ(copy.ReadString(u"A", u"k", u""), u"one");
  EXPECT_EQ(copy.ReadString(u"A", u"two", u""), u"2");
}

TEST(IniWrite, SectionDataReplacesTheLines) {
  TZELIniFile ini;
  ini.LoadFromString(u"[A]\r\nk=1\r\n[B]\r\nb=1");
  ini.ReadString(u"A", u"k", u"");  // caches the line's key hash
  // The section is found ignoring case and its lines are replaced as given, empty line included;
  // the lookup of k just made must not keep pointing at the old line.
  ini.SetSectionData(u"a", u"x=1\r\n\r\nk=2\r\n");
  // A missing section is created, and data without a final break still gets one.
  ini.SetSectionData(u"New", u"n=1");
  EXPECT_EQ(ini.GetSectionData(u"A"), u"x=1\r\n\r\nk=2\r\n");
  EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"2");
  EXPECT_EQ(ini.GetSectionData(u"New"), u"n=1\r\n");
  // An unknown section gives empty data rather than failing.
  EXPECT_EQ(ini.GetSectionData(u"Missing"), u"");
}

TEST(IniWrite, DeletingAndRenaming) {
  TZELIniFile ini;
  ini.LoadFromString(u"[A]\r\nk=1\r\nm=2\r\n[B]\r\nb=1\r\n[C]\r\nc=1");
  // RenameKey finds 'K' as 'k' and renames it in place; the four-argument form moves the line to
  // the end of another section; a missing key changes nothing.
  ini.RenameKey(u"A", u"K", u"k2");
  ini.RenameKey(u"A", u"m", u"B", u"moved");
  ini.RenameKey(u"A", u"missing", u"x");
  EXPECT_EQ(ini.GetSectionData(u"A"), u"k2=1\r\n");
  EXPECT_EQ(ini.GetSectionData(u"B"), u"b=1\r\nmoved=2\r\n");
  // The section is found ignoring case; once it is gone, the second delete reports false.
  EXPECT_TRUE(ini.DeleteSection(u"b"));
  EXPECT_FALSE(ini.DeleteSection(u"b"));
  ini.RenameSection(u"C", u"D");
  EXPECT_EQ(SectionNames(ini), (std::vector<std::u16string>{u"A", u"D"}));
  // The renamed section keeps its lines and is found under the new name, ignoring case.
  EXPECT_EQ(ini.ReadString(u"d", u"c", u""), u"1");
  // A section whose lines were all deleted is not saved.
  EXPECT_TRUE(ini.DeleteKey(u"A", u"k2"));
  // The output is UTF-8 with its preamble and holds only [D] and its trailing empty line.
  EXPECT_EQ(SavedBytes(ini, TZELTextEncoding::UTF8), "\xEF\xBB\xBF[D]\r\nc=1\r\n\r\n");
}

// The last section found is tried first; renaming an earlier section to that name must
// still send reads to the first section of the name.
TEST(IniLookup, RenamingAnEarlierSectionWinsOverTheLastFound) {
  TZELIniFile ini;
  ini.LoadFromString(u"[B]\r\nk=first\r\n[A]\r\nk=second");
  // This read makes the second section, at index 1, the last one found.
  EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"second");
  ini.RenameSection(u"B", u"A");
  // After the rename two sections are called A, and the first of them, formerly B, must answer
  // even though the other one was found last.
  EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"first");
  int index = -1;
  // FindSection reports the index through its pointer argument; 0 confirms the first section.
  EXPECT_NE(ini.FindSection(u"a", &index), nullptr);
  EXPECT_EQ(index, 0);
  // Only the first A is removed, so the remaining A, formerly at index 1, answers again.
  ini.DeleteSection(u"A");
  EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"second");
}

TEST(IniLookup, NameHash) {
  // The empty name gives 0, the same start value that the reference loop below uses.
  EXPECT_EQ(TZELIniFile::CalcNameHash(u""), 0u);
  // 'a' gives 0x41, the code of 'A', so names are upper-cased before hashing.
  EXPECT_EQ(TZELIniFile::CalcNameHash(u"a"), 0x41u);
  // Worked: 'A' gives 0x41, then 'B' makes it (0x41 << 4) + 0x42 = 0x410 + 0x42 = 0x452.
  EXPECT_EQ(TZELIniFile::CalcNameHash(u"ab"), 0x452u);
  // ELF hash: the high nibble folds back in once the value reaches it.
  uint32_t expected = 0;
  for (const char16_t u : std::u16string(u"SOMEVERYLONGKEYNAME")) {
    expected = (expected << 4) + u;
    // g holds the top four bits; they are xored into bits 4 to 7 and then cleared, so the value
    // always stays below 0x10000000.
    const uint32_t g = expected & 0xF0000000u;
    if (g) expected ^= g >> 24;
    expected &= ~g;
  }
  EXPECT_EQ(TZELIniFile::CalcNameHash(u"SomeVeryLongKeyName"), expected);
  // Only the first 64 code units count.
  const std::u16string stem(64, u'x');
  // Two names that differ only in the 65th code unit hash alike.
  EXPECT_EQ(TZELIniFile::CalcNameHash(stem + u"a"), TZELIniFile::CalcNameHash(stem + u"b"));
  // Names equal ignoring case hash equally, so that they find each other.
  const std::pair<std::u16string, std::u16string> pairs[] = {
      {u"Caption", u"CAPTION"},
      {u"\u00E4rger", u"\u00C4RGER"},
      {u"\u00FF\u0142", u"\u0178\u0141"},
      {u"\u0451\u0436", u"\u0401\u0416"},
      {u"\u03B1\u03C9", u"\u0391\u03A9"},
  };
  for (const auto& [a, b] : pairs) {
    // ASSERT ends the test if the platform itself does not call the two spellings equal, so a hash
    // mismatch below is never reported for a pair that case folding does not join.
    ASSERT_TRUE(ZELPlatform::SameTextIgnoreCase(a, b)) << U16ToUtf8(a);
    EXPECT_EQ(TZELIniFile::CalcNameHash(a), TZELIniFile::CalcNameHash(b)) << U16ToUtf8(a);
  }
}

// ---- encodings ----

TEST(IniEncoding, DetectionTable) {
  // Each case gives raw file bytes, the encoding Encoding() must report after loading them, and
  // the value read for k in [A].
  struct Case {
    const char* what;
    std::string bytes;
    TZELTextEncoding encoding;
    std::u16string value;  // of [A] k; "-" when absent
  };
  // Little-endian UTF-16 bytes of the text, without a preamble.
  const std::string utf16 = Utf16Le(u"[A]\r\nk=\u00E9\u0416");
  std::string utf16be;
  // Swapping each byte pair turns the little-endian bytes into big-endian ones.
  for (size_t i = 0; i < utf16.size(); i += 2) utf16be += std::string{utf16[i + 1], utf16[i]};
  // The two UTF-16LE preamble bytes alone are read as ANSI, while a lone UTF-8 preamble is
  // reported as UTF-8; a UTF-8 body that fails to decode (invalid, surrogate, overlong or
  // truncated) is read as ANSI text while the encoding stays UTF-8, and an odd trailing byte after
  // UTF-16LE is ignored.
  const Case cases[] = {
      {"empty", "", TZELTextEncoding::ANSI, u"-"},
      {"only FF FE", "\xFF\xFE", TZELTextEncoding::ANSI, u"-"},
      {"only a UTF-8 preamble", "\xEF\xBB\xBF", TZELTextEncoding::UTF8, u"-"},
      {"no preamble", "[A]\r\nk=v", TZELTextEncoding::ANSI, u"v"},
      {"no preamble, 8-bit", "[A]\r\nk=\xE9", TZELTextEncoding::ANSI, ZELPlatform::AnsiToUnicode("\xE9")},
      {"UTF-8", "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\xD0\x96", TZELTextEncoding::UTF8, u"\u00E9\u0416"},
      {"UTF-8, invalid", "\xEF\xBB\xBF[A]\r\nk=\xE9", TZELTextEncoding::UTF8, ZELPlatform::AnsiToUnicode("\xE9")},
      {"UTF-8, surrogate", "\xEF\xBB\xBF[A]\r\nk=\xED\xA0\x80", TZELTextEncoding::UTF8,
       ZELPlatform::AnsiToUnicode("\xED\xA0\x80")},
      {"UTF-8, overlong", "\xEF\xBB\xBF[A]\r\nk=\xC0\xAF", TZELTextEncoding::UTF8,
       ZELPlatform::AnsiToUnicode("\xC0\xAF")},
      {"UTF-8, truncated", "\xEF\xBB\xBF[A]\r\nk=\xE2\x82", TZELTextEncoding::UTF8,
       ZELPlatform::AnsiToUnicode("\xE2\x82")},
      {"UTF-16LE", "\xFF\xFE" + utf16, TZELTextEncoding::UTF16LE, u"\u00E9\u0416"},
      {"UTF-16LE, odd byte", "\xFF\xFE" + utf16 + "Z", TZELTextEncoding::UTF16LE, u"\u00E9\u0416"},
      {"UTF-16BE", "\xFE\xFF" + utf16be, TZELTextEncoding::UTF16BE, u"\u00E9\u0416"},
  };
  for (const auto& c : cases) {
    TZELIniFile ini;
    LoadBytes(ini, c.bytes);
    EXPECT_EQ(ini.Encoding(), c.encoding) << c.what;
    EXPECT_EQ(ini.ReadString(u"A", u"k", u"-"), c.value) << c.what;
  }
}

TEST(IniEncoding, ReadsFromTheStreamsPosition) {
  TMemoryStream stream;
  const std::string bytes = "junk\xEF\xBB\xBF[A]\r\nk=\xC3\xA9";
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Position 4 skips 'junk', so the preamble is found only if loading starts at the stream's
  // position rather than at 0.
  stream.SetPosition(4);
  TZELIniFile ini;
  ini.LoadFromStream(stream);
  EXPECT_EQ(ini.Encoding(), TZELTextEncoding::UTF8);
  EXPECT_EQ(ini.ReadString(u"A", u"k", u""), u"\u00E9");
}

TEST(IniEncoding, SavedBytesInEachEncoding) {
  TZELIniFile ini;
  // A fresh object reports UTF-16LE.
  EXPECT_EQ(ini.Encoding(), TZELTextEncoding::UTF16LE);
  ini.WriteString(u"A", u"k", u"\u00E9");
  // A section set to empty data has no lines and is not written.
  ini.SetSectionData(u"Empty", u"");
  // Data without '=' is kept as a line, and a final break is added.
  ini.SetSectionData(u"B", u"comment\r\nx=1");
  const std::u16string text = u"[A]\r\nk=\u00E9\r\n\r\n[B]\r\ncomment\r\nx=1\r\n\r\n";

  TMemoryStream stream;
  // SaveToStream without an encoding uses the object's own, UTF-16LE here, as the preamble shows.
  ini.SaveToStream(stream);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 2), "\xFF\xFE");
  EXPECT_EQ(SavedBytes(ini, TZELTextEncoding::UTF16LE), "\xFF\xFE" + Utf16Le(text));
  EXPECT_EQ(SavedBytes(ini, TZELTextEncoding::UTF8),
            "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n\r\n[B]\r\ncomment\r\nx=1\r\n\r\n");
  // ANSI output has no preamble: it is exactly the text as the platform converts it.
  EXPECT_EQ(SavedBytes(ini, TZELTextEncoding::ANSI), ZELPlatform::UnicodeToAnsi(text));
  const std::string be = SavedBytes(ini, TZELTextEncoding::UTF16BE);
  // Two preamble bytes plus two bytes per code unit.
  ASSERT_EQ(be.size(), 2 + 2 * text.size());
  // Big-endian: the preamble, then '[' with its zero high byte first.
  EXPECT_EQ(be.substr(0, 4), std::string("\xFE\xFF\0[", 4));
#ifndef _WIN32
  ini.WriteString(u"A", u"k", u"\u00E9\u4E2D");  // the ANSI code page cannot hold the second
  // Worked length: '[A]\r\nk=' is 7 bytes, then one byte for the first character, '?' for the one
  // the code page lacks, and '\r', 10 bytes in all.
  EXPECT_EQ(SavedBytes(ini, TZELTextEncoding::ANSI).substr(0, 10), "[A]\r\nk=\xE9?\r");
#endif
}

TEST(IniEncoding, SaveThenLoadIsStableInEveryEncoding) {
  TZELIniFile ini;
  // The text holds a comment line, an empty key and a section with an empty name, all of which
  // must survive the trip.
  ini.LoadFromString(u"[A]\r\nk=\u0416\u00E9\r\n; note\r\n[B]\r\n=x\r\n[]\r\ne=1");
  for (const auto e : {TZELTextEncoding::UTF16LE, TZELTextEncoding::UTF16BE, TZELTextEncoding::UTF8}) {
    TZELIniFile copy;
    // LoadBytes detects the encoding from the preamble that SavedBytes wrote.
    LoadBytes(copy, SavedBytes(ini, e));
    EXPECT_EQ(copy.Encoding(), e);
    EXPECT_TRUE(copy.Equals(&ini)) << static_cast<int>(e);
  }
}

// ---- files ----

TEST(IniFiles, MissingFileGivesAnEmptyUnmodifiedIni) {
  // Each file test works inside its own scratch folder, emptied when the folder object is created.
  TScratchFolder folder("missing");
  const std::u16string name = folder.File("Missing.ini");
  // false turns auto-save off, as a later test shows; a missing file is no error.
  TZELIniFile ini(name, false);
  EXPECT_EQ(ini.SectionCount(), 0);
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ini.FileName(), name);
  // With nothing modified, UpdateFile succeeds without creating the file.
  EXPECT_TRUE(ini.UpdateFile());  // nothing to write
  EXPECT_FALSE(std::filesystem::exists(folder.Path("Missing.ini")));
  ini.WriteInteger(u"Uninstall", u"Count", 2);
  // Once modified, UpdateFile writes the default UTF-16LE, since no file was read, and clears
  // Modified.
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(FileBytes(folder.Path("Missing.ini")), "\xFF\xFE" + Utf16Le(u"[Uninstall]\r\nCount=2\r\n\r\n"));
}

TEST(IniFiles, UpdateKeepsTheDetectedEncoding) {
  TScratchFolder folder("encoding");
  // The file is written directly, with a UTF-8 preamble, before the object reads it.
  WriteFileBytes(folder.Path("ORVU.ini"), "\xEF\xBB\xBF[Main]\r\nLang=\xD0\x96\r\n");
  TZELIniFile ini(folder.File("ORVU.ini"), false);
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ini.ReadString(u"Main", u"Lang", u""), u"\u0416");
  ini.WriteBool(u"Main", u"Portable", true);
  // UpdateFile writes UTF-8 again, the encoding detected on load; WriteBool stores true as 1.
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_EQ(FileBytes(folder.Path("ORVU.ini")), "\xEF\xBB\xBF[Main]\r\nLang=\xD0\x96\r\nPortable=1\r\n\r\n");
}

TEST(IniFiles, AutoSaveWritesOnlyAModifiedFile) {
  TScratchFolder folder("autosave");
  const auto path = folder.Path("a.ini");
  // ANSI bytes with two blank lines, so any rewrite is visible: saving drops them.
  WriteFileBytes(path, "[A]\r\n\r\n\r\nk=1\r\n");
  { TZELIniFile untouched(path.u16string(), true); }
  EXPECT_EQ(FileBytes(path), "[A]\r\n\r\n\r\nk=1\r\n");
  {
    // The destructor of a modified object with auto-save writes it back.
    TZELIniFile changed(path.u16string(), true);
    changed.WriteString(u"A", u"k", u"2");
  }
  EXPECT_EQ(FileBytes(path), "[A]\r\nk=2\r\n\r\n");  // ANSI as it was read
  {
    TZELIniFile noAutoSave(path.u16string(), false);
    // With auto-save off, the change is lost when the object is destroyed.
    noAutoSave.WriteString(u"A", u"k", u"3");
  }
  EXPECT_EQ(FileBytes(path), "[A]\r\nk=2\r\n\r\n");
}

TEST(IniFiles, FailuresToWriteAreReportedNotRaised) {
  TScratchFolder folder("failures");
  TZELIniFile ini;
  ini.WriteString(u"A", u"k", u"v");
  // A missing folder makes SaveToFile return false instead of throwing.
  EXPECT_FALSE(ini.SaveToFile(folder.File("no-such-folder/a.ini"), TZELTextEncoding::UTF8));
  EXPECT_FALSE(ini.SaveToFile(folder.File(""), TZELTextEncoding::UTF8));  // a folder
  EXPECT_FALSE(ini.UpdateFile());  // no file name

  // A save that fails leaves the file modified, so that it is tried again.
  ini.SetFileName(folder.File("gone/a.ini"));
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(ini.Modified());
  std::filesystem::create_directories(folder.Path("gone"));
  // Once the folder exists, the same call succeeds and clears Modified.
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(FileBytes(folder.Path("gone/a.ini")), "\xFF\xFE" + Utf16Le(u"[A]\r\nk=v\r\n\r\n"));
}

TEST(IniFiles, SavingReplacesAReadOnlyFile) {
  TScratchFolder folder("readonly");
  const auto path = folder.Path("ro.ini");
  WriteFileBytes(path, "old");
  // Only read permission is left; the scratch folder restores the owner's rights when it is
  // removed.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read,
                               std::filesystem::perm_options::replace);
  TZELIniFile ini;
  ini.WriteString(u"A", u"k", u"v");
  // SaveToFile still replaces the read-only file and returns true.
  EXPECT_TRUE(ini.SaveToFile(path.u16string(), TZELTextEncoding::UTF8));
  EXPECT_EQ(FileBytes(path), "\xEF\xBB\xBF[A]\r\nk=v\r\n\r\n");
}

TEST(IniFiles, SavingGoesThroughAFileBesideAndLeavesNothingBehind) {
  TScratchFolder folder("beside");
  const auto path = folder.Path("a.ini");
  WriteFileBytes(path, "[Old]\r\nk=1\r\n");
  TZELIniFile ini;
  ini.WriteString(u"A", u"k", u"v");
  ASSERT_TRUE(ini.SaveToFile(path.u16string(), TZELTextEncoding::UTF8));
  EXPECT_EQ(FileBytes(path), "\xEF\xBB\xBF[A]\r\nk=v\r\n\r\n");
  // The temporary file beside the target, named by appending '.new~', is gone after a successful
  // save.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("a.ini.new~")));

  // When the new text cannot replace the target, the attempt leaves no file beside it.
  std::filesystem::create_directories(folder.Path("sub.ini"));
  // A directory with the target's name cannot be replaced, so the save fails and the directory
  // stays.
  EXPECT_FALSE(ini.SaveToFile(folder.Path("sub.ini").u16string(), TZELTextEncoding::UTF8));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("sub.ini.new~")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("sub.ini")));
}

// ---- change tracking ----

TEST(IniChanges, OneNotificationPerOutermostUpdate) {
  TZELIniFile ini;
  int calls = 0;
  // The handler checks that it is called with the object itself as the sender.
  ini.SetOnChanged([&](TZELUnknownObject* ASender) {
    EXPECT_EQ(ASender, &ini);
    ++calls;
  });
  ini.WriteString(u"A", u"k", u"1");  // appends a section and a line: one notification
  EXPECT_EQ(calls, 1);
  // Changes inside two nested BeginUpdate calls raise nothing until the outer EndUpdate, which
  // sends one notification for both the write and the delete.
  ini.BeginUpdate();
  ini.BeginUpdate();
  ini.WriteString(u"A", u"k", u"2");
  ini.DeleteSection(u"A");
  ini.EndUpdate();
  EXPECT_EQ(calls, 1);
  ini.EndUpdate();
  EXPECT_EQ(calls, 2);
  // SetModified(false) and the failed DeleteKey raise no notification, so the count moves only on
  // the reload.
  ini.SetModified(false);
  EXPECT_FALSE(ini.DeleteKey(u"A", u"k"));  // nothing removed, nothing changed
  EXPECT_FALSE(ini.Modified());
  // Loading text counts as a change: it notifies and sets Modified.
  ini.LoadFromString(u"[A]\r\nk=1");
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(ini.Modified());
  ini.SetFileName(u"x.ini");
  // The second name equals the first ignoring case, so it is ignored, the first spelling stays,
  // and only the first call notified.
  ini.SetFileName(u"X.INI");  // the same name ignoring case: no change
  EXPECT_EQ(ini.FileName(), u"x.ini");
  EXPECT_EQ(calls, 4);
}

// ---- merge, assign, equals ----

TEST(IniMerge, ExistingSectionsByKeyNewSectionsWhole) {
  // The source has a comment, a shadowed duplicate of k and a second [A].
  const std::u16string target = u"[A]\r\nk=old\r\nmine=1\r\n";
  const std::u16string source =
      u"[A]\r\n; comment\r\nk=new\r\nk=shadowed\r\nadded=2\r\n[B]\r\n; kept comment\r\nb=1\r\n[A]\r\nlater=3";
  struct Case {
    bool overwrite;
    std::u16string a;
  };
  // Without overwrite the target keeps k=old; with it, the first k of the source wins over the
  // shadowed one. Keys new to A are appended in source order, including 'later' from the source's
  // second [A], and the comment is dropped; the new section B arrives whole, comment included, and
  // no second A appears.
  const Case cases[] = {
      {false, u"k=old\r\nmine=1\r\nadded=2\r\nlater=3\r\n"},
      {true, u"k=new\r\nmine=1\r\nadded=2\r\nlater=3\r\n"},
  };
  for (const auto& c : cases) {
    TZELIniFile ini;
    ini.LoadFromString(target);
    TZELIniFile other;
    other.LoadFromString(source);
    ini.Merge(other, c.overwrite);
    EXPECT_EQ(ini.GetSectionData(u"A"), c.a) << c.overwrite;
    EXPECT_EQ(ini.GetSectionData(u"B"), u"; kept comment\r\nb=1\r\n");
    EXPECT_EQ(SectionNames(ini), (std::vector<std::u16string>{u"A", u"B"}));
  }
}

TEST(IniMerge, FromAFile) {
  TScratchFolder folder("merge");
  WriteFileBytes(folder.Path("m.ini"), "[X]\r\nx=1\r\n");
  TZELIniFile ini;
  ini.WriteString(u"X", u"x", u"0");
  // Merging by file name lets the file's value overwrite x; a missing file is skipped without
  // error and adds no section.
  ini.Merge(folder.File("m.ini"), true);
  ini.Merge(folder.File("missing.ini"), true);
  EXPECT_EQ(ini.ReadString(u"X", u"x", u""), u"1");
  EXPECT_EQ(ini.SectionCount(), 1);
}

TEST(IniAssign, CopiesAndCompares) {
  TZELIniFile a;
  a.LoadFromString(u"[A]\r\nk=1\r\n[B]\r\n; c");
  TZELIniFile b;
  b.WriteString(u"Z", u"z", u"9");
  // Equals compares content, and b has a different section.
  EXPECT_FALSE(b.Equals(&a));
  b.Assign(&a);
  EXPECT_TRUE(b.Equals(&a));
  EXPECT_EQ(b.GetSectionData(u"B"), u"; c\r\n");
  b.Assign(&b);  // assigning to itself keeps the content
  EXPECT_TRUE(b.Equals(&a));
  b.WriteString(u"A", u"k", u"2");
  EXPECT_FALSE(b.Equals(&a));
  TZELStringList notAnIni;
  // An object that is not an ini, or null, is never equal.
  EXPECT_FALSE(a.Equals(&notAnIni));
  EXPECT_FALSE(a.Equals(nullptr));
  // Assign with null empties b.
  b.Assign(nullptr);
  EXPECT_EQ(b.SectionCount(), 0);
}

}  // namespace
