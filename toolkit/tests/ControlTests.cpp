// The control framework: owned-component walk, alignment and anchors, Tab order and focus,
// painting, mouse transparency and the exception boundary of the window procedure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "DrawingTestSupport.h"

using namespace ctltest;

namespace {

// A control whose drawing, transparency, hit test and mouse response are set by its public fields;
// the name is set before the optional parent is attached.
class TProbe : public TZELControl {
public:
  explicit TProbe(TZELComponent* AOwner, TZELControl* AParent = nullptr, const char16_t* AName = u"") : TZELControl(AOwner) {
    SetName(AName);
    if (AParent) SetParent(AParent);
  }
  TZELColor Fill = clNone;
  bool See = false;
  bool HitLeftHalfOnly = false;
  bool ThrowOnMouse = false;

protected:
  void Paint(HDC ADC) override {
    if (Fill == clNone) return;
    TZELBrushHandle brush(::CreateSolidBrush(ColorToRGB(Fill)));
    const RECT r = ToRECT(ClientRect());
    ::FillRect(ADC, &r, brush.Get());
  }
  bool Transparent() const override { return See; }
  // With HitLeftHalfOnly set, only the left half counts: at width 100, X 0 to 49 hits and X 50 or
  // more does not.
  bool HitTest(const TZELPoint& P) override { return !HitLeftHalfOnly || P.X < Width() / 2; }
  void MouseDown(TMouseButton, TShiftState, const TZELPoint&) override {
    // The throw leaves the mouse handler so that the window procedure's exception boundary is
    // reached.
    if (ThrowOnMouse) throw Exception(u"probe failure");
  }
};

}  // namespace

// Page comes before its own A and B and only then Later, so owned components follow their owner.
// u"later" finds Later, so lookup ignores case; once Later is destroyed, root owns one component
// and the name finds nothing.
TEST(ComponentTest, WalkReachesEveryOwnedComponentDepthFirstAndForgetsFreedOnes) {
  TZELComponent root;
  TZELComponent page(&root);
  page.SetName(u"Page");
  TZELComponent a(&page), b(&page);
  a.SetName(u"A");
  b.SetName(u"B");
  std::vector<std::u16string> names;
  {
    TZELComponent later(&root);
    later.SetName(u"Later");
    root.ForEachComponent([&](TZELComponent& C) { names.push_back(C.Name()); });
    EXPECT_EQ(root.FindComponent(u"later"), &later);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Page", u"A", u"B", u"Later"}));
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.FindComponent(u"Later"), nullptr);
  EXPECT_EQ(page.FindComponent(u"b"), &b);
}

// At 200x100, top with margins 2 spans 2..198 by 2..22, so the next band starts at 24. Bottom, 10
// high, takes 90..100; left, 30 wide, fills 24..90; client takes 30..200; free keeps 150,40 and
// 20x10.
TEST(ControlTest, AlignmentPlacesBandsThenColumnsThenClientWithMargins) {
  TZELForm form;
  form.SetClientSize(200, 100);
  TProbe top(&form, &form), bottom(&form, &form), left(&form, &form), client(&form, &form), free(&form, &form);
  top.SetHeight(20);
  top.SetMargins({2, 2, 2, 2});
  top.SetAlign(alTop);
  bottom.SetHeight(10);
  bottom.SetAlign(alBottom);
  left.SetWidth(30);
  left.SetAlign(alLeft);
  client.SetAlign(alClient);
  free.SetBounds(150, 40, 20, 10);
  form.Handle();
  const struct {
    TZELControl* Control;
    TZELRect Expected;
  } cases[] = {
      {&top, {2, 2, 198, 22}},
      {&bottom, {0, 90, 200, 100}},
      {&left, {0, 24, 30, 90}},
      {&client, {30, 24, 200, 90}},
      {&free, {150, 40, 170, 50}},
  };
  // Left is streamed only to add it to the failure message.
  for (const auto& c : cases) EXPECT_EQ(c.Control->BoundsRect(), c.Expected) << c.Control->BoundsRect().Left;

  // Growing the form: aligned controls follow, a default-anchored control stays.
  form.SetClientSize(300, 150);
  // At 300x150 the bands take the new width and bottom moves to 140..150, so client now ends at
  // 140.
  EXPECT_EQ(top.BoundsRect(), (TZELRect{2, 2, 298, 22}));
  EXPECT_EQ(bottom.BoundsRect(), (TZELRect{0, 140, 300, 150}));
  EXPECT_EQ(client.BoundsRect(), (TZELRect{30, 24, 300, 140}));
  EXPECT_EQ(free.BoundsRect(), (TZELRect{150, 40, 170, 50}));

  // Hiding an aligned control gives its space to the others.
  top.Hide();
  // Without top, left runs from 0 down to the top edge of bottom, 140.
  EXPECT_EQ(left.BoundsRect(), (TZELRect{0, 0, 30, 140}));
}

