// The page model: navigation over pages that may hide themselves, and the construction
// protocol with its caption pass.
#include <gtest/gtest.h>

#include <vector>

#include "WizardTestSupport.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Labels.h"

namespace {

// A bare page that answers from its own fields; needs no language file.
class TFlagPage : public TInstallerCustomPage {
 public:
  // Every flag starts true, so a fresh page allows both directions and shows; each test turns off
  // only the flag it examines.
  bool Back = true, Next = true, Show = true;
  bool CanBack() override { return Back; }
  bool CanNext() override { return Next; }
  bool CanShow() override { return Show; }
};

// Indices refer to positions in the list built from Shown, which lets one table describe both the
// pages and the expected answers.
struct TNavigationCase {
  const char* Name;
  std::vector<bool> Shown;  // CanShow of each page
  int From;                 // -1: a page that is not in the list
  int ExpectedNext;         // -1: none
  int ExpectedPrev;
};

class PageListTest : public testing::TestWithParam<TNavigationCase> {};

// One TFlagPage per entry of Shown, then Next and Prev from From are compared with the expected
// pages, and CanNext and CanPrev must agree with whether a page was found.
TEST_P(PageListTest, NextAndPrevSkipHiddenPages) {
  const TNavigationCase& c = GetParam();
  TInstallerWizardPageList list;
  // The index suffix gives each page its own class name and so its own component name:
  // TInstallerPage0 becomes Page0.
  for (size_t i = 0; i < c.Shown.size(); ++i)
    list.Add(PageClassOf<TFlagPage>(u"TInstallerPage" + IntToStr(static_cast<int>(i))));
  // Show is set only after all pages are added, because Add builds each page and its defaults
  // would otherwise override the case.
  for (int i = 0; i < list.Count(); ++i)
    static_cast<TFlagPage*>(list.GetItem(i))->Show = c.Shown[static_cast<size_t>(i)];
  TFlagPage stranger;
  // A page outside the list is not an error: in stranger_starts_before_the_first, Next from it
  // returns the first shown page (index 1, since 0 is hidden) and Prev returns none.
  TInstallerCustomPage* from = c.From < 0 ? &stranger : list.GetItem(c.From);
  TInstallerCustomPage* expectedNext = c.ExpectedNext < 0 ? nullptr : list.GetItem(c.ExpectedNext);
  TInstallerCustomPage* expectedPrev = c.ExpectedPrev < 0 ? nullptr : list.GetItem(c.ExpectedPrev);
  EXPECT_EQ(list.Next(from), expectedNext);
  EXPECT_EQ(list.Prev(from), expectedPrev);
  EXPECT_EQ(list.CanNext(from), expectedNext != nullptr);
  EXPECT_EQ(list.CanPrev(from), expectedPrev != nullptr);
}

// For skips_hidden_both_ways, shown {T,F,T,F,F,T} from index 2: Next passes hidden 3 and 4 to
// reach 5, and Prev passes hidden 1 to reach 0. In only_hidden_before, pages 0 and 1 are hidden,
// so page 2 has no predecessor even though it is not first.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageListTest,
    testing::Values(TNavigationCase{"middle", {true, true, true}, 1, 2, 0},
                    TNavigationCase{"first", {true, true, true}, 0, 1, -1},
                    TNavigationCase{"last", {true, true, true}, 2, -1, 1},
                    TNavigationCase{"skips_hidden_both_ways", {true, false, true, false, false, true}, 2, 5, 0},
                    TNavigationCase{"only_hidden_after", {true, true, false, false}, 1, -1, 0},
                    TNavigationCase{"only_hidden_before", {false, false, true}, 2, -1, -1},
                    TNavigationCase{"stranger_starts_before_the_first", {false, true, true}, -1, 1, -1}),
    [](const testing::TestParamInfo<TNavigationCase>& AInfo) { return std::string(AInfo.param.Name); });

// On an empty list, First and Last give null, and navigation from null finds nothing rather than
// failing.
TEST(PageList, FirstLastIdentityAndEmptyList) {
  TInstallerWizardPageList list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_FALSE(list.CanNext(nullptr));
  EXPECT_FALSE(list.CanPrev(nullptr));
  list.Add(PageClassOf<TFlagPage>(u"TInstallerPageA"));
  list.Add(PageClassOf<TFlagPage>(u"TInstallerPageB"));
  EXPECT_EQ(list.First(), list.GetItem(0));
  EXPECT_EQ(list.Last(), list.GetItem(1));
  EXPECT_EQ(list.IndexOf(list.GetItem(1)), 1);
  // IndexOf compares object identity, so a page with the same class and name that is not in the
  // list gives -1.
  TFlagPage twin;  // same class and name, another object
  twin.Construct(u"TInstallerPageB");
  EXPECT_EQ(list.IndexOf(&twin), -1);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
}

// CanNext and CanPrev need both the page's own permission and a shown neighbour; clearing either
// makes them false.
TEST(PageList, CanNextAndCanPrevAskThePageAfresh) {
  TInstallerWizardPageList list;
  for (const char16_t* name : {u"TInstallerPageA", u"TInstallerPageB", u"TInstallerPageC"})
    list.Add(PageClassOf<TFlagPage>(name));
  auto* middle = static_cast<TFlagPage*>(list.GetItem(1));
  middle->Next = false;
  middle->Back = false;
  EXPECT_FALSE(list.CanNext(middle));
  EXPECT_FALSE(list.CanPrev(middle));
  middle->Next = true;
  middle->Back = true;
  EXPECT_TRUE(list.CanNext(middle));
  EXPECT_TRUE(list.CanPrev(middle));
  // Whether a page shows is asked at every step, never remembered.
  static_cast<TFlagPage*>(list.GetItem(2))->Show = false;
  EXPECT_FALSE(list.CanNext(middle));
  static_cast<TFlagPage*>(list.GetItem(2))->Show = true;
  EXPECT_EQ(list.Next(middle), list.GetItem(2));
}

