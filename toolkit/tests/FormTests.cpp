// Skinned forms: the skin's content colour, Enter and Escape in dialogs, wheel routing,
// stay-on-top while modal windows come and go, and saved window positions.
#include <gtest/gtest.h>

#include <functional>

#include "ControlTestSupport.h"
#include "DrawingTestSupport.h"

using namespace ctltest;

namespace {

// Counts each MouseWheel call and keeps its delta, so a test can tell which of two probes received
// a wheel message; every call reports the wheel as handled.
class TWheelProbe : public TZELControl {
public:
  TWheelProbe(TZELComponent* AOwner, TZELControl* AParent) : TZELControl(AOwner) { SetParent(AParent); }
  int Wheels = 0;
  int32_t LastDelta = 0;
  bool MouseWheel(int32_t ADelta, TShiftState, const TZELPoint&) override {
    ++Wheels;
    LastDelta = ADelta;
    return true;
  }
};

// Unlike a plain TShownForm, this form agrees to close on Escape when it is not modal.
class TEscapeForm : public TShownForm {
protected:
  bool CanCloseByEscape() override { return true; }
};

// Runs AStep from inside the modal loop (a thread timer), once.
std::function<void()>* PendingStep = nullptr;
// The timer is killed before the step runs so that the step runs once. PendingStep points at the
// caller's function, which must outlive the timer.
void CALLBACK RunStep(HWND, UINT, UINT_PTR AId, DWORD) {
  ::KillTimer(nullptr, AId);
  if (PendingStep) (*PendingStep)();
}
// A timer with no window is a thread timer, delivered by the message loop that ShowModal runs, so
// the step executes inside the modal loop. SetTimer picks the timer id itself, and RunStep
// receives that id.
void DuringModal(std::function<void()>& AStep) {
  PendingStep = &AStep;
  ::SetTimer(nullptr, 0, 10, &RunStep);
}

// Ends a modal loop that a test failed to end, so that a failure cannot hang the run.
class TModalGuard {
public:
  // Form is static and shared, so only one guard can be in force at a time; a second guard
  // replaces the form of the first. After 5 seconds the timer sets modal result -1, which ends the
  // loop.
  explicit TModalGuard(TZELForm& AForm) {
    Form = &AForm;
    FTimer = ::SetTimer(nullptr, 0, 5000, &Expired);
  }
  ~TModalGuard() { ::KillTimer(nullptr, FTimer); }
  static inline TZELForm* Form = nullptr;

private:
  static void CALLBACK Expired(HWND, UINT, UINT_PTR, DWORD) { Form->SetModalResult(-1); }
  UINT_PTR FTimer;
};

// The key is posted before the modal loop starts, so the loop's first dispatch delivers it. With
// Alt held it is sent as WM_SYSKEYDOWN. The held object is created before ShowModal and destroyed
// after it returns, so what it sets up for AShift lasts through the whole loop.
int32_t ShowModalWithKey(TZELForm& AForm, UINT AKey, TShiftState AShift) {
  TModalGuard guard(AForm);
  // The window must exist before PostMessageW can target its handle.
  AForm.Handle();
  ::PostMessageW(AForm.Handle(), (AShift & ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, AKey, 1);
  THeldKeys held(AShift);
  return AForm.ShowModal();
}

}  // namespace

TEST(FormTest, TakesTheSkinsContentColourAndPaintsIt) {
  TZELForm form;
  const TZELColor content = ZELDefaultStyleSource().StyleContent().ColorContent1();
  EXPECT_EQ(form.Color(), content);
  EXPECT_EQ(content, RGBToColor(0xF0, 0xF0, 0xF0));
  form.SetClientSize(10, 10);
  drawtest::TSurface surface(10, 10);
  form.PaintTo(surface.DC());
  EXPECT_EQ(surface.At(5, 5), (drawtest::RGB{0xF0, 0xF0, 0xF0}));
}

TEST(FormTest, WindowsShowTheProgramsIcon) {
  TShownForm form;
  const auto icon = reinterpret_cast<HICON>(::GetClassLongPtrW(form.Handle(), GCLP_HICON));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon, ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)));
}

// Escape ends the loop with mrCancel and Ctrl+Enter with mrOk. Each case uses a new form, which is
// hidden and no longer modal afterwards.
TEST(FormTest, DialogKeysOfAModalForm) {
  const struct {
    UINT Key;
    TShiftState Shift;
    int32_t Result;
  } cases[] = {
      {VK_ESCAPE, 0, mrCancel},
      {VK_RETURN, ssCtrl, mrOk},
  };
  for (const auto& c : cases) {
    TShownForm form;
    EXPECT_EQ(ShowModalWithKey(form, c.Key, c.Shift), c.Result) << c.Key;
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.IsModal());
  }
}

