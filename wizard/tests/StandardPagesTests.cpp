// The standard pages: welcome, licence with its rich text viewer, the progress page and
// the final pages, hosted on a plain form with the sample setup data.
#include <gtest/gtest.h>

#include <richedit.h>

#include <functional>
#include <string>
#include <vector>

#include "PagesTestSupport.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Graphics.Win32.h"
#include "ZEL.UI.Application.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Labels.h"
#include "ZEL.UI.ProgressBars.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Pages.Standard.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Pages.Yandex.h"
#include "uInstaller.Product.ORVU.Pages.h"

namespace {

// The raw language text is expanded by whatever installer Installer() returns, so MakePlayerSetup
// must run first. English is the default language.
std::u16string Expanded(const std::u16string& ASection, const std::u16string& AKey,
                        const std::u16string& ALanguage = u"English.lng") {
  return Installer()->Resources().ExpandString(SampleLanguageString(ALanguage, ASection, AKey));
}

bool Contains(const std::u16string& AText, const std::u16string& APart) {
  return AText.find(APart) != std::u16string::npos;
}

class StandardPagesTest : public TPagesTest {};

// The welcome page is full-screen, so its labels are placed in the full 436-pixel page area.
TEST_F(StandardPagesTest, WelcomePageCoversTheHeaderWithPictureTitleAndBody) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageWelcome>(u"TInstallerPageWelcome");
  EXPECT_EQ(U8(page->Name()), "PageWelcome");
  EXPECT_TRUE(page->FullScreen());
  EXPECT_EQ(page->TitleLabel().BoundsRect(), (TZELRect{210, 22, 610, 72}));
  EXPECT_EQ(page->DescriptionLabel().BoundsRect(), (TZELRect{210, 61, 610, 301}));
  EXPECT_EQ(U8(page->TitleLabel().Caption()), U8(Expanded(u"PageWelcome", u"L1")));
  EXPECT_EQ(U8(page->TitleLabel().Caption()), "Welcome to the ORVU Setup Wizard");
  EXPECT_EQ(U8(page->DescriptionLabel().Caption()), U8(Expanded(u"PageWelcome", u"L2")));
  EXPECT_TRUE(page->TitleLabel().Font().Style() & fsBold);
  EXPECT_EQ(page->TitleLabel().Font().Height(), -15);
  EXPECT_TRUE(page->DescriptionLabel().Style().WordWrap());
  EXPECT_EQ(page->DescriptionLabel().AlignmentVert(), taAlignTop);
  EXPECT_EQ(U8(page->Title()), "Welcome");
  EXPECT_TRUE(page->CanBack());
  EXPECT_TRUE(page->CanNext());
  EXPECT_TRUE(page->CanShow());
  // The welcome page reports no progress.
  EXPECT_EQ(page->GetProgress(), 0);
}

// The page is painted into a 640 x 436 bitmap, the full-screen page size, and pixels are read
// back.
TEST_F(StandardPagesTest, FullScreenPagePaintsThePictureBandOnWhite) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageWelcome>(u"TInstallerPageWelcome");
  Show(*page);
  // Draw the page into a bitmap: right of the band the page is white, the band is not.
  const TZELWindowDC screen;
  // A memory DC and a bitmap compatible with the screen, with the bitmap selected into the DC.
  // They are declared in this order so that destruction undoes the selection before the bitmap and
  // the DC go.
  const TZELMemoryDC canvas(::CreateCompatibleDC(screen.Get()));
  const TZELBitmapHandle bitmap(::CreateCompatibleBitmap(screen.Get(), 640, 436));
  const TZELSelectObject select(canvas.Get(), bitmap.Get());
  HDC dc = canvas.Get();
  page->PaintTo(dc);
  // The bottom of column 200 and the top-right corner must be white.
  EXPECT_EQ(::GetPixel(dc, 200, 430), RGB(255, 255, 255));
  EXPECT_EQ(::GetPixel(dc, 630, 10), RGB(255, 255, 255));
  int coloured = 0;
  // Column 90 is sampled every 20 pixels from 10 to 410, which is 21 samples; at least one must be
  // non-white.
  for (int y = 10; y < 430; y += 20)
    if (::GetPixel(dc, 90, y) != RGB(255, 255, 255)) ++coloured;
  EXPECT_GT(coloured, 0) << "the picture is drawn in the band";
}

