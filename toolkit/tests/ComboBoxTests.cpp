// Combo boxes and their pop-up list: the keyboard and the wheel on the closed control,
// opening and closing the pop-up, choosing in the list, the list's height, where the
// pop-up goes, the image combo box's items and picture, and its height beside a text field.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ZEL.UI.Editors.ComboBox.Image.h"
#include "ZEL.UI.Editors.h"
#include "ZEL.UI.ImageList.h"

using namespace ctltest;

namespace {

class ComboTest : public ::testing::Test {
protected:
  void SetUp() override {
    Combo.SetParent(&Form);
    Combo.SetBounds(20, 20, 200, 21);
    for (const char16_t* text : {u"English", u"Deutsch", u"Русский"}) Combo.Items().Add(text);
    Combo.OnSelect = [this](TZELBasicComboBox&) { ++Selects; };
    Form.ShowNow();
    Combo.SetFocus();
  }
  TZELTreeList& List() {
    TZELTreeList* list = Combo.PopupList();
    EXPECT_NE(list, nullptr);
    return *list;
  }
  HWND PopupHandle() { return Combo.PopupForm() ? Combo.PopupForm()->Handle() : nullptr; }
  TShownForm Form;
  TZELImageComboBox Combo{&Form};
  int Selects = 0;
};

}  // namespace

TEST_F(ComboTest, KeysOnTheClosedControlSelect) {
  const struct {
    int32_t From;
    UINT Key;
    TShiftState Shift;
    int32_t To;
    int Selects;
  } cases[] = {
      {2, VK_DOWN, 0, 2, 0},  {2, VK_UP, 0, 1, 1},   {0, VK_UP, 0, 0, 0},    {-1, VK_DOWN, 0, 0, 1},
      {1, VK_HOME, 0, 0, 1},  {0, VK_END, 0, 2, 1},  {2, VK_END, 0, 2, 0},   {0, VK_DOWN, ssCtrl, 0, 0},
      {0, VK_DOWN, ssShift, 0, 0},
  };
  for (const auto& c : cases) {
    Combo.SetItemIndex(c.From);
    Selects = 0;
    Press(Form.Handle(), c.Key, c.Shift);
    EXPECT_EQ(Combo.ItemIndex(), c.To) << c.From << " key " << c.Key;
    EXPECT_EQ(Selects, c.Selects) << c.From << " key " << c.Key;
    EXPECT_EQ(Combo.Text(), c.To >= 0 ? Combo.Items()[c.To].Text() : u"");
    EXPECT_FALSE(Combo.DroppedDown());
  }
}

TEST_F(ComboTest, WheelSelectsThePreviousOrNextItem) {
  Combo.SetItemIndex(1);
  const struct {
    int Delta;
    int32_t To;
    int Selects;
  } turns[] = {{WHEEL_DELTA, 0, 1}, {WHEEL_DELTA, 0, 1}, {-WHEEL_DELTA, 1, 2}, {-WHEEL_DELTA, 2, 3}, {-WHEEL_DELTA, 2, 3}};
  for (const auto& t : turns) {
    ::SendMessageW(Combo.Handle(), ZEL_WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(t.Delta)), 0);
    EXPECT_EQ(Combo.ItemIndex(), t.To);
    EXPECT_EQ(Selects, t.Selects);
  }
}

