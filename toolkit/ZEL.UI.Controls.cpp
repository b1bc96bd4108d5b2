/*
 * Implements the control framework: the shared window class, the window procedure that turns
 * system messages into calls on a TZELControl, double-buffered painting, parent links with aligned
 * and anchored layout, state setters, Tab order and the input handler chain. Each toolkit window
 * keeps its TZELControl pointer in GWLP_USERDATA from WM_NCCREATE until WM_NCDESTROY, which is how
 * StaticWindowProc and FromHandle find the object. Windows are made lazily: asking a child for
 * Handle() makes the parent's window first, and the parent's CreateHandle then makes the
 * children's. A size change stored by SetBoundsFromWindow re-runs AlignControls for the children,
 * and the Do* methods raise a control's On* handler before its virtual handler.
 */
#include "ZEL.UI.Controls.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "ZEL.Platform.h"
#include "ZEL.UI.Application.h"
#include "ZEL.UI.Forms.h"
#include "ZEL.UI.Hints.h"

namespace {

// FromHandle compares a window's class name with this one to tell toolkit windows from foreign
// ones.
constexpr wchar_t kWindowClass[] = L"ZELControl";

// Runs once per process: the static flag skips later calls, and ERROR_CLASS_ALREADY_EXISTS counts
// as success. CS_DBLCLKS is what makes the system send the double-click messages Dispatch handles.
void RegisterWindowClass(WNDPROC AProc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = AProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  // The program's own icon (group 1) on the title bar and the taskbar; none without one.
  wc.hIcon = ::LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = kWindowClass;
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    const DWORD code = ::GetLastError();
    throw EOSError(u"Cannot register the toolkit's window class: " + SysErrorMessage(code), code);
  }
  registered = true;
}

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so while the mouse is captured, points left of or
// above the client area come out negative.
TZELPoint PointOf(LPARAM ALParam) { return {GET_X_LPARAM(ALParam), GET_Y_LPARAM(ALParam)}; }

}  // namespace

// Read once, on the first call, from the screen DC's LOGPIXELSX; a missing DC or a non-positive
// answer gives 96.
int32_t ZELScreenDPI() {
  static const int dpi = [] {
    TZELWindowDC dc;
    const int v = dc.Get() ? ::GetDeviceCaps(dc.Get(), LOGPIXELSX) : 96;
    return v > 0 ? v : 96;
  }();
  return dpi;
}

// MulDiv rounds to the nearest value: at 120 dpi, 7 becomes 8.75, rounded to 9; at 144 dpi, 10
// becomes 15.
int32_t ZELScaleValue(int32_t AValue) { return ::MulDiv(AValue, ZELScreenDPI(), 96); }

