// Buttons, check boxes and radio boxes through real window messages: clicks by mouse and
// keyboard, states, accelerators, the default button and Enter, the fade, radio groups and
// the automatic height of check boxes.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "DrawingTestSupport.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.ImageList.h"

using namespace ctltest;

namespace {

// Counts OnClick calls. Handler captures this, so the counter must stay at the same address for as
// long as any control holding the handler can still click.
struct TCounter {
  int Clicks = 0;
  std::function<void(TZELControl&)> Handler() {
    return [this](TZELControl&) { ++Clicks; };
  }
};

class ButtonTest : public ::testing::Test {
protected:
  // Every test starts with this button in a shown form. Its caption "&Next" gives it the
  // accelerator N, and each click raises Counter.Clicks.
  void SetUp() override {
    Button.SetParent(&Form);
    Button.SetBounds(10, 10, 115, 25);
    Button.SetCaption(u"&Next");
    Button.OnClick = Counter.Handler();
    Form.ShowNow();
  }
  TShownForm Form;
  // Form is declared before Button, so it is built first and destroyed after the button.
  TZELButton Button{&Form};
  TCounter Counter;
};

}  // namespace

// Two press sequences. A press that leaves the button and is released outside it clicks nothing. A
// press that leaves and comes back before the release clicks once. The press alone already gives
// the button the focus.
TEST_F(ButtonTest, MouseClickNeedsPressAndReleaseInside) {
  MouseMove(Button, 5, 5);
  EXPECT_EQ(Button.SubControl().State(), msbsHover);
  MouseDown(Button, 5, 5);
  EXPECT_EQ(Button.SubControl().State(), msbsPressed);
  EXPECT_TRUE(Button.Focused());
  // x = 200 lies beyond the 115-pixel width, so both the move and the release are outside the
  // button.
  MouseMove(Button, 200, 5);
  MouseUp(Button, 200, 5);
  EXPECT_EQ(Counter.Clicks, 0);

  MouseDown(Button, 5, 5);
  MouseMove(Button, 200, 5);
  MouseMove(Button, 6, 6);
  MouseUp(Button, 6, 6);
  EXPECT_EQ(Counter.Clicks, 1);
  // The right button never clicks.
  ::SendMessageW(Button.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, At(5, 5));
  ::SendMessageW(Button.Handle(), WM_RBUTTONUP, 0, At(5, 5));
  EXPECT_EQ(Counter.Clicks, 1);
}

// Keys go to the form and reach the focused button. A whole Space press (down, character, up)
// clicks once. A key-down alone only presses the button. Escape during that press cancels it, so
// the later release does not click, and the button falls back to Active because it still has the
// focus.
TEST_F(ButtonTest, SpaceClicksOnReleaseAndEscapeCancels) {
  Button.SetFocus();
  Press(Form.Handle(), VK_SPACE, 0, u' ');
  EXPECT_EQ(Counter.Clicks, 1);
  KeyDown(Form.Handle(), VK_SPACE);
  EXPECT_TRUE(Button.SubControl().IsPressed());
  Press(Form.Handle(), VK_ESCAPE);
  KeyUp(Form.Handle(), VK_SPACE);
  EXPECT_EQ(Counter.Clicks, 1);
  EXPECT_EQ(Button.SubControl().State(), msbsActive);  // focused
}

// Moving the focus to another button drops the press, so the later release inside the button
// clicks nothing.
TEST_F(ButtonTest, LosingTheFocusEndsAPress) {
  TZELButton other(&Form);
  other.SetParent(&Form);
  other.SetBounds(10, 50, 115, 25);
  MouseDown(Button, 5, 5);
  ASSERT_TRUE(Button.SubControl().IsPressed());
  other.SetFocus();
  EXPECT_FALSE(Button.SubControl().IsPressed());
  MouseUp(Button, 5, 5);
  EXPECT_EQ(Counter.Clicks, 0);
}

