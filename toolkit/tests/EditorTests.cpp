// One-line text fields: change notification, automatic height, buttons with captions,
// pictures and hints, input masks (typed and pasted), value and selection, the inner
// edit's events reaching the field's handlers, painting without a window, and Enter
// reaching the default button from inside the field.
#include <gtest/gtest.h>

#include <variant>

#include "ControlTestSupport.h"
#include "DrawingTestSupport.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Editors.h"
#include "ZEL.UI.Hints.h"
#include "ZEL.UI.ImageList.h"

using namespace ctltest;

namespace {

int32_t LineOf(TZELFont& AFont) {
  TZELWindowDC screen;
  TZELSelectObject font(screen.Get(), AFont.Handle());
  SIZE s{};
  ::GetTextExtentPoint32W(screen.Get(), L"Qq", 2, &s);
  return s.cy;
}

std::u16string InnerText(TZELEdit& AEdit) {
  wchar_t inner[256]{};
  ::GetWindowTextW(AEdit.InnerEdit(), inner, 256);
  return U16(inner);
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

namespace {

// Puts a text on the clipboard.
void SetClipboardText(HWND AOwner, const std::u16string& AText) {
  ASSERT_TRUE(::OpenClipboard(AOwner));
  ::EmptyClipboard();
  HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, (AText.size() + 1) * sizeof(char16_t));
  auto* chars = static_cast<char16_t*>(::GlobalLock(data));
  std::copy(AText.begin(), AText.end(), chars);
  chars[AText.size()] = 0;
  ::GlobalUnlock(data);
  ::SetClipboardData(CF_UNICODETEXT, data);
  ::CloseClipboard();
}

bool IsRed(drawtest::RGB C) { return C.R > 200 && C.G < 60 && C.B < 60; }

}  // namespace

// Whatever way text is pasted (Ctrl+V, Shift+Insert, the paste message), it lands only when
// the field's mask accepts the text it would make.
TEST_F(EditTest, PastedTextGoesThroughTheInputMask) {
  Edit.SetFocus();
  const struct {
    TZELEditInputMask Mask;
    const char16_t* Clipboard;
    const char16_t* Result;  // from "12" with the caret at the end
  } cases[] = {
      {eimInteger, u"abc", u"12"},  {eimInteger, u"34", u"1234"},   {eimInteger, u"3\r\nx", u"123"},
      {eimFloat, u".5", u"12.5"},   {eimFloat, u"e", u"12"},        {eimText, u"abc", u"12abc"},
  };
  const struct {
    const char* Name;
    std::function<void()> Paste;
  } ways[] = {
      {"Ctrl+V", [&] {
         THeldKeys ctrl(ssCtrl);
         Char(Form.Handle(), 0x16);
       }},
      {"Shift+Insert", [&] { KeyDown(Form.Handle(), VK_INSERT, ssShift); }},
      {"WM_PASTE", [&] { ::SendMessageW(Edit.InnerEdit(), WM_PASTE, 0, 0); }},
  };
  for (const auto& c : cases) {
    for (const auto& way : ways) {
      Edit.SetInputMask(c.Mask);
      Edit.SetText(u"12");
      Edit.SetSelStart(2);
      SetClipboardText(Form.Handle(), c.Clipboard);
      way.Paste();
      EXPECT_EQ(U16ToUtf8(Edit.Text()), U16ToUtf8(c.Result)) << way.Name << " " << U16ToUtf8(c.Clipboard);
      EXPECT_EQ(U16ToUtf8(InnerText(Edit)), U16ToUtf8(c.Result)) << way.Name;
    }
  }
}

TEST_F(EditTest, ValueFollowsTheInputMask) {
  const struct {
    TZELEditInputMask Mask;
    const char16_t* Text;
    TZELEditValue Value;
  } cases[] = {
      {eimInteger, u"123", int32_t{123}}, {eimInteger, u"-", int32_t{0}},  {eimInteger, u"", int32_t{0}},
      {eimFloat, u"1.5", 1.5},            {eimFloat, u"+", 0.0},          {eimText, u"12", std::u16string(u"12")},
  };
  for (const auto& c : cases) {
    Edit.SetInputMask(c.Mask);
    Edit.SetText(c.Text);
    EXPECT_EQ(Edit.Value(), c.Value) << U16ToUtf8(c.Text);
  }
  Edit.SetInputMask(eimInteger);
  Edit.SetValue(int32_t{-42});
  EXPECT_EQ(Edit.Text(), u"-42");
  Edit.SetValue(std::u16string(u"7"));
  EXPECT_EQ(Edit.Value(), TZELEditValue(int32_t{7}));
  Edit.SetInputMask(eimFloat);
  Edit.SetValue(2.25);
  EXPECT_EQ(Edit.Value(), TZELEditValue(2.25));
}

// The selection reads and writes the inner edit's, and a field without a window keeps its
// own until the window is made.
TEST_F(EditTest, SelectionWithAndWithoutAWindow) {
  TZELEdit unshown;  // no parent: no window
  for (TZELEdit* edit : {&Edit, &unshown}) {
    const char* name = edit == &Edit ? "with a window" : "without a window";
    edit->SetText(u"C:\\Program Files\\Player");
    edit->SetSelStart(3);
    edit->SetSelLength(7);
    EXPECT_EQ(edit->SelStart(), 3) << name;
    EXPECT_EQ(edit->SelLength(), 7) << name;
    EXPECT_EQ(U16ToUtf8(edit->SelText()), "Program") << name;
    edit->SetSelText(u"Apps");
    EXPECT_EQ(U16ToUtf8(edit->Text()), "C:\\Apps Files\\Player") << name;
    EXPECT_EQ(edit->SelStart(), 7) << name;
    EXPECT_EQ(edit->SelLength(), 0) << name;
    edit->SetSelStart(100);  // kept within the text
    EXPECT_EQ(edit->SelStart(), static_cast<int32_t>(edit->Text().size())) << name;
  }
  DWORD from = 0, to = 0;
  Edit.SetSelStart(3);
  Edit.SetSelLength(4);
  ::SendMessageW(Edit.InnerEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 3u);
  EXPECT_EQ(to, 7u);
  // Focusing the field keeps a selection the edit holds.
  Edit.SetFocus();
  EXPECT_EQ(Edit.SelStart(), 3);
  EXPECT_EQ(Edit.SelLength(), 4);
}

// Keys, mouse events (at the field's coordinates) and context-menu requests of the inner
// edit reach the field's handlers; Enter and Escape reach the key handlers but type nothing.
TEST_F(EditTest, TheInnerEditsEventsReachTheFieldsHandlers) {
  std::vector<std::string> seen;
  Edit.OnKeyDown = [&](TZELControl& C, uint16_t& AKey, TShiftState) {
    EXPECT_EQ(&C, &Edit);
    seen.push_back("down " + std::to_string(AKey));
  };
  Edit.OnKeyUp = [&](TZELControl&, uint16_t& AKey, TShiftState) { seen.push_back("up " + std::to_string(AKey)); };
  Edit.OnKeyPress = [&](TZELControl&, char16_t& AChar) {
    seen.push_back(std::string("press ") + static_cast<char>(AChar));
    if (AChar == u'q') AChar = 0;  // a handler can swallow a character
  };
  Edit.SetFocus();
  Press(Form.Handle(), 'A', 0, u'a');
  Press(Form.Handle(), 'Q', 0, u'q');
  Press(Form.Handle(), VK_ESCAPE, 0, 27);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 65", "press a", "up 65", "down 81", "press q", "up 81", "down 27",
                                            "up 27"}));
  EXPECT_EQ(Edit.Text(), u"a");

  std::vector<TZELPoint> presses;
  Edit.OnMouseDown = [&](TZELControl&, TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
    EXPECT_EQ(AButton, mbLeft);
    presses.push_back(APoint);
  };
  RECT inner;
  ::GetWindowRect(Edit.InnerEdit(), &inner);
  ::MapWindowPoints(nullptr, Edit.Handle(), reinterpret_cast<POINT*>(&inner), 2);
  ::SendMessageW(Edit.InnerEdit(), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 4));
  ::SendMessageW(Edit.InnerEdit(), WM_LBUTTONUP, 0, At(3, 4));
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0], (TZELPoint{inner.left + 3, inner.top + 4}));

  // The field's handler comes first; the edit has taken the focus and selected its text.
  Edit.SetText(u"abc");
  Form.SetFocus();
  std::vector<TZELPoint> menus;
  Edit.OnContextPopup = [&](TZELControl&, const TZELPoint& APoint, bool& AHandled) {
    EXPECT_EQ(::GetFocus(), Edit.InnerEdit());
    EXPECT_EQ(Edit.SelLength(), 3);
    menus.push_back(APoint);
    AHandled = true;
  };
  POINT screen{inner.left + 5, inner.top + 2};
  ::ClientToScreen(Edit.Handle(), &screen);
  ::SendMessageW(Edit.InnerEdit(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit.InnerEdit()),
                 MAKELPARAM(screen.x, screen.y));
  ::SendMessageW(Edit.InnerEdit(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit.InnerEdit()), MAKELPARAM(-1, -1));
  EXPECT_EQ(menus, (std::vector<TZELPoint>{{inner.left + 5, inner.top + 2}, {-1, -1}}));
}