// A negative GetKeyState value means the key was down when the message being handled was posted.
TShiftState ZELKeyboardShiftState() {
  TShiftState s = 0;
  if (::GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (::GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

// A mouse message's wParam has no Alt flag, so Alt is read from the keyboard state instead.
TShiftState ZELMouseShiftState(WPARAM AWParam) {
  TShiftState s = 0;
  if (AWParam & MK_SHIFT) s |= ssShift;
  if (AWParam & MK_CONTROL) s |= ssCtrl;
  if (AWParam & MK_LBUTTON) s |= ssLeft;
  if (AWParam & MK_RBUTTON) s |= ssRight;
  if (AWParam & MK_MBUTTON) s |= ssMiddle;
  if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

// Any message that is not a right or middle button message counts as left.
TMouseButton ZELMouseButton(UINT AMessage) {
  switch (AMessage) {
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP: return mbRight;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MBUTTONUP: return mbMiddle;
    default: return mbLeft;
  }
}

// ---- TZELComponent

TZELComponent::TZELComponent(TZELComponent* AOwner) : FOwner(AOwner) {
  // The owner only lists the component; it never deletes it.
  if (FOwner) FOwner->FComponents.push_back(this);
}

// Owned components get their owner pointer cleared so that their own destructors do not touch this
// list after it is gone.
TZELComponent::~TZELComponent() {
  for (TZELComponent* c : FComponents) c->FOwner = nullptr;
  if (FOwner) std::erase(FOwner->FComponents, this);
}

// Only directly owned components are searched, and an empty name never matches, even a component
// with an empty name.
TZELComponent* TZELComponent::FindComponent(const std::u16string& AName) const {
  for (TZELComponent* c : FComponents)
    if (!AName.empty() && ZELPlatform::SameTextIgnoreCase(c->FName, AName)) return c;
  return nullptr;
}

void TZELComponent::ForEachComponent(const std::function<void(TZELComponent&)>& AProc) const {
  // A copy: the procedure may create or free components.
  const std::vector<TZELComponent*> list = FComponents;
  // Each recursive call copies its own child list too, so the whole walk tolerates changes made by
  // AProc.
  for (TZELComponent* c : list) {
    AProc(*c);
    c->ForEachComponent(AProc);
  }
}

// ---- TZELControl: construction, handle

TZELControl::TZELControl(TZELComponent* AOwner) : TZELComponent(AOwner) {
  // Any change to the font marks it as the control's own, so SetParent stops copying the parent's
  // font. SetParent sets the flag back after its own Assign.
  FFont.OnChange = [this](TZELFont&) {
    FParentFont = false;
    FontChanged();
  };
}

// Teardown order: font notifications are cut first, then the hint manager and the form forget the
// control, children lose their parent link (they are not deleted), the window goes, and finally
// the control leaves its parent's lists.
TZELControl::~TZELControl() {
  FFont.OnChange = nullptr;
  ZELHints().ControlDestroyed(*this);
  if (TZELForm* form = ParentForm(); form && form->ActiveControl() == this) form->ActiveControlChanged(nullptr);
  for (TZELControl* c : FControls) c->FParent = nullptr;
  DestroyHandle();
  if (FParent) FParent->RemoveControl(*this);
}

void TZELControl::RemoveControl(TZELControl& AControl) {
  std::erase(FControls, &AControl);
  std::erase(FTabList, &AControl);
}

// DestroyWindow also destroys the child windows; the WM_NCDESTROY handling in Dispatch clears each
// control's handle and user data.
void TZELControl::DestroyHandle() {
  if (!FHandle) return;
  HWND handle = FHandle;
  ::DestroyWindow(handle);
  FHandle = nullptr;
}

HWND TZELControl::Handle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

// The class name is checked first so that the user data of a foreign window is never read as a
// control pointer.
TZELControl* TZELControl::FromHandle(HWND AWindow) noexcept {
  if (!AWindow) return nullptr;
  wchar_t name[32];
  if (!::GetClassNameW(AWindow, name, 32) || ::lstrcmpW(name, kWindowClass) != 0) return nullptr;
  return reinterpret_cast<TZELControl*>(::GetWindowLongPtrW(AWindow, GWLP_USERDATA));
}

TZELControl* TZELControl::FromHandleOrParent(HWND AWindow) noexcept {
  for (HWND w = AWindow; w; w = ::GetParent(w))
    if (TZELControl* c = FromHandle(w)) return c;
  return nullptr;
}

// The window gets the visible and enabled state set on the fields before it existed.
DWORD TZELControl::WindowStyle() const {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (FVisible) style |= WS_VISIBLE;
  if (!FEnabled) style |= WS_DISABLED;
  return style;
}

HWND TZELControl::WindowParentHandle() { return FParent ? FParent->Handle() : nullptr; }

// The order matters: WindowParentHandle may make the parent's window, and the parent's
// CreateHandle makes this control's window among its children. That is why FHandle is tested only
// after that call. Passing this as the creation parameter lets WM_NCCREATE link the window to the
// control.
void TZELControl::CreateHandle() {
  RegisterWindowClass(&TZELControl::StaticWindowProc);
  HWND parent = WindowParentHandle();
  if (FHandle) return;  // made with the parent's
  if (FParent && !parent) throw Exception(u"The parent of control \"" + Name() + u"\" has no window");
  const HWND handle = ::CreateWindowExW(WindowExStyle(), kWindowClass, WStr(FCaption), WindowStyle(), FBounds.Left,
                                        FBounds.Top, Width(), Height(), parent, nullptr, ::GetModuleHandleW(nullptr), this);
  if (!handle) {
    const DWORD code = ::GetLastError();
    throw EOSError(u"Cannot create the window of control \"" + Name() + u"\": " + SysErrorMessage(code), code);
  }
  HandleCreated();
  for (TZELControl* c : FControls)
    if (!c->FHandle) c->CreateHandle();
  // Children in Tab order are also in the window order, which the system's navigation uses.
  AlignControls();
}

// ---- window procedure

LRESULT CALLBACK TZELControl::StaticWindowProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept {
  // WM_NCCREATE links the control before CreateWindowExW returns, so messages sent during creation
  // reach it. Earlier messages such as WM_GETMINMAXINFO find no pointer and get the default
  // handling.
  TZELControl* control;
  if (AMessage == WM_NCCREATE) {
    control = static_cast<TZELControl*>(reinterpret_cast<CREATESTRUCTW*>(ALParam)->lpCreateParams);
    ::SetWindowLongPtrW(AWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    control->FHandle = AWindow;
  } else {
    control = reinterpret_cast<TZELControl*>(::GetWindowLongPtrW(AWindow, GWLP_USERDATA));
  }
  if (!control) return ::DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
  // Exceptions must not leave a system callback: they go to ZELHandleException and the message
  // answers 0.
  try {
    return control->Dispatch(AMessage, AWParam, ALParam);
  } catch (const std::exception& E) {
    ZELHandleException(E);
  } catch (...) {
    ZELHandleException(Exception(u"Unknown error in a window procedure"));
  }
  return 0;
}

LRESULT TZELControl::DefaultHandler(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  return ::DefWindowProcW(FHandle, AMessage, AWParam, ALParam);
}

// Cases that return are fully handled here; those that break go on to the virtual WindowProc,
// whose default is DefWindowProcW.
LRESULT TZELControl::Dispatch(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    // After the default handling the link is cut both ways, so Handle() makes a new window if the
    // control is used again.
    case WM_NCDESTROY: {
      const LRESULT r = DefaultHandler(AMessage, AWParam, ALParam);
      ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
      FHandle = nullptr;
      return r;
    }
    // Answering 1 tells the system the background is erased; PaintWindow fills it in the
    // off-screen picture instead, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintWindow(); return 0;
    // WM_PRINTCLIENT draws straight into the given DC, without the off-screen buffer.
    case WM_PRINTCLIENT: DoPaint(reinterpret_cast<HDC>(AWParam)); return 0;
    // Bounds are read back from the window, because a move or resize may come from the system. A
    // child's screen rectangle is mapped into its parent's client coordinates.
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(ALParam);
      if (!(pos->flags & SWP_NOSIZE) || !(pos->flags & SWP_NOMOVE)) {
        RECT r;
        ::GetWindowRect(FHandle, &r);
        if (HWND parent = ::GetParent(FHandle); parent && (::GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD))
          ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        SetBoundsFromWindow(FromRECT(r));
      }
      break;
    }
    // The form records the active control before the control reacts to the focus.
    case WM_SETFOCUS:
      if (TZELForm* form = ParentForm(); form && form != this) form->ActiveControlChanged(this);
      FocusChanged(true);
      return 0;
    case WM_KILLFOCUS: FocusChanged(false); return 0;
    // Client points the control's HitTest rejects answer HTTRANSPARENT, so the system sends the
    // mouse to the window underneath in the same thread.
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(ALParam), GET_Y_LPARAM(ALParam)};
      ::ScreenToClient(FHandle, &p);
      const LRESULT r = DefaultHandler(AMessage, AWParam, ALParam);
      if (r == HTCLIENT && !HitTest({p.x, p.y})) return HTTRANSPARENT;
      return r;
    }
    case WM_SETCURSOR:
      // Only the control's own window and its client area get Cursor(); other cases take the
      // default handling.
      if (reinterpret_cast<HWND>(AWParam) == FHandle && LOWORD(ALParam) == HTCLIENT) {
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(FHandle, &p);
        ::SetCursor(Cursor({p.x, p.y}));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    // Capture keeps mouse messages coming to this window while a button is held, even outside it;
    // a press also hides any hint.
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: {
      ::SetCapture(FHandle);
      ZELHints().CancelHint();
      DoMouseDown(ZELMouseButton(AMessage), ZELMouseShiftState(AWParam), PointOf(ALParam));
      return 0;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
      // An up message's wParam lists the buttons still held, so releasing the left button while
      // the right is down keeps the capture.
      if (!(AWParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && ::GetCapture() == FHandle) ::ReleaseCapture();
      DoMouseUp(ZELMouseButton(AMessage), ZELMouseShiftState(AWParam), PointOf(ALParam));
      return 0;
    }
    case WM_MOUSEMOVE:
      // Leave tracking is armed once per entry: WM_MOUSELEAVE ends it and clears the flag, and the
      // next move arms it again and raises MouseEnter.
      if (!FMouseInside) {
        FMouseInside = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, FHandle, 0};
        ::TrackMouseEvent(&track);
        MouseEnter();
      }
      DoMouseMove(ZELMouseShiftState(AWParam), PointOf(ALParam));
      // After the control's own handling, which may have hidden a hint it made stale.
      ZELHints().MouseMoved(*this, PointOf(ALParam));
      return 0;
    case WM_MOUSELEAVE:
      FMouseInside = false;
      MouseLeave();
      ZELHints().MouseLeft(*this);
      return 0;
    case WM_CONTEXTMENU: {
      POINT p{GET_X_LPARAM(ALParam), GET_Y_LPARAM(ALParam)};
      // (-1, -1) comes from the keyboard and is passed on unchanged; a request no handler takes
      // goes on to the default handling.
      if (p.x != -1 || p.y != -1) ::ScreenToClient(FHandle, &p);
      if (DoContextPopup({p.x, p.y})) return 0;
      break;
    }
    // A key that OnKeyDown or KeyDown set to 0 is consumed; any other key gets the default
    // handling, which includes the system's Alt keys.
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
      uint16_t key = static_cast<uint16_t>(AWParam);
      DoKeyDown(key, ZELKeyboardShiftState());
      if (key == 0) return 0;
      break;
    }
    case WM_KEYUP: case WM_SYSKEYUP: {
      uint16_t key = static_cast<uint16_t>(AWParam);
      DoKeyUp(key, ZELKeyboardShiftState());
      if (key == 0) return 0;
      break;
    }
    case WM_CHAR: {
      char16_t c = static_cast<char16_t>(AWParam);
      // Characters are always consumed here; a character changed by the handlers is not passed on.
      DoKeyPress(c);
      return 0;
    }
    // GET_KEYSTATE_WPARAM gives the MK_ flags, and the point stays in screen coordinates, as the
    // wheel message gives it.
    case ZEL_WM_MOUSEWHEEL: {
      const TShiftState shift = ZELMouseShiftState(GET_KEYSTATE_WPARAM(AWParam));
      return MouseWheel(GET_WHEEL_DELTA_WPARAM(AWParam), shift, PointOf(ALParam)) ? 1 : 0;
    }
    default: break;
  }
  return WindowProc(AMessage, AWParam, ALParam);
}

LRESULT TZELControl::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  return DefaultHandler(AMessage, AWParam, ALParam);
}

