// The install script: schema paths, group and settings rules, both document forms.
#include <gtest/gtest.h>

#include <filesystem>

#include "ZEL.FileFormats.XML.h"
#include "uInstaller.Engine.Script.h"

namespace {

// Covers every group; the Folder child is skipped because it is not a File, and the Anything
// element still counts as a setting, so Settings takes any child by its name and value attributes.
// The HomePage setting has no value, which yields "HomePage=".
const char* const kScript =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Install>\r\n"
    "  <setup>\r\n"
    "    <license>\r\n"
    "      <File name=\"License_EN.rtf\" lang-family=\"EN\"/>\r\n"
    "      <File name=\"License_RU.rtf\" lang-family=\"RU\"/>\r\n"
    "    </license>\r\n"
    "  </setup>\r\n"
    "  <product>\r\n"
    "    <Components>\r\n"
    "      <File name=\"$DEST\\ORVU.exe\">ORVU.exe</File>\r\n"
    "      <File name=\"$DEST\\Lang\\Russian.lng\" lang-family=\"RU\"/>\r\n"
    "      <Folder name=\"$DEST\\skipped\"/>\r\n"
    "    </Components>\r\n"
    "    <Actions>\r\n"
    "      <File name=\"$DEST\\ORVU.exe\">RunPlayer</File>\r\n"
    "    </Actions>\r\n"
    "    <Settings>\r\n"
    "      <Setting name=\"ProductName\" value=\"Old name\"/>\r\n"
    "      <Setting name=\"ProductVersion\" value=\"4.01\"/>\r\n"
    "      <Anything name=\"ProductName\" value=\"ORVU Player\"/>\r\n"
    "      <Setting name=\"HomePage\"/>\r\n"
    "    </Settings>\r\n"
    "    <Shortcuts>\r\n"
    "      <File name=\"$PROGRAMS\\ORVU.lnk\">ORVU.exe</File>\r\n"
    "    </Shortcuts>\r\n"
    "  </product>\r\n"
    "</Install>\r\n";

// dest|file name|family; per entry.
std::string Dump(const TInstallerScriptGroup& AGroup) {
  std::string out;
  // Each entry becomes "destination|source|family;", so the Russian.lng entry reads
  // "$DEST\Lang\Russian.lng|Russian.lng|RU;" and an empty group dumps as "".
  for (int i = 0; i < AGroup.FilesCount(); ++i) {
    const TInstallerScriptFile* f = AGroup.GetFile(i);
    out += U16ToUtf8(f->DestFileName()) + "|" + U16ToUtf8(f->FileName()) + "|" + U16ToUtf8(f->LangFamily()) + ";";
  }
  return out;
}

// Rewinds after writing so that the reader starts at the first byte; without SetPosition(0) it
// would start at the end and find nothing. The stream is returned so that it can be passed inline.
TMemoryStream& Fill(TMemoryStream& AStream, const std::string& ABytes) {
  AStream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  AStream.SetPosition(0);
  return AStream;
}

// The stream lives only for this call, so everything the script keeps has to be read during
// LoadFromXML.
void Load(TInstallerScript& AScript, const std::string& AText) {
  TMemoryStream stream;
  AScript.LoadFromXML(Fill(stream, AText));
}

// The same document in the binary form.
std::string ToBinary(const std::string& AText) {
  // Parses the text and saves it in the binary form, so that both forms are built from one source
  // and must load the same way.
  TZELXMLDocument doc;
  doc.LoadFromString(AText);
  TMemoryStream out;
  doc.SaveToStream(out, xdfBinary);
  return std::string(reinterpret_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
}

TEST(InstallerScript, LoadsEveryGroupFromEitherForm) {
  // The trace shows the first four bytes, so a failure tells which form it came from; the text
  // form begins "<?xm".
  for (const std::string& bytes : {std::string(kScript), ToBinary(kScript)}) {
    SCOPED_TRACE(bytes.substr(0, 4));
    TInstallerScript script;
    Load(script, bytes);
    EXPECT_EQ(Dump(script.LicenseFiles()), "License_EN.rtf|License_EN.rtf|EN;License_RU.rtf|License_RU.rtf|RU;");
    EXPECT_EQ(Dump(script.Components()),
              "$DEST\\ORVU.exe|ORVU.exe|;$DEST\\Lang\\Russian.lng|Russian.lng|RU;");
    EXPECT_EQ(Dump(script.Actions()), "$DEST\\ORVU.exe|RunPlayer|;");
    EXPECT_EQ(Dump(script.Shortcuts()), "$PROGRAMS\\ORVU.lnk|ORVU.exe|;");
    // Settings keeps every entry in document order, duplicates included, as name=value lines.
    EXPECT_EQ(script.Settings().Text(),
              u"ProductName=Old name\r\nProductVersion=4.01\r\nProductName=ORVU Player\r\nHomePage=\r\n");
    EXPECT_EQ(script.GetSetting(u"ProductName"), u"ORVU Player");  // the later one wins
    // The lookup ignores the case of the name.
    EXPECT_EQ(script.GetSetting(u"productversion"), u"4.01");
    // A setting without a value and a name that is absent both give "", so the two cannot be told
    // apart through GetSetting.
    EXPECT_EQ(script.GetSetting(u"HomePage"), u"");
    EXPECT_EQ(script.GetSetting(u"Publisher"), u"");
  }
}

// Each fragment is wrapped in <r><product> before loading. Without text, the source is the part
// after the last \, / or :, so "C:d.txt" gives "d.txt" and "plain" stays "plain".
TEST(InstallerScript, GroupRules) {
  const struct {
    const char* Name;
    std::string Components;
    std::string Entries;
  } cases[] = {
      {"text names the source", "<Components><File name=\"$DEST\\a\\b.txt\">src.txt</File></Components>",
       "$DEST\\a\\b.txt|src.txt|;"},
      {"no text: last component of name",
       "<Components><File name=\"$DEST\\a\\b.txt\"/><File name=\"a/c.txt\"/><File name=\"C:d.txt\"/>"
       "<File name=\"plain\"/></Components>",
       "$DEST\\a\\b.txt|b.txt|;a/c.txt|c.txt|;C:d.txt|d.txt|;plain|plain|;"},
      {"group as a single text", "<Components>$DEST\\x.dll</Components>", "$DEST\\x.dll|x.dll|;"},
      {"text beside children is ignored", "<Components>text<File name=\"a\"/></Components>", "a|a|;"},
      {"names in any case, other children skipped",
       "<components><FILE NAME=\"a\" Lang-Family=\"RU\">s</FILE><Other name=\"x\"/></components>", "a|s|RU;"},
      {"missing attributes and text", "<Components><File/></Components>", "||;"},
      {"several group elements add up", "<Components><File name=\"a\"/></Components><Components>b</Components>",
       "a|a|;b|b|;"},
      {"empty group", "<Components/>", ""},
  };
  for (const auto& c : cases) {
    TInstallerScript script;
    Load(script, "<r><product>" + c.Components + "</product></r>");
    EXPECT_EQ(Dump(script.Components()), c.Entries) << c.Name;
  }
}

// Only setup and product directly under the root are read, and only the first license inside
// setup; the rest are ignored without error.
TEST(InstallerScript, OnlyTheChildrenOfTheRootCount) {
  const struct {
    const char* Name;
    std::string Text;
    std::string License, Components;
  } cases[] = {
      {"no setup", "<any><product><Components>a</Components></product></any>", "", "a|a|;"},
      {"no product", "<any><setup><license>l.rtf</license></setup></any>", "l.rtf|l.rtf|;", ""},
      {"license outside setup", "<any><license>l.rtf</license><product/></any>", "", ""},
      {"product deeper down", "<any><x><product><Components>a</Components></product></x></any>", "", ""},
      {"first license only", "<any><setup><license>a</license><license>b</license></setup></any>", "a|a|;", ""},
  };
  for (const auto& c : cases) {
    TInstallerScript script;
    Load(script, c.Text);
    EXPECT_EQ(Dump(script.LicenseFiles()), c.License) << c.Name;
    EXPECT_EQ(Dump(script.Components()), c.Components) << c.Name;
  }
}

// An entry with no family matches any asked family. Because it comes first, it is returned before
// the RU entry, so Find gives the first match in document order.
TEST(InstallerScript, FindByLanguageFamily) {
  const struct {
    const char* Name;
    std::string License;
    std::u16string Asked;
    const char* Found;  // nullptr: none
  } cases[] = {
      {"matching family", "<File name=\"en\" lang-family=\"EN\"/><File name=\"ru\" lang-family=\"RU\"/>", u"RU", "ru"},
      {"family ignoring case", "<File name=\"en\" lang-family=\"EN\"/><File name=\"ru\" lang-family=\"RU\"/>", u"ru",
       "ru"},
      {"no family matches all and hides the rest",
       "<File name=\"any\"/><File name=\"ru\" lang-family=\"RU\"/>", u"RU", "any"},
      {"nothing matches", "<File name=\"en\" lang-family=\"EN\"/>", u"DE", nullptr},
      {"empty group", "", u"EN", nullptr},
  };
  for (const auto& c : cases) {
    TInstallerScript script;
    Load(script, "<r><setup><license>" + c.License + "</license></setup></r>");
    // Starts as a non-null value, so the check below proves that Find writes nullptr when nothing
    // matches.
    TInstallerScriptFile* file = reinterpret_cast<TInstallerScriptFile*>(1);
    const bool found = script.LicenseFiles().Find(c.Asked, file);
    EXPECT_EQ(found, c.Found != nullptr) << c.Name;
    if (c.Found) {
      EXPECT_EQ(U16ToUtf8(file->DestFileName()), c.Found) << c.Name;
    } else {
      EXPECT_EQ(file, nullptr) << c.Name;
    }
  }
}

// Names are compared whole: "Key" skips the earlier "Key=Part" entry, a value may hold "=", a
// nameless entry answers the empty name, and a prefix such as "Ke" matches nothing.
TEST(InstallerScript, SettingsLookup) {
  TInstallerScript script;
  Load(script,
       "<r><product><Settings>"
       "<s name=\"Key=Part\" value=\"v\"/>"
       "<s name=\"Key\" value=\"a=b\"/>"
       "<s value=\"nameless\"/>"
       "</Settings></product></r>");
  EXPECT_EQ(script.GetSetting(u"Key"), u"a=b");
  EXPECT_EQ(script.GetSetting(u"Key=Part"), u"v");  // the whole name, then its value
  EXPECT_EQ(script.GetSetting(u""), u"nameless");
  EXPECT_EQ(script.GetSetting(u"Ke"), u"");
}

TEST(InstallerScript, LoadingAppendsAndEmptyInputLoadsNothing) {
  TInstallerScript script;
  // Empty input loads nothing and does not throw.
  Load(script, "");
  Load(script, "<r/>");  // four bytes: too short to be a document
  Load(script, "<r><product/></r>");
  EXPECT_EQ(script.Components().FilesCount() + script.LicenseFiles().FilesCount() +
                script.Actions().FilesCount() + script.Shortcuts().FilesCount() + script.Settings().Count(),
            0);

  const std::string text = "<r><product><Components>a</Components><Settings><s name=\"n\" value=\"1\"/></Settings>"
                           "</product></r>";
  // A second load adds to what is already there instead of replacing it, so both the component and
  // the setting appear twice.
  Load(script, text);
  Load(script, text);
  EXPECT_EQ(Dump(script.Components()), "a|a|;a|a|;");
  EXPECT_EQ(script.Settings().Count(), 2);
  // There are two entries, so index 2 is out of range and GetFile throws rather than returning
  // null.
  EXPECT_THROW(script.Components().GetFile(2), EListError);
}

TEST(InstallerScript, BrokenDocumentsRaise) {
  TInstallerScript script;
  // A second root element makes the text form fail to parse.
  EXPECT_THROW(Load(script, "<r/><second/>"), EZELXMLDocument);
  const std::string binary = ToBinary(kScript);
  // Binary input cut to half its length runs out of bytes while it is read.
  EXPECT_THROW(Load(script, binary.substr(0, binary.size() / 2)), EReadError);
}

TEST(InstallerScript, LoadsFromAFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "script-tests";
  // Removed first so that leftovers from an earlier run cannot change the result.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    TMemoryStream stream;
    // The bytes are in the binary form although the name ends in .xml, so the load below shows
    // that the form is not taken from the extension.
    Fill(stream, ToBinary(kScript)).SaveToFile((dir / "Install.xml").u16string());
  }
  TInstallerScript script;
  script.LoadFromXML((dir / "Install.xml").u16string());
  EXPECT_EQ(script.GetSetting(u"ProductName"), u"ORVU Player");
  // The path overload raises EFOpenError for a missing file, and its message names the file.
  try {
    script.LoadFromXML((dir / "missing.xml").u16string());
    ADD_FAILURE() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(u"missing.xml"), std::u16string::npos);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
