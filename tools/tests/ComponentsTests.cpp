// The install script's Components against a product's files, and the Components list made
// from a product and written into the script's text.
#include <gtest/gtest.h>

#include <string>

#include "ZEL.Classes.Streams.h"
#include "uInstaller.Engine.Script.h"
#include "uSetupTool.Components.h"

namespace {

void LoadScript(TInstallerScript& AScript, const std::string& AText) {
  TMemoryStream stream;
  stream.WriteBuffer(AText.data(), static_cast<int64_t>(AText.size()));
  stream.SetPosition(0);
  AScript.LoadFromXML(stream);
}

std::string Script(const std::string& AComponents) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Install>\n  <product>\n    <Components>\n" + AComponents +
         "    </Components>\n  </product>\n</Install>\n";
}

TEST(Components, TheCheckFindsFilesNoPackageHoldsAndFilesNoEntryNames) {
  TInstallerScript script;
  LoadScript(script, Script(R"(      <File name="$DEST\ORVU.exe">ORVU.exe</File>
      <File name="$DEST\Langs\English.lng">langs\english.LNG</File>
      <File name="$DEST\Readme.txt"/>
      <File name="$DEST\License.rtf" lang-family="RU">License_RU.rtf</File>
      <File name="$DEST\Plugins\a.dll">Plugins\a.dll</File>
      <File name="$DEST\Plugins\b.dll">Plugins/b.dll</File>
      <File name="$DEST\Again.exe">ORVU.exe</File>
      <File name="$DEST\Gone.dll">Gone.dll</File>
      <File name="$DEST\Gone2.dll">gone.DLL</File>
)"));
  const std::vector<std::u16string> product = {u"ORVU.exe",       u"Langs\\English.lng", u"Plugins\\a.dll",
                                               u"Plugins\\b.dll", u"Extra\\notes.txt",   u"Readme.txt"};
  const std::vector<std::u16string> setupData = {u"Install.xml", u"License_RU.rtf"};
  const TComponentsCheck check = CheckComponents(script, product, setupData);
  // Names compare ignoring case, as the program's look-ups do, and a bare entry names the
  // last part of its destination; separators are compared as they are.
  EXPECT_EQ(check.Missing, (std::vector<std::u16string>{u"Plugins/b.dll", u"Gone.dll"}));
  EXPECT_EQ(check.Unnamed, (std::vector<std::u16string>{u"Plugins\\b.dll", u"Extra\\notes.txt"}));
  EXPECT_TRUE(check.Shadows.empty());
  // A product file named like a setup data file would be taken for it.
  const TComponentsCheck shadowing =
      CheckComponents(script, {u"ORVU.exe", u"install.XML", u"Langs\\Install.xml"}, setupData);
  EXPECT_EQ(shadowing.Shadows, std::vector<std::u16string>{u"install.XML"});
}

TEST(Components, TheListKeepsTheScriptsEntriesAndAddsOneForEveryOtherFile) {
  TInstallerScript script;
  LoadScript(script, Script(R"(      <File name="C:\Elsewhere\Player.exe">ORVU.exe</File>
      <File name="$DEST\Help\ru.chm" lang-family="RU">help.chm</File>
      <File name="$DEST\Help\en.chm" lang-family="EN">HELP.chm</File>
      <File name="$DEST\Old.dll">Old.dll</File>
)"));
  const std::vector<std::u16string> product = {u"A & B <1>.txt", u"help.chm", u"ORVU.exe", u"Sub\\x.dat"};
  const TComponentsList list = MakeComponentsList(&script, product, "    ", "\n");
  EXPECT_EQ(list.Element,
            "<Components>\n"
            "      <File name=\"$DEST\\A &amp; B &lt;1&gt;.txt\">A &amp; B &lt;1&gt;.txt</File>\n"
            "      <File name=\"$DEST\\Help\\ru.chm\" lang-family=\"RU\">help.chm</File>\n"
            "      <File name=\"$DEST\\Help\\en.chm\" lang-family=\"EN\">HELP.chm</File>\n"
            "      <File name=\"C:\\Elsewhere\\Player.exe\">ORVU.exe</File>\n"
            "      <File name=\"$DEST\\Sub\\x.dat\">Sub\\x.dat</File>\n"
            "      <File name=\"$DEST\\Old.dll\">Old.dll</File>\n"
            "    </Components>");
  EXPECT_EQ(list.Added, 2u);
  EXPECT_EQ(list.Kept, 4u);
  EXPECT_EQ(list.KeptMissing, std::vector<std::u16string>{u"Old.dll"});

  // The list reads back as the entries it shows.
  TInstallerScript reread;
  LoadScript(reread, "<Install><product>" + list.Element + "</product></Install>");
  ASSERT_EQ(reread.Components().FilesCount(), 6);
  EXPECT_EQ(reread.Components().GetFile(0)->FileName(), u"A & B <1>.txt");
  EXPECT_EQ(reread.Components().GetFile(2)->LangFamily(), u"EN");

  EXPECT_EQ(MakeComponentsList(nullptr, {}, "", "\n").Element, "<Components/>");
}

TEST(Components, TheListTakesThePlaceOfTheElementOrJoinsTheProduct) {
  const std::string element = "<Components>\n  <File name=\"$DEST\\a\">a</File>\n</Components>";
  struct {
    const char* What;
    std::string Text;
    std::string Indent;
    std::string Expected;
  } const cases[] = {
      {"an element with entries",
       "<Install>\n  <product>\n    <components a=\"1\">\n      <File>x</File>\n    </COMPONENTS >\n  "
       "</product>\n</Install>\n",
       "    ", "<Install>\n  <product>\n    @\n  </product>\n</Install>\n"},
      {"an empty element", "<Install><product><Components/></product></Install>", "",
       "<Install><product>@</product></Install>"},
      {"no element: on a line before the product's end",
       "<Install>\r\n  <product>\r\n    <Settings/>\r\n  </product>\r\n</Install>\r\n", "    ",
       "<Install>\r\n  <product>\r\n    <Settings/>\r\n    @\r\n  </product>\r\n</Install>\r\n"},
      {"no element, the product on one line", "<Install><product><Settings/></product></Install>", "",
       "<Install><product><Settings/>@</product></Install>"},
      {"a tag that only begins like it",
       "<Install><product><!-- <ComponentsList> --><Components></Components></product></Install>", "",
       "<Install><product><!-- <ComponentsList> -->@</product></Install>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TComponentsPlace place = FindComponentsElement(c.Text);
    EXPECT_EQ(place.Indent, c.Indent);
    std::string expected = c.Expected;
    expected.replace(expected.find('@'), 1, element);
    EXPECT_EQ(PutComponentsElement(c.Text, place, element), expected);
    EXPECT_EQ(place.LineBreak, c.Text.find("\r\n") != std::string::npos ? "\r\n" : "\n");
  }
  for (const std::string text : {"<Install><setup/></Install>", "<Install><product><Components></product></Install>",
                                 "<Install><product><Components"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(FindComponentsElement(text), EComponentsError);
  }
}

}  // namespace
