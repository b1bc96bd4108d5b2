// The memo: appending lines, the skinned bars mirroring the inner memo's scroll state and
// scrolling it, automatic hiding of the bars, the keyboard and the wheel.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Editors.Text.h"

using namespace ctltest;

namespace {

SCROLLINFO InnerScroll(TZELMemo& AMemo, int ABar) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ::GetScrollInfo(AMemo.InnerMemo(), ABar, &si);
  return si;
}

std::u16string LineText(int AIndex) {
  const std::string digits = std::to_string(AIndex);
  return u"Line " + std::u16string(digits.begin(), digits.end());
}

int WheelLines() {
  UINT lines = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return lines == 0 || lines > 100 ? 3 : static_cast<int>(lines);
}

class MemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    Memo.SetParent(&Form);
    Memo.SetBounds(10, 10, 300, 120);
    Memo.SetScrollBars(ssVertical);
    Form.ShowNow();
  }
  void Fill(int ACount) {
    for (int i = 0; i < ACount; ++i) Memo.AppendLine(LineText(i));
  }
  // The bar shows what the inner memo reports.
  void ExpectBarMirrorsInner() {
    const SCROLLINFO si = InnerScroll(Memo, SB_VERT);
    TZELScrollBar& bar = Memo.ScrollBarVert();
    EXPECT_EQ(bar.Max(), si.nMax);
    EXPECT_EQ(bar.Page(), static_cast<int32_t>(si.nPage));
    EXPECT_EQ(bar.Position(), si.nPos);
    EXPECT_EQ(bar.Position(), Memo.FirstVisibleLine());
  }
  TShownForm Form;
  TZELMemo Memo{&Form};
};

}  // namespace

TEST_F(MemoTest, AppendedLinesStayInViewAndTheBarScrollsTheText) {
  Memo.SetReadOnly(true);
  Fill(50);
  ASSERT_EQ(Memo.LineCount(), 50);
  EXPECT_EQ(Memo.Lines().front(), u"Line 0");
  EXPECT_EQ(Memo.Lines().back(), u"Line 49");
  TZELScrollBar& bar = Memo.ScrollBarVert();
  ASSERT_TRUE(bar.Visible());
  EXPECT_TRUE(bar.Enabled());
  ExpectBarMirrorsInner();
  const int32_t page = bar.Page();
  ASSERT_GT(page, 2);
  ASSERT_LT(page, 50);
  // The last line is the bottom one in view.
  EXPECT_EQ(Memo.FirstVisibleLine() + page, 50);

  // Each scroll code moves the inner memo, and the bar reads its position back.
  const struct {
    TZELScrollCode Code;
    int32_t First;
  } steps[] = {
      {scTop, 0}, {scLineDown, 1}, {scPageDown, 1 + page}, {scLineUp, page}, {scBottom, 50 - page}, {scPageUp, 50 - 2 * page},
  };
  for (const auto& s : steps) {
    bar.Scroll(s.Code);
    EXPECT_EQ(Memo.FirstVisibleLine(), s.First) << static_cast<int>(s.Code);
    ExpectBarMirrorsInner();
  }
  // A new line scrolls the end into view again, wherever the reader was.
  bar.Scroll(scTop);
  Memo.AppendLine(u"Готово");
  EXPECT_EQ(Memo.FirstVisibleLine() + page, 51);
  EXPECT_EQ(Memo.Lines().back(), u"Готово");
  ExpectBarMirrorsInner();
}

TEST_F(MemoTest, BarIsDisabledOrHiddenWhileTheTextFits) {
  Memo.SetReadOnly(true);
  Fill(2);
  TZELScrollBar& bar = Memo.ScrollBarVert();
  EXPECT_TRUE(bar.Visible());
  EXPECT_FALSE(bar.Enabled());
  RECT inner;
  ::GetWindowRect(Memo.InnerMemo(), &inner);
  ::MapWindowPoints(nullptr, Memo.Handle(), reinterpret_cast<POINT*>(&inner), 2);
  EXPECT_EQ(inner.right, bar.Left() - 1);  // 2 inside the frame, less the bar

  // Hidden while not needed: the text takes the bar's place, until the lines outgrow the box.
  Memo.SetAutoHideScrollBars(true);
  EXPECT_FALSE(bar.Visible());
  ::GetWindowRect(Memo.InnerMemo(), &inner);
  ::MapWindowPoints(nullptr, Memo.Handle(), reinterpret_cast<POINT*>(&inner), 2);
  EXPECT_EQ(inner.right, Memo.ClientRect().Right - 2);
  Fill(40);
  EXPECT_TRUE(bar.Visible());
  EXPECT_TRUE(bar.Enabled());
  ExpectBarMirrorsInner();
  Memo.SetText(u"");
  EXPECT_FALSE(bar.Visible());

  // Both bars: the square between their ends belongs to neither.
  Memo.SetAutoHideScrollBars(false);
  Memo.SetScrollBars(ssBoth);
  EXPECT_TRUE(Memo.ScrollBarHorz().Visible());
  EXPECT_EQ(bar.BoundsRect().Bottom, Memo.ScrollBarHorz().Top());
  EXPECT_EQ(Memo.ScrollBarHorz().BoundsRect().Right, bar.Left());
}

