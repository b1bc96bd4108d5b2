/*
 * Sets up the wizard tests. SetUp points the engine's Install, Finish, Uninstall and
 * UninstallFinish pages at test page classes, and TearDown clears those four again, so these
 * registrations do not outlive a test. MakeWizardInstaller builds a package from the install XML,
 * WizardTestLanguage and a header picture, then loads that language into a new installer. Test
 * pages take their navigation answers from a shared map keyed by page name. The progress page
 * starts a run in Prepare and allows Next after the complete event, which tests can wait for with
 * PumpUntil.
 */
#include "WizardTestSupport.h"

#include "ZEL.UI.Application.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Labels.h"
#include "uInstaller.Engine.Resources.h"

// Static, so the map outlives each test; TTestPage reads it with operator[], so a page with no
// entry gets the defaults.
std::map<std::u16string, TTestPageRights>& TestPageRights() {
  static std::map<std::u16string, TTestPageRights> rights;
  return rights;
}

void TTestPage::CreateControls() {
  TInstallerPage::CreateControls();
  AddHeading({20, 10, 400, 24}, u"Heading");
  AddLabel({20, 40, 400, 60}, u"Body", true);
  AddCheckBox({20, 110, 400, 20}, u"CB1", nullptr);
  AddRadioBox({20, 140, 400, 20}, u"RB1", nullptr);
  AddControl<TZELButton>({20, 170, 100, 25}, u"Browse");
  // This label has no name, and its caption is set in code so a test can check that the text is
  // kept.
  Unnamed = &AddLabel({20, 200, 400, 20}, u"", false);
  Unnamed->SetCaption(u"kept");
}

// Listens so that Notify sees INSTALLER_EVENT_COMPLETE; the destructor removes the listener only
// while Installer() is non-null.
TTestInstallPage::TTestInstallPage() { Installer()->ListenerAdd(this); }

TTestInstallPage::~TTestInstallPage() {
  if (Installer()) Installer()->ListenerRemove(this);
}

void TTestInstallPage::Prepare() { Installer()->Run(false); }

void TTestInstallPage::Notify(int32_t AEvent, intptr_t /*AData*/) {
  if (AEvent == INSTALLER_EVENT_COMPLETE) FComplete = true;
}

std::string WizardTestLanguage() {
  return "[File]\r\nName=English\r\nLangId=1033\r\nFamily=EN\r\n"
         "[Common]\r\nCaption=$NAME Setup\r\nbBack=< Back\r\nbNext=Next >\r\nbInstall=Install\r\n"
         "bUninstall=Uninstall\r\nbFinish=Finish\r\nlBrowse=Choose a folder\r\nlCancel=Stop\r\n"
         "lNewFolder=Make folder\r\nlOk=Fine\r\nQM=Really quit?\r\nE4=Cancelled by the user\r\n"
         "[PageWelcome]\r\nTitle=Welcome\r\nDescription=Welcome to $NAME\r\nHeading=Hello\r\n"
         "Body=Body text\r\nCB1=Check me\r\nRB1=Pick me\r\nBrowse=Browse...\r\n"
         "[PageInstall]\r\nTitle=Installing\r\n";
}

namespace {

std::string HeaderPicture() { return ReadFileBytes(Utf8ToU16(ORVU_TEST_HEADER_PNG)); }

// Reports a progress of 100 at once, so a run finishes without doing any work.
class TQuickAction : public TInstallerAction {
 protected:
  void DoExecute() override { SetProgress(100); }
};

}  // namespace

void TWizardTest::SetUp() {
  TEngineTest::SetUp();
  // Clears rights left by an earlier test.
  TestPageRights().clear();
  TestProductState().Actions = {ActionClassOf<TQuickAction>(u"TQuickAction")};
  RegisterInstallerEnginePage(TInstallerEnginePage::Install, PageClassOf<TTestInstallPage>(u"TInstallerPageInstall"));
  RegisterInstallerEnginePage(TInstallerEnginePage::Finish, PageClassOf<TTestPage>(u"TInstallerPageFinish"));
  RegisterInstallerEnginePage(TInstallerEnginePage::Uninstall,
                              PageClassOf<TTestInstallPage>(u"TInstallerPageUninstall"));
  RegisterInstallerEnginePage(TInstallerEnginePage::UninstallFinish,
                              PageClassOf<TTestPage>(u"TInstallerPageUninstallFinish"));
}

void TWizardTest::TearDown() {
  for (auto page : {TInstallerEnginePage::Install, TInstallerEnginePage::Finish, TInstallerEnginePage::Uninstall,
                    TInstallerEnginePage::UninstallFinish})
    RegisterInstallerEnginePage(page, TInstallerPageClass{});
  TEngineTest::TearDown();
}

std::unique_ptr<TInstaller> TWizardTest::MakeWizardInstaller(const std::u16string& AArguments) {
  // The previous setup is destroyed before the next one is built.
  FSetup.reset();
  FSetup = std::make_unique<TTestSetup>(
      FFolder.Path(),
      TPackageFiles{
          {u"Install.xml", TestInstallXml()}, {u"english.lng", WizardTestLanguage()}, {u"header.png", HeaderPicture()}},
      TPackageFiles{}, AArguments);
  auto installer = std::make_unique<TInstaller>();
  installer->Resources().LoadLanguage(u"english.lng");
  installer->SetDestPath(FFolder.Path() + u"dest\\");
  return installer;
}

bool TWizardTest::PumpUntil(const std::function<bool()>& ADone) {
  // 1000 rounds of 10 ms make the ten seconds; ADone is asked once more so the result is right
  // even when the time ran out.
  for (int i = 0; i < 1000 && !ADone(); ++i) {
    ZELProcessMessages();
    ::Sleep(10);
  }
  return ADone();
}
