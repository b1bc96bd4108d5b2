// The program's exit code for each way a run can end, with the wizard's part played by a
// hook: it runs, cancels, or closes before the run.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "EngineTestSupport.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.h"

namespace {

std::atomic<bool> GWorkStarted{false};
std::atomic<bool> GWorkStopped{false};

class TQuickAction : public TInstallerAction {
protected:
  void DoExecute() override {}
};

class TFailingAction : public TInstallerAction {
protected:
  void DoExecute() override { throw Exception(u"disk on fire"); }
};

// Works until the run is cancelled.
class TEndlessAction : public TInstallerAction {
public:
  void Terminate() override { GWorkStopped = true; }

protected:
  void DoExecute() override {
    GWorkStarted = true;
    while (!GWorkStopped) ::Sleep(5);
  }
};

class ExitCode : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    FSavedUI = InstallerUI();
    InstallerUI().ShowErrorReport = [this](const std::u16string& AReport, const std::u16string& ACaption) {
      FReports.push_back(U8(ACaption) + ": " + U8(AReport));
    };
    GWorkStarted = false;
    GWorkStopped = false;
  }
  void TearDown() override {
    InstallerUI() = FSavedUI;
    TEngineTest::TearDown();
  }
  TInstallerUI FSavedUI;
  std::vector<std::string> FReports;
};

TEST_F(ExitCode, EachEndOfTheWizardRunHasItsCode) {
  const auto runToEnd = [] { Installer()->Run(true); };
  const auto runAndCancel = [] {
    Installer()->Run(false);
    while (!GWorkStarted) Pause(10);
    Installer()->Cancel();
  };
  const auto closeBeforeRun = [] {};
  struct TCase {
    const char* Name;
    TInstallerActionClass Action;
    std::function<void()> Wizard;
    int Expected;
  };
  const TCase cases[] = {
      {"completed", ActionClassOf<TQuickAction>(u"TQuickAction"), runToEnd, iecSuccess},
      {"errors logged", ActionClassOf<TFailingAction>(u"TFailingAction"), runToEnd, iecErrors},
      {"cancelled during the run", ActionClassOf<TEndlessAction>(u"TEndlessAction"), runAndCancel, iecCancelled},
      {"closed before the run", ActionClassOf<TQuickAction>(u"TQuickAction"), closeBeforeRun, iecCancelled},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GWorkStarted = false;
    GWorkStopped = false;
    TestProductState().Actions = {c.Action};
    InstallerUI().RunWizard = c.Wizard;
    MakeInstaller(u"/AUTO=C:\\Player").reset();
    EXPECT_EQ(InstallerMain(), c.Expected);
    EXPECT_EQ(Installer(), nullptr);
  }
}

TEST_F(ExitCode, SilentRunWithErrorsReportsThemAndEndsWithErrors) {
  TestProductState().Actions = {ActionClassOf<TFailingAction>(u"TFailingAction")};
  MakeInstaller(u"/AUTO=C:\\Player /SILENT").reset();
  EXPECT_EQ(InstallerMain(), iecErrors);
  EXPECT_EQ(FReports, (std::vector<std::string>{"Setup: disk on fire\r\n"}));
}

TEST_F(ExitCode, StartUpFailuresEndWithTheirOwnCode) {
  struct TCase {
    const char* Name;
    std::u16string Arguments;
    bool RemoveDataFile;
    std::string Report;
  };
  const TCase cases[] = {
      {"update of nothing", u"/AUTO=C:\\Nothing\\Here /UPDATE", false, "Setup: Cannot install update on v0.00"},
      {"missing data file", u"/AUTO=C:\\Player /SILENT", true, "setup.dat"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FReports.clear();
    // Only the program: creating the installer here would fail already.
    FSetup.reset();
    FSetup = std::make_unique<TTestSetup>(
        FFolder.Path(), TPackageFiles{{u"Install.xml", TestInstallXml()}, {u"english.lng", TestLanguage()}},
        TPackageFiles{}, c.Arguments);
    if (c.RemoveDataFile) {
      ASSERT_TRUE(::DeleteFileW(WStr(FFolder.Path() + u"setup.dat")));
    }
    EXPECT_EQ(InstallerMain(), iecStartupFailure);
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_NE(FReports[0].find(c.Report), std::string::npos) << FReports[0];
  }
}

}  // namespace