TEST_F(StandardPagesTest, LicencePageLetsGoOnOnlyWhileAccepted) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageLicense>(u"TInstallerPageLicense");
  Show(*page);
  EXPECT_EQ(U8(page->AcceptBox().Caption()), "I accept the terms of the license agreement");
  // Back is never offered on this page, whether or not the terms are accepted.
  EXPECT_FALSE(page->CanBack());
  EXPECT_FALSE(page->CanNext());
  // Each click tells the window at once.
  TNavigationCounter navigation;
  page->AcceptBox().Click();
  EXPECT_TRUE(page->CanNext());
  EXPECT_EQ(navigation.Count, 1);
  page->AcceptBox().Click();
  EXPECT_FALSE(page->CanNext());
  EXPECT_EQ(navigation.Count, 2);
  EXPECT_FALSE(page->CanBack());
  // The viewer fills the page above the box, inside the margins.
  const TZELRect box = page->AcceptBox().BoundsRect();
  const TZELRect viewer = page->Viewer().BoundsRect();
  // The box sits inside 28-pixel margins, and its bottom is 369 - 28 = 341. The viewer spans from
  // 22 down to 8 pixels above the box.
  EXPECT_EQ(box.Left, 28);
  EXPECT_EQ(box.Right, 640 - 28);
  EXPECT_EQ(box.Bottom, 369 - 28);
  EXPECT_EQ(box, PlacedBounds(page->AcceptBox(), {28, box.Top, 612, box.Top + 16}));
  EXPECT_EQ(viewer, (TZELRect{28, 22, 612, box.Top - 4 - 4}));
  // Reached again with the terms not accepted, the text has the keyboard.
  FForm->ShowAndActivate();
  page->Hide();
  page->Show();
  ZELProcessMessages();
  EXPECT_EQ(::GetFocus(), page->Viewer().InnerMemo());
}

