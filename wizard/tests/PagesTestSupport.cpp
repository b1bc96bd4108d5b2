/*
 * Builds the inputs and the host for the page tests. Sample setup files are read from the sample
 * data directory, can be varied member by member, and are passed to MakePlayerSetup.
 * MakePlayerSetup replaces the fixture's test setup and installer, then loads a language into the
 * installer's resources. A page made from that installer is placed on the fixture's 640 x 480 form
 * by Show, which creates the windows before it prepares and shows the page and pumps messages. The
 * config, language and layout helpers let tests compare what pages show or store against the
 * sample data. TNavigationCounter counts navigation events for as long as it lives.
 */
#include "PagesTestSupport.h"

#include <algorithm>

#include "ZEL.FileFormats.INI.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Application.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.h"

std::string SampleSetupFile(const std::u16string& AName) {
  // AName is joined to the data directory with a forward slash and read as raw bytes.
  return ReadFileBytes(Utf8ToU16(ORVU_SETUP_DATA_DIR) + u"/" + AName);
}

TPackageFiles SampleSetupFiles() {
  TPackageFiles files;
  // The list holds eight members, and every test that varies the sample data starts from it.
  for (const char16_t* name : {u"Install.xml", u"English.lng", u"Russian.lng", u"License_EN.rtf", u"License_RU.rtf",
                               u"header.png", u"wizard.png", u"yandex_logo.png"})
    files.emplace_back(name, SampleSetupFile(name));
  return files;
}

TPackageFiles WithMember(TPackageFiles AFiles, const std::u16string& AName, const std::string* ABytes) {
  // AFiles is taken by value, so the caller's list is untouched. Every entry named AName is
  // dropped, duplicates included. A replacement is appended at the end, so the member order can
  // change.
  AFiles.erase(std::remove_if(AFiles.begin(), AFiles.end(), [&](const auto& AFile) { return AFile.first == AName; }),
               AFiles.end());
  if (ABytes) AFiles.emplace_back(AName, *ABytes);
  return AFiles;
}

std::u16string SampleLanguageString(const std::u16string& ALanguageFile, const std::u16string& ASection,
                                    const std::u16string& AKey) {
  TZELIniFile file;
  file.LoadFromFile(Utf8ToU16(ORVU_SETUP_DATA_DIR) + u"/" + ALanguageFile);
  // An absent key gives "<missing>", which the language-file test checks against.
  return file.ReadString(ASection, AKey, u"<missing>");
}

void TPagesTest::SetUp() {
  TEngineTest::SetUp();
  RegisterInstallerProductInfo<TProductInfoORVU>(u"TProductInfoORVU");
  FForm = std::make_unique<TZELForm>();
  FForm->SetClientSize(640, 480);
}

void TPagesTest::TearDown() {
  FForm.reset();
  // The host form goes first, then the installer, and only then does the base fixture tear down.
  FInstaller.reset();
  TEngineTest::TearDown();
}

TInstaller& TPagesTest::MakePlayerSetup(const std::u16string& ALanguage, const std::u16string& AArguments,
                                        const TPackageFiles& ASetupFiles) {
  // The old installer is released before the setup it was made from is replaced.
  FInstaller.reset();
  FSetup.reset();
  FSetup = std::make_unique<TTestSetup>(FFolder.Path(), ASetupFiles, TPackageFiles{}, AArguments);
  FInstaller = std::make_unique<TInstaller>();
  FInstaller->Resources().LoadLanguage(ALanguage);
  return *FInstaller;
}

void TPagesTest::Show(TInstallerCustomPage& APage) {
  APage.SetParent(FForm.get());
  // A normal page starts 67 pixels down and is 369 high, so it ends at 436. That is the same
  // bottom as a full-screen page, which starts at 0 and is 436 high.
  APage.SetBounds(0, APage.FullScreen() ? 0 : 67, 640, APage.FullScreen() ? 436 : 369);
  // Both windows exist before Prepare runs. Messages are pumped last, so the page has been drawn
  // and has settled when the test reads it.
  FForm->Handle();
  APage.Handle();
  APage.Prepare();
  APage.Show();
  ZELProcessMessages();
}

std::u16string ConfigValue(const std::u16string& ASection, const std::u16string& AKey) {
  return Installer()->Config().ReadString(ASection, AKey, u"<none>");
}

TZELRect PlacedBounds(TZELControl& AControl, const TZELRect& ADesigned) {
  TZELRect bounds = ADesigned;
  // Only an auto-sized check box changes. Its bottom becomes its top plus the toolkit's automatic
  // height, and left, top and right stay as designed.
  if (auto* box = dynamic_cast<TZELCustomCheckBox*>(&AControl); box && box->AutoSize())
    bounds.Bottom = bounds.Top + box->CheckSubControl().GetAutoHeight();
  return bounds;
}

// The counter registers with whatever installer Installer() returns and unregisters from it on
// destruction, so that installer must outlive the counter.
TNavigationCounter::TNavigationCounter() { Installer()->ListenerAdd(this); }
TNavigationCounter::~TNavigationCounter() { Installer()->ListenerRemove(this); }

void TNavigationCounter::Notify(int32_t AEvent, intptr_t) {
  // Any other event is ignored, and so is the event's data.
  if (AEvent == INSTALLER_EVENT_NAVIGATION) ++Count;
}