// The caption is cleared, restored for the accelerator check, then cleared again. The painted
// comparison therefore sees only the frame, with no text over the centre pixel.
TEST_F(ButtonTest, DisabledButtonIgnoresInputAndPaintsTheDisabledFrame) {
  Button.SetCaption(u"");
  Button.SetEnabled(false);
  EXPECT_EQ(Button.SubControl().State(), msbsDisabled);
  ClickAt(Button, 5, 5);
  Button.SetCaption(u"&Next");
  Char(Form.Handle(), u'n');
  EXPECT_EQ(Counter.Clicks, 0);

  Button.SetCaption(u"");
  // The expected surface is filled with the background colour before the disabled texture is drawn
  // over it. The test compares the centre (57, 12 of 115 × 25) and points one pixel in from the
  // top-left and bottom-right corners.
  drawtest::TSurface painted(115, 25), expected(115, 25, {0xF0, 0xF0, 0xF0});
  Button.PaintTo(painted.DC());
  Button.Style().DrawTexture(expected.DC(), {0, 0, 115, 25}, msbpButton, msbsDisabled);
  EXPECT_EQ(painted.At(57, 12), expected.At(57, 12));
  EXPECT_EQ(painted.At(1, 1), expected.At(1, 1));
  EXPECT_EQ(painted.At(113, 23), expected.At(113, 23));
}

TEST_F(ButtonTest, AcceleratorFocusesAndClicks) {
  TZELCheckBox box(&Form);
  box.SetParent(&Form);
  box.SetBounds(10, 50, 200, 20);
  box.SetCaption(u"&Accept");
  box.SetFocus();
  // A lowercase 'n' matches the accelerator of "&Next". It moves the focus to the button and
  // clicks it, even though the check box had the focus.
  Char(Form.Handle(), u'n');  // letter case ignored
  EXPECT_EQ(Counter.Clicks, 1);
  EXPECT_TRUE(Button.Focused());
  Char(Form.Handle(), u'A');
  EXPECT_TRUE(box.Checked());
  EXPECT_TRUE(box.Focused());
  // "&&" is an ampersand, not an accelerator.
  box.SetCaption(u"Q&&A");
  // With "Q&&A" the 'a' no longer matches. A match would have toggled the box back to unchecked.
  Char(Form.Handle(), u'a');
  EXPECT_TRUE(box.Checked());
}

// While a non-button control has the focus, the default button shows Active and takes Enter. Enter
// does not toggle the focused check box. Once another button has the focus, the default drops to
// Normal and Enter clicks the focused button. After SetDefault(false), Enter clicks nothing.
TEST_F(ButtonTest, DefaultButtonTakesEnterUntilAnotherButtonHasTheFocus) {
  TZELButton back(&Form);
  back.SetParent(&Form);
  back.SetBounds(130, 10, 115, 25);
  back.SetCaption(u"&Back");
  TCounter backCounter;
  back.OnClick = backCounter.Handler();
  TZELCheckBox option(&Form);
  option.SetParent(&Form);
  option.SetBounds(10, 50, 200, 20);
  option.SetCaption(u"Option");
  Button.SetDefault(true);

  option.SetFocus();
  EXPECT_EQ(Button.SubControl().State(), msbsActive);
  Press(Form.Handle(), VK_RETURN, 0, u'\r');
  EXPECT_EQ(Counter.Clicks, 1);
  EXPECT_FALSE(option.Checked());

  back.SetFocus();
  EXPECT_EQ(Button.SubControl().State(), msbsNormal);
  Press(Form.Handle(), VK_RETURN, 0, u'\r');
  EXPECT_EQ(Counter.Clicks, 1);
  EXPECT_EQ(backCounter.Clicks, 1);

  option.SetFocus();
  EXPECT_EQ(Button.SubControl().State(), msbsActive);
  Button.SetDefault(false);
  EXPECT_EQ(Button.SubControl().State(), msbsNormal);
  Press(Form.Handle(), VK_RETURN, 0, u'\r');
  EXPECT_EQ(Counter.Clicks, 1);
}

// FocusedButton is tracked per form. A focused button in the second form turns only that form's
// default to Normal.
TEST_F(ButtonTest, EachFormKeepsItsOwnFocusedButton) {
  Button.SetDefault(true);
  TShownForm other;
  TZELButton otherDefault(&other);
  otherDefault.SetParent(&other);
  otherDefault.SetDefault(true);
  TZELButton otherButton(&other);
  otherButton.SetParent(&other);
  otherButton.SetBounds(130, 10, 115, 25);
  other.ShowNow();
  EXPECT_EQ(Form.FocusedButton(), nullptr);
  EXPECT_EQ(Button.SubControl().State(), msbsActive);

  // A button of the other form takes the focus: only that form's default button yields.
  otherButton.SetFocus();
  EXPECT_EQ(other.FocusedButton(), &otherButton);
  EXPECT_EQ(Form.FocusedButton(), nullptr);
  EXPECT_EQ(otherDefault.SubControl().State(), msbsNormal);
  EXPECT_EQ(Button.SubControl().State(), msbsActive);

  // A focused button that goes leaves no trace in its form.
  {
    // When passing is destroyed at the end of the block, Form's FocusedButton returns to nullptr
    // and its default button shows Active again.
    TZELButton passing(&Form);
    passing.SetParent(&Form);
    passing.SetBounds(130, 40, 115, 25);
    passing.SetFocus();
    EXPECT_EQ(Form.FocusedButton(), &passing);
    EXPECT_EQ(Button.SubControl().State(), msbsNormal);
  }
  EXPECT_EQ(Form.FocusedButton(), nullptr);
  EXPECT_EQ(Button.SubControl().State(), msbsActive);
}