TEST_F(StandardPagesTest, LicenceOfTheLanguageFamilyIsShownReadOnly) {
  struct TCase {
    const char16_t* Language;
    const char16_t* Expected;  // a piece of the licence's text
  };
  // The Russian row looks for a piece of the Russian licence given as escaped characters.
  for (const TCase& c : {TCase{u"English.lng", u"ORVU"}, TCase{u"Russian.lng", u"\u041b\u0438\u0446\u0435\u043d\u0437"}}) {
    MakePlayerSetup(c.Language);
    auto page = MakePage<TInstallerPageLicense>(u"TInstallerPageLicense");
    Show(*page);
    const std::u16string text = page->Viewer().PlainText();
    EXPECT_TRUE(Contains(text, c.Expected)) << U8(c.Language) << ": " << U8(text.substr(0, 200));
    // The viewer must have parsed the file, so the RTF header must not appear in the plain text.
    EXPECT_EQ(text.find(u"{\\rtf"), std::u16string::npos) << "read as Rich Text Format, not shown as source";
    char className[64] = {};
    ::GetClassNameA(page->Viewer().InnerMemo(), className, sizeof(className));
    // RichEdit20W is the class of the Rich Edit 2.0 control.
    EXPECT_STREQ(className, "RichEdit20W");
    const HWND viewer = page->Viewer().InnerMemo();
    // The event mask, URL detection and text limit must be exactly the viewer's settings.
    EXPECT_TRUE(::GetWindowLongW(viewer, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(::SendMessageW(viewer, EM_GETEVENTMASK, 0, 0), 0x042C0001);
    EXPECT_TRUE(::SendMessageW(viewer, EM_GETAUTOURLDETECT, 0, 0));
    EXPECT_EQ(::SendMessageW(viewer, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    // Shown again, the licence is loaded again, not appended.
    page->Prepare();
    EXPECT_EQ(page->Viewer().PlainText().size(), text.size());
    // The page is released before the next MakePlayerSetup replaces the installer.
    page.reset();
  }
}

// Replaces the shell while a test clicks links.
class TOpenedLinks {
public:
  // The global LinkOpener is saved and replaced by a recorder, and the destructor puts the saved
  // opener back. Clicks are recorded only while an instance lives.
  TOpenedLinks() : FSaved(LinkOpener()) {
    LinkOpener() = [this](const std::u16string& ATarget) { Targets.push_back(ATarget); };
  }
  ~TOpenedLinks() { LinkOpener() = FSaved; }
  std::vector<std::u16string> Targets;

private:
  std::function<void(const std::u16string&)> FSaved;
};

// Link clicks are driven as EN_LINK notifications, so no real mouse input is needed.
TEST_F(StandardPagesTest, ALinkClickedInTheLicenceIsOpened) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageLicense>(u"TInstallerPageLicense");
  Show(*page);
  const std::u16string text = page->Viewer().PlainText();
  const std::u16string address = u"https://www.orvu.example/";
  // The address's position in the plain text is used as the rich edit's character range.
  const auto first = static_cast<LONG>(text.find(address));
  ASSERT_GE(first, 0);
  TOpenedLinks opened;
  // The rich edit reports a click on a detected address to the viewer.
  const auto click = [&](UINT AMessage, LONG AFirst, LONG ALast) {
    ENLINK link{};
    link.nmhdr.hwndFrom = page->Viewer().InnerMemo();
    link.nmhdr.code = EN_LINK;
    link.msg = AMessage;
    link.chrg.cpMin = AFirst;
    link.chrg.cpMax = ALast;
    ::SendMessageW(page->Viewer().Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&link));
  };
  // A button press and a mouse move over the whole address must open nothing.
  click(WM_LBUTTONDOWN, first, first + static_cast<LONG>(address.size()));
  click(WM_MOUSEMOVE, first, first + static_cast<LONG>(address.size()));
  EXPECT_TRUE(opened.Targets.empty()) << "only the release of the button opens";
  // A release over one character opens nothing.
  click(WM_LBUTTONUP, first, first + 1);
  EXPECT_TRUE(opened.Targets.empty()) << "a single character is no link";
  click(WM_LBUTTONUP, first, first + static_cast<LONG>(address.size()));
  click(WM_LBUTTONUP, first + 8, first + static_cast<LONG>(address.size()) - 1);
  EXPECT_EQ(opened.Targets, (std::vector<std::u16string>{address, u"http://www.orvu.example"}));
}

TEST_F(StandardPagesTest, ALicenceLoadedBeforeTheWindowExistsAppearsWithIt) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageLicense>(u"TInstallerPageLicense");
  // Prepare loads the licence while the viewer has no window.
  page->Prepare();  // no parent, no window yet
  EXPECT_FALSE(page->Viewer().HandleAllocated());
  page->SetParent(FForm.get());
  // Creating the form's window creates the viewer's window, and the text loaded earlier must
  // appear in it.
  FForm->Handle();
  EXPECT_TRUE(Contains(page->Viewer().PlainText(), u"End-User License Agreement"));
}

TEST_F(StandardPagesTest, WithoutALicenceTheViewerStaysEmptyAndTheUserCanStillAccept) {
  // Both licence files are dropped, and the script's license element is emptied.
  TPackageFiles files = WithMember(SampleSetupFiles(), u"License_EN.rtf", nullptr);
  files = WithMember(files, u"License_RU.rtf", nullptr);
  const std::string script = [] {
    std::string xml = SampleSetupFile(u"Install.xml");
    const size_t begin = xml.find("<license>"), end = xml.find("</license>");
    // 10 is the length of "</license>", so the closing tag is cut together with the element's
    // content.
    return xml.substr(0, begin) + "<license/>" + xml.substr(end + 10);
  }();
  MakePlayerSetup(u"English.lng", u"", WithMember(files, u"Install.xml", &script));
  auto page = MakePage<TInstallerPageLicense>(u"TInstallerPageLicense");
  Show(*page);
  EXPECT_EQ(U8(page->Viewer().PlainText()), "");
  page->AcceptBox().Click();
  EXPECT_TRUE(page->CanNext());
}

TEST_F(StandardPagesTest, LinkTargetsGetTheWebSchemeUnlessTheyAreAddressesOrFolders) {
  MakePlayerSetup();
  struct TCase {
    std::u16string Target, Opened;
  };
  const std::u16string folder = FFolder.Path();
  for (const TCase& c : {TCase{u"www.orvu.example", u"http://www.orvu.example"},
                         TCase{u"https://www.orvu.example/a", u"https://www.orvu.example/a"},
                         TCase{u"file://server/share", u"file://server/share"}, TCase{folder, folder},
                         TCase{folder + u"missing", u"http://" + folder + u"missing"}, TCase{u"", u""}})
    EXPECT_EQ(U8(LinkTargetToOpen(c.Target)), U8(c.Opened));
}

TEST_F(StandardPagesTest, ProgressPageShowsTheRunsEvents) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageInstall>(u"TInstallerPageInstall");
  EXPECT_EQ(U8(page->ActionLabel().Caption()), "Preparing to install...");
  // The action label has no component name.
  EXPECT_EQ(U8(page->ActionLabel().Name()), "");
  EXPECT_TRUE(page->ActionLabel().Font().Style() & fsBold);
  EXPECT_EQ(page->ActionLabel().BoundsRect(), (TZELRect{30, 16, 610, 34}));
  EXPECT_EQ(page->ActionProgress().BoundsRect(), (TZELRect{30, 40, 610, 58}));
  EXPECT_EQ(page->TotalProgress().BoundsRect(), (TZELRect{30, 65, 610, 83}));
  EXPECT_FALSE(page->CanBack());
  EXPECT_FALSE(page->CanNext());

  struct TCase {
    intptr_t Data;
    float Action, Total;
  };
  // Through the engine's notification path: the page listens from its construction.
  for (const TCase& c : {TCase{(100 << 16) | 50, 50, 100}, TCase{(100 << 16) | 50, 50, 100},
                         TCase{(100 << 16) | 70, 70, 100}, TCase{(0 << 16) | 0, 0, 0}, TCase{(37 << 16) | 5, 5, 37}}) {
    FInstaller->Notify(INSTALLER_EVENT_PROGRESS, c.Data);
    EXPECT_EQ(page->ActionProgress().Progress(), c.Action);
    EXPECT_EQ(page->TotalProgress().Progress(), c.Total);
    EXPECT_EQ(page->GetProgress(), static_cast<int32_t>(c.Total));
  }
  // A status event's text replaces the action label's caption.
  FInstaller->Notify(INSTALLER_EVENT_STATUS, std::u16string(u"\u041a\u043e\u043f\u0438\u0440\u043e\u0432\u0430\u043d\u0438\u0435"));
  EXPECT_EQ(page->ActionLabel().Caption(), u"\u041a\u043e\u043f\u0438\u0440\u043e\u0432\u0430\u043d\u0438\u0435");
  // Navigation and repaint events do not end the run. Only the completion event enables Next, and
  // Back stays off.
  FInstaller->Notify(INSTALLER_EVENT_NAVIGATION, 0);
  FInstaller->Notify(INSTALLER_EVENT_REPAINT, 0);
  EXPECT_FALSE(page->CanNext());
  FInstaller->Notify(INSTALLER_EVENT_COMPLETE, 0);
  EXPECT_TRUE(page->CanNext());
  EXPECT_FALSE(page->CanBack());
  // Gone, it hears nothing more.
  page.reset();
  FInstaller->Notify(INSTALLER_EVENT_PROGRESS, 1);
}

