// The partner offer page: when it is offered, its switches, its texts with the partner's
// addresses, its logo; and the page sequences the registered classes make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PagesTestSupport.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Graphics.GdiplusImage.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Labels.h"
#include "uInstaller.Engine.Pages.Standard.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Pages.Yandex.h"

namespace {

// The order of the fields in every expected Switches string. Manager comes third and shortcuts
// fourth, while the controls CB3 and CB4 are the shortcuts and manager boxes.
const char16_t* const kKeys[] = {u"YandexInstallBrowser", u"YandexInstallExtensions", u"YandexInstallManager",
                                 u"YandexInstallShortcuts"};

std::string Switches() {
  std::string text;
  for (const char16_t* key : kKeys) text += U8(ConfigValue(u"Common", key)) + " ";
  return text;
}

class YandexPageTest : public TPagesTest {};

// The RUSSIAN.lng case shows that the name match ignores case; /AUTO, alone or with /SILENT, turns
// the page off. Available() and the built page list must agree in each case.
TEST_F(YandexPageTest, OfferedOnlyInAnInteractiveRussianInstall) {
  struct TCase {
    const char16_t* Language;  // the language file's name in the setup package
    const char16_t* Arguments;
    bool Available;
  };
  for (const TCase& c : {TCase{u"English.lng", u"", false}, TCase{u"Russian.lng", u"", true},
                         TCase{u"RUSSIAN.lng", u"", true}, TCase{u"Russian.lng", u"/AUTO", false},
                         TCase{u"Russian.lng", u"/AUTO /SILENT", false}}) {
    // The package holds the one file under the case's name.
    const std::string bytes = SampleSetupFile(std::u16string(c.Language) == u"English.lng" ? u"English.lng" : u"Russian.lng");
    // Russian.lng is removed from the sample files and the chosen bytes are added under the case's
    // name, so only one language file exists.
    MakePlayerSetup(c.Language, c.Arguments,
                    WithMember(WithMember(SampleSetupFiles(), u"Russian.lng", nullptr), c.Language, &bytes));
    EXPECT_EQ(TInstallerPageYandex::Available(), c.Available) << U8(c.Language) << " " << U8(c.Arguments);
    TInstallerWizardPageList pages;
    FInstaller->CreatePages(pages);
    bool listed = false;
    // Only whether PageYandex is present is checked here; its position is covered by the next
    // test.
    for (int32_t i = 0; i < pages.Count(); ++i) listed = listed || pages.GetItem(i)->Name() == u"PageYandex";
    EXPECT_EQ(listed, c.Available) << U8(c.Language) << " " << U8(c.Arguments);
  }
}

TEST_F(YandexPageTest, RegisteredPagesMakeTheInstallSequence) {
  struct TCase {
    const char16_t* Language;
    const char16_t* Arguments;
    const char* Pages;
  };
  // In the interactive Russian install the page sits between PageSetup and PageIntegration; /AUTO
  // leaves only PageInstall and PageFinish.
  for (const TCase& c :
       {TCase{u"English.lng", u"", "PageWelcome PageLicense PageSetup PageIntegration PageInstall PageFinish"},
        TCase{u"Russian.lng", u"", "PageWelcome PageLicense PageSetup PageYandex PageIntegration PageInstall PageFinish"},
        TCase{u"Russian.lng", u"/AUTO", "PageInstall PageFinish"}}) {
    MakePlayerSetup(c.Language, c.Arguments);
    TInstallerWizardPageList pages;
    FInstaller->CreatePages(pages);
    std::string names;
    for (int32_t i = 0; i < pages.Count(); ++i) {
      if (i) names += ' ';
      names += U8(pages.GetItem(i)->Name());
    }
    EXPECT_EQ(names, c.Pages) << U8(c.Language) << " " << U8(c.Arguments);
  }
}

// Index 3 is the partner page's place in the Russian sequence above. Portable mode changes the
// page's successor on the same list object, and turning it off restores PageIntegration; Prev and
// CanPrev are not affected.
TEST_F(YandexPageTest, PortableChoiceSkipsTheIntegrationPageWithoutRebuildingTheList) {
  TInstaller& installer = MakePlayerSetup(u"Russian.lng");
  installer.SetDestPath(FFolder.Path() + u"Player\\");
  TInstallerWizardPageList pages;
  installer.CreatePages(pages);
  TInstallerCustomPage* yandex = pages.GetItem(3);
  ASSERT_EQ(U8(yandex->Name()), "PageYandex");
  EXPECT_EQ(U8(pages.Next(yandex)->Name()), "PageIntegration");
  installer.SetModePortable(true);
  EXPECT_EQ(U8(pages.Next(yandex)->Name()), "PageInstall");
  // The step from PageSetup into the partner page stays the same in portable mode.
  EXPECT_EQ(U8(pages.Next(pages.GetItem(2))->Name()), "PageYandex");
  installer.SetModePortable(false);
  EXPECT_EQ(U8(pages.Next(yandex)->Name()), "PageIntegration");
  EXPECT_EQ(U8(pages.Prev(yandex)->Name()), "PageSetup");
  EXPECT_TRUE(pages.CanPrev(yandex));
}

TEST_F(YandexPageTest, FirstVisitChecksAllAndWritesAllFourSwitches) {
  MakePlayerSetup(u"Russian.lng");
  auto page = MakePage<TInstallerPageYandex>(u"TInstallerPageYandex");
  EXPECT_EQ(Switches(), "<none> <none> <none> <none> ");
  // Showing the page writes 1 for all four switches.
  Show(*page);
  EXPECT_EQ(Switches(), "1 1 1 1 ");
  for (TZELCheckBox* box :
       {&page->InstallBrowser(), &page->InstallExtensions(), &page->InstallManager(), &page->InstallShortcuts()})
    EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(page->CanBack());
  EXPECT_TRUE(page->CanNext());

  // A click writes its switch at once, without waiting for Next.
  page->InstallBrowser().Click();
  EXPECT_EQ(Switches(), "0 1 1 1 ");
  page->InstallManager().Click();
  EXPECT_EQ(Switches(), "0 1 0 1 ");

  // Back to the setup page and forward again: the choices stay.
  page->Hide();
  // Prepare runs again as on re-entry, yet it does not set the boxes back to checked.
  page->Prepare();
  page->Show();
  EXPECT_EQ(Switches(), "0 1 0 1 ");
  EXPECT_FALSE(page->InstallBrowser().Checked());
  EXPECT_TRUE(page->InstallExtensions().Checked());
  EXPECT_FALSE(page->InstallManager().Checked());
  EXPECT_TRUE(page->InstallShortcuts().Checked());
}

TEST_F(YandexPageTest, EachBoxWritesItsOwnSwitch) {
  MakePlayerSetup(u"Russian.lng");
  auto page = MakePage<TInstallerPageYandex>(u"TInstallerPageYandex");
  Show(*page);
  struct TCase {
    TZELCheckBox* Box;
    const char* After;
  };
  // The cases run in order on one page, so each After string includes every earlier click.
  // Clicking extensions twice turns its switch back to 1. Shortcuts changes the fourth field and
  // manager the third.
  for (const TCase& c : {TCase{&page->InstallExtensions(), "1 0 1 1 "}, TCase{&page->InstallShortcuts(), "1 0 1 0 "},
                         TCase{&page->InstallExtensions(), "1 1 1 0 "}, TCase{&page->InstallManager(), "1 1 0 0 "}}) {
    c.Box->Click();
    EXPECT_EQ(Switches(), c.After) << U8(c.Box->Name());
  }
}

TEST_F(YandexPageTest, ControlsTextsAndLogo) {
  MakePlayerSetup(u"Russian.lng");
  auto page = MakePage<TInstallerPageYandex>(u"TInstallerPageYandex");
  struct TCase {
    const char16_t* Name;
    TZELRect Bounds;
  };
  // Each expected rectangle passes through PlacedBounds before the comparison. Each caption must
  // equal the Russian.lng [PageYandex] string of that name, expanded by the installer's resources.
  for (const TCase& c : {TCase{u"L0", {40, 30, 340, 70}}, TCase{u"CB1", {60, 100, 560, 117}},
                         TCase{u"CB2", {60, 120, 560, 137}}, TCase{u"CB3", {60, 140, 560, 157}},
                         TCase{u"CB4", {60, 160, 560, 177}}}) {
    auto* control = dynamic_cast<TZELControl*>(page->FindComponent(c.Name));
    ASSERT_NE(control, nullptr) << U8(c.Name);
    EXPECT_EQ(control->BoundsRect(), PlacedBounds(*control, c.Bounds)) << U8(c.Name);
    EXPECT_EQ(U8(control->Caption()), U8(FInstaller->Resources().ExpandString(
                                          SampleLanguageString(u"Russian.lng", u"PageYandex", c.Name))))
        << U8(c.Name);
  }
  // On the page the order is CB1 browser, CB2 extensions, CB3 shortcuts, CB4 manager, which
  // differs from the switch order.
  EXPECT_EQ(page->FindComponent(u"CB1"), &page->InstallBrowser());
  EXPECT_EQ(page->FindComponent(u"CB2"), &page->InstallExtensions());
  EXPECT_EQ(page->FindComponent(u"CB3"), &page->InstallShortcuts());
  EXPECT_EQ(page->FindComponent(u"CB4"), &page->InstallManager());
  auto* heading = dynamic_cast<TZELLabel*>(page->FindComponent(u"L0"));
  EXPECT_TRUE(heading->Style().WordWrap());
  EXPECT_EQ(U8(heading->Font().Name()), "Segoe UI Semibold");

  // The two link labels are compared with plain rectangles, not through PlacedBounds.
  EXPECT_EQ(page->LabelInfo().BoundsRect(), (TZELRect{40, 280, 540, 300}));
  EXPECT_EQ(page->LabelLicense().BoundsRect(), (TZELRect{40, 310, 590, 360}));
  const std::u16string info = page->LabelInfo().Label().Text();
  const std::u16string licence = page->LabelLicense().Label().Text();
  // The info text is the L1 string with its %s filled by InfoAddress.
  EXPECT_EQ(U8(info), U8(FormatStringArguments(page->LoadPageString(u"L1"), {TInstallerPageYandex::InfoAddress})));
  EXPECT_NE(info.find(TInstallerPageYandex::InfoAddress), std::u16string::npos);
  const size_t browser = licence.find(TInstallerPageYandex::BrowserLicenseAddress);
  const size_t software = licence.find(TInstallerPageYandex::SoftwareLicenseAddress);
  ASSERT_NE(browser, std::u16string::npos);
  ASSERT_NE(software, std::u16string::npos);
  // Both agreement addresses must appear in the licence text.
  EXPECT_LT(browser, software) << "the browser's agreement comes first";
  // No unfilled %s may be left in the licence text.
  EXPECT_EQ(licence.find(u"%s"), std::u16string::npos);

  // The logo is measured after Show: its right edge is at 640 - 10 = 630 and its top at 0. Its
  // width and height equal the image's own size.
  Show(*page);
  const TZELRect logo = page->ImageRect();
  EXPECT_EQ(logo.Right, 640 - 10);
  EXPECT_EQ(logo.Top, 0);
  EXPECT_EQ(logo.Right - logo.Left, static_cast<int32_t>(page->Image().Width()));
  EXPECT_EQ(logo.Bottom - logo.Top, static_cast<int32_t>(page->Image().Height()));
}

TEST_F(YandexPageTest, LinksOpenWithTheViewersRule) {
  MakePlayerSetup(u"Russian.lng");
  auto page = MakePage<TInstallerPageYandex>(u"TInstallerPageYandex");
  std::vector<std::u16string> opened;
  const auto saved = LinkOpener();
  LinkOpener() = [&](const std::u16string& ATarget) { opened.push_back(ATarget); };
  for (TZELBBLabelControl* label : {&page->LabelInfo(), &page->LabelLicense()}) {
    ASSERT_TRUE(label->Label().OnLinkExecute);
    bool handled = false;
    label->Label().OnLinkExecute(label->Label(), u"text", TInstallerPageYandex::InfoAddress, handled);
    EXPECT_TRUE(handled) << "the label does not open it a second time";
    handled = false;
    label->Label().OnLinkExecute(label->Label(), u"text", u"partner.example/page", handled);
  }
  LinkOpener() = saved;
  EXPECT_EQ(opened, (std::vector<std::u16string>{TInstallerPageYandex::InfoAddress, u"http://partner.example/page",
                                                 TInstallerPageYandex::InfoAddress, u"http://partner.example/page"}));
}

// Without the logo file in the package, building the page throws an Exception whose message names
// that file. Reaching FAIL means nothing was thrown.
TEST_F(YandexPageTest, AMissingLogoStopsThePageFromBeingBuilt) {
  MakePlayerSetup(u"Russian.lng", u"", WithMember(SampleSetupFiles(), u"yandex_logo.png", nullptr));
  try {
    MakePage<TInstallerPageYandex>(u"TInstallerPageYandex");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(U8(e.Message()).find("yandex_logo.png"), std::string::npos) << U8(e.Message());
  }
}

// Plain %s takes the arguments in order. %n:s takes index n, and the next plain %s goes on after
// it: "%1:s then %s" gives B then C. %% is a literal percent sign. A specifier with no argument
// left, an index out of range or another type letter stays as written. Width pads and precision
// cuts, as for printf strings. * takes the width from the next argument, and the specifier stays
// as written if that argument is not a number. Non-ASCII text is copied unchanged.
TEST(FormatStringArguments, ReplacesStringSpecifiers) {
  struct TCase {
    const char16_t* Format;
    std::vector<std::u16string> Arguments;
    const char16_t* Result;
  };
  const TCase cases[] = {
      {u"[URL=%s]page[/URL]", {u"http://a/"}, u"[URL=http://a/]page[/URL]"},
      {u"%s and %s", {u"A", u"B"}, u"A and B"},
      {u"%1:s before %0:s", {u"A", u"B"}, u"B before A"},
      {u"%1:s then %s", {u"A", u"B", u"C"}, u"B then C"},
      {u"100%% of %s", {u"A"}, u"100% of A"},
      {u"%s %s %s", {u"A"}, u"A %s %s"},
      {u"%d and %", {u"A"}, u"%d and %"},
      {u"%5:s", {u"A"}, u"%5:s"},
      {u"plain", {}, u"plain"},
      // Width pads on the left, "-" on the right; the precision cuts the argument.
      {u"[%5s]", {u"ab"}, u"[   ab]"},
      {u"[%-5s]", {u"ab"}, u"[ab   ]"},
      {u"[%.3s]", {u"abcdef"}, u"[abc]"},
      {u"[%6.2s]", {u"abcdef"}, u"[    ab]"},
      {u"[%-6.2s]", {u"abcdef"}, u"[ab    ]"},
      {u"[%1s]", {u"abc"}, u"[abc]"},
      {u"[%.0s]", {u"abc"}, u"[]"},
      {u"[%1:-4s|%0:.1S]", {u"A", u"B"}, u"[B   |A]"},
      {u"%0:5s%s", {u"A", u"B"}, u"    AB"},
      // A width with "*" takes the next argument as the number.
      {u"[%*s]", {u"4", u"ab"}, u"[  ab]"},
      {u"[%-*.*s]", {u"5", u"2", u"abcdef"}, u"[ab   ]"},
      {u"[%*s]", {u"x", u"ab"}, u"[%*s]"},
      // Malformed or of another kind: stays as written.
      {u"[%5]", {u"A"}, u"[%5]"},
      {u"[%.s]", {u"A"}, u"[]"},  // a point without digits is precision 0
      {u"[%-d]", {u"A"}, u"[%-d]"},
      {u"[%5", {u"A"}, u"[%5"},
      {u"\u0421\u0441\u044b\u043b\u043a\u0430 %s", {u"x"}, u"\u0421\u0441\u044b\u043b\u043a\u0430 x"},
  };
  // Both sides are converted with U8 so that a failure prints readable text.
  for (const TCase& c : cases) EXPECT_EQ(U8(FormatStringArguments(c.Format, c.Arguments)), U8(c.Result)) << U8(c.Format);
}

}  // namespace