TEST_F(ComboTest, F4AndAltDownOpenEscapeClosesEnterChooses) {
  Combo.SetItemIndex(1);
  Press(Form.Handle(), VK_F4);
  ASSERT_TRUE(Combo.DroppedDown());
  EXPECT_EQ(::GetActiveWindow(), PopupHandle());
  EXPECT_EQ(List().FocusedRow(), 1);
  EXPECT_EQ(List().RowCount(), 3);
  EXPECT_EQ(List().Rows(2).Text, u"Русский");
  EXPECT_EQ(Combo.ButtonSubControl().State(), msbsPressed);
  Press(Form.Handle(), VK_ESCAPE, 0, 27);
  EXPECT_FALSE(Combo.DroppedDown());
  EXPECT_EQ(Combo.PopupForm(), nullptr);  // freed by the posted message
  EXPECT_EQ(::GetActiveWindow(), Form.Handle());
  EXPECT_EQ(Combo.ItemIndex(), 1);
  EXPECT_EQ(Selects, 0);

  // F4 and Alt+Up close it as they open it.
  for (TShiftState shift : {TShiftState(0), TShiftState(ssAlt)}) {
    Press(Form.Handle(), shift ? VK_DOWN : VK_F4, shift);
    ASSERT_TRUE(Combo.DroppedDown());
    Press(Form.Handle(), shift ? VK_UP : VK_F4, shift);
    EXPECT_FALSE(Combo.DroppedDown());
    EXPECT_EQ(Combo.ItemIndex(), 1);
  }
  Press(Form.Handle(), VK_DOWN, ssAlt);
  ASSERT_TRUE(Combo.DroppedDown());
  // Moving in the list chooses nothing yet; Enter chooses the focused row and closes.
  Press(Form.Handle(), VK_DOWN);
  EXPECT_EQ(List().FocusedRow(), 2);
  EXPECT_EQ(Combo.ItemIndex(), 1);
  Press(Form.Handle(), VK_HOME);
  EXPECT_EQ(List().FocusedRow(), 0);
  Press(Form.Handle(), VK_END);
  EXPECT_EQ(List().FocusedRow(), 2);
  Press(Form.Handle(), VK_RETURN, 0, u'\r');
  EXPECT_FALSE(Combo.DroppedDown());
  EXPECT_EQ(Combo.ItemIndex(), 2);
  EXPECT_EQ(Combo.Text(), u"Русский");
  EXPECT_EQ(Selects, 1);
  EXPECT_TRUE(Combo.Focused());
}

TEST_F(ComboTest, TypingInTheListSearchesIncrementally) {
  Combo.Items().Add(u"Dansk");
  Combo.SetItemIndex(0);
  Press(Form.Handle(), VK_F4);
  ASSERT_TRUE(Combo.DroppedDown());
  const struct {
    char16_t Character;
    int32_t Row;
  } typed[] = {{u'd', 1}, {u'a', 3}, {u'x', 3}};
  for (const auto& t : typed) {
    Char(Form.Handle(), t.Character);
    EXPECT_EQ(List().FocusedRow(), t.Row) << static_cast<char>(t.Character);
  }
  EXPECT_EQ(List().SearchText(), u"da");
  Press(Form.Handle(), VK_ESCAPE, 0, 27);
}

TEST_F(ComboTest, ClickOpensAndAClickOnTheOpenControlOnlyCloses) {
  const TZELRect text = Combo.TextRect();
  ClickAt(Combo, text.Left + 5, text.Top + 3);
  ASSERT_TRUE(Combo.DroppedDown());
  // The second click: the system offers the mouse activation, the pop-up loses the
  // activation and closes, then the press arrives.
  ::SendMessageW(Combo.Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Form.Handle()),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  ::SetActiveWindow(Form.Handle());
  EXPECT_FALSE(Combo.DroppedDown());
  ClickAt(Combo, text.Left + 5, text.Top + 3);
  Pump();
  EXPECT_FALSE(Combo.DroppedDown());
  EXPECT_EQ(Combo.PopupForm(), nullptr);
  // The next click opens it again; so does a click on the button.
  ClickAt(Combo, text.Left + 5, text.Top + 3);
  EXPECT_TRUE(Combo.DroppedDown());
  Combo.CloseUp();
  Pump();
  const TZELRect button = Combo.ButtonSubControl().Bounds();
  ClickAt(Combo, button.Left + 3, button.Top + 3);
  EXPECT_TRUE(Combo.DroppedDown());
  Combo.CloseUp();
}

