// The main window over small test pages: layout, button states and captions along the
// whole install sequence, the engine's events, the step strip and the close question.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "WizardTestSupport.h"
#include "ZEL.Graphics.Win32.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.UI.Dialogs.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Main.h"

namespace {

class MainWindowTest : public TWizardTest {
 protected:
  // Welcome (full screen), License, Setup, Integration, then the engine's Install, Finish.
  void UseInstallSequence() {
    TestProductState().Pages = {
        PageClassOf<TTestPage>(u"TInstallerPageWelcome"), PageClassOf<TTestPage>(u"TInstallerPageLicense"),
        PageClassOf<TTestPage>(u"TInstallerPageSetup"), PageClassOf<TTestPage>(u"TInstallerPageIntegration")};
    TestPageRights()[u"PageWelcome"].FullScreen = true;
    TestPageRights()[u"PageFinish"].FullScreen = true;
    TestPageRights()[u"PageLicense"].Back = false;
    TestPageRights()[u"PageFinish"].Back = false;
  }

  struct TButtons {
    const char16_t* Page;
    bool BackVisible;
    bool NextEnabled;
    const char16_t* NextCaption;
  };
  static void ExpectButtons(TInstallerForm& AForm, const TButtons& AExpected) {
    ASSERT_NE(AForm.Page(), nullptr);
    EXPECT_EQ(AForm.Page()->Name(), AExpected.Page);
    EXPECT_EQ(AForm.BackButton().Visible(), AExpected.BackVisible) << U8(AExpected.Page);
    EXPECT_EQ(AForm.NextButton().Enabled(), AExpected.NextEnabled) << U8(AExpected.Page);
    EXPECT_EQ(AForm.NextButton().Caption(), AExpected.NextCaption) << U8(AExpected.Page);
  }
  static bool CloseBoxGreyed(TInstallerForm& AForm) {
    return (::GetMenuState(::GetSystemMenu(AForm.Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
};

TEST_F(MainWindowTest, LayoutCaptionsAndDialogStrings) {
  UseInstallSequence();
  auto installer = MakeWizardInstaller();
  TInstallerForm form;
  form.Handle();
  EXPECT_EQ(form.ClientRect(), (TZELRect{0, 0, 640, 480}));
  EXPECT_EQ(form.Caption(), u"Test Player Setup");
  EXPECT_EQ(form.BackButton().Caption(), u"< Back");
  EXPECT_EQ(form.BackButton().BoundsRect(), (TZELRect{384, 447, 505, 472}));
  EXPECT_EQ(form.NextButton().BoundsRect(), (TZELRect{511, 447, 632, 472}));
  EXPECT_EQ(form.VersionLabel().BoundsRect(), (TZELRect{12, 447, 269, 472}));
  EXPECT_EQ(form.VersionLabel().Caption(), installer->ProductInfo().VersionIncludeDate());
  EXPECT_FALSE(form.VersionLabel().Caption().empty());
  const LONG_PTR style = ::GetWindowLongPtrW(form.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  const TZELDialogStrings& strings = ZELDialogStrings();
  EXPECT_EQ(strings.BrowseTitle, u"Choose a folder");
  EXPECT_EQ(strings.Cancel, u"Stop");
  EXPECT_EQ(strings.NewFolder, u"Make folder");
  EXPECT_EQ(strings.Ok, u"Fine");
  ZELDialogStrings() = TZELDialogStrings{};

  TInstallerFormViewInfo& view = form.ViewInfo();
  EXPECT_EQ(view.RectHeader(), (TZELRect{0, 0, 640, 53}));
  EXPECT_EQ(view.RectProgress(), (TZELRect{0, 53, 640, 63}));
  EXPECT_EQ(view.RectFooter(), (TZELRect{0, 436, 640, 480}));
  EXPECT_EQ(view.RectTextArea(), (TZELRect{192, 6, 634, 41}));
  EXPECT_EQ(view.GetPageArea(false), (TZELRect{0, 67, 640, 436}));
  EXPECT_EQ(view.GetPageArea(true), (TZELRect{0, 0, 640, 436}));
  // The full-screen welcome page covers the header.
  EXPECT_EQ(form.Page()->BoundsRect(), view.GetPageArea(true));
  EXPECT_EQ(form.Page()->Parent(), &form);
}

TEST_F(MainWindowTest, ButtonsAlongTheInstallSequence) {
  UseInstallSequence();
  TestPageRights()[u"PageLicense"].Next = false;
  auto installer = MakeWizardInstaller();
  TInstallerForm form;
  form.Handle();
  TInstallerWizardPageList& pages = form.Pages();
  ASSERT_EQ(pages.Count(), 6);
  // Pages get their parent only when they first become current.
  EXPECT_EQ(pages.GetItem(2)->Parent(), nullptr);

  ExpectButtons(form, {u"PageWelcome", false, true, u"Next >"});
  form.bNextClick();
  ExpectButtons(form, {u"PageLicense", false, false, u"Next >"});
  form.bNextClick();  // refused: the licence is not accepted
  ExpectButtons(form, {u"PageLicense", false, false, u"Next >"});
  TestPageRights()[u"PageLicense"].Next = true;
  form.Page()->StateChanged();  // event 5 refreshes the buttons
  ExpectButtons(form, {u"PageLicense", false, true, u"Next >"});
  form.bNextClick();
  ExpectButtons(form, {u"PageSetup", true, true, u"Next >"});
  EXPECT_EQ(form.Page()->BoundsRect(), (TZELRect{0, 67, 640, 436}));
  form.bNextClick();
  ExpectButtons(form, {u"PageIntegration", true, true, u"Install"});
  form.bBackClick();
  ExpectButtons(form, {u"PageSetup", true, true, u"Next >"});
  EXPECT_EQ(static_cast<TTestPage*>(pages.GetItem(2))->PrepareCount, 2);
  EXPECT_FALSE(pages.GetItem(3)->Visible());

  // A portable choice hides the integration page: Next now installs.
  TestPageRights()[u"PageIntegration"].Show = false;
  form.Page()->StateChanged();
  ExpectButtons(form, {u"PageSetup", true, true, u"Install"});
  form.bNextClick();
  ExpectButtons(form, {u"PageInstall", false, false, u"Next >"});
  EXPECT_FALSE(CloseBoxGreyed(form));

  // The run ends: event 1 moves the wizard on to the final page.
  ASSERT_TRUE(PumpUntil([&] { return form.Page() == pages.Last(); }));
  EXPECT_EQ(installer->State(), isComplete);
  ExpectButtons(form, {u"PageFinish", false, true, u"Finish"});
  EXPECT_TRUE(CloseBoxGreyed(form));
  EXPECT_FALSE(form.Closed());
  form.bNextClick();
  EXPECT_TRUE(form.Closed());
}

TEST_F(MainWindowTest, UninstallOptionsLeadToTheUninstallButton) {
  TestProductState().Pages = {PageClassOf<TTestPage>(u"TInstallerPageUninstallParams"),
                              PageClassOf<TTestInstallPage>(u"TInstallerPageUninstall"),
                              PageClassOf<TTestPage>(u"TInstallerPageUninstallFinish")};
  auto installer = MakeWizardInstaller();
  TInstallerForm form;
  // The list also ends with the engine's install pages here; only the caption matters.
  ExpectButtons(form, {u"PageUninstallParams", false, true, u"Uninstall"});
}

TEST_F(MainWindowTest, CloseAsksUntilTheRunIsComplete) {
  UseInstallSequence();
  auto installer = MakeWizardInstaller();
  TInstallerForm form;
  std::vector<std::pair<std::u16string, std::u16string>> asked;
  bool answer = false;
  form.ConfirmClose = [&](const std::u16string& AText, const std::u16string& ACaption) {
    asked.emplace_back(AText, ACaption);
    return answer;
  };
  ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, u"Really quit?");
  EXPECT_EQ(asked[0].second, u"Test Player Setup");
  EXPECT_FALSE(form.Closed());

  answer = true;
  ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(form.Closed());
  EXPECT_FALSE(::IsWindowVisible(form.Handle()));
}

std::atomic<bool> GLetGo{false};

// Works until the run is cancelled, then takes up to three seconds to wind down (as a copy
// finishing its block or a program given up would), unless the test lets it go sooner.
class TSlowToStopAction : public TInstallerAction {
 protected:
  void DoExecute() override {
    while (!RunCancelled()) ::Sleep(5);
    for (int i = 0; i < 300 && !GLetGo; ++i) ::Sleep(10);
  }
};

// Closing during the run cancels it without blocking the window: while the run winds down
// the window paints and answers (a second close is not asked again), and it closes when
// the run has ended as a cancelled one.
TEST_F(MainWindowTest, CloseDuringTheRunCancelsItAndTheWindowAnswersMeanwhile) {
  GLetGo = false;
  TestProductState().Actions = {ActionClassOf<TSlowToStopAction>(u"TSlowToStopAction")};
  UseInstallSequence();
  auto installer = MakeWizardInstaller();
  TInstallerForm form;
  int asked = 0;
  form.ConfirmClose = [&](const std::u16string&, const std::u16string&) {
    ++asked;
    return true;
  };
  form.SetPage(form.Pages().GetItem(4));  // the progress page starts the run
  ASSERT_EQ(installer->State(), isInstalling);
  ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(installer->State(), isInstalling);  // still winding down ...
  EXPECT_FALSE(form.Closed());
  ::InvalidateRect(form.Handle(), nullptr, FALSE);  // ... and the window paints meanwhile
  ::UpdateWindow(form.Handle());
  RECT dirty;
  EXPECT_FALSE(::GetUpdateRect(form.Handle(), &dirty, FALSE));
  ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form.Closed());

  GLetGo = true;
  ASSERT_TRUE(PumpUntil([&] { return form.Closed(); }));
  EXPECT_FALSE(::IsWindowVisible(form.Handle()));
  EXPECT_EQ(installer->State(), isComplete);
  EXPECT_EQ(U8(installer->ErrorLog().Text()), "Cancelled by the user\r\n");
  EXPECT_EQ(asked, 1);
}

TEST_F(MainWindowTest, AutomaticRunClosesByItselfWhenClean) {
  auto installer = MakeWizardInstaller(u"/AUTO=\"" + FFolder.Path() + u"auto\\\"");
  ASSERT_TRUE(installer->ModeAttributes() & imaAuto);
  TInstallerForm form;
  ASSERT_EQ(form.Pages().Count(), 2);
  // Two pages: the strip has no parts.
  EXPECT_EQ(form.Progress().PartWidth(), 0);
  EXPECT_EQ(form.Page(), form.Pages().First());
  ASSERT_TRUE(PumpUntil([&] { return form.Closed(); }));
  EXPECT_EQ(installer->State(), isComplete);
}

TEST_F(MainWindowTest, WithoutShowablePageAfterOnlyTheLastPageCloses) {
  TestProductState().Pages = {PageClassOf<TTestPage>(u"TInstallerPageWelcome"),
                              PageClassOf<TTestPage>(u"TInstallerPageExtra")};
  TestPageRights()[u"PageExtra"].Show = false;
  TestPageRights()[u"PageFinish"].Show = false;
  auto installer = MakeWizardInstaller();
  TInstallerForm form;
  ExpectButtons(form, {u"PageWelcome", false, true, u"Install"});  // the hidden page is skipped
  form.bNextClick();
  ASSERT_TRUE(PumpUntil([&] { return installer->State() == isComplete; }));
  // Nothing left to show, but the progress page is not the last: Finish stays disabled.
  ExpectButtons(form, {u"PageInstall", false, false, u"Finish"});
  form.bNextClick();
  EXPECT_FALSE(form.Closed());
}

class TFailingAction : public TInstallerAction {
 protected:
  void DoExecute() override { throw Exception(u"Disk full"); }
};

TEST_F(MainWindowTest, AutomaticRunWithErrorsStopsOnTheFinalPage) {
  TestProductState().Actions = {ActionClassOf<TFailingAction>(u"TFailingAction")};
  auto installer = MakeWizardInstaller(u"/AUTO=\"" + FFolder.Path() + u"auto\\\"");
  TInstallerForm form;
  ASSERT_TRUE(PumpUntil([&] { return installer->State() == isComplete; }));
  PumpUntil([&] { return form.Page() == form.Pages().Last(); });
  EXPECT_FALSE(form.Closed());
  EXPECT_EQ(form.Page(), form.Pages().Last());
  EXPECT_GT(installer->ErrorLog().Count(), 0);
}

TEST_F(MainWindowTest, StripAndFramePixels) {
  UseInstallSequence();
  auto installer = MakeWizardInstaller();
  TInstallerForm form;
  form.Handle();
  form.bNextClick();
  form.bNextClick();  // Setup: the third of six pages
  TInstallerProgressViewInfo& strip = form.Progress();
  EXPECT_EQ(strip.PartWidth(), 636 / 5);
  EXPECT_EQ(strip.GetPartRect(2), (TZELRect{2 + 2 * 127, 55, 2 + 3 * 127, 61}));

  const TZELWindowDC screen;
  const TZELMemoryDC canvas(::CreateCompatibleDC(screen.Get()));
  const TZELBitmapHandle bitmap(::CreateCompatibleBitmap(screen.Get(), 640, 480));
  const TZELSelectObject select(canvas.Get(), bitmap.Get());
  HDC dc = canvas.Get();
  form.PaintTo(dc);
  struct TPixel {
    int X, Y;
    COLORREF Expected;
  };
  for (const TPixel& p : {TPixel{10, 58, RGB(220, 134, 40)},            // solid: steps done
                          TPixel{2 + 254 + 1, 58, RGB(220, 134, 40)},   // first dash of the current step
                          TPixel{2 + 254 + 4, 58, RGB(255, 255, 255)},  // gap between dashes
                          TPixel{600, 58, RGB(255, 255, 255)},          // steps to come
                          TPixel{1, 58, RGB(255, 255, 255)},            // the strip's margin
                          TPixel{300, 436, RGB(136, 136, 136)},         // footer top line
                          TPixel{300, 437, RGB(255, 255, 255)},         // white line below it
                          TPixel{300, 460, RGB(136, 136, 136)}}) {      // footer
    EXPECT_EQ(::GetPixel(dc, p.X, p.Y), p.Expected) << p.X << "," << p.Y;
  }
}

}  // namespace
