// The program's exit code for each way a run can end, with the wizard's part played by a
// hook: it runs, cancels, closes before the run, or fails in a way nobody foresaw; and where
// the report goes when no window can show it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

#include "EngineTestSupport.h"
#include "SessionTestSupport.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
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
  // Runs the program's entry with AArguments, as a setup of the test product started so;
  // gives its exit code and what it wrote to the standard error output.
  std::pair<int, std::string> RunEntry(const std::u16string& AArguments) {
    MakeInstaller(u"/AUTO=C:\\Player").reset();
    InstallerHost().CommandLine = u"\"" + FSetup->ProgramFileName() + u"\" " + AArguments;
    TCapturedStandardError captured(FFolder.Path() + u"stderr.txt");
    const int code = InstallerMain();
    return {code, captured.Text()};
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

// Memory that runs out (a product package too large for the address space) or a failure
// from outside the system's own exceptions still ends with a message and a code of its own,
// whether it comes while the language is chosen or while the wizard runs.
TEST_F(ExitCode, UnexpectedFailuresEndWithAMessageAndTheirOwnCode) {
  struct TCase {
    const char* Name;
    std::function<void()> Fail;
    std::string Report;
  };
  const TCase cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "Setup: The setup program failed unexpectedly: out of memory."},
      {"a library's failure", [] { throw std::runtime_error("vector too long"); },
       "Setup: The setup program failed unexpectedly: internal error (vector too long)."},
      {"anything else", [] { throw 42; }, "Setup: The setup program failed unexpectedly: internal error."},
  };
  for (const TCase& c : cases) {
    for (const bool inTheWizard : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (inTheWizard ? " in the wizard" : " choosing the language"));
      FReports.clear();
      TestProductState().Actions = {ActionClassOf<TQuickAction>(u"TQuickAction")};
      InstallerUI().SelectLanguage = FSavedUI.SelectLanguage;
      InstallerUI().RunWizard = [] { Installer()->Run(true); };
      if (inTheWizard)
        InstallerUI().RunWizard = c.Fail;
      else
        InstallerUI().SelectLanguage = [&c](TZELStringList&, bool) -> std::u16string {
          c.Fail();
          return u"english.lng";
        };
      MakeInstaller(u"/AUTO=C:\\Player").reset();
      EXPECT_EQ(InstallerMain(), iecUnexpectedFailure);
      EXPECT_EQ(FReports, (std::vector<std::string>{c.Report}));
      EXPECT_EQ(Installer(), nullptr);
    }
  }
}

// Without a desktop no window can show the report: it goes to the standard error output,
// and the exit code is the one the failure has anyway.
TEST_F(ExitCode, ReportsThatNoWindowCanShowGoToStandardError) {
  using TShowErrorReport = decltype(TInstallerUI::ShowErrorReport);
  const TShowErrorReport messageBox = FSavedUI.ShowErrorReport;
  struct TWay {
    const char* Name;
    TShowErrorReport Show;
  };
  const TWay ways[] = {
      {"the message box cannot be created",
       [messageBox](const std::u16string& AReport, const std::u16string& ACaption) {
         TNoWindows none;
         messageBox(AReport, ACaption);
       }},
      {"the dialog raises", [](const std::u16string&, const std::u16string&) {
         throw EOSError(u"Cannot create the window of control \"ORVUErrorDialog\": Access denied.", ERROR_ACCESS_DENIED);
       }},
  };
  struct TCase {
    const char* Name;
    std::u16string Arguments;
    TInstallerActionClass Action;
    bool WizardFails;
    int Expected;
    std::string Text;
  };
  const TCase cases[] = {
      {"start-up failure", u"/AUTO=C:\\Nothing\\Here /UPDATE", ActionClassOf<TQuickAction>(u"TQuickAction"), false,
       iecStartupFailure, "Setup: Cannot install update on v0.00\r\n"},
      {"silent run with errors", u"/AUTO=C:\\Player /SILENT", ActionClassOf<TFailingAction>(u"TFailingAction"), false,
       iecErrors, "Setup: disk on fire\r\n"},
      {"unexpected failure", u"/AUTO=C:\\Player", ActionClassOf<TQuickAction>(u"TQuickAction"), true,
       iecUnexpectedFailure, "Setup: The setup program failed unexpectedly: out of memory.\r\n"},
  };
  for (const TWay& way : ways) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(way.Name) + ", " + c.Name);
      TestProductState().Actions = {c.Action};
      InstallerUI().ShowErrorReport = way.Show;
      InstallerUI().RunWizard = c.WizardFails ? std::function<void()>([] { throw std::bad_alloc(); })
                                              : std::function<void()>([] { Installer()->Run(true); });
      const auto [code, text] = RunEntry(c.Arguments);
      EXPECT_EQ(code, c.Expected);
      EXPECT_EQ(text.rfind(c.Text, 0), 0u) << text;
      // Why the window failed comes after the report.
      EXPECT_NE(text.find("The error dialog could not be shown"), std::string::npos) << text;
      EXPECT_EQ(Installer(), nullptr);
    }
  }
}

