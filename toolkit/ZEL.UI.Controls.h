// ZEL.UI.Controls: the toolkit's control framework. TZELComponent gives every object of a
// window a name and an owner that can walk what it owns; TZELControl is a windowed,
// self-painting, double-buffered control with a parent, bounds, alignment and anchors,
// visibility, enabled state, font, caption, tab order and focus. Windows only.
//
// Lifetimes are the C++ ones: an owner does not free what it owns (a form keeps its
// controls as members), a component leaves its owner's list when it is destroyed. Window
// handles are made on demand (Handle()) and children get theirs with their parent's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZEL.Classes.h"
#include "ZEL.Graphics.Fonts.h"
#include "ZEL.Graphics.Win32.h"

class TZELForm;

class TZELComponent : public TZELUnknownObject {
public:
  explicit TZELComponent(TZELComponent* AOwner = nullptr);
  ~TZELComponent() override;
  TZELComponent(const TZELComponent&) = delete;
  TZELComponent& operator=(const TZELComponent&) = delete;

  const std::u16string& Name() const noexcept { return FName; }
  void SetName(const std::u16string& AValue) { FName = AValue; }
  TZELComponent* Owner() const noexcept { return FOwner; }
  int32_t ComponentCount() const noexcept { return static_cast<int32_t>(FComponents.size()); }
  TZELComponent* Components(int32_t AIndex) const { return FComponents.at(static_cast<size_t>(AIndex)); }
  // The owned component of that name (letter case ignored), or nullptr.
  TZELComponent* FindComponent(const std::u16string& AName) const;
  // Calls AProc for every component this one owns, in creation order, and for what they own
  // in turn (depth first), so a form's caption pass reaches every control of its pages.
  void ForEachComponent(const std::function<void(TZELComponent&)>& AProc) const;

private:
  std::u16string FName;
  TZELComponent* FOwner;
  std::vector<TZELComponent*> FComponents;
};

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
// The parent's edges a control keeps its distance to when the parent is resized.
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;
// The modifier keys and mouse buttons held with an input event.
enum TShiftStateFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint8_t;
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// The toolkit's wheel notification: the form sends it, with the wheel message's own
// parameters, to the control under the pointer; a control that used the wheel answers 1.
constexpr UINT ZEL_WM_MOUSEWHEEL = WM_APP + 0x0E00;

// The screen's resolution in dots per inch (96 when it cannot be read).
int32_t ZELScreenDPI();
// A distance in pixels at 96 dots per inch, scaled to the screen's resolution.
int32_t ZELScaleValue(int32_t AValue);

// The modifier keys held now.
TShiftState ZELKeyboardShiftState();
// The modifier keys and mouse buttons a mouse message's wParam gives (Alt as held now).
TShiftState ZELMouseShiftState(WPARAM AWParam);
// The button of a mouse button message (down, double click or up).
TMouseButton ZELMouseButton(UINT AMessage);

class TZELControl : public TZELComponent {
public:
  explicit TZELControl(TZELComponent* AOwner = nullptr);
  ~TZELControl() override;

  // The window, made on first request (with the parent's, for a child).
  HWND Handle();
  bool HandleAllocated() const noexcept { return FHandle != nullptr; }
  // The control of a window of this toolkit, or nullptr.
  static TZELControl* FromHandle(HWND AWindow) noexcept;
  // The control of the window or of its nearest parent that is one (a system control
  // inside a toolkit control gives that control), or nullptr.
  static TZELControl* FromHandleOrParent(HWND AWindow) noexcept;

  TZELControl* Parent() const noexcept { return FParent; }
  void SetParent(TZELControl* AValue);
  int32_t ControlCount() const noexcept { return static_cast<int32_t>(FControls.size()); }
  TZELControl* Controls(int32_t AIndex) const { return FControls.at(static_cast<size_t>(AIndex)); }
  // The form this control lies on (itself for a form), or nullptr.
  TZELForm* ParentForm();

