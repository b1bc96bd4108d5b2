// The error dialog at the program's last boundary: where no window can be created (no
// desktop, no window station), the report goes to the standard error output and the
// program ends with the exit code of the failure. Kept apart from the dialog's own tests:
// the engine's hooks and the toolkit both name their dialog results.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "SessionTestSupport.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Wizard.h"
#include "uInstaller.h"

namespace {

TEST(ErrorReport, WithoutADesktopTheReportGoesToStandardError) {
  TTempFolder folder;
  std::string text;
  {
    TCapturedStandardError captured(folder.Path() + u"stderr.txt");
    TNoWindows none;
    ShowErrorReportSafely(u"Package was corrupted", u"Setup");
    text = captured.Text();
  }
  // The report, then why the dialog failed (the window it could not create, the reason).
  EXPECT_EQ(text.rfind("Setup: Package was corrupted\r\n(The error dialog could not be shown: Cannot create the window", 0),
            0u)
      << text;
}

class ErrorReportAtTheEnd : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    FSaved = InstallerUI();
  }
  void TearDown() override {
    InstallerUI() = FSaved;
    TEngineTest::TearDown();
  }
  TInstallerUI FSaved;
};

TEST_F(ErrorReportAtTheEnd, StartUpFailureWithoutADesktopEndsWithItsCode) {
  MakeInstaller(u"/AUTO=C:\\Player").reset();
  InstallerHost().CommandLine = u"\"" + FSetup->ProgramFileName() + u"\" /AUTO=C:\\Nothing\\Here /UPDATE";
  // The wizard's own dialog, on a thread where no window can be created.
  InstallerUI().ShowErrorReport = [](const std::u16string& AReport, const std::u16string& ACaption) {
    TNoWindows none;
    WizardShowErrorReport(AReport, ACaption);
  };
  int code = -1;
  std::string text;
  {
    TCapturedStandardError captured(FFolder.Path() + u"stderr.txt");
    code = InstallerMain();
    text = captured.Text();
  }
  EXPECT_EQ(code, iecStartupFailure);
  EXPECT_EQ(text.rfind("Setup: Cannot install update on v0.00\r\n", 0), 0u) << text;
  EXPECT_EQ(Installer(), nullptr);
}

}  // namespace
