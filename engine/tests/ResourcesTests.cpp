/*
 * Tests for the installer's resources object: which package a named file is read from, how
 * language files are listed and chosen, how $ variables are expanded in texts and in paths, the
 * component check before a run, which licence is picked for a language family, and how setup
 * images are decoded. Each test builds a fresh setup through MakeWith or MakeInstaller and then
 * reads it through installer->Resources(). The fixture restores the global SelectLanguage callback
 * in TearDown, so a test may replace it.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.UI.h"

namespace {

// Copies the whole of the stream's memory from its start up to Size, ignoring Position, so a read
// position left by the stream's owner does not change the text.
std::string StreamText(TMemoryStream& AStream) {
  return std::string(reinterpret_cast<const char*>(AStream.Memory()), static_cast<size_t>(AStream.Size()));
}

class Resources_ : public TEngineTest {
protected:
  // Puts back the SelectLanguage callback captured when the fixture was constructed, before any
  // test body could replace it.
  void TearDown() override {
    InstallerUI().SelectLanguage = FSavedSelect;
    TEngineTest::TearDown();
  }
  // A setup whose setup package holds AExtra besides the script and the language.
  std::unique_ptr<TInstaller> MakeWith(const TPackageFiles& AExtraSetup, const TPackageFiles& AProduct,
                                       const std::string& AXml = TestInstallXml()) {
    // The script goes first and AExtraSetup after it, so the setup package always holds
    // Install.xml, even when AExtraSetup is empty.
    TPackageFiles setup{{u"Install.xml", AXml}};
    setup.insert(setup.end(), AExtraSetup.begin(), AExtraSetup.end());
    // The old setup is destroyed before the new one is constructed, so the two never exist at
    // once.
    FSetup.reset();
    FSetup = std::make_unique<TTestSetup>(FFolder.Path(), setup, AProduct, u"/AUTO=C:\\Player");
    // The installer is constructed only after FSetup exists, so it reads the setup that was just
    // written.
    return std::make_unique<TInstaller>();
  }
  decltype(TInstallerUI::SelectLanguage) FSavedSelect = InstallerUI().SelectLanguage;
};

// A name in both packages yields the product's copy, and a name in only one package comes from
// that package. A name in neither throws, and the message quotes the name.
TEST_F(Resources_, FilesComeFromTheDataFileFirst) {
  auto installer = MakeWith({{u"shared.txt", "from setup"}, {u"setup-only.txt", "setup"}},
                            {{u"shared.txt", "from product"}, {u"product-only.txt", "product"}});
  TInstallerResources& resources = installer->Resources();
  EXPECT_EQ(StreamText(*resources.FileStream(u"shared.txt")), "from product");
  EXPECT_EQ(StreamText(*resources.FileStream(u"setup-only.txt")), "setup");
  auto stream = resources.FileStream(u"product-only.txt");
  // A freshly returned stream is positioned at its start.
  EXPECT_EQ(stream->Position(), 0);
  EXPECT_EQ(StreamText(*stream), "product");
  try {
    resources.FileStream(u"nowhere.txt");
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(U8(E.Message()), "Cannot locate \"nowhere.txt\" file in setup archive");
  }
}

// Only the setup package's .lng files are listed, with the extension compared without case:
// product.lng, notes.lng.txt and a bare lng are left out. The order is natural, so Lang9 and
// Lang9b come before Lang10, where a plain text compare would put Lang10 first.
TEST_F(Resources_, LanguagesOfTheSetupPackageInNaturalOrder) {
  auto installer = MakeWith({{u"Lang10.lng", ""}, {u"notes.lng.txt", ""}, {u"Lang9.lng", ""},
                             {u"english.LNG", ""}, {u"lng", ""}, {u"Lang9b.lng", ""}},
                            {{u"product.lng", ""}});
  EXPECT_EQ(U8(installer->Resources().Languages().Text()),
            "english.LNG\r\nLang9.lng\r\nLang9b.lng\r\nLang10.lng\r\n");
}

// InitializeLanguages passes every language file to SelectLanguage with AAuto true and loads
// whichever name the callback returns. LangID is that name without its extension, and LangFamily
// comes from the Family key of the File section.
TEST_F(Resources_, LanguageChoiceLoadsTheFile) {
  auto installer = MakeWith({{u"english.lng", TestLanguage()}, {u"german.lng", "[File]\r\nFamily=DE\r\n"}}, {});
  bool askedAutomatic = false;
  int listed = 0;
  InstallerUI().SelectLanguage = [&](TZELStringList& ALanguages, bool AAuto) {
    askedAutomatic = AAuto;
    listed = ALanguages.Count();
    return std::u16string(u"german.lng");
  };
  TInstallerResources& resources = installer->Resources();
  EXPECT_EQ(U8(resources.LoadString(u"Common", u"E4")), "");  // nothing loaded yet
  resources.InitializeLanguages();
  EXPECT_TRUE(askedAutomatic);
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(U8(resources.LangID()), "german");
  EXPECT_EQ(U8(resources.LangFamily()), "DE");
}

// With no .lng file, english.ini from the product package is used instead, and its family falls
// back to EN. With neither file, InitializeLanguages throws.
TEST_F(Resources_, WithoutLanguagesTheStandInAsksForEnglishIni) {
  auto installer = MakeWith({}, {{u"english.ini", "[Common]\r\nE4=Stopped\r\n"}});
  installer->Resources().InitializeLanguages();
  EXPECT_EQ(U8(installer->Resources().LangID()), "english");
  EXPECT_EQ(U8(installer->Resources().LangFamily()), "EN");  // no "File" section
  EXPECT_EQ(U8(installer->Resources().LoadString(u"Common", u"E4")), "Stopped");

  // The comma operator releases the first installer before MakeWith builds the next setup.
  auto missing = (installer.reset(), MakeWith({}, {}));
  EXPECT_THROW(missing->Resources().InitializeLanguages(), Exception);
}

// Variable names are matched with case, so $dest and $Name stay as written. \n becomes CRLF and
// each doubled backslash becomes one: a\\\\b, with four backslashes, ends as a\\b.
TEST_F(Resources_, ExpandStringReplacesTheVariablesInOrder) {
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  TInstallerResources& r = installer->Resources();
  struct TCase {
    std::u16string Text;
    std::u16string Expected;
  };
  const TCase cases[] = {
      {u"$DEST\\Plugins\\", u"C:\\Player\\Plugins\\"},
      {u"$DESKTOP$NAME.lnk", r.PathDesktop() + u"Test Player.lnk"},
      {u"$dest and $Name", u"$dest and $Name"},
      {u"one\\ntwo", u"one\r\ntwo"},
      {u"$LINK", u"http://example.com/Test Player"},  // inserted text is expanded by later steps
      {u"$NAME $VERSION", u"Test Player 4.01, 2016"},
      {u"$TEMP", HostTempPath()},
      {u"$STARTMENU\\$NAME\\", r.PathStartMenu() + u"Test Player\\"},
      {u"$PROGRAMS\\x", r.PathProgramFiles() + u"x"},
      {u"a\\\\\\\\b", u"a\\\\b"},
      {u"", u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(U8(r.ExpandString(c.Text)), U8(c.Expected)) << U8(c.Text);
  // Each of the three folders ends with a backslash, which is why $DESKTOP$NAME.lnk needs no
  // separator.
  for (const std::u16string& folder : {r.PathDesktop(), r.PathStartMenu(), r.PathProgramFiles()})
    EXPECT_EQ(folder.back(), u'\\');
}

// The doubled backslash that starts a network destination survives, although ExpandString
// collapses doubled backslashes elsewhere.
TEST_F(Resources_, ExpandStringKeepsANetworkPathPrefix) {
  auto installer = MakeInstaller(u"/AUTO=\\\\server\\share\\Player");
  ASSERT_EQ(U8(installer->DestPath()), "\\\\server\\share\\Player\\");
  EXPECT_EQ(U8(installer->Resources().ExpandString(u"$DEST\\ORVU.exe")), "\\\\server\\share\\Player\\ORVU.exe");
}

// ExpandPath differs from ExpandString. It substitutes each variable once without rescanning the
// inserted text, and it leaves \n alone, as in news\n.txt. It still collapses doubled backslashes:
// x\\y becomes x\y. A network path prefix is the exception and is kept.
TEST_F(Resources_, ExpandPathReplacesEachVariableOnceAndKeepsBackslashN) {
  // A destination is taken as it stands: neither "\n" nor a variable inside it is expanded.
  auto installer = MakeInstaller(u"/AUTO=\"C:\\new\\$NAME\"");
  // The destination gains a trailing backslash, and the $NAME inside it stays literal.
  ASSERT_EQ(U8(installer->DestPath()), "C:\\new\\$NAME\\");
  TInstallerResources& r = installer->Resources();
  struct TCase {
    std::u16string Path;
    std::u16string Expected;
  };
  const TCase cases[] = {
      {u"$DEST\\news\\n.txt", u"C:\\new\\$NAME\\news\\n.txt"},
      {u"$DEST\\Plugins\\net\\", u"C:\\new\\$NAME\\Plugins\\net\\"},
      {u"$DESKTOP$NAME.lnk", r.PathDesktop() + u"Test Player.lnk"},
      {u"$LINK", u"http://example.com/$NAME"},  // what a variable inserts is not read again
      {u"$PROGRAMS\\x\\\\y", r.PathProgramFiles() + u"x\\y"},
      {u"\\\\server\\share\\x", u"\\\\server\\share\\x"},
      {u"", u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(U8(r.ExpandPath(c.Path)), U8(c.Expected)) << U8(c.Path);
  // Texts keep their line breaks.
  EXPECT_EQ(U8(r.ExpandString(u"one\\ntwo")), "one\r\ntwo");
}

// CheckComponents looks for every File entry's source in either package, whatever its lang-family.
// b.dll is marked RU, yet its absence still fails Run with the same message as FileStream.
TEST_F(Resources_, AComponentMissingFromBothPackagesIsFoundBeforeTheRun) {
  // Whatever language family an entry is for; the run checks before it starts.
  const std::string xml = TestInstallXml("<File name=\"$DEST\\a.dll\">a.dll</File>"
                                         "<File name=\"$DEST\\b.dll\" lang-family=\"RU\">b.dll</File>");
  auto complete = MakeWith({{u"b.dll", "B"}}, {{u"a.dll", "A"}}, xml);
  EXPECT_NO_THROW(complete->Resources().CheckComponents());
  complete.reset();
  auto incomplete = MakeWith({}, {{u"a.dll", "A"}}, xml);
  try {
    incomplete->Run(true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(U8(E.Message()), "Cannot locate \"b.dll\" file in setup archive");
  }
}

// LoadString returns the text it finds with $NAME and $VERSION already replaced by product values.
// A missing key or section gives an empty string instead of an exception.
TEST_F(Resources_, LoadStringExpandsAndMissingKeysAreEmpty) {
  auto installer = MakeInstaller();
  TInstallerResources& r = installer->Resources();
  EXPECT_EQ(U8(r.LoadString(u"Common", u"Caption")), "Test Player 4.01, 2016\r\nSetup");
  EXPECT_EQ(U8(r.LoadString(u"Common", u"NoSuchKey")), "");
  EXPECT_EQ(U8(r.LoadString(u"NoSuchSection", u"E4")), "");
  EXPECT_EQ(U8(r.LangID()), "english");
}

// LoadLicense matches the loaded Family against the licence files, and the comparison ignores
// case, so ru finds license_ru.txt. A family with no licence of its own, such as DE, gets
// license_en.txt in this script. When the script lists only the RU licence, DE gets nullptr
// instead of an exception.
TEST_F(Resources_, LicenceFollowsTheLanguageFamily) {
  const TPackageFiles licences{{u"license_en.txt", "English licence"}, {u"license_ru.txt", "Russian licence"}};
  struct TCase {
    const char* Family;
    const char* Expected;
  };
  for (const TCase& c : {TCase{"EN", "English licence"}, TCase{"ru", "Russian licence"}, TCase{"DE", "English licence"}}) {
    auto installer = MakeWith(licences, {});
    // Sets the family directly in the loaded language file instead of loading another language.
    installer->Resources().LangFile().WriteString(u"File", u"Family", Utf8ToU16(c.Family));
    auto licence = installer->Resources().LoadLicense();
    ASSERT_NE(licence, nullptr) << c.Family;
    EXPECT_EQ(StreamText(*licence), c.Expected) << c.Family;
  }
  const std::string russianOnly =
      "<r><setup><license><File name=\"license_ru.txt\" lang-family=\"RU\"/></license></setup>"
      "<product><Settings><s name=\"ProductName\" value=\"P\"/></Settings></product></r>";
  auto installer = MakeWith(licences, {}, russianOnly);
  installer->Resources().LangFile().WriteString(u"File", u"Family", u"DE");
  EXPECT_EQ(installer->Resources().LoadLicense(), nullptr);
}

}  // namespace

#include "ZEL.Graphics.GdiplusImage.h"

namespace {

// A 24-bit bottom-up bitmap of AWidth x AHeight grey pixels.
std::string MakeBitmap(uint32_t AWidth, uint32_t AHeight) {
  // Each BMP row is padded to a multiple of four bytes. A width of 5 gives 15 bytes, rounded up to
  // 16; a width of 2 gives 6, rounded up to 8.
  const uint32_t row = (AWidth * 3 + 3) & ~3u;
  std::string pixels(row * AHeight, '\x80');
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  // The pixels start right after the two headers, with no palette between them.
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  info.biSize = sizeof(info);
  info.biWidth = static_cast<LONG>(AWidth);
  info.biHeight = static_cast<LONG>(AHeight);
  info.biPlanes = 1;
  info.biBitCount = 24;
  // The headers are copied byte for byte from the structs, so their layout in memory is the layout
  // in the file.
  return std::string(reinterpret_cast<const char*>(&file), sizeof(file)) +
         std::string(reinterpret_cast<const char*>(&info), sizeof(info)) + pixels;
}

// SetupImage reads from either package, including wizard.bmp from the product package, and reports
// the size and a handle. Undecodable bytes raise EZELImageError, and an absent name raises
// Exception.
TEST_F(Resources_, SetupImageDecodesPicturesOfEitherPackage) {
  auto installer = MakeWith({{u"header.bmp", MakeBitmap(5, 3)}, {u"broken.png", "not a picture"}},
                            {{u"wizard.bmp", MakeBitmap(2, 7)}});
  auto header = installer->Resources().SetupImage(u"header.bmp");
  EXPECT_EQ(header->Width(), 5u);
  EXPECT_EQ(header->Height(), 3u);
  EXPECT_NE(header->Handle(), nullptr);
  auto wizard = installer->Resources().SetupImage(u"wizard.bmp");
  EXPECT_EQ(wizard->Height(), 7u);
  EXPECT_THROW(installer->Resources().SetupImage(u"broken.png"), EZELImageError);
  EXPECT_THROW(installer->Resources().SetupImage(u"absent.png"), Exception);
}

}  // namespace