  int32_t Left() const noexcept { return FBounds.Left; }
  int32_t Top() const noexcept { return FBounds.Top; }
  int32_t Width() const noexcept { return RectWidth(FBounds); }
  int32_t Height() const noexcept { return RectHeight(FBounds); }
  const TZELRect& BoundsRect() const noexcept { return FBounds; }
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  void SetBoundsRect(const TZELRect& R) { SetBounds(R.Left, R.Top, RectWidth(R), RectHeight(R)); }
  void SetLeft(int32_t AValue) { SetBounds(AValue, Top(), Width(), Height()); }
  void SetTop(int32_t AValue) { SetBounds(Left(), AValue, Width(), Height()); }
  void SetWidth(int32_t AValue) { SetBounds(Left(), Top(), AValue, Height()); }
  void SetHeight(int32_t AValue) { SetBounds(Left(), Top(), Width(), AValue); }
  // The client area in the control's own coordinates (a form's without its frame).
  virtual TZELRect ClientRect() const { return {0, 0, Width(), Height()}; }

  TAlign Align() const noexcept { return FAlign; }
  void SetAlign(TAlign AValue);
  // Space kept around an aligned control, left, top, right, bottom.
  const TZELRect& Margins() const noexcept { return FMargins; }
  void SetMargins(const TZELRect& AValue);
  TAnchors Anchors() const noexcept { return FAnchors; }
  void SetAnchors(TAnchors AValue);

  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and every parent too.
  bool Showing() const;
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool AValue);
  // Enabled, and every parent too.
  bool IsEnabledInTree() const;

  TZELFont& Font() noexcept { return FFont; }
  // Whether the control takes its parent's font when it is put on it; true at creation.
  bool ParentFont() const noexcept { return FParentFont; }
  void SetParentFont(bool AValue) { FParentFont = AValue; }
  TZELColor Color() const noexcept { return FColor; }
  void SetColor(TZELColor AValue);
  const std::u16string& Caption() const noexcept { return FCaption; }
  void SetCaption(const std::u16string& AValue);

  bool TabStop() const noexcept { return FTabStop; }
  void SetTabStop(bool AValue) { FTabStop = AValue; }
  // Position among the parent's controls in Tab order (creation order at first).
  int32_t TabOrder() const;
  void SetTabOrder(int32_t AValue);
  // The parent's controls in Tab order.
  const std::vector<TZELControl*>& TabList() const noexcept { return FTabList; }
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();

  // Repaint (all, or a rectangle of the client area).
  void Invalidate();
  void InvalidateRect(const TZELRect& R);
  // Paints now what is waiting to be painted.
  void Update();
  // Paints the control with its background into ADC at its client origin (for pictures
  // and tests).
  void PaintTo(HDC ADC);

  // Offers a typed character the focused control did not take to this control and its
  // children; true when one of them used it.
  bool BroadcastDialogChar(char16_t ACharacter);

  // The text shown in a hint window while the pointer rests over the control.
  const std::u16string& Hint() const noexcept { return FHint; }
  void SetHint(const std::u16string& AValue) { FHint = AValue; }
  // The hint for a point of the client area; the control's Hint unless a part of the
  // control has its own.
  virtual std::u16string HintAt(const TZELPoint& /*APoint*/) { return FHint; }

  std::function<void(TZELControl&)> OnClick;
  std::function<void(TZELControl&)> OnResize;
  // Input handlers, raised before the control's own handling; a key handler that sets the
  // key to 0 keeps it from the control.
  std::function<void(TZELControl&, uint16_t& AKey, TShiftState AShift)> OnKeyDown;
  std::function<void(TZELControl&, uint16_t& AKey, TShiftState AShift)> OnKeyUp;
  std::function<void(TZELControl&, char16_t& ACharacter)> OnKeyPress;
  std::function<void(TZELControl&, TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint)> OnMouseDown;
  std::function<void(TZELControl&, TShiftState AShift, const TZELPoint& APoint)> OnMouseMove;
  std::function<void(TZELControl&, TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint)> OnMouseUp;
  // A context menu asked for at a point of the client area ((-1, -1) from the keyboard); a
  // handler that shows its own menu sets AHandled.
  std::function<void(TZELControl&, const TZELPoint& APoint, bool& AHandled)> OnContextPopup;

  // A key, a character or a mouse event as the control's window receives it: the handler
  // above, then the control's own handling.
  void DoKeyDown(uint16_t& AKey, TShiftState AShift);
  void DoKeyUp(uint16_t& AKey, TShiftState AShift);
  void DoKeyPress(char16_t& ACharacter);
  void DoMouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint);
  void DoMouseMove(TShiftState AShift, const TZELPoint& APoint);
  void DoMouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint);
  // Offers a context-menu request to OnContextPopup; true when it was handled.
  bool DoContextPopup(const TZELPoint& APoint);
  // The form offered the key being pre-processed to OnKeyDown already (before its Tab and
  // dialog keys): the control's own handling of that key does not raise it again.
  void SetKeyDownHandled(bool AValue) noexcept { FKeyDownHandled = AValue; }

  // Input and state events, overridden by the controls.
  virtual void MouseDown(TMouseButton /*AButton*/, TShiftState /*AShift*/, const TZELPoint& /*APoint*/) {}
  virtual void MouseMove(TShiftState /*AShift*/, const TZELPoint& /*APoint*/) {}
  virtual void MouseUp(TMouseButton /*AButton*/, TShiftState /*AShift*/, const TZELPoint& /*APoint*/) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // A key pressed and released while the control has the focus; AKey is the virtual-key code.
  virtual void KeyDown(uint16_t& /*AKey*/, TShiftState /*AShift*/) {}
  virtual void KeyUp(uint16_t& /*AKey*/, TShiftState /*AShift*/) {}
  virtual void KeyPress(char16_t& /*ACharacter*/) {}
  // Whether the control wants the key itself rather than the form (Enter in a memo, arrows).
  virtual bool WantsKey(uint16_t /*AKey*/, TShiftState /*AShift*/) { return false; }
  // Whether typed characters go to the control (editors) rather than to the accelerators.
  virtual bool WantsChars() { return false; }
  // A typed character no control consumed; true when this control takes it.
  virtual bool DialogChar(char16_t /*ACharacter*/) { return false; }
  // The wheel, routed here by the form; true when used.
  virtual bool MouseWheel(int32_t /*ADelta*/, TShiftState /*AShift*/, const TZELPoint& /*AScreenPoint*/) { return false; }
  // Whether a point of the client area belongs to the control; elsewhere the mouse reaches
  // what lies below.
  virtual bool HitTest(const TZELPoint& /*APoint*/) { return true; }
  virtual HCURSOR Cursor(const TZELPoint& /*APoint*/) { return ::LoadCursorW(nullptr, IDC_ARROW); }
  virtual void Click();