// ---- painting

void TZELControl::PaintBackground(HDC ADC) {
  // The parent paints itself with the origin shifted by the control's position, so its pixels
  // under the control land at (0, 0). For a control at Left 10, Top 20, the parent's point (10,
  // 20) is drawn at (0, 0). Saving the DC restores the origin afterwards.
  if (Transparent() && FParent) {
    // The parent's painting under this control, in the control's coordinates.
    TZELSaveDC save(ADC);
    POINT old;
    ::OffsetViewportOrgEx(ADC, -FBounds.Left, -FBounds.Top, &old);
    FParent->DoPaint(ADC);
    return;
  }
  // The brush wrapper frees the brush; a colour ColorToRGB cannot resolve gives white.
  TZELBrushHandle brush(::CreateSolidBrush(ColorToRGB(FColor, RGB(255, 255, 255))));
  const RECT r = ToRECT(ClientRect());
  ::FillRect(ADC, &r, brush.Get());
}

// Paint runs inside a saved DC state, so pens, fonts or origin changes it makes do not outlast it.
void TZELControl::DoPaint(HDC ADC) {
  PaintBackground(ADC);
  TZELSaveDC save(ADC);
  Paint(ADC);
}

void TZELControl::PaintTo(HDC ADC) { DoPaint(ADC); }