TEST_F(ComboTest, AReleaseOnThePressedRowChoosesIt) {
  Press(Form.Handle(), VK_F4);
  ASSERT_TRUE(Combo.DroppedDown());
  TZELTreeList& list = List();
  const TZELRect row1 = list.RowRect(1), row2 = list.RowRect(2);
  // Pressed on one row and released on another: nothing chosen.
  MouseDown(list, row1.Left + 5, row1.Top + 2);
  MouseUp(list, row2.Left + 5, row2.Top + 2);
  EXPECT_TRUE(Combo.DroppedDown());
  EXPECT_EQ(Selects, 0);
  MouseMove(list, row2.Left + 5, row2.Top + 2);
  EXPECT_EQ(list.HotRow(), 2);
  ClickAt(list, row2.Left + 5, row2.Top + 2);
  EXPECT_FALSE(Combo.DroppedDown());
  EXPECT_EQ(Combo.ItemIndex(), 2);
  EXPECT_EQ(Selects, 1);
}

TEST_F(ComboTest, ListHeightFollowsTheRowsUpToTheListSize) {
  const struct {
    int Items;
    int32_t Size;
    int32_t ListSize;
    int32_t Rows;
  } cases[] = {{3, 8, 8, 3}, {30, 8, 8, 8}, {30, 0, 1, 1}, {30, 40, 25, 25}};
  for (const auto& c : cases) {
    Combo.Items().Clear();
    for (int i = 0; i < c.Items; ++i) Combo.Items().Add(u"Item");
    Combo.SetDropDownListSize(c.Size);
    EXPECT_EQ(Combo.DropDownListSize(), c.ListSize);
    ASSERT_TRUE(Combo.DropDown());
    TZELTreeList& list = List();
    EXPECT_EQ(Combo.PopupForm()->Height(), list.RowsHeight(c.Rows) + 4) << c.Items << " " << c.Size;
    EXPECT_EQ(Combo.PopupForm()->Width(), Combo.Width());
    EXPECT_EQ(list.VisibleRowCount(), c.Rows);
    EXPECT_EQ(list.ScrollBar().Visible(), c.Items > c.Rows);
    Combo.CloseUp();
    Pump();
  }
  // No items: nothing to open.
  Combo.Items().Clear();
  EXPECT_FALSE(Combo.DropDown());
  EXPECT_FALSE(Combo.DroppedDown());
}