// A button shows its picture from the field's ButtonsImages, and its caption only while it
// has none.
TEST_F(EditTest, ButtonsShowAPictureInsteadOfTheirCaption) {
  TZELImageList images(16, 16);
  images.Add(drawtest::Filled(16 * 16, drawtest::kRed).data());
  TZELEditButton& button = Edit.AddButton(u"...");
  button.SetWidth(24);
  EXPECT_EQ(button.ImageIndex(), -1);
  Edit.SetButtonsImages(&images);
  const auto redInButton = [&] {
    drawtest::TSurface surface(Edit.Width(), Edit.Height());
    Edit.PaintTo(surface.DC());
    return surface.CountWhere(button.SubControl().Bounds(), &IsRed);
  };
  EXPECT_EQ(button.SubControl().Caption(), u"...");
  EXPECT_EQ(redInButton(), 0);
  button.SetImageIndex(0);
  EXPECT_TRUE(button.SubControl().HasImage());
  EXPECT_EQ(button.SubControl().Caption(), u"");
  EXPECT_EQ(redInButton(), 16 * 16);
  button.SetImageIndex(-1);
  EXPECT_EQ(button.SubControl().Caption(), u"...");
  EXPECT_EQ(redInButton(), 0);
  Edit.SetButtonsImages(nullptr);
}

