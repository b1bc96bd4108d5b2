// The tree list: children asked for on first expansion, the keyboard through a tree, the
// focused row kept across expansion and collapse, hit testing and scrolling.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ZEL.UI.TreeList.h"

using namespace ctltest;

namespace {

TZELTreeListRow Node(const std::u16string& AText, bool AHasChildren) {
  TZELTreeListRow row;
  row.Text = AText;
  row.Data = AText;
  row.HasChildren = AHasChildren;
  return row;
}

class TreeListTest : public ::testing::Test {
protected:
  void SetUp() override {
    List.SetParent(&Form);
    List.SetBounds(10, 10, 250, 200);
    List.OnExpanding = [this](TZELTreeList& AList, int32_t ARow) {
      Asked.push_back(AList.Rows(ARow).Text);
      const std::u16string name = AList.Rows(ARow).Text;
      if (name == u"C:") AList.SetChildren(ARow, {Node(u"Program Files", true), Node(u"Users", true)});
      else if (name == u"Users") AList.SetChildren(ARow, {Node(u"Алексей", true)});
      else AList.SetChildren(ARow, {});
    };
    List.AddRow(Node(u"C:", true));
    List.AddRow(Node(u"D:", true));
    Form.ShowNow();
    List.SetFocus();
  }
  std::vector<std::u16string> Texts() {
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < List.RowCount(); ++i) texts.push_back(List.Rows(i).Text);
    return texts;
  }
  TShownForm Form;
  TZELTreeList List{&Form};
  std::vector<std::u16string> Asked;
};

}  // namespace

TEST_F(TreeListTest, KeyboardWalksAndOpensTheTreeOnDemand) {
  List.SetFocusedRow(0);
  const struct {
    UINT Key;
    std::u16string Focused;
    size_t Rows;
  } steps[] = {
      {VK_RIGHT, u"C:", 4},             // opens C:
      {VK_RIGHT, u"Program Files", 4},  // into its first child
      {VK_DOWN, u"Users", 4},
      {VK_RIGHT, u"Users", 5},
      {VK_END, u"D:", 5},
      {VK_UP, u"Алексей", 5},
      {VK_LEFT, u"Users", 5},  // to the parent
      {VK_LEFT, u"Users", 4},  // closes it
      {VK_HOME, u"C:", 4},
      {VK_LEFT, u"C:", 2},
  };
  for (const auto& s : steps) {
    Press(Form.Handle(), s.Key);
    ASSERT_GE(List.FocusedRow(), 0);
    EXPECT_EQ(List.Rows(List.FocusedRow()).Text, s.Focused) << s.Key;
    EXPECT_EQ(static_cast<size_t>(List.RowCount()), s.Rows) << s.Key;
  }
  // Children are asked for once per opening, and levels follow the tree.
  EXPECT_EQ(Asked, (std::vector<std::u16string>{u"C:", u"Users"}));
  Press(Form.Handle(), VK_RIGHT);
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"C:", u"Program Files", u"Users", u"D:"}));
  EXPECT_EQ(List.Rows(1).Level, 1);
  EXPECT_EQ(List.ParentOf(2), 0);
  EXPECT_EQ(List.ParentOf(3), -1);
  // A row without children loses its button once opened.
  List.Expand(3);
  EXPECT_FALSE(List.Rows(3).HasChildren);
}

TEST_F(TreeListTest, FocusSurvivesChangesAboveIt) {
  List.SetFocusedRow(1);  // D:
  List.Expand(0);
  EXPECT_EQ(List.Rows(List.FocusedRow()).Text, u"D:");
  List.Collapse(0);
  EXPECT_EQ(List.Rows(List.FocusedRow()).Text, u"D:");
  // Collapsing the branch holding the focused row focuses the branch.
  List.Expand(0);
  List.SetFocusedRow(2);  // Users
  List.Collapse(0);
  EXPECT_EQ(List.FocusedRow(), 0);
}

TEST_F(TreeListTest, ClicksHitRowsAndExpandButtons) {
  int chosen = -1;
  List.OnChoose = [&](TZELTreeList&, int32_t ARow) { chosen = ARow; };
  const TZELRect button = List.ExpandButtonRect(0);
  ASSERT_FALSE(RectIsEmpty(button));
  ClickAt(List, button.Left + 2, button.Top + 2);
  EXPECT_TRUE(List.Rows(0).Expanded);
  EXPECT_EQ(chosen, -1);  // the button opens, it does not choose
  const TZELRect row = List.RowRect(2);
  ClickAt(List, row.Right - 10, row.Top + 2);
  EXPECT_EQ(List.FocusedRow(), 2);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(List.RowAt({row.Right - 10, List.RowRect(List.RowCount()).Top + 2}), -1);  // below the last row
  ClickAt(List, button.Left + 2, button.Top + 2);
  EXPECT_FALSE(List.Rows(0).Expanded);
}

TEST_F(TreeListTest, LongListsScrollToKeepTheFocusedRowInView) {
  List.Clear();
  for (int i = 0; i < 100; ++i) List.AddRow(u"Row");
  const int32_t visible = List.VisibleRowCount();
  ASSERT_GT(visible, 3);
  EXPECT_TRUE(List.ScrollBar().Visible());
  List.SetFocusedRow(0);
  Press(Form.Handle(), VK_END);
  EXPECT_EQ(List.FocusedRow(), 99);
  EXPECT_EQ(List.TopRow(), 100 - visible);
  EXPECT_EQ(List.ScrollBar().Position(), 100 - visible);
  Press(Form.Handle(), VK_PRIOR);
  EXPECT_EQ(List.FocusedRow(), 99 - (visible - 1));
  List.ScrollBar().Scroll(scTop);
  EXPECT_EQ(List.TopRow(), 0);
  ::SendMessageW(List.Handle(), ZEL_WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_GT(List.TopRow(), 0);
  EXPECT_EQ(List.ScrollBar().Position(), List.TopRow());
}

TEST_F(TreeListTest, SearchIgnoresLetterCaseInAnyScript) {
  List.Clear();
  for (const char16_t* text : {u"Zeta", u"Алексей", u"alpha", u"Ärger"}) List.AddRow(text);
  List.SetFocusedRow(0);
  const struct {
    char16_t Character;
    int32_t Row;
  } searches[] = {{u'а', 1}, {u'A', 2}, {u'ä', 3}, {u'z', 0}};
  for (const auto& s : searches) {
    Press(Form.Handle(), VK_HOME);  // a key ends the search before
    Char(Form.Handle(), s.Character);
    EXPECT_EQ(List.FocusedRow(), s.Row) << static_cast<int>(s.Character);
  }
}