// The whole client area is redrawn whatever the update region. When the memory DC or bitmap cannot
// be made, nothing is drawn, but EndPaint still validates the area.
void TZELControl::PaintWindow() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(FHandle, &ps);
  if (!dc) return;
  const TZELRect client = ClientRect();
  if (!RectIsEmpty(client)) {
    // Double buffering: the whole client area is drawn off screen, then copied at once.
    TZELMemoryDC memory(::CreateCompatibleDC(dc));
    TZELBitmapHandle bitmap(::CreateCompatibleBitmap(dc, RectWidth(client), RectHeight(client)));
    if (memory && bitmap) {
      TZELSelectObject select(memory.Get(), bitmap.Get());
      DoPaint(memory.Get());
      ::BitBlt(dc, 0, 0, RectWidth(client), RectHeight(client), memory.Get(), 0, 0, SRCCOPY);
    }
  }
  ::EndPaint(FHandle, &ps);
}

// FALSE asks for no erase; before the window exists these calls do nothing, and the first paint
// covers everything.
void TZELControl::Invalidate() {
  if (FHandle) ::InvalidateRect(FHandle, nullptr, FALSE);
}

void TZELControl::InvalidateRect(const TZELRect& R) {
  if (!FHandle) return;
  const RECT r = ToRECT(R);
  ::InvalidateRect(FHandle, &r, FALSE);
}