// One step of a run: reports progress and a status text.
class TStepAction : public TInstallerAction {
protected:
  void DoExecute() override {
    SetStatusText(u"Working");
    SetProgress(50);
    SetProgress(100);
  }
};

TEST_F(StandardPagesTest, ShowingTheProgressPageStartsTheRunOnce) {
  // The test product: its run is one step.
  RegisterInstallerProductInfo<TTestProductInfo>(u"TTestProductInfo");
  TestProductState().Actions = {ActionClassOf<TStepAction>(u"TStepAction")};
  // The sample script without its files: the run checks that every file it names is there.
  std::string script = SampleSetupFile(u"Install.xml");
  // 12 is the length of "<Components>". Everything between the two tags is erased, and the empty
  // element is kept.
  script.erase(script.find("<Components>") + 12, script.find("</Components>") - script.find("<Components>") - 12);
  MakePlayerSetup(u"English.lng", u"", WithMember(SampleSetupFiles(), u"Install.xml", &script));
  FInstaller->SetDestPath(FFolder.Path() + u"Player\\");
  auto page = MakePage<TInstallerPageInstall>(u"TInstallerPageInstall");
  Show(*page);
  // Showing the page must have started the run.
  EXPECT_NE(FInstaller->State(), isPreparing);
  // Messages are pumped with 10 ms sleeps for up to 1000 rounds, about ten seconds, until the page
  // reports completion.
  for (int i = 0; i < 1000 && !page->Complete(); ++i) {
    ZELProcessMessages();
    ::Sleep(10);
  }
  ASSERT_TRUE(page->Complete());
  EXPECT_TRUE(page->CanNext());
  EXPECT_EQ(page->GetProgress(), 100);
  EXPECT_EQ(U8(page->ActionLabel().Caption()), "Working");
  // Preparing again after completion must not start a second run: the state stays isComplete.
  page->Prepare();  // shown again: no second run
  EXPECT_EQ(FInstaller->State(), isComplete);
}