TEST_F(MemoTest, KeyboardMovesTheCaretAndTheBarFollows) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 40; ++i) lines.push_back(LineText(i));
  Memo.SetLines(lines);
  int changes = 0;
  Memo.OnChange = [&](TZELMemo&) { ++changes; };
  Memo.SetFocus();
  ASSERT_EQ(::GetFocus(), Memo.InnerMemo());
  Press(Form.Handle(), VK_END, ssCtrl);
  EXPECT_EQ(Memo.CaretPos(), (TZELPoint{7, 39}));
  EXPECT_EQ(Memo.SelLine(), u"Line 39");
  EXPECT_EQ(Memo.ScrollBarVert().Position(), 40 - Memo.ScrollBarVert().Page());
  Press(Form.Handle(), VK_HOME, ssCtrl);
  EXPECT_EQ(Memo.CaretPos(), (TZELPoint{0, 0}));
  EXPECT_EQ(Memo.ScrollBarVert().Position(), 0);
  Press(Form.Handle(), VK_DOWN);
  Press(Form.Handle(), VK_DOWN);
  EXPECT_EQ(Memo.CaretPos().Y, 2);

  // Typing, Enter included, goes into the text; Escape is never inserted.
  Press(Form.Handle(), 'X', 0, u'X');
  Press(Form.Handle(), VK_RETURN, 0, u'\r');
  Press(Form.Handle(), VK_ESCAPE, 0, 27);
  EXPECT_EQ(Memo.LineCount(), 41);
  EXPECT_EQ(Memo.Lines()[2], u"X");
  EXPECT_EQ(Memo.Lines()[3], u"Line 2");
  EXPECT_EQ(changes, 2);
  ::SendMessageW(Memo.InnerMemo(), EM_SETSEL, 0, 6);
  EXPECT_EQ(Memo.SelText(), u"Line 0");
}

TEST_F(MemoTest, ReadOnlyMemoLeavesEnterToTheDefaultButton) {
  TZELButton close(&Form);
  close.SetParent(&Form);
  close.SetBounds(10, 150, 100, 25);
  close.SetDefault(true);
  int clicks = 0;
  close.OnClick = [&](TZELControl&) { ++clicks; };
  Memo.SetReadOnly(true);
  Memo.SetText(u"Ошибка: файл занят");
  Memo.SetFocus();
  Press(Form.Handle(), VK_RETURN, 0, u'\r');
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Memo.Text(), u"Ошибка: файл занят");
}