// With /SILENT /NOPROMPT nothing waits for a person: every report goes to the standard
// error output, saying why there was no dialog, and the exit code is the failure's own.
// Without either switch, or with the wizard shown, the dialog stays.
TEST_F(ExitCode, RunsWithoutPromptsReportToStandardErrorInsteadOfADialog) {
  struct TCase {
    const char* Name;
    std::u16string Arguments;
    TInstallerActionClass Action;
    int Expected;
    std::string Text;  // on the standard error output; empty: a dialog instead
  };
  const TCase cases[] = {
      {"start-up failure", u"/AUTO=C:\\Nothing\\Here /UPDATE /SILENT /NOPROMPT",
       ActionClassOf<TQuickAction>(u"TQuickAction"), iecStartupFailure, "Setup: Cannot install update on v0.00\r\n"},
      {"silent run with errors", u"/AUTO=C:\\Player /SILENT /NOPROMPT", ActionClassOf<TFailingAction>(u"TFailingAction"),
       iecErrors, "Setup: disk on fire\r\n"},
      {"switches in another order and case", u"-noprompt /AUTO=C:\\Player -Silent",
       ActionClassOf<TFailingAction>(u"TFailingAction"), iecErrors, "Setup: disk on fire\r\n"},
      {"silent run without /NOPROMPT", u"/AUTO=C:\\Player /SILENT", ActionClassOf<TFailingAction>(u"TFailingAction"),
       iecErrors, ""},
      {"/NOPROMPT with the wizard", u"/AUTO=C:\\Player /NOPROMPT", ActionClassOf<TFailingAction>(u"TFailingAction"),
       iecErrors, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FReports.clear();
    TestProductState().Actions = {c.Action};
    InstallerUI().RunWizard = [] {
      Installer()->Run(true);
      if (Installer()->ErrorLog().Count() > 0) ShowErrorReportSafely(Installer()->ErrorLog().Text(), u"Setup");
    };
    const auto [code, text] = RunEntry(c.Arguments);
    EXPECT_EQ(code, c.Expected);
    if (c.Text.empty()) {
      EXPECT_EQ(FReports.size(), 1u);
      EXPECT_EQ(text, "");
    } else {
      EXPECT_TRUE(FReports.empty()) << FReports[0];
      EXPECT_EQ(text, c.Text + "(No error dialog: the run was started with /SILENT /NOPROMPT)\r\n");
    }
    EXPECT_EQ(Installer(), nullptr);
  }
}

// An uninstaller that cannot start its copy in the temporary folder has removed nothing: it
// says so, with the system's reason, instead of ending as if it had handed over.
TEST_F(ExitCode, UninstallerThatCannotRestartSaysWhy) {
  struct TCase {
    const char* Name;
    bool TemporaryFolderMissing;
    bool ProgramUnstartable;
    DWORD Reason;
  };
  const TCase cases[] = {
      {"the copy fails", true, false, ERROR_PATH_NOT_FOUND},
      {"the copy cannot start", false, true, ERROR_BAD_EXE_FORMAT},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FReports.clear();
    MakeInstaller(u"", {{u"Uninstall.ini", "[Uninstall]\r\nCount=0\r\n"}}).reset();
    std::u16string program = FSetup->ProgramFileName();
    if (c.ProgramUnstartable) {
      // The program and its data file as the installation holds them, but no program.
      const std::u16string installed = FFolder.Path() + u"installed\\";
      ::CreateDirectoryW(WStr(installed), nullptr);
      program = installed + u"Uninstall.exe";
      WriteFileBytes(program, "not a program");
      ASSERT_TRUE(::CopyFileW(WStr(FFolder.Path() + u"setup.dat"), WStr(installed + u"Uninstall.dat"), FALSE));
      InstallerHost().ProgramFileName = program;
      InstallerHost().CommandLine = u"\"" + program + u"\"";
    }
    const std::u16string temp = FFolder.Path() + (c.TemporaryFolderMissing ? u"missing\\" : u"temp\\");
    if (!c.TemporaryFolderMissing) ::CreateDirectoryW(WStr(temp), nullptr);
    TTemporaryFolderOverride override(temp);
    EXPECT_EQ(InstallerMain(), iecStartupFailure);
    ASSERT_EQ(FReports.size(), 1u);
    const std::string& report = FReports[0];
    EXPECT_EQ(report.rfind("Setup: Cannot Start the Uninstaller: ", 0), 0u) << report;
    EXPECT_NE(report.find(U8(temp)), std::string::npos) << report;  // where
    EXPECT_NE(report.find(U8(SysErrorMessage(c.Reason))), std::string::npos) << report;  // why
    EXPECT_TRUE(FileExists(program));
    EXPECT_EQ(Installer(), nullptr);
  }
}

}  // namespace