// The name is the class name with its TInstaller prefix removed, so TInstallerPageWelcome gives
// PageWelcome, while TShort, which lacks that prefix, gives an empty name. A new page is hidden
// and has no owner or parent.
TEST(PagePrototype, NameIsTheClassNameWithoutPrefixAndPageStartsHidden) {
  TInstallerWizardPageList list;
  list.Add(PageClassOf<TFlagPage>(u"TInstallerPageWelcome"));
  list.Add(PageClassOf<TFlagPage>(u"TShort"));
  EXPECT_EQ(list.GetItem(0)->Name(), u"PageWelcome");
  EXPECT_EQ(list.GetItem(1)->Name(), u"");
  EXPECT_FALSE(list.GetItem(0)->Visible());
  EXPECT_EQ(list.GetItem(0)->Owner(), nullptr);
  EXPECT_EQ(list.GetItem(0)->Parent(), nullptr);
}

class PageConstructionTest : public TWizardTest {};

// The title, the description and each named control's caption are read from the section named
// after the page. The description has the product name filled in, an unnamed control keeps the
// caption it was built with, and a missing key reads as empty.
TEST_F(PageConstructionTest, TextsComeFromThePagesSectionByComponentName) {
  auto installer = MakeWizardInstaller();
  TInstallerWizardPageList list;
  list.Add(PageClassOf<TTestPage>(u"TInstallerPageWelcome"));
  auto& page = *static_cast<TTestPage*>(list.GetItem(0));
  EXPECT_EQ(page.Title(), u"Welcome");
  EXPECT_EQ(page.Description(), u"Welcome to Test Player");  // expanded
  struct TCaption {
    const char16_t* Name;
    const char16_t* Expected;
  };
  for (const TCaption& c :
       {TCaption{u"Heading", u"Hello"}, TCaption{u"Body", u"Body text"}, TCaption{u"CB1", u"Check me"},
        TCaption{u"RB1", u"Pick me"}, TCaption{u"Browse", u"Browse..."}}) {
    // dynamic_cast makes a component that is not a control fail the assertion instead of being
    // used as one.
    auto* control = dynamic_cast<TZELControl*>(page.FindComponent(c.Name));
    ASSERT_NE(control, nullptr) << U8(c.Name);
    EXPECT_EQ(control->Caption(), c.Expected) << U8(c.Name);
    EXPECT_EQ(control->Parent(), &page) << U8(c.Name);
  }
  EXPECT_EQ(page.Unnamed->Caption(), u"kept");
  EXPECT_EQ(page.LoadPageString(u"Nothing"), u"");
}

// A page with no section still builds: every looked-up text is empty, and only captions set in
// code survive.
TEST_F(PageConstructionTest, MissingSectionGivesEmptyTexts) {
  auto installer = MakeWizardInstaller();
  TInstallerWizardPageList list;
  list.Add(PageClassOf<TTestPage>(u"TInstallerPageNowhere"));
  auto& page = *static_cast<TTestPage*>(list.GetItem(0));
  EXPECT_EQ(page.Title(), u"");
  EXPECT_EQ(page.Description(), u"");
  EXPECT_EQ(static_cast<TZELControl*>(page.FindComponent(u"CB1"))->Caption(), u"");
  EXPECT_EQ(page.Unnamed->Caption(), u"kept");
}

TEST_F(PageConstructionTest, HelpersSetBoundsWrapAndHeadingFont) {
  auto installer = MakeWizardInstaller();
  TInstallerWizardPageList list;
  list.Add(PageClassOf<TTestPage>(u"TInstallerPageWelcome"));
  TInstallerCustomPage& page = *list.GetItem(0);
  auto* body = static_cast<TZELLabel*>(page.FindComponent(u"Body"));
  EXPECT_EQ(body->BoundsRect(), (TZELRect{20, 40, 420, 100}));
  EXPECT_TRUE(body->Style().WordWrap());
  EXPECT_EQ(body->AlignmentVert(), taAlignTop);
  EXPECT_TRUE(body->IsTransparent());
  auto* heading = static_cast<TZELLabel*>(page.FindComponent(u"Heading"));
  EXPECT_FALSE(heading->Style().WordWrap());
  EXPECT_EQ(heading->Font().Name(), u"Segoe UI Semibold");
  EXPECT_EQ(heading->Font().Height(), -15);
}

// Records what reaches the window through the engine.
class TEventRecorder : public IInstallerNotify {
 public:
  // Events are kept in arrival order together with their data, so a test can check both the count
  // and the payload.
  void Notify(int32_t AEvent, intptr_t AData) override { Events.emplace_back(AEvent, AData); }
  std::vector<std::pair<int32_t, intptr_t>> Events;
};

// StateChanged on a page that belongs to no list still reaches the installer's listeners. The
// recorder is removed before the checks so the installer holds no pointer to it once it goes out
// of scope.
TEST_F(PageConstructionTest, StateChangedRaisesEventFiveWithDataZero) {
  auto installer = MakeWizardInstaller();
  TEventRecorder recorder;
  installer->ListenerAdd(&recorder);
  TFlagPage page;
  page.StateChanged();
  installer->ListenerRemove(&recorder);
  ASSERT_EQ(recorder.Events.size(), 1u);
  EXPECT_EQ(recorder.Events[0], (std::pair<int32_t, intptr_t>{INSTALLER_EVENT_NAVIGATION, 0}));
}

}  // namespace