// Over a button with a hint of its own that hint shows, elsewhere the field's; a hint that
// is showing goes when the pointer enters a button, and a press hides it.
TEST_F(EditTest, HintsOfTheFieldAndItsButtons) {
  Edit.SetHint(u"Where the player goes");
  TZELEditButton& browse = Edit.AddButton(u"Browse");
  browse.SetWidth(60);
  browse.SetHint(u"Choose a folder");
  TZELEditButton& clear = Edit.AddButton(u"x");
  const TZELRect b = browse.SubControl().Bounds(), c = clear.SubControl().Bounds();
  const TZELPoint onText{Edit.TextRect().Left + 2, Edit.TextRect().Top + 2};
  const TZELPoint onBrowse{b.Left + 3, b.Top + 3}, onClear{c.Left + 3, c.Top + 3};
  EXPECT_EQ(Edit.HintAt(onText), u"Where the player goes");
  EXPECT_EQ(Edit.HintAt(onBrowse), u"Choose a folder");
  EXPECT_EQ(Edit.HintAt(onClear), u"Where the player goes");

  TZELHintController& hints = ZELHints();
  const auto moveTo = [&](TZELPoint P) { ::SendMessageW(Edit.Handle(), WM_MOUSEMOVE, 0, At(P.X, P.Y)); };
  moveTo(onText);
  EXPECT_FALSE(hints.Showing());  // only after the pause
  hints.ShowPendingHint();
  ASSERT_TRUE(hints.Showing());
  EXPECT_EQ(hints.Window()->Caption(), u"Where the player goes");
  EXPECT_TRUE(::IsWindowVisible(hints.Window()->Handle()));
  // Entering a button without a hint of its own: the same text, shown anew after the pause.
  moveTo(onClear);
  EXPECT_FALSE(hints.Showing());
  hints.ShowPendingHint();
  EXPECT_TRUE(hints.Showing());
  moveTo(onBrowse);
  EXPECT_FALSE(hints.Showing());
  hints.ShowPendingHint();
  EXPECT_EQ(hints.Window()->Caption(), u"Choose a folder");
  // A press hides it; it does not come back while the pointer stays on the same hint.
  ::SendMessageW(Edit.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(onBrowse.X, onBrowse.Y));
  ::SendMessageW(Edit.Handle(), WM_LBUTTONUP, 0, At(onBrowse.X, onBrowse.Y));
  EXPECT_FALSE(hints.Showing());
  moveTo({onBrowse.X + 1, onBrowse.Y});
  hints.ShowPendingHint();
  EXPECT_FALSE(hints.Showing());
  MouseLeave(Edit);
  EXPECT_EQ(hints.Control(), nullptr);
}

