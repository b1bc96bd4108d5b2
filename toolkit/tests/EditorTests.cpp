// One-line text fields: change notification, automatic height, buttons, input masks, and
// Enter reaching the default button from inside the field.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Editors.h"

using namespace ctltest;

namespace {

int32_t LineOf(TZELFont& AFont) {
  TZELScreenDC screen;
  TZELSelectObject font(screen.Get(), AFont.Handle());
  SIZE s{};
  ::GetTextExtentPoint32W(screen.Get(), L"Qq", 2, &s);
  return s.cy;
}

class EditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Edit.SetParent(&Form);
    Edit.SetBounds(10, 10, 300, 40);
    Form.ShowNow();
  }
  TShownForm Form;
  TZELEdit Edit{&Form};
};

}  // namespace

TEST_F(EditTest, EachTypedCharacterRaisesOneChangeWithTheInnerText) {
  std::vector<std::u16string> seen;
  Edit.OnChange = [&](TZELEdit& E) {
    wchar_t inner[64]{};
    ::GetWindowTextW(E.InnerEdit(), inner, 64);
    EXPECT_EQ(E.Text(), U16(inner));
    seen.push_back(E.Text());
  };
  Edit.SetFocus();
  ASSERT_EQ(::GetFocus(), Edit.InnerEdit());
  Char(Form.Handle(), u'C');
  Char(Form.Handle(), u':');
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"C", u"C:"}));
  // Assigning the text reaches the inner edit, once.
  Edit.SetText(u"D:\\Program Files");
  EXPECT_EQ(seen.size(), 3u);
  wchar_t inner[64]{};
  ::GetWindowTextW(Edit.InnerEdit(), inner, 64);
  EXPECT_EQ(U16(inner), u"D:\\Program Files");
}

TEST_F(EditTest, AutomaticHeightFollowsTheFontAndTheBorders) {
  const int32_t line = LineOf(Edit.Font());
  EXPECT_EQ(Edit.Height(), line + ZELScaleValue(4) + 4);
  Edit.SetBorders(false);
  EXPECT_EQ(Edit.Height(), line + ZELScaleValue(4));
  Edit.SetHeight(80);
  EXPECT_EQ(Edit.Height(), line + ZELScaleValue(4));
  Edit.SetAutoHeight(false);
  Edit.SetHeight(80);
  EXPECT_EQ(Edit.Height(), 80);
}

TEST_F(EditTest, ButtonsStandAtTheRightEndInOrder) {
  TZELEditButton& browse = Edit.AddButton(u"Browse...");
  browse.SetWidth(100);
  TZELEditButton& small = Edit.AddButton(u"x");
  int clicks = 0;
  browse.OnClick = [&](TZELEditButton& B) {
    EXPECT_EQ(&B, &browse);
    ++clicks;
  };
  const TZELRect client = Edit.ClientRect();
  EXPECT_EQ(small.SubControl().Bounds().Right, client.Right - 1);
  EXPECT_EQ(RectWidth(small.SubControl().Bounds()), ZELScaleValue(18));
  EXPECT_EQ(browse.SubControl().Bounds().Right, small.SubControl().Bounds().Left);
  EXPECT_EQ(RectWidth(browse.SubControl().Bounds()), ZELScaleValue(100));
  // The text ends where the first button begins, less the frame and the inner margin.
  EXPECT_EQ(Edit.TextRect().Right, browse.SubControl().Bounds().Left - 1 - ZELScaleValue(2));
  RECT inner;
  ::GetWindowRect(Edit.InnerEdit(), &inner);
  ::MapWindowPoints(nullptr, Edit.Handle(), reinterpret_cast<POINT*>(&inner), 2);
  EXPECT_EQ(inner.right, Edit.TextRect().Right);
  const TZELRect b = browse.SubControl().Bounds();
  ClickAt(Edit, b.Left + 5, b.Top + 5);
  EXPECT_EQ(clicks, 1);
  browse.SetEnabled(false);
  ClickAt(Edit, b.Left + 5, b.Top + 5);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EditTest, IntegerMaskRefusesWhatWouldNotBeANumber) {
  Edit.SetInputMask(eimInteger);
  Edit.SetFocus();
  Char(Form.Handle(), u'-');  // a lone sign is allowed while typing
  EXPECT_EQ(Edit.Text(), u"-");
  Edit.SetText(u"12");
  ::SendMessageW(Edit.InnerEdit(), EM_SETSEL, 2, 2);
  Char(Form.Handle(), u'a');
  EXPECT_EQ(Edit.Text(), u"12");
  Char(Form.Handle(), u'3');
  EXPECT_EQ(Edit.Text(), u"123");
  const struct {
    TZELEditInputMask Mask;
    const char16_t* Text;
    bool Accepted;
  } cases[] = {
      {eimInteger, u"2147483647", true}, {eimInteger, u"2147483648", false}, {eimInteger, u"1.5", false},
      {eimFloat, u"1.5", true},          {eimFloat, u"1.5e3", true},         {eimFloat, u"1.5x", false},
      {eimFloat, u"+", true},            {eimText, u"anything", true},       {eimInteger, u" 1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TZELEdit::AcceptsText(c.Mask, c.Text), c.Accepted) << U16ToUtf8(c.Text);
}

TEST_F(EditTest, EnterInTheFieldClicksTheDefaultButton) {
  TZELButton next(&Form);
  next.SetParent(&Form);
  next.SetBounds(10, 60, 115, 25);
  next.SetDefault(true);
  int clicks = 0;
  next.OnClick = [&](TZELControl&) { ++clicks; };
  Edit.SetText(u"abc");
  Edit.SetFocus();
  Press(Form.Handle(), VK_RETURN, 0, u'\r');
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Edit.Text(), u"abc");
  // As with an accelerator, the button took the focus; Tab goes straight into the text.
  EXPECT_TRUE(next.Focused());
  Press(Form.Handle(), VK_TAB);
  EXPECT_EQ(::GetFocus(), Edit.InnerEdit());
}