protected:
  // Draws the control into the off-screen picture; the background is already there.
  virtual void Paint(HDC /*ADC*/) {}
  // Whether the parent's painting shows through where the control draws nothing.
  virtual bool Transparent() const { return false; }
  // Fills the background behind the control's own painting: the parent's painting for a
  // transparent control, else Color.
  virtual void PaintBackground(HDC ADC);
  virtual void BoundsChanged() {}
  virtual void EnabledChanged() { Invalidate(); }
  virtual void VisibleChanged() {}
  virtual void TextChanged() { Invalidate(); }
  virtual void FontChanged() { Invalidate(); }
  virtual void FocusChanged(bool /*AFocused*/) {}
  // The window was made (children of the toolkit get theirs right after).
  virtual void HandleCreated() {}
  // Window creation parameters (a form adds its frame and owner).
  virtual DWORD WindowStyle() const;
  virtual DWORD WindowExStyle() const { return 0; }
  virtual HWND WindowParentHandle();
  // Messages not handled by the framework; the default is the system's.
  virtual LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam);
  LRESULT DefaultHandler(UINT AMessage, WPARAM AWParam, LPARAM ALParam);
  // Lays out aligned and anchored children in the client area.
  void AlignControls();
  // Destroys the window (and the children's); a derived class with its own window
  // handling calls it from its destructor.
  void DestroyHandle();
  void SetBoundsFromWindow(const TZELRect& R);

private:
  static LRESULT CALLBACK StaticWindowProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept;
  LRESULT Dispatch(UINT AMessage, WPARAM AWParam, LPARAM ALParam);
  void CreateHandle();
  void DoPaint(HDC ADC);
  void PaintWindow();
  void UpdateAnchorDistances();
  void RemoveControl(TZELControl& AControl);

  HWND FHandle = nullptr;
  TZELControl* FParent = nullptr;
  std::vector<TZELControl*> FControls;
  std::vector<TZELControl*> FTabList;
  TZELRect FBounds{0, 0, 75, 25};
  TAlign FAlign = alNone;
  TZELRect FMargins{};
  TAnchors FAnchors = akLeft | akTop;
  TZELRect FAnchorDistances{};  // to the parent's client edges, taken when placed
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentFont = true;
  bool FTabStop = false;
  bool FMouseInside = false;
  bool FAligning = false;
  TZELColor FColor = clWhite;
  TZELFont FFont;
  std::u16string FCaption;
  std::u16string FHint;
  bool FKeyDownHandled = false;
};