void TZELControl::Update() {
  if (FHandle) ::UpdateWindow(FHandle);
}

// ---- parent, placement

void TZELControl::SetParent(TZELControl* AValue) {
  // Walking up from the new parent refuses cycles, so a control's own descendant cannot become its
  // parent. The window is destroyed and remade under the new parent if that parent has one. The
  // control is added last in both lists, so it also comes last in Tab order.
  if (AValue == FParent) return;
  for (TZELControl* p = AValue; p; p = p->FParent)
    if (p == this) throw Exception(u"A control cannot be its own parent: \"" + Name() + u"\"");
  DestroyHandle();
  if (FParent) FParent->RemoveControl(*this);
  FParent = AValue;
  if (!FParent) return;
  FParent->FControls.push_back(this);
  FParent->FTabList.push_back(this);
  if (FParentFont) {
    FFont.Assign(FParent->FFont);
    FParentFont = true;  // the assignment counts as the parent's, not our own
  }
  UpdateAnchorDistances();
  if (FParent->FHandle) CreateHandle();
  if (FAlign != alNone) FParent->AlignControls();
}

// Climbs to the root control; the result is nullptr when the root is not a form.
TZELForm* TZELControl::ParentForm() {
  TZELControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TZELForm*>(c);
}

// Negative sizes become 0. SetBoundsFromWindow runs even with a window, so a windowless control
// still stores its bounds; it does nothing when WM_WINDOWPOSCHANGED already stored them. Anchor
// distances are kept while the parent's alignment moves the control.
void TZELControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  const TZELRect r = RectBounds(ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0));
  if (FHandle)
    ::SetWindowPos(FHandle, nullptr, r.Left, r.Top, RectWidth(r), RectHeight(r), SWP_NOZORDER | SWP_NOACTIVATE);
  SetBoundsFromWindow(r);
  if (!FParent || !FParent->FAligning) UpdateAnchorDistances();
}

// Only a size change realigns the children and raises BoundsChanged and OnResize: moving
// {0,0,75,25} to {10,10,85,35} just stores the rectangle.
void TZELControl::SetBoundsFromWindow(const TZELRect& R) {
  if (R == FBounds) return;
  const bool resized = RectSize(R) != RectSize(FBounds);
  FBounds = R;
  if (resized) {
    AlignControls();
    BoundsChanged();
    if (OnResize) OnResize(*this);
  }
}