TEST_F(MemoTest, WheelScrollsBySystemLines) {
  Fill(60);
  Memo.ScrollBarVert().Scroll(scTop);
  const int lines = WheelLines();
  // Through the form's routing to the control under the pointer.
  RECT r;
  ::GetWindowRect(Memo.InnerMemo(), &r);
  Deliver(Form.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
          MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  EXPECT_EQ(Memo.FirstVisibleLine(), lines);
  EXPECT_EQ(Memo.ScrollBarVert().Position(), lines);
  ::SendMessageW(Memo.Handle(), ZEL_WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
  EXPECT_EQ(Memo.FirstVisibleLine(), 3 * lines);
  ::SendMessageW(Memo.Handle(), ZEL_WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(Memo.FirstVisibleLine(), 2 * lines);
  EXPECT_EQ(Memo.ScrollBarVert().Position(), 2 * lines);
}

TEST(MemoBeforeItsWindowTest, KeepsTheTextUntilItIsShown) {
  TShownForm form;
  TZELMemo memo(&form);
  int changes = 0;
  memo.OnChange = [&](TZELMemo&) { ++changes; };
  memo.SetLines({u"Первая", u"Second"});
  memo.AppendLine(u"Third");
  EXPECT_EQ(memo.LineCount(), 3);
  EXPECT_EQ(memo.Text(), u"Первая\r\nSecond\r\nThird");
  EXPECT_FALSE(memo.HandleAllocated());
  memo.SetParent(&form);
  form.ShowNow();
  ASSERT_NE(memo.InnerMemo(), nullptr);
  EXPECT_EQ(memo.Lines(), (std::vector<std::u16string>{u"Первая", u"Second", u"Third"}));
  EXPECT_EQ(changes, 2);  // one per change made, none for moving the text into the window

  // Lines appended before the window exists still leave the last one in view.
  TZELMemo log(&form);
  log.SetBounds(10, 150, 200, 80);
  for (int i = 0; i < 30; ++i) log.AppendLine(LineText(i));
  log.SetScrollBars(ssVertical);
  log.SetParent(&form);
  Pump();
  EXPECT_EQ(log.FirstVisibleLine() + log.ScrollBarVert().Page(), 30);
}

// The inner memo's keys, mouse events (at its own coordinates) and context-menu requests
// reach the memo's handlers; Escape reaches the key-down handler (the error dialog closes
// on it).
TEST_F(MemoTest, TheInnerMemosEventsReachTheMemosHandlers) {
  std::vector<uint16_t> keys;
  Memo.OnKeyDown = [&](TZELControl& C, uint16_t& AKey, TShiftState) {
    EXPECT_EQ(&C, &Memo);
    keys.push_back(AKey);
  };
  Memo.SetFocus();
  Press(Form.Handle(), VK_ESCAPE, 0, 27);
  Press(Form.Handle(), 'A', 0, u'a');
  EXPECT_EQ(keys, (std::vector<uint16_t>{VK_ESCAPE, 'A'}));
  EXPECT_EQ(Memo.Text(), u"a");

  // The right button's release asks for a context menu: the handler takes it.
  std::vector<TZELPoint> menus;
  Memo.OnContextPopup = [&](TZELControl&, const TZELPoint& APoint, bool& AHandled) {
    EXPECT_EQ(::GetFocus(), Memo.InnerMemo());
    menus.push_back(APoint);
    AHandled = true;
  };
  std::vector<std::pair<TMouseButton, TZELPoint>> presses;
  Memo.OnMouseDown = [&](TZELControl&, TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
    presses.emplace_back(AButton, APoint);
  };
  int moves = 0;
  Memo.OnMouseMove = [&](TZELControl&, TShiftState, const TZELPoint& APoint) {
    EXPECT_EQ(APoint, (TZELPoint{6, 7}));
    ++moves;
  };
  ::SendMessageW(Memo.InnerMemo(), WM_MOUSEMOVE, 0, At(6, 7));
  ::SendMessageW(Memo.InnerMemo(), WM_RBUTTONDOWN, MK_RBUTTON, At(5, 9));
  ::SendMessageW(Memo.InnerMemo(), WM_RBUTTONUP, 0, At(5, 9));
  EXPECT_EQ(moves, 1);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].first, mbRight);
  EXPECT_EQ(presses[0].second, (TZELPoint{5, 9}));

  Form.SetFocus();
  menus.clear();
  POINT screen{10, 12};
  ::ClientToScreen(Memo.InnerMemo(), &screen);
  ::SendMessageW(Memo.InnerMemo(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Memo.InnerMemo()),
                 MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(menus, (std::vector<TZELPoint>{{10, 12}}));
}

// Text given before the window exists: once shown, the bar says whether it fits, at the
// size the memo has then (not at the size its inner memo was made with).
TEST(MemoBeforeItsWindowTest, TheBarFollowsTheTextAtTheShownSize) {
  TShownForm form;
  std::u16string longText;
  for (int i = 0; i < 40; ++i) longText += LineText(i) + u"\r\n";
  const struct {
    const char* Name;
    std::u16string Text;
    bool Enabled;
  } cases[] = {{"short", u"first\r\nsecond\r\nthird", false}, {"long", longText, true}};
  for (const auto& c : cases) {
    TZELMemo memo(&form);
    memo.SetBounds(10, 10, 300, 100);
    memo.SetReadOnly(true);
    memo.SetScrollBars(ssVertical);
    memo.SetText(c.Text);
    memo.SetParent(&form);
    form.ShowNow();
    TZELScrollBar& bar = memo.ScrollBarVert();
    EXPECT_TRUE(bar.Visible()) << c.Name;
    EXPECT_EQ(bar.Enabled(), c.Enabled) << c.Name;
    SCROLLINFO si = InnerScroll(memo, SB_VERT);
    EXPECT_EQ(bar.Max(), si.nMax) << c.Name;
    EXPECT_LT(si.nMax, 45) << c.Name;  // lines, not characters wrapped one by one
    // A resize re-wraps the lines, and the bar follows.
    memo.SetWidth(60);
    memo.SetWidth(300);
    EXPECT_EQ(bar.Enabled(), c.Enabled) << c.Name;
    EXPECT_EQ(bar.Max(), InnerScroll(memo, SB_VERT).nMax) << c.Name;
  }
}
