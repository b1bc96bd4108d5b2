// The error dialog and the language dialog.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ORVUErrorDialog.h"
#include "SessionTestSupport.h"
#include "WizardTestSupport.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.UI.Application.h"
#include "ZEL.UI.Dialogs.MUI.h"
#include "ZEL.UI.Dialogs.h"
#include "uInstaller.LanguageDialog.h"
#include "uInstaller.Wizard.h"

namespace {

std::u16string WindowText(HWND AWindow) {
  std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(AWindow)) + 1, u'\0');
  text.resize(static_cast<size_t>(
      ::GetWindowTextW(AWindow, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
  return text;
}

struct TTextSearch {
  std::u16string Needle;
  std::vector<HWND> Found;
};

BOOL CALLBACK CollectWithText(HWND AWindow, LPARAM AData) {
  auto* search = reinterpret_cast<TTextSearch*>(AData);
  if (WindowText(AWindow) == search->Needle) search->Found.push_back(AWindow);
  return TRUE;
}

// Every window inside AParent whose text is ANeedle.
std::vector<HWND> ChildrenWithText(HWND AParent, const std::u16string& ANeedle) {
  TTextSearch search{ANeedle, {}};
  ::EnumChildWindows(AParent, &CollectWithText, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The report is the toolkit's memo: the whole report in its inner memo, the memo's skinned
// vertical bar enabled while the report is longer than the view and shown disabled while
// it fits; the system's own bars never show.
TEST(ErrorDialog, TheReportIsAMemoWithSkinnedScrollBars) {
  std::u16string report;
  for (int i = 1; i <= 40; ++i)
    report += u"Line " + IntToStr(i) + u": Cannot write C:\\Program Files\\Player\\file.dll\r\n";
  const struct {
    const char* Name;
    std::u16string Report;
    std::u16string Shown;  // the text the memo holds: line breaks as CR LF
    bool BarEnabled;
  } cases[] = {
      {"long", report, report, true},
      {"short", u"first\nsecond\rthird", u"first\r\nsecond\r\nthird", false},
  };
  for (const auto& c : cases) {
    TORVUErrorDialog dialog;
    dialog.SetCaption(u"Setup");
    dialog.SetReport(c.Report);
    dialog.Show();
    ZELProcessMessages();
    EXPECT_EQ(dialog.Report(), c.Report) << c.Name;
    EXPECT_EQ(WindowText(dialog.Handle()), u"Setup") << c.Name;
    const std::vector<HWND> found = ChildrenWithText(dialog.Handle(), c.Shown);
    ASSERT_EQ(found.size(), 1u) << c.Name;
    TZELMemo& memo = dialog.ReportMemo();
    EXPECT_EQ(found[0], memo.InnerMemo()) << c.Name;
    EXPECT_TRUE(memo.ReadOnly()) << c.Name;
    EXPECT_FALSE(memo.Borders()) << c.Name;
    EXPECT_EQ(memo.Style().ColorContent(), dialog.Color()) << c.Name;
    // The skinned bar stands at the memo's right edge; the inner memo has no room for the
    // system's.
    TZELScrollBar& bar = memo.ScrollBarVert();
    EXPECT_TRUE(bar.Visible()) << c.Name;
    EXPECT_EQ(bar.Enabled(), c.BarEnabled) << c.Name;
    EXPECT_EQ(bar.BoundsRect().Right, memo.ClientRect().Right) << c.Name;
    EXPECT_FALSE(memo.ScrollBarHorz().Visible()) << c.Name;
    RECT window, client;
    ::GetWindowRect(memo.InnerMemo(), &window);
    ::GetClientRect(memo.InnerMemo(), &client);
    EXPECT_EQ(window.right - window.left, client.right) << c.Name;
    // Long reports scroll rather than grow the dialog.
    EXPECT_EQ(dialog.ClientRect(), (TZELRect{0, 0, 378, 142})) << c.Name;
    EXPECT_EQ(dialog.OkButton().BoundsRect(), (TZELRect{140, 109, 238, 134})) << c.Name;
    EXPECT_NE(dialog.Icon(), nullptr) << c.Name;
  }
}

TORVUErrorDialog* GModalDialog = nullptr;
// Ends a dialog that the keys failed to end, so that a failure cannot hang the run.
void CALLBACK EndModalDialog(HWND, UINT, UINT_PTR, DWORD) { GModalDialog->SetModalResult(-1); }

// In the report, Escape cancels and Enter presses OK, the default button.
TEST(ErrorDialog, EscapeCancelsAndEnterAnswersOk) {
  struct TCase {
    const char* Name;
    UINT Message;
    WPARAM Key;
    int32_t Expected;
  };
  for (const TCase& c : {TCase{"escape", WM_KEYDOWN, VK_ESCAPE, mrCancel}, TCase{"enter", WM_CHAR, u'\r', mrOk}}) {
    TORVUErrorDialog dialog;
    dialog.SetReport(u"Something failed");
    const HWND edit = ChildrenWithText(dialog.Handle(), u"Something failed").at(0);
    // Arrives once the modal loop runs, with the report focused.
    ::PostMessageW(edit, WM_NULL, 0, 0);
    ::PostMessageW(edit, c.Message, c.Key, 1);
    GModalDialog = &dialog;
    const UINT_PTR guard = ::SetTimer(nullptr, 0, 5000, &EndModalDialog);
    const int32_t result = dialog.ShowModal();
    ::KillTimer(nullptr, guard);
    EXPECT_EQ(result, c.Expected) << c.Name;
    EXPECT_FALSE(dialog.Visible()) << c.Name;
  }
}

// Where no window can be created (no desktop, no window station) the dialog raises a
// failure of the system's own kind, which the program's last boundary handles (see
// ErrorReportTests.cpp); once windows can be created again, the dialog works as before.
TEST(ErrorDialog, WithoutADesktopTheDialogRaises) {
  {
    TNoWindows none;
    EXPECT_THROW(ShowErrorReport(u"Package was corrupted", u"Setup"), EOSError);
  }
  TORVUErrorDialog dialog;
  dialog.SetReport(u"Package was corrupted");
  EXPECT_EQ(ChildrenWithText(dialog.Handle(), u"Package was corrupted").size(), 1u);
}

// A language dialog over language texts held in memory.
class TMemoryLanguageDialog : public TZELCustomLanguageDialog {
 public:
  TMemoryLanguageDialog(std::vector<std::string> AFiles, int32_t APreferred)
      : FFiles(std::move(AFiles)), FPreferred(APreferred) {
    Populate();
  }

 protected:
  void EnumLanguages(TZELIniFile& AIniFile, const TEnumProc& AProc) override {
    for (size_t i = 0; i < FFiles.size(); ++i) {
      if (FFiles[i].empty()) continue;  // stands for a file that cannot be extracted
      TMemoryStream stream;
      stream.WriteBuffer(FFiles[i].data(), static_cast<int64_t>(FFiles[i].size()));
      stream.SetPosition(0);
      AIniFile.LoadFromStream(stream);
      AProc(static_cast<int32_t>(i));
    }
  }
  int32_t PreferredLanguage() override { return FPreferred; }

 private:
  std::vector<std::string> FFiles;
  int32_t FPreferred;
};

std::string Language(const char* AName, int ALangId) {
  return std::string("[File]\r\nName=") + AName + "\r\nLangId=" + std::to_string(ALangId) + "\r\n";
}

struct TDefaultCase {
  const char* Name;
  std::vector<std::string> Files;
  int32_t Preferred;
  int32_t Expected;  // tag of the preselected file
};

class LanguageDefaultTest : public testing::TestWithParam<TDefaultCase> {};

TEST_P(LanguageDefaultTest, PreselectsUserLanguageThenEnglishThenFirst) {
  const TDefaultCase& c = GetParam();
  TMemoryLanguageDialog dialog(c.Files, c.Preferred);
  EXPECT_EQ(dialog.SelectedIndex(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageDefaultTest,
    testing::Values(TDefaultCase{"russian_user", {Language("English", 1033), Language("Russian", 1049)}, 1049, 1},
                    TDefaultCase{"german_user", {Language("Russian", 1049), Language("English", 1033)}, 1031, 1},
                    TDefaultCase{"german_user_russian_only", {Language("Russian", 1049)}, 1031, 0},
                    TDefaultCase{
                        "sub_language_must_match", {Language("Russian", 1049), Language("English UK", 2057)}, 1033, 0},
                    TDefaultCase{"unreadable_file_skipped", {"", Language("English", 1033)}, 1049, 1},
                    TDefaultCase{"no_files", {}, 1033, -1}),
    [](const testing::TestParamInfo<TDefaultCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(LanguageDialog, ListsNamesIconsAndHeaderlessFiles) {
  // The English file of the sample setup carries an icon; a broken icon is left out.
  const std::string english = ReadFileBytes(Utf8ToU16(ORVU_TEST_ENGLISH_LNG));
  TMemoryLanguageDialog dialog({english, Language("Broken", 1049) + "Icon=00010002\r\n", "[Common]\r\nA=1\r\n"}, 1033);
  TZELImageComboBoxItems& list = dialog.Editor().Items();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0].Text(), u"English");
  EXPECT_EQ(list[0].Data(), 1033);
  EXPECT_EQ(list[0].ImageIndex(), 0);
  EXPECT_EQ(dialog.Images().Count(), 1);
  EXPECT_EQ(list[1].Text(), u"Broken");
  EXPECT_EQ(list[1].ImageIndex(), -1);
  EXPECT_EQ(list[2].Text(), u"");
  EXPECT_EQ(list[2].Data(), 0);
  EXPECT_EQ(list[2].Tag(), 2);
  dialog.Handle();
  EXPECT_EQ(dialog.ClientRect(), (TZELRect{0, 0, 220, 75}));
  EXPECT_EQ(WindowText(dialog.Handle()), u"Select Language");
  EXPECT_TRUE(::GetMenuState(::GetSystemMenu(dialog.Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(dialog.Editor().ItemIndex(), 0);
}

class InstallerLanguageTest : public TWizardTest {};

TEST_F(InstallerLanguageTest, AutomaticSelectionAnswersWithoutShowingAndFallsBackToEnglishIni) {
  auto installer = MakeWizardInstaller();
  TZELStringList languages;
  languages.Add(u"english.lng");
  EXPECT_EQ(TInstallerLanguageDialog::Select(languages, true), u"english.lng");
  TZELStringList none;
  EXPECT_EQ(TInstallerLanguageDialog::Select(none, true), u"english.ini");
  TZELStringList missing;
  missing.Add(u"klingon.lng");  // not in the package: not offered
  EXPECT_EQ(TInstallerLanguageDialog::Select(missing, true), u"english.ini");
}

TEST_F(InstallerLanguageTest, EscapeKeepsThePreselectedLanguage) {
  auto installer = MakeWizardInstaller();
  TZELStringList languages;
  languages.Add(u"english.lng");
  // The modal loop runs the timer, which sends Escape to the dialog.
  struct TEscape {
    static void CALLBACK Send(HWND, UINT, UINT_PTR AId, DWORD) {
      ::KillTimer(nullptr, AId);
      HWND active = ::GetActiveWindow();
      ::PostMessageW(::GetFocus() ? ::GetFocus() : active, WM_KEYDOWN, VK_ESCAPE, 1);
    }
  };
  ::SetTimer(nullptr, 0, 200, &TEscape::Send);
  EXPECT_EQ(TInstallerLanguageDialog::Select(languages, false), u"english.lng");
}

}  // namespace

namespace {

// What the timer does to the locked-file question once it is up.
TZELMsgDlgButton gPress = mbRetry;
bool gPressEnter = false;
bool gClose = false;
std::u16string gSeenCaption;
bool gSeenWarningIcon = false;

void CALLBACK AnswerFileLock(HWND, UINT, UINT_PTR AId, DWORD) {
  auto* dialog = dynamic_cast<TZELMessageDialog*>(TZELControl::FromHandle(::GetActiveWindow()));
  if (!dialog) return;  // not up yet: the timer fires again
  ::KillTimer(nullptr, AId);
  gSeenCaption = dialog->Caption();
  gSeenWarningIcon = dialog->Icon() == ::LoadIconW(nullptr, IDI_WARNING);
  if (gClose)
    ::PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
  else if (gPressEnter)
    ::PostMessageW(::GetFocus() ? ::GetFocus() : dialog->Handle(), WM_CHAR, u'\r', 1);
  else
    dialog->Button(gPress).Click();
}

TEST(FileLockQuestion, AnswersAbortRetryOrIgnoreWithRetryTheDefault) {
  struct TCase {
    const char* Name;
    bool Enter;
    bool Close;
    TZELMsgDlgButton Press;
    int Expected;
  };
  for (const TCase& c :
       {TCase{"enter", true, false, mbRetry, 4}, TCase{"abort", false, false, mbAbort, 3},
        TCase{"ignore", false, false, mbIgnore, 5}, TCase{"closed_by_another_program", false, true, mbRetry, 3}}) {
    gPressEnter = c.Enter;
    gClose = c.Close;
    gPress = c.Press;
    gSeenCaption.clear();
    gSeenWarningIcon = false;
    ::SetTimer(nullptr, 0, 100, &AnswerFileLock);
    EXPECT_EQ(WizardConfirmFileLock(u"File C:\\x.dll is in use"), c.Expected) << c.Name;
    EXPECT_EQ(gSeenCaption, u"Setup") << c.Name;
    EXPECT_TRUE(gSeenWarningIcon) << c.Name;
  }
}

}  // namespace

namespace {

int gReportsSeen = 0;
std::u16string gReportSeen;

void CALLBACK CloseReport(HWND, UINT, UINT_PTR AId, DWORD) {
  auto* dialog = dynamic_cast<TORVUErrorDialog*>(TZELControl::FromHandle(::GetActiveWindow()));
  if (!dialog) return;
  ::KillTimer(nullptr, AId);
  ++gReportsSeen;
  gReportSeen = dialog->Report();
  dialog->OkButton().Click();
}

TEST(FailureReport, EachDistinctFailureIsShownOnce) {
  ::SetTimer(nullptr, 0, 100, &CloseReport);
  WizardReportFailure(Exception(u"Cannot open the folder browser"));
  EXPECT_EQ(gReportsSeen, 1);
  EXPECT_EQ(gReportSeen, u"Cannot open the folder browser");
  // The same failure again (as a repeated paint would raise it): no second dialog.
  WizardReportFailure(Exception(u"Cannot open the folder browser"));
  EXPECT_EQ(gReportsSeen, 1);
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &CloseReport);
  WizardReportFailure(std::runtime_error("bad allocation"));
  EXPECT_EQ(gReportsSeen, 2);
  EXPECT_EQ(gReportSeen, u"bad allocation");
  ::KillTimer(nullptr, timer);
}

}  // namespace