// Corner starts 10 from the right (200 - 190) and 10 from the bottom (100 - 90), so at 260x140 it
// moves to 210,110 with its size unchanged. Stretch keeps 10 on the right and widens; bottomOnly
// keeps 10 below and grows from 30 to 70 high.
TEST(ControlTest, AnchorsKeepDistancesToTheAnchoredEdges) {
  TZELForm form;
  form.SetClientSize(200, 100);
  TProbe corner(&form, &form), stretch(&form, &form), bottomOnly(&form, &form);
  corner.SetBounds(150, 70, 40, 20);
  corner.SetAnchors(akRight | akBottom);
  stretch.SetBounds(10, 10, 180, 20);
  stretch.SetAnchors(akLeft | akTop | akRight);
  bottomOnly.SetBounds(10, 60, 50, 30);
  bottomOnly.SetAnchors(akLeft | akTop | akBottom);
  form.Handle();
  form.SetClientSize(260, 140);
  EXPECT_EQ(corner.BoundsRect(), (TZELRect{210, 110, 250, 130}));
  EXPECT_EQ(stretch.BoundsRect(), (TZELRect{10, 10, 250, 30}));
  EXPECT_EQ(bottomOnly.BoundsRect(), (TZELRect{10, 60, 60, 130}));
  // Shrinking below the distances never gives a negative size.
  form.SetClientSize(20, 20);
  // At 20x20 the kept gaps exceed the client; only a non-negative size is required.
  EXPECT_GE(stretch.Width(), 0);
  EXPECT_GE(bottomOnly.Height(), 0);
}

// Off is disabled, hidden is hidden, and panel and plain are not stops. With c at order 0 the
// form's order is c, panel, a, so Tab from c gives b (inside panel), a, c, b, and Shift+Tab from b
// returns to c.
TEST(ControlTest, TabMovesFocusInTabOrderSkippingDisabledHiddenAndNonStops) {
  TShownForm form;
  TProbe panel(&form, &form, u"panel");
  panel.SetBounds(0, 0, 200, 100);
  TProbe a(&form, &form, u"a"), b(&form, &panel, u"b"), c(&form, &form, u"c"), off(&form, &form, u"off"),
      hidden(&form, &form, u"hidden"), plain(&form, &form, u"plain");
  for (TProbe* p : {&a, &b, &c, &off, &hidden}) p->SetTabStop(true);
  off.SetEnabled(false);
  hidden.Hide();
  c.SetTabOrder(0);  // c first among the form's controls
  form.ShowNow();
  const auto focusedName = [] {
    TZELControl* f = TZELControl::FromHandle(::GetFocus());
    return f ? f->Name() : u"(none)";
  };
  // Activation focuses the first tab stop.
  EXPECT_EQ(focusedName(), u"c");
  std::vector<std::u16string> order;
  for (int i = 0; i < 4; ++i) {
    // The form is only the fallback; each key goes to whichever window holds focus.
    Press(form.Handle(), VK_TAB);
    order.push_back(focusedName());
  }
  // The panel's child takes the panel's place in the order.
  EXPECT_EQ(order, (std::vector<std::u16string>{u"b", u"a", u"c", u"b"}));
  Press(form.Handle(), VK_TAB, ssShift);
  EXPECT_EQ(focusedName(), u"c");
  EXPECT_EQ(form.ActiveControl(), &c);
}