// The gaps to the parent's client left, top, right and bottom edges. With a client 200 wide and a
// control from 120 to 180, the right gap is 20.
void TZELControl::UpdateAnchorDistances() {
  if (!FParent) return;
  const TZELRect client = FParent->ClientRect();
  FAnchorDistances = {FBounds.Left, FBounds.Top, RectWidth(client) - FBounds.Right, RectHeight(client) - FBounds.Bottom};
}

void TZELControl::SetAlign(TAlign AValue) {
  if (FAlign == AValue) return;
  FAlign = AValue;
  if (FParent) FParent->AlignControls();
}

void TZELControl::SetMargins(const TZELRect& AValue) {
  if (FMargins == AValue) return;
  FMargins = AValue;
  if (FParent && FAlign != alNone) FParent->AlignControls();
}

void TZELControl::SetAnchors(TAnchors AValue) {
  FAnchors = AValue;
  UpdateAnchorDistances();
}

// FAligning prevents nested passes and stops child SetBounds calls from recapturing anchor
// distances.
void TZELControl::AlignControls() {
  if (FAligning || FControls.empty()) return;
  FAligning = true;
  TZELRect area = ClientRect();
  const auto place = [](TZELControl& c, TZELRect r) {
    const TZELRect& m = c.FMargins;
    c.SetBounds(r.Left + m.Left, r.Top + m.Top, RectWidth(r) - m.Left - m.Right, RectHeight(r) - m.Top - m.Bottom);
  };
  // Top and bottom bands first, then the left and right columns between them, then the rest.
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TZELControl* c : FControls) {
      if (c->FAlign != pass || !c->FVisible) continue;
      const TZELRect& m = c->FMargins;
      // Each band is the child's current size plus its margins. An alTop control 25 high with top
      // margin 2 and bottom margin 3 takes 30 pixels and is placed at area.Top + 2, still 25 high.
      const int32_t w = c->Width() + m.Left + m.Right;
      const int32_t h = c->Height() + m.Top + m.Bottom;
      switch (pass) {
        case alTop: place(*c, {area.Left, area.Top, area.Right, area.Top + h}); area.Top += h; break;
        case alBottom: place(*c, {area.Left, area.Bottom - h, area.Right, area.Bottom}); area.Bottom -= h; break;
        case alLeft: place(*c, {area.Left, area.Top, area.Left + w, area.Bottom}); area.Left += w; break;
        case alRight: place(*c, {area.Right - w, area.Top, area.Right, area.Bottom}); area.Right -= w; break;
        // alClient controls take what remains; several of them all get the same area.
        default: place(*c, area); break;
      }
    }
  }
  // Anchored controls keep their distances to the anchored edges.
  const TZELRect client = ClientRect();
  for (TZELControl* c : FControls) {
    if (c->FAlign != alNone) continue;
    const TZELRect& d = c->FAnchorDistances;
    TZELRect r = c->FBounds;
    // With akLeft as well the control stretches, otherwise it moves and keeps its width. If the
    // client grows from 200 to 300 with a right gap of 20, right is 280: a control whose left is
    // 120 becomes 160 wide, and a 60-wide control moves to Left 220. Right never falls below Left.
    if (c->FAnchors & akRight) {
      const int32_t right = RectWidth(client) - d.Right;
      r.Left = (c->FAnchors & akLeft) ? d.Left : right - RectWidth(r);
      r.Right = std::max(right, r.Left);
    }
    if (c->FAnchors & akBottom) {
      const int32_t bottom = RectHeight(client) - d.Bottom;
      r.Top = (c->FAnchors & akTop) ? d.Top : bottom - RectHeight(r);
      r.Bottom = std::max(bottom, r.Top);
    }
    if (r != c->FBounds) c->SetBounds(r.Left, r.Top, RectWidth(r), RectHeight(r));
  }
  FAligning = false;
}

// ---- state

void TZELControl::SetVisible(bool AValue) {
  // SW_SHOWNA shows the window without activating it; siblings are realigned only when this
  // control is aligned.
  if (FVisible == AValue) return;
  FVisible = AValue;
  if (FHandle) ::ShowWindow(FHandle, AValue ? SW_SHOWNA : SW_HIDE);
  if (FParent && FAlign != alNone) FParent->AlignControls();
  VisibleChanged();
}