TEST_F(StandardPagesTest, UninstallProgressPageTakesItsOwnSection) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageUninstall>(u"TInstallerPageUninstall");
  EXPECT_EQ(U8(page->Name()), "PageUninstall");
  // The uninstall page reads its own language section, so its label and title differ from the
  // install page's.
  EXPECT_EQ(U8(page->ActionLabel().Caption()), "Preparing to uninstall...");
  EXPECT_EQ(U8(page->Title()), "Uninstalling");
}

TEST_F(StandardPagesTest, FinishPageOffersTheScriptsActionsAndRecordsThem) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageFinish>(u"TInstallerPageFinish");
  Show(*page);
  // The two boxes come from the script's actions, and their captions come from the language's
  // RunPlayer and ShowHistory keys.
  ASSERT_EQ(page->CheckBoxCount(), 2);
  const char* captions[] = {"Start ORVU", "Show what's new in this version"};
  const char16_t* keys[] = {u"$DEST\\ORVU.exe", u"$DEST\\History.txt"};
  for (int32_t i = 0; i < 2; ++i) {
    TZELCheckBox& box = page->GetCheckBox(i);
    // Boxes are spaced 24 pixels apart from y = 120, at x 210 to 530, right of the picture band.
    EXPECT_EQ(box.BoundsRect(), PlacedBounds(box, {210, 120 + 24 * i, 530, 137 + 24 * i})) << i;
    EXPECT_EQ(U8(box.Name()), "CB" + std::to_string(i + 1));
    EXPECT_EQ(U8(box.Caption()), captions[i]);
    EXPECT_TRUE(box.Checked());
    EXPECT_TRUE(box.Visible());
    // Showing the page writes each action's checked state under Actions, keyed by the script's
    // target.
    EXPECT_EQ(U8(ConfigValue(u"Actions", keys[i])), "1");
  }
  EXPECT_FALSE(page->ErrorLog().Visible());
  EXPECT_EQ(U8(page->TitleLabel().Caption()), "ORVU is installed");
  EXPECT_NE(page->TitleLabel().Font().Color(), 0x0000FFu);
  EXPECT_FALSE(page->CanBack());
  EXPECT_TRUE(page->CanNext());

  // Clicking the second box rewrites only that action's key.
  page->GetCheckBox(1).Click();
  EXPECT_EQ(U8(ConfigValue(u"Actions", keys[0])), "1");
  EXPECT_EQ(U8(ConfigValue(u"Actions", keys[1])), "0");

  // The home page link along the bottom.
  TZELLabel& link = page->LinkLabel();
  EXPECT_EQ(U8(link.Caption()), "Visit the ORVU home page");
  EXPECT_EQ(U8(link.URL()), "https://www.orvu.example/");
  EXPECT_EQ(link.Font().Color(), 0xCC6600u);
  EXPECT_EQ(link.Alignment(), taCenter);
  // The link runs from 436 - 4 - 20 = 412 to 432, 4 pixels above the full-screen page's bottom.
  EXPECT_EQ(link.BoundsRect(), (TZELRect{210, 436 - 4 - 20, 620, 436 - 4}));
}

TEST_F(StandardPagesTest, FinishPageAfterErrorsShowsTheLogAndHidesTheActions) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageFinish>(u"TInstallerPageFinish");
  // Errors are logged before Show, so Prepare sees them.
  FInstaller->LogError(u"Cannot write C:\\a.dll");
  FInstaller->LogError(u"\u041e\u0448\u0438\u0431\u043a\u0430");
  Show(*page);
  EXPECT_TRUE(page->ErrorLog().Visible());
  EXPECT_EQ(page->ErrorLog().Lines(),
            (std::vector<std::u16string>{u"Cannot write C:\\a.dll", u"\u041e\u0448\u0438\u0431\u043a\u0430"}));
  EXPECT_EQ(U8(page->TitleLabel().Caption()), "Setup has finished with errors");
  EXPECT_EQ(page->TitleLabel().Font().Color(), 0x0000FFu);
  EXPECT_EQ(U8(page->DescriptionLabel().Caption()), U8(Expanded(u"PageFinish", u"E2")));
  for (int32_t i = 0; i < page->CheckBoxCount(); ++i) EXPECT_FALSE(page->GetCheckBox(i).Visible());
  // Hidden boxes still write their checked state.
  EXPECT_EQ(U8(ConfigValue(u"Actions", u"$DEST\\ORVU.exe")), "1") << "written even when hidden";
  // The log fills the page right of the band, above the link.
  const TZELRect memo = page->ErrorLog().BoundsRect();
  // The log spans from 210 to 620 horizontally and from 120 down to 4 pixels above the link.
  EXPECT_EQ(memo, (TZELRect{210, 120, 620, page->LinkLabel().Top() - 4}));
}