// Without a window the field paints its text itself: the hint in grey while it is empty, an
// "x" for every character of a password.
TEST(EditPaintingTest, WithoutAWindowTheFieldPaintsItsTextHintAndPassword) {
  const auto paint = [](const std::u16string& AText, bool APassword, const std::u16string& AHint) {
    TZELEdit edit;
    edit.SetBounds(0, 0, 120, 30);
    edit.SetText(AText);
    edit.SetPasswordChar(APassword);
    edit.SetTextHint(AHint);
    EXPECT_FALSE(edit.HandleAllocated());
    auto surface = std::make_unique<drawtest::TSurface>(120, edit.Height());
    edit.PaintTo(surface->DC());
    return surface;
  };
  const auto grey = [](const drawtest::TSurface& S) {
    const COLORREF g = ::GetSysColor(COLOR_GRAYTEXT);
    int n = 0;
    for (int y = 3; y < S.Height() - 3; ++y)
      for (int x = 3; x < S.Width() - 3; ++x)
        if (S.At(x, y) == drawtest::RGB{GetRValue(g), GetGValue(g), GetBValue(g)}) ++n;
    return n;
  };
  const auto dark = [](const drawtest::TSurface& S) {
    return S.CountWhere({3, 3, S.Width() - 3, S.Height() - 3}, [](drawtest::RGB C) { return C.R + C.G + C.B < 150; });
  };
  const auto same = [](const drawtest::TSurface& A, const drawtest::TSurface& B) {
    for (int y = 0; y < A.Height(); ++y)
      for (int x = 0; x < A.Width(); ++x)
        if (!(A.At(x, y) == B.At(x, y))) return false;
    return true;
  };
  const auto hint = paint(u"", false, u"Search");
  EXPECT_GT(grey(*hint), 10);
  EXPECT_EQ(dark(*hint), 0);
  const auto text = paint(u"abc", false, u"Search");
  EXPECT_GT(dark(*text), 10);
  EXPECT_EQ(grey(*text), 0);
  const auto password = paint(u"abc", true, u"");
  EXPECT_TRUE(same(*password, *paint(u"xxx", false, u"")));
  EXPECT_FALSE(same(*password, *text));
}

namespace {

// A form that counts the keys that reach its dialog-key handling.
class TCountingForm : public TShownForm {
public:
  bool DialogKey(uint16_t AKey, TShiftState AShift) override {
    DialogKeys.push_back(AKey);
    return TShownForm::DialogKey(AKey, AShift);
  }
  std::vector<uint16_t> DialogKeys;
};

}  // namespace

// The focused control's key handler sees a key once, before the form's Tab and dialog keys;
// a handler that takes the key keeps it from the form.
TEST(KeyHandlerOrderTest, TheFocusedControlsHandlerComesBeforeTheFormsDialogKeys) {
  TCountingForm form;
  TZELEdit edit(&form);
  edit.SetParent(&form);
  edit.SetBounds(10, 10, 200, 21);
  TZELEdit other(&form);
  other.SetParent(&form);
  other.SetBounds(10, 40, 200, 21);
  form.ShowNow();
  std::vector<uint16_t> seen;
  bool takeEscape = false;
  edit.OnKeyDown = [&](TZELControl&, uint16_t& AKey, TShiftState) {
    seen.push_back(AKey);
    if (AKey == VK_ESCAPE && takeEscape) AKey = 0;
  };
  edit.SetFocus();
  Press(form.Handle(), VK_ESCAPE, 0, 27);
  Press(form.Handle(), 'B', 0, u'b');
  EXPECT_EQ(seen, (std::vector<uint16_t>{VK_ESCAPE, 'B'}));
  EXPECT_EQ(form.DialogKeys, (std::vector<uint16_t>{VK_ESCAPE, 'B'}));
  EXPECT_EQ(edit.Text(), u"b");
  takeEscape = true;
  seen.clear();
  form.DialogKeys.clear();
  Press(form.Handle(), VK_ESCAPE, 0, 27);
  EXPECT_EQ(seen, (std::vector<uint16_t>{VK_ESCAPE}));
  EXPECT_TRUE(form.DialogKeys.empty());
  // Tab moves on after the handler saw it.
  seen.clear();
  Press(form.Handle(), VK_TAB);
  EXPECT_EQ(seen, (std::vector<uint16_t>{VK_TAB}));
  EXPECT_EQ(::GetFocus(), other.InnerEdit());
}