// Escape closes a non-modal form only if CanCloseByEscape returns true, and Ctrl+Enter leaves
// ModalResult at mrNone.
TEST(FormTest, EscapeOfANonModalFormClosesItOnlyWhenTheFormSaysSo) {
  TShownForm plain;
  plain.ShowNow();
  Press(plain.Handle(), VK_ESCAPE);
  EXPECT_TRUE(plain.Visible());
  TEscapeForm closing;
  closing.ShowNow();
  Press(closing.Handle(), VK_ESCAPE);
  EXPECT_FALSE(closing.Visible());
  // Ctrl+Enter means nothing outside a modal loop.
  plain.ShowNow();
  Press(plain.Handle(), VK_RETURN, ssCtrl);
  EXPECT_TRUE(plain.Visible());
  EXPECT_EQ(plain.ModalResult(), mrNone);
}

// The message goes to the focused control's window, but the pointer at client 200,50 lies inside
// hovered (x 150..250), so hovered receives the wheel. WM_MOUSEWHEEL carries screen coordinates,
// and the WORD casts keep the low 16 bits of negative values.
TEST(FormTest, WheelGoesToTheControlUnderThePointer) {
  TShownForm form(300, 100);
  TWheelProbe focused(&form, &form), hovered(&form, &form);
  focused.SetBounds(0, 0, 100, 100);
  focused.SetTabStop(true);
  hovered.SetBounds(150, 0, 100, 100);
  form.ShowNow();
  focused.SetFocus();
  POINT p{200, 50};
  ::ClientToScreen(form.Handle(), &p);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  Deliver(focused.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
  EXPECT_EQ(hovered.Wheels, 1);
  EXPECT_EQ(hovered.LastDelta, -WHEEL_DELTA);
  EXPECT_EQ(focused.Wheels, 0);
  // Switched off, or over a disabled control: only the ordinary handling (nothing here).
  hovered.SetEnabled(false);
  Deliver(focused.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at);
  hovered.SetEnabled(true);
  form.SetSendWheelToHoveredControl(false);
  Deliver(focused.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at);
  // Neither the disabled control nor the switched-off setting sends a wheel to hovered, so its
  // count stays at 1.
  EXPECT_EQ(hovered.Wheels, 1);
}

TEST(FormTest, StayOnTopFormDropsBehindWhileAModalFormIsOpen) {
  const auto topmost = [](TZELForm& F) { return (::GetWindowLongW(F.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  // Both windows are owned by the main form, as in the application.
  TShownForm main;
  main.ShowNow();
  TShownForm palette;
  palette.ShowNow();
  palette.SetStayOnTop(true);
  EXPECT_TRUE(topmost(palette));

  TShownForm dialog;
  TModalGuard guard(dialog);
  bool topmostWhileModal = true;
  // The step reads the palette's topmost style from inside the modal loop and then ends the loop
  // itself.
  std::function<void()> step = [&] {
    topmostWhileModal = topmost(palette);
    dialog.SetModalResult(mrOk);
  };
  DuringModal(step);
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_FALSE(topmostWhileModal);
  EXPECT_TRUE(topmost(palette));
  palette.SetStayOnTop(false);
  EXPECT_FALSE(topmost(palette));
}

// SavePosition writes Left, Top, Right, Bottom, so bounds at 40,30 of size 320 by 240 become
// 40,30,360,270. WindowMaximized is read with a default of true, so reading false shows that it
// was written.
TEST(FormTest, PositionsRoundTripThroughAnIniFile) {
  TZELIniFile config;
  {
    TShownForm form;
    form.SetName(u"Main");
    form.SetBounds(40, 30, 320, 240);
    form.ShowNow();
    form.SavePosition(config);
  }
  EXPECT_EQ(config.ReadRect(u"Main", u"WindowRect"), (TZELRect{40, 30, 360, 270}));
  EXPECT_FALSE(config.ReadBool(u"Main", u"WindowMaximized", true));

  TShownForm sizeable, fixed;
  sizeable.SetName(u"Main");
  fixed.SetName(u"Main");
  fixed.SetBorderStyle(bsDialog);
  fixed.SetBounds(0, 0, 200, 100);
  // The bsDialog form keeps its 200 by 100 size and moves to 40,30, which gives 40,30,240,130.
  sizeable.LoadPosition(config);
  fixed.LoadPosition(config);
  EXPECT_EQ(sizeable.BoundsRect(), (TZELRect{40, 30, 360, 270}));
  // A form that cannot be resized takes only the position.
  EXPECT_EQ(fixed.BoundsRect(), (TZELRect{40, 30, 240, 130}));
}