TEST(PopupBoundsTest, BelowAboveAndInsideTheWorkArea) {
  const TZELRect work{0, 0, 1000, 800};
  const struct {
    TZELRect Control;
    TZELSize Size;
    TAlignment Alignment;
    TZELRect Expected;
  } cases[] = {
      {{100, 100, 300, 121}, {200, 150}, taLeftJustify, {100, 123, 300, 273}},   // below
      {{100, 700, 300, 721}, {200, 150}, taLeftJustify, {100, 548, 300, 698}},   // no room below: above
      {{100, 600, 300, 621}, {200, 177}, taLeftJustify, {100, 623, 300, 800}},   // just fits below
      {{100, 600, 300, 621}, {260, 150}, taRightJustify, {40, 623, 300, 773}},   // right edges meet
      {{100, 100, 300, 121}, {260, 150}, taCenter, {70, 123, 330, 273}},
      {{900, 100, 1000, 121}, {200, 150}, taLeftJustify, {800, 123, 1000, 273}}, // kept on the screen
      {{100, 300, 300, 321}, {200, 900}, taLeftJustify, {100, 323, 300, 800}},   // too tall: the larger side
      {{100, 500, 300, 521}, {200, 900}, taLeftJustify, {100, 0, 300, 498}},
  };
  for (const auto& c : cases) {
    const TZELRect r = ZELPopupBounds(c.Control, c.Size, c.Alignment, work);
    EXPECT_EQ(r, c.Expected) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

TEST_F(ComboTest, NearTheBottomOfTheScreenTheListOpensAbove) {
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (int i = 0; i < 12; ++i) Combo.Items().Add(u"Item");
  Form.SetBounds(work.left + 50, work.bottom - Form.Height(), Form.Width(), Form.Height());
  Combo.SetTop(Form.ClientRect().Bottom - Combo.Height() - 5);
  Pump();
  ASSERT_TRUE(Combo.DropDown());
  RECT control, popup;
  ::GetWindowRect(Combo.Handle(), &control);
  ::GetWindowRect(PopupHandle(), &popup);
  EXPECT_EQ(popup.bottom, control.top - 2);
  EXPECT_EQ(popup.left, control.left);
  Combo.CloseUp();
  // Higher up it opens below.
  Combo.SetTop(10);
  Pump();
  ASSERT_TRUE(Combo.DropDown());
  ::GetWindowRect(Combo.Handle(), &control);
  ::GetWindowRect(PopupHandle(), &popup);
  EXPECT_EQ(popup.top, control.bottom + 2);
  Combo.CloseUp();
}

TEST_F(ComboTest, ImageComboItemsAndPicture) {
  Combo.Items()[0].SetData(1033);
  Combo.Items()[1].SetData(1031);
  Combo.Items()[2].SetData(1049);
  EXPECT_EQ(Combo.Items().FindByData(1031), &Combo.Items()[1]);
  EXPECT_EQ(Combo.Items().FindByData(7), nullptr);
  TZELImageComboBoxItem copy;
  copy.SetData(5);
  copy.Assign(Combo.Items()[2]);
  EXPECT_EQ(copy.Text(), u"Русский");
  EXPECT_EQ(copy.Data(), 5);

  const int32_t plainLeft = Combo.TextRect().Left;
  TZELImageList images(16, 16);
  Combo.SetImages(&images);
  const TZELRect picture = Combo.ImageRect();
  EXPECT_EQ(picture.Left, plainLeft);
  EXPECT_EQ(RectWidth(picture), 16);
  EXPECT_EQ(Combo.TextRect().Left, picture.Right + ZELScaleValue(2));
  EXPECT_EQ(picture.Top, Combo.TextRect().Top + (RectHeight(Combo.TextRect()) - 16) / 2);
  Combo.SetImages(nullptr);
  EXPECT_EQ(Combo.TextRect().Left, plainLeft);

  // Removing items keeps the index within the count and shows the new text.
  Combo.SetItemIndex(2);
  int changes = 0;
  Combo.OnChange = [&](TZELCustomDropDown&) { ++changes; };
  Combo.Items().Delete(2);
  EXPECT_EQ(Combo.ItemIndex(), 1);
  EXPECT_EQ(Combo.Text(), u"Deutsch");
  EXPECT_GE(changes, 1);
}

TEST_F(ComboTest, StandsAsHighAsATextFieldInTheSameFont) {
  TZELEdit edit(&Form);
  edit.SetParent(&Form);
  for (int32_t fontHeight : {-11, -20}) {
    edit.Font().SetHeight(fontHeight);
    Combo.Font().SetHeight(fontHeight);
    for (bool borders : {true, false}) {
      edit.SetBorders(borders);
      Combo.SetBorders(borders);
      EXPECT_EQ(Combo.Height(), edit.Height()) << fontHeight << " " << borders;
      EXPECT_EQ(Combo.Height(), ZELOneLineFieldHeight(Combo.Font(), borders)) << fontHeight << " " << borders;
    }
  }
}

TEST_F(ComboTest, DisablingClosesTheOpenList) {
  ASSERT_TRUE(Combo.DropDown());
  Combo.SetEnabled(false);
  EXPECT_FALSE(Combo.DroppedDown());
  Pump();
  EXPECT_EQ(Combo.PopupForm(), nullptr);
  EXPECT_FALSE(Combo.DropDown());
  Press(Form.Handle(), VK_F4);
  EXPECT_FALSE(Combo.DroppedDown());
}

// Only a press in the text (or on the item's picture) opens the list: not one on the frame
// or in the margin around the text.
TEST_F(ComboTest, OnlyAPressInTheTextOpensTheList) {
  TZELImageList images(16, 16);
  Combo.SetImages(&images);
  const TZELRect text = Combo.TextRect(), focus = Combo.FocusRect(), picture = Combo.ImageRect();
  const struct {
    const char* Name;
    TZELPoint Point;
    bool Opens;
  } presses[] = {
      {"frame", {0, 10}, false},
      {"margin above the text", {text.Left + 20, focus.Top}, false},
      {"margin left of the picture", {focus.Left, text.Top + 3}, false},
      {"picture", {picture.Left + 2, picture.Top + 2}, true},
      {"text", {text.Left + 30, text.Top + 3}, true},
  };
  for (const auto& p : presses) {
    ClickAt(Combo, p.Point.X, p.Point.Y);
    EXPECT_EQ(Combo.DroppedDown(), p.Opens) << p.Name;
    Combo.CloseUp();
    Pump();
  }
  Combo.SetImages(nullptr);
}

// Edit buttons take the right end; the drop-down button stands left of them, and the text
// ends where it begins. A press on an edit button clicks it and opens nothing.
TEST_F(ComboTest, EditButtonsStandBesideTheDropDownButton) {
  TZELEditButton& clear = Combo.AddButton(u"x");
  int clicks = 0;
  clear.OnClick = [&](TZELEditButton&) { ++clicks; };
  const TZELRect client = Combo.ClientRect();
  const TZELRect b = clear.SubControl().Bounds(), arrow = Combo.ButtonSubControl().Bounds();
  EXPECT_EQ(b.Right, client.Right - 1);
  EXPECT_EQ(RectWidth(b), ZELScaleValue(18));
  EXPECT_EQ(arrow.Right, b.Left);
  EXPECT_EQ(RectWidth(arrow), RectHeight(arrow));
  EXPECT_EQ(Combo.TextRect().Right, arrow.Left - 1 - ZELScaleValue(2));
  ClickAt(Combo, b.Left + 4, b.Top + 4);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Combo.DroppedDown());
  ClickAt(Combo, arrow.Left + 4, arrow.Top + 4);
  EXPECT_TRUE(Combo.DroppedDown());
  Combo.CloseUp();
  Pump();
}

namespace {

// A pop-up designed at 96 dots per inch with a minimum size and a control of its own.
class TSizedPopup : public TZELCustomPopupForm {
public:
  explicit TSizedPopup(HWND AOwner) : TZELCustomPopupForm(AOwner) {
    auto list = std::make_unique<TZELTreeList>(this);
    list->Font().SetHeight(-12);
    SetControl(std::move(list));
  }
  TZELSize MinSize() override { return {100, 60}; }
};

}  // namespace

// The pop-up scales with the screen's resolution: its minimum size, its control's font and
// with it the rows' height.
TEST_F(ComboTest, ThePopupScalesWithTheResolution) {
  ASSERT_TRUE(Combo.DropDown());  // at 96 dots per inch: as designed
  EXPECT_EQ(List().Font().Height(), Combo.Font().Height());
  Combo.CloseUp();
  Pump();

  TSizedPopup popup(Form.Handle());
  auto& list = *static_cast<TZELTreeList*>(popup.Control());
  const int32_t rowHeight = list.RowHeight();
  popup.ScaleBy(144, 96);
  EXPECT_EQ(popup.ScaledMinSize(), (TZELSize{150, 90}));
  EXPECT_EQ(list.Font().Height(), -18);
  EXPECT_GT(list.RowHeight(), rowHeight);
  popup.Popup(Combo, taLeftJustify, 10);
  EXPECT_EQ(popup.Height(), 90);
  EXPECT_EQ(popup.Width(), std::max(Combo.Width(), 150));
  popup.ClosePopup();
}