// Whether AUpper's window lies above ALower's among their siblings.
bool IsAbove(HWND AUpper, HWND ALower) {
  // GW_HWNDNEXT walks toward the bottom of the Z order, so finding ALower after AUpper means
  // AUpper is above it. Windows that are not siblings give false.
  for (HWND w = ::GetWindow(AUpper, GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT))
    if (w == ALower) return true;
  return false;
}

TEST_F(StandardPagesTest, TheBodyTextNeverCoversTheControlsBelowIt) {
  MakePlayerSetup();
  FInstaller->LogError(u"Cannot write C:\\a.dll");
  // Windows made before the page is prepared, as when the wizard is already on screen ...
  auto shown = MakePage<TInstallerPageFinish>(u"TInstallerPageFinish");
  Show(*shown);
  // The log and the first box must lie above the description label's window, so the body text
  // cannot cover them.
  EXPECT_TRUE(IsAbove(shown->ErrorLog().Handle(), shown->DescriptionLabel().Handle()));
  EXPECT_TRUE(IsAbove(shown->GetCheckBox(0).Handle(), shown->DescriptionLabel().Handle()));
  // The page object outlives this form, so it is taken off the form before the form is replaced.
  shown->SetParent(nullptr);
  // ... and made after it, as when the first page is prepared before the window exists.
  FForm.reset(new TZELForm());
  auto later = MakePage<TInstallerPageUninstallFinish>(u"TInstallerPageUninstallFinish");
  later->SetParent(FForm.get());
  later->SetBounds(0, 0, 640, 436);
  // Here Prepare and Show run before FForm->Handle() creates any window.
  later->Prepare();
  later->Show();
  FForm->Handle();
  ZELProcessMessages();
  EXPECT_TRUE(IsAbove(later->ErrorLog().Handle(), later->DescriptionLabel().Handle()));
  // The setup page's edition hint reaches over the ordinary edition's button.
  auto setup = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
  setup->SetParent(FForm.get());
  setup->SetBounds(0, 67, 640, 369);
  ZELProcessMessages();
  EXPECT_TRUE(IsAbove(setup->VersionCustom().Handle(),
                      dynamic_cast<TZELControl*>(setup->FindComponent(u"CB3Hint"))->Handle()));
}

TEST_F(StandardPagesTest, ScriptWithoutActionsHasNoBoxesAndWritesNothing) {
  std::string script = SampleSetupFile(u"Install.xml");
  const size_t begin = script.find("<Actions>"), end = script.find("</Actions>");
  // 10 is the length of "</Actions>". The whole Actions element is replaced by an empty one.
  script = script.substr(0, begin) + "<Actions/>" + script.substr(end + 10);
  MakePlayerSetup(u"English.lng", u"", WithMember(SampleSetupFiles(), u"Install.xml", &script));
  auto page = MakePage<TInstallerPageFinish>(u"TInstallerPageFinish");
  Show(*page);
  EXPECT_EQ(page->CheckBoxCount(), 0);
  // With no actions, nothing is written under Actions.
  EXPECT_FALSE(FInstaller->Config().ExistsSection(u"Actions"));
}

TEST_F(StandardPagesTest, UninstallFinishPageHasNoLinkAndNoBoxes) {
  MakePlayerSetup();
  auto page = MakePage<TInstallerPageUninstallFinish>(u"TInstallerPageUninstallFinish");
  Show(*page);
  EXPECT_EQ(U8(page->TitleLabel().Caption()), "ORVU is removed");
  // The uninstall finish page has no link label (L3) and no action boxes, so Actions is never
  // written.
  EXPECT_EQ(page->FindComponent(u"L3"), nullptr);
  EXPECT_EQ(page->FindComponent(u"CB1"), nullptr);
  EXPECT_FALSE(FInstaller->Config().ExistsSection(u"Actions"));
  // An error logged later shows up only after the next Prepare, which switches the title and shows
  // the log.
  FInstaller->LogError(u"Cannot delete C:\\a.dll");
  page->Prepare();
  EXPECT_EQ(U8(page->TitleLabel().Caption()), "Uninstall has finished with errors");
  EXPECT_TRUE(page->ErrorLog().Visible());
}