bool TZELControl::Showing() const {
  for (const TZELControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TZELControl::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  if (FHandle) ::EnableWindow(FHandle, AValue);
  EnabledChanged();
}

bool TZELControl::IsEnabledInTree() const {
  for (const TZELControl* c = this; c; c = c->FParent)
    if (!c->FEnabled) return false;
  return true;
}

void TZELControl::SetColor(TZELColor AValue) {
  if (FColor == AValue) return;
  FColor = AValue;
  Invalidate();
}

void TZELControl::SetCaption(const std::u16string& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  if (FHandle) ::SetWindowTextW(FHandle, WStr(FCaption));
  TextChanged();
}

// ---- focus and Tab order

int32_t TZELControl::TabOrder() const {
  if (!FParent) return -1;
  const auto& list = FParent->FTabList;
  return static_cast<int32_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

// The position is clamped: -5 becomes 0, and 10 among three other controls becomes 3, the end.
void TZELControl::SetTabOrder(int32_t AValue) {
  if (!FParent) return;
  auto& list = FParent->FTabList;
  std::erase(list, this);
  const auto at = std::clamp<int32_t>(AValue, 0, static_cast<int32_t>(list.size()));
  list.insert(list.begin() + at, this);
}

// TabStop is not considered here.
bool TZELControl::CanFocus() const { return Showing() && IsEnabledInTree(); }

bool TZELControl::Focused() const { return FHandle && ::GetFocus() == FHandle; }

// Handle() makes the window if needed.
void TZELControl::SetFocus() {
  if (!CanFocus()) return;
  ::SetFocus(Handle());
}

// Works on a copy because a taker may add or remove controls. The search is depth first, skips a
// hidden or disabled child together with its whole subtree, and stops at the first taker.
bool TZELControl::BroadcastDialogChar(char16_t ACharacter) {
  for (TZELControl* c : std::vector<TZELControl*>(FControls)) {
    if (!c->FVisible || !c->FEnabled) continue;
    if (c->DialogChar(ACharacter) || c->BroadcastDialogChar(ACharacter)) return true;
  }
  return false;
}

void TZELControl::Click() {
  if (OnClick) OnClick(*this);
}

// ---- input handlers

void TZELControl::DoKeyDown(uint16_t& AKey, TShiftState AShift) {
  // The flag is reset on every key down, so the skip covers only the key the form marked; KeyDown
  // still runs for it.
  const bool handled = std::exchange(FKeyDownHandled, false);
  if (OnKeyDown && !handled) OnKeyDown(*this, AKey, AShift);
  if (AKey != 0) KeyDown(AKey, AShift);
}

void TZELControl::DoKeyUp(uint16_t& AKey, TShiftState AShift) {
  if (OnKeyUp) OnKeyUp(*this, AKey, AShift);
  if (AKey != 0) KeyUp(AKey, AShift);
}

void TZELControl::DoKeyPress(char16_t& ACharacter) {
  if (OnKeyPress) OnKeyPress(*this, ACharacter);
  if (ACharacter != 0) KeyPress(ACharacter);
}

void TZELControl::DoMouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) {
  if (OnMouseDown) OnMouseDown(*this, AButton, AShift, APoint);
  MouseDown(AButton, AShift, APoint);
}

void TZELControl::DoMouseMove(TShiftState AShift, const TZELPoint& APoint) {
  if (OnMouseMove) OnMouseMove(*this, AShift, APoint);
  MouseMove(AShift, APoint);
}

void TZELControl::DoMouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) {
  if (OnMouseUp) OnMouseUp(*this, AButton, AShift, APoint);
  MouseUp(AButton, AShift, APoint);
}

// The result stays false unless the handler sets it, so the default menu handling goes on.
bool TZELControl::DoContextPopup(const TZELPoint& APoint) {
  bool handled = false;
  if (OnContextPopup) OnContextPopup(*this, APoint, handled);
  return handled;
}