// Backdrop is red under both children. Opaque paints its own blue, while seeThrough, with Fill
// clNone and Transparent true, shows the parent's red.
TEST(ControlTest, PaintingIsOpaqueOrShowsTheParentThrough) {
  TZELForm form;
  form.SetClientSize(40, 20);
  TProbe backdrop(&form, &form);
  backdrop.SetBounds(0, 0, 40, 20);
  backdrop.Fill = RGBToColor(255, 0, 0);
  TProbe opaque(&form, &backdrop), seeThrough(&form, &backdrop);
  opaque.SetBounds(0, 0, 20, 20);
  opaque.SetColor(RGBToColor(0, 0, 255));
  seeThrough.SetBounds(20, 0, 20, 20);
  seeThrough.See = true;
  drawtest::TSurface a(20, 20), b(20, 20);
  opaque.PaintTo(a.DC());
  seeThrough.PaintTo(b.DC());
  EXPECT_EQ(a.At(10, 10), drawtest::kBlue);
  EXPECT_EQ(b.At(10, 10), drawtest::kRed);
}

TEST(ControlTest, MouseFallsThroughWhereTheControlSaysItIsNotThere) {
  TShownForm form;
  TProbe half(&form, &form);
  half.SetBounds(10, 10, 100, 20);
  half.HitLeftHalfOnly = true;
  form.ShowNow();
  // WM_NCHITTEST takes screen coordinates, so client points are converted first. In the control,
  // 20 becomes X 10 (left half of 100) and 90 becomes X 80 (right half).
  POINT inside{20, 15}, outside{90, 15};
  ::ClientToScreen(form.Handle(), &inside);
  ::ClientToScreen(form.Handle(), &outside);
  EXPECT_EQ(::SendMessageW(half.Handle(), WM_NCHITTEST, 0, At(inside.x, inside.y)), HTCLIENT);
  EXPECT_EQ(::SendMessageW(half.Handle(), WM_NCHITTEST, 0, At(outside.x, outside.y)), HTTRANSPARENT);
}

TEST(ControlTest, AnExceptionInAHandlerStopsAtTheWindowProcedure) {
  std::u16string reported;
  ZELSetExceptionHandler([&](const std::exception& E) {
    if (auto* e = dynamic_cast<const Exception*>(&E)) reported = e->Message();
  });
  TShownForm form;
  TProbe thrower(&form, &form);
  thrower.ThrowOnMouse = true;
  form.ShowNow();
  ::SendMessageW(thrower.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
  ::SendMessageW(thrower.Handle(), WM_LBUTTONUP, 0, At(1, 1));
  // The handler captures reported by reference, so it is removed before the test's locals go away.
  ZELSetExceptionHandler(nullptr);
  EXPECT_EQ(reported, u"probe failure");
}

// Own changes its font before it gets a parent, so ParentFont is false and height -20 stays, while
// child takes the form's font name. The caption is read back from the window's own text.
TEST(ControlTest, CaptionFontAndParentFont) {
  TZELForm form;
  form.Font().SetName(u"Segoe UI Semibold");
  TProbe child(&form, &form), own(&form);
  own.Font().SetHeight(-20);
  own.SetParent(&form);
  EXPECT_EQ(child.Font().Name(), u"Segoe UI Semibold");
  EXPECT_TRUE(child.ParentFont());
  EXPECT_FALSE(own.ParentFont());
  EXPECT_EQ(own.Font().Height(), -20);
  child.SetCaption(u"Привет");
  wchar_t text[16]{};
  ::GetWindowTextW(child.Handle(), text, 16);
  EXPECT_EQ(U16(text), u"Привет");
}