TEST_F(StandardPagesTest, AMissingKeyGivesAnEmptyText) {
  // A language file whose page sections are empty: titles and captions are empty.
  const std::string language = "[File]\r\nName=English\r\nLangId=1033\r\nFamily=EN\r\n[Common]\r\nCaption=Setup\r\n";
  MakePlayerSetup(u"English.lng", u"", WithMember(SampleSetupFiles(), u"English.lng", &language));
  auto welcome = MakePage<TInstallerPageWelcome>(u"TInstallerPageWelcome");
  EXPECT_EQ(U8(welcome->Title()), "");
  EXPECT_EQ(U8(welcome->TitleLabel().Caption()), "");
  auto setup = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
  EXPECT_EQ(U8(setup->UpdateMode().Caption()), "");
  EXPECT_EQ(U8(setup->PathEdit().Buttons(0).Caption()), "");
  auto install = MakePage<TInstallerPageInstall>(u"TInstallerPageInstall");
  EXPECT_EQ(U8(install->ActionLabel().Caption()), "");
}

TEST_F(StandardPagesTest, RussianTextsReachThePages) {
  MakePlayerSetup(u"Russian.lng");
  auto welcome = MakePage<TInstallerPageWelcome>(u"TInstallerPageWelcome");
  EXPECT_EQ(U8(welcome->TitleLabel().Caption()), U8(Expanded(u"PageWelcome", u"L1", u"Russian.lng")));
  // The title must contain at least one of the listed escaped characters, so it cannot be the
  // English text.
  EXPECT_TRUE(welcome->TitleLabel().Caption().find_first_of(u"\u0430\u0435\u0438\u043e") != std::u16string::npos);
  auto setup = MakePage<TInstallerPageSetup>(u"TInstallerPageSetup");
  EXPECT_EQ(U8(setup->PathEdit().Buttons(0).Caption()), U8(Expanded(u"PageSetup", u"Browse", u"Russian.lng")));
}

// Every key the pages read exists in both language files.
TEST(LanguageFiles, HoldEveryKeyThePagesRead) {
  // The sections and keys the pages read. An absent key shows up as SampleLanguageString's
  // "<missing>" default.
  const std::vector<std::pair<std::u16string, std::vector<std::u16string>>> keys = {
      {u"PageWelcome", {u"Title", u"Description", u"L1", u"L2"}},
      {u"PageLicense", {u"Title", u"Description", u"L1"}},
      {u"PageSetup",
       {u"Title", u"Description", u"LB1", u"Browse", u"CB1", u"LB2", u"CB2", u"CB3", u"CB3Hint", u"W1", u"W2", u"W3"}},
      {u"PageYandex", {u"Title", u"Description", u"L0", u"CB1", u"CB2", u"CB3", u"CB4", u"L1", u"L2"}},
      {u"PageIntegration",
       {u"Title", u"Description", u"LB1", u"CB1", u"CB2", u"LB2", u"CB3", u"CB4", u"CB4Hint", u"CB5"}},
      {u"PageInstall", {u"Title", u"Description", u"L1"}},
      {u"PageFinish", {u"Title", u"Description", u"L1", u"L2", u"E1", u"E2", u"L3", u"RunPlayer", u"ShowHistory"}},
      {u"PageUninstallParams", {u"Title", u"Description", u"CB1", u"CB2"}},
      {u"PageUninstall", {u"Title", u"Description", u"L1"}},
      {u"PageUninstallFinish", {u"Title", u"Description", u"L1", u"L2", u"E1", u"E2"}},
  };
  for (const char16_t* language : {u"English.lng", u"Russian.lng"})
    for (const auto& [section, names] : keys)
      for (const std::u16string& key : names)
        EXPECT_NE(U8(SampleLanguageString(language, section, key)), "<missing>")
            << U8(language) << " [" << U8(section) << "] " << U8(key);
}

}  // namespace