// The clicks are posted, not sent. They wait in the queue until the message loop run by ShowModal
// handles them, and the button's mrRetry then ends that loop and becomes its result.
TEST_F(ButtonTest, ModalResultEndsTheModalForm) {
  TShownForm dialog;
  TZELButton ok(&dialog);
  ok.SetParent(&dialog);
  ok.SetModalResult(mrRetry);
  dialog.Handle();
  ::PostMessageW(ok.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
  ::PostMessageW(ok.Handle(), WM_LBUTTONUP, 0, At(3, 3));
  EXPECT_EQ(dialog.ShowModal(), mrRetry);
}

// A focused, hovered button that the mouse leaves fades to Active, and painting during the fade
// must still work. A button left while pressed does not fade, and disabling a button stops its
// fade.
TEST_F(ButtonTest, LeavingAHoveredButtonFadesButLeavingAPressedOneDoesNot) {
  MouseMove(Button, 5, 5);
  MouseLeave(Button);
  EXPECT_EQ(Button.SubControl().State(), msbsActive);  // it has the focus
  EXPECT_TRUE(Button.SubControl().IsAnimating());
  // The running fade paints without failing.
  drawtest::TSurface surface(115, 25);
  Button.PaintTo(surface.DC());

  TZELButton pressed(&Form);
  pressed.SetParent(&Form);
  pressed.SetBounds(10, 50, 115, 25);
  MouseDown(pressed, 5, 5);
  MouseLeave(pressed);
  // (-1, -1) is outside the button, so this release clicks nothing.
  MouseUp(pressed, -1, -1);
  EXPECT_FALSE(pressed.SubControl().IsAnimating());
  // A disabled button does not fade either.
  Button.SetEnabled(false);
  EXPECT_FALSE(Button.SubControl().IsAnimating());
}

// Only the glyph (x = 3) and the caption hit the box. At x = 250 of the 300-pixel width, the point
// falls through to the form. Each click on the glyph toggles the box and notifies, giving 2
// notifications for 2 clicks.
TEST_F(ButtonTest, CheckBoxIsHitOnlyOnItsGlyphAndCaption) {
  TZELCheckBox box(&Form);
  box.SetParent(&Form);
  box.SetBounds(10, 50, 300, 20);
  box.SetCaption(u"Run");
  TCounter boxCounter;
  box.OnClick = boxCounter.Handler();
  const auto windowAt = [&](int X, int Y) {
    POINT p{X, Y};
    ::ClientToScreen(box.Handle(), &p);
    return ::WindowFromPoint(p);
  };
  const int middle = box.Height() / 2;
  EXPECT_EQ(windowAt(3, middle), box.Handle());
  EXPECT_EQ(windowAt(box.CheckSubControl().FocusRect().Left + 2, middle), box.Handle());
  EXPECT_EQ(windowAt(250, middle), Form.Handle());
  // A click on the glyph toggles and notifies; a second one unchecks again.
  ClickAt(box, 3, middle);
  EXPECT_TRUE(box.Checked());
  ClickAt(box, 3, middle);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(boxCounter.Clicks, 2);
}

// Radio boxes form groups by parent. Checking a2 unchecks a1 in pageA, while b1 in pageB stays
// checked. SetChecked(false) on a checked radio box is ignored.
TEST_F(ButtonTest, RadioBoxesUncheckTheirSiblingsOnly) {
  TZELControl pageA(&Form), pageB(&Form);
  pageA.SetParent(&Form);
  pageB.SetParent(&Form);
  TZELRadioBox a1(&Form), a2(&Form), b1(&Form);
  a1.SetParent(&pageA);
  a2.SetParent(&pageA);
  b1.SetParent(&pageB);
  TCounter counter;
  a1.OnClick = counter.Handler();
  b1.SetChecked(true);
  a1.SetChecked(true);
  a2.SetChecked(true);
  EXPECT_FALSE(a1.Checked());
  EXPECT_TRUE(a2.Checked());
  EXPECT_TRUE(b1.Checked());
  a2.SetChecked(false);  // does nothing
  EXPECT_TRUE(a2.Checked());
  // A click on a checked radio box leaves it checked and still notifies.
  a1.SetBounds(0, 0, 100, 20);
  // The first click checks a1 and unchecks a2. The second click leaves a1 checked, and both clicks
  // notify.
  ClickAt(a1, 3, a1.Height() / 2);
  ClickAt(a1, 3, a1.Height() / 2);
  EXPECT_TRUE(a1.Checked());
  EXPECT_FALSE(a2.Checked());
  EXPECT_EQ(counter.Clicks, 2);
}

// Two font heights are tried: a small one where the glyph can be the taller, and a large one where
// the text line is. The height given to SetBounds (60) is replaced by the computed one. "Qq" is
// measured with the box's font selected into a screen DC.
TEST_F(ButtonTest, CheckBoxHeightIsTheTallerOfLineAndGlyphPlusTwo) {
  for (int32_t fontHeight : {-8, -30}) {
    TZELCheckBox box(&Form);
    box.Font().SetHeight(fontHeight);
    box.SetParent(&Form);
    box.SetCaption(u"Option");
    box.SetBounds(0, 0, 200, 60);
    TZELWindowDC screen;
    TZELSelectObject font(screen.Get(), box.Font().Handle());
    SIZE line{};
    ::GetTextExtentPoint32W(screen.Get(), L"Qq", 2, &line);
    const int32_t glyph = box.Style().Texture().FrameSize().Height;
    ASSERT_GT(glyph, 0);
    EXPECT_EQ(box.Height(), std::max<int32_t>(line.cy, glyph) + ZELScaleValue(2)) << fontHeight;
  }
}

// Without a check mark the box is plain text. A click on its caption neither takes the focus from
// Button nor toggles the box.
TEST_F(ButtonTest, CheckBoxWithoutMarkIsNoTabStopAndTakesNoFocus) {
  TZELCheckBox box(&Form);
  box.SetParent(&Form);
  box.SetBounds(10, 50, 200, 20);
  box.SetCaption(u"Plain text");
  box.SetShowCheckMark(false);
  EXPECT_FALSE(box.TabStop());
  Button.SetFocus();
  ClickAt(box, box.CheckSubControl().FocusRect().Left + 3, box.Height() / 2);
  EXPECT_TRUE(Button.Focused());
  EXPECT_FALSE(box.Checked());
}

// The image left is b.Left plus the scaled 2 and 5. Its top centres 16 pixels in the height less
// 4, plus 2: for a height of 25, (25 − 4 − 16) / 2 + 2 = 4. The text starts a scaled 2 right of
// the image. The image's centre pixel must be red when enabled and not red when disabled.
TEST_F(ButtonTest, PictureSitsBeforeTheCaptionOrCentredWithoutOne) {
  TZELImageList images(16, 16);
  const auto red = drawtest::Filled(16 * 16, drawtest::kRed);
  images.Add(red.data());
  Button.SetImages(&images);
  Button.SetImageIndex(0);
  TZELButtonSubControl& sub = Button.MainSubControl();
  ASSERT_TRUE(sub.HasImage());
  const TZELRect b = sub.Bounds();
  EXPECT_EQ(sub.ImageRect(), RectBounds(b.Left + ZELScaleValue(2) + ZELScaleValue(5), b.Top + (RectHeight(b) - 4 - 16) / 2 + 2, 16, 16));
  EXPECT_EQ(sub.TextRect().Left, sub.ImageRect().Right + ZELScaleValue(2));
  drawtest::TSurface painted(115, 25);
  Button.PaintTo(painted.DC());
  EXPECT_EQ(painted.At(sub.ImageRect().Left + 8, sub.ImageRect().Top + 8), drawtest::kRed);
  // Greyed when disabled: no longer the picture's own colour.
  Button.SetEnabled(false);
  drawtest::TSurface greyed(115, 25);
  Button.PaintTo(greyed.DC());
  EXPECT_NE(greyed.At(sub.ImageRect().Left + 8, sub.ImageRect().Top + 8), drawtest::kRed);
  Button.SetEnabled(true);

  Button.SetCaption(u"");
  // Without a caption the image is centred across the width: for a width of 115, (115 − 16) / 2 =
  // 49 from b.Left.
  EXPECT_EQ(sub.ImageRect().Left, b.Left + (RectWidth(b) - 16) / 2);
  Button.SetImageIndex(-1);
  EXPECT_FALSE(sub.HasImage());
  Button.SetImages(nullptr);
}
