/*
 * Runs the toolkit's top-level forms. It builds window styles from the border style, moves focus
 * across tab stops, handles keys before the focused control (Tab, Ctrl+Enter, Escape, Enter),
 * sends the wheel to the control under the pointer, runs a nested modal message loop and keeps
 * stay-on-top state correct across forms. Two pieces of process-wide state are shared: the list of
 * all forms in creation order and the count of running modal loops. Owner lookup, topmost refresh
 * and the modal loop read both, and constructor and destructor keep the list current.
 */
#include "ZEL.UI.Forms.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "ZEL.UI.Application.h"
#include "ZEL.UI.Buttons.h"

namespace {

// Every toolkit form, in creation order, for the stay-on-top rules.
std::vector<TZELForm*>& AllForms() {
  // A function-local static, built on first use, so a form constructed during static
  // initialization still finds the list ready.
  static std::vector<TZELForm*> forms;
  return forms;
}

// One per running ShowModal, nested loops included; while it is above zero, forms that only
// inherit or set StayOnTop lose topmost, but fsStayOnTop forms keep it.
int32_t& ModalCount() {
  static int32_t count = 0;
  return count;
}

constexpr wchar_t kTouchpadTrackingClass[] = L"SynTrackCursorWindowClass";

// A null window or a failed class-name lookup gives false; names longer than the 64-character
// buffer are cut off before the comparison.
bool IsTouchpadTrackingWindow(HWND AWindow) {
  wchar_t name[64];
  return AWindow && ::GetClassNameW(AWindow, name, 64) && ::lstrcmpW(name, kTouchpadTrackingClass) == 0;
}

// Re-enables, on destruction, the windows a modal loop disabled.
class TDisabledWindows {
public:
  // Walks the calling thread's top-level windows and disables each visible, enabled one except
  // AExcept, remembering which.
  explicit TDisabledWindows(HWND AExcept) : FExcept(AExcept) {
    ::EnumThreadWindows(::GetCurrentThreadId(), &Disable, reinterpret_cast<LPARAM>(this));
  }
  // Only windows this object disabled are re-enabled, and only those that still exist; a window
  // that was already disabled stays so.
  ~TDisabledWindows() {
    for (HWND w : FWindows)
      if (::IsWindow(w)) ::EnableWindow(w, TRUE);
  }
  TDisabledWindows(const TDisabledWindows&) = delete;
  TDisabledWindows& operator=(const TDisabledWindows&) = delete;

private:
  // Returning TRUE always lets the enumeration continue to the next window.
  static BOOL CALLBACK Disable(HWND AWindow, LPARAM AThis) {
    auto* self = reinterpret_cast<TDisabledWindows*>(AThis);
    if (AWindow != self->FExcept && ::IsWindowVisible(AWindow) && ::IsWindowEnabled(AWindow)) {
      ::EnableWindow(AWindow, FALSE);
      self->FWindows.push_back(AWindow);
    }
    return TRUE;
  }
  HWND FExcept;
  std::vector<HWND> FWindows;
};

}  // namespace

// A form starts hidden at 100,100 with size 400x300 and joins the form list before it takes the
// skin colour.
TZELForm::TZELForm(TZELComponent* AOwner) : TZELControl(AOwner) {
  SetVisible(false);
  SetBounds(100, 100, 400, 300);
  AllForms().push_back(this);
  InitializeForm();
}

// FDestroying goes first so ButtonFocusChanged and RefreshStayOnTop stop acting and other forms no
// longer pick this one as owner; the listener and list entry go before the window does.
TZELForm::~TZELForm() {
  FDestroying = true;
  if (FListenedSource) FListenedSource->ListenerRemove(this);
  std::erase(AllForms(), this);
  FActiveControl = nullptr;
  DestroyHandle();
}

void TZELForm::InitializeForm() {
  FSendWheelToHoveredControl = true;
  // The form listens to the default style source; each change re-applies ColorContent1 as the form
  // colour through StyleSourceChanged.
  FListenedSource = &ZELDefaultStyleSource();
  FListenedSource->ListenerAdd(this);
  TakeSkinColor();
}

void TZELForm::TakeSkinColor() {
  if (FListenedSource) SetColor(FListenedSource->StyleContent().ColorContent1());
}

void TZELForm::StyleSourceChanged(TZELStyleSource&) { TakeSkinColor(); }

void TZELForm::Paint(HDC) {}

// ---- window

DWORD TZELForm::WindowStyle() const {
  // bsDialog gets the modal frame twice: DS_MODALFRAME here and WS_EX_DLGMODALFRAME in
  // WindowExStyle.
  DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  switch (FBorderStyle) {
    case bsNone: style |= WS_POPUP; break;
    case bsSingle: style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; break;
    case bsSizeable: style |= WS_OVERLAPPEDWINDOW; break;
    case bsDialog: style |= WS_CAPTION | WS_SYSMENU | DS_MODALFRAME; break;
  }
  // The disabled state is part of the style, so a window created while disabled starts disabled.
  if (!Enabled()) style |= WS_DISABLED;
  return style;
}

DWORD TZELForm::WindowExStyle() const {
  DWORD style = FBorderStyle == bsDialog ? WS_EX_DLGMODALFRAME : 0;
  if (FShowOnTaskBar) style |= WS_EX_APPWINDOW;
  return style;
}

// The first form in creation order that has a window and is not being destroyed becomes owner;
// with none, null makes the window unowned.
HWND TZELForm::WindowParentHandle() {
  // A top-level window's "parent" is its owner: the explicit one, else the first form.
  if (FOwnerHandle) return FOwnerHandle;
  for (TZELForm* f : AllForms())
    if (f != this && f->HandleAllocated() && !f->IsDestroying()) return f->Handle();
  return nullptr;
}

// With a window, the system's client rectangle; before one exists, the frame of the current styles
// is subtracted from Width and Height, clamped at 0. For example, a frame adding 16 across and 39
// down turns 400x300 into 384x261.
TZELRect TZELForm::ClientRect() const {
  RECT r{0, 0, Width(), Height()};
  if (HWND handle = const_cast<TZELForm*>(this)->HandleAllocated() ? const_cast<TZELForm*>(this)->Handle() : nullptr) {
    ::GetClientRect(handle, &r);
    return FromRECT(r);
  }
  RECT frame{0, 0, 0, 0};
  ::AdjustWindowRectEx(&frame, WindowStyle(), FALSE, WindowExStyle());
  return {0, 0, std::max<int32_t>(0, Width() - (frame.right - frame.left)),
          std::max<int32_t>(0, Height() - (frame.bottom - frame.top))};
}

// The inverse of ClientRect: the frame for the current styles is added and the position kept, so
// with that same frame a 300x200 client gives 316x239 bounds.
void TZELForm::SetClientSize(int32_t AWidth, int32_t AHeight) {
  RECT frame{0, 0, AWidth, AHeight};
  ::AdjustWindowRectEx(&frame, WindowStyle(), FALSE, WindowExStyle());
  SetBounds(Left(), Top(), frame.right - frame.left, frame.bottom - frame.top);
}

void TZELForm::SetShowOnTaskBar(bool AValue) {
  if (FShowOnTaskBar == AValue) return;
  FShowOnTaskBar = AValue;
  // Without a window only the field changes; WindowExStyle applies it when the window is created.
  if (!HandleAllocated()) return;
  const LONG_PTR style = ::GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
  ::SetWindowLongPtrW(Handle(), GWL_EXSTYLE, AValue ? (style | WS_EX_APPWINDOW) : (style & ~WS_EX_APPWINDOW));
}

void TZELForm::SetBorderStyle(TFormBorderStyle AValue) {
  if (FBorderStyle == AValue) return;
  FBorderStyle = AValue;
  if (!HandleAllocated()) return;
  ::SetWindowLongPtrW(Handle(), GWL_STYLE, (::GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) | WindowStyle());
  ::SetWindowLongPtrW(Handle(), GWL_EXSTYLE, WindowExStyle());
  ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT TZELForm::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    // WM_CLOSE goes through Close, so a modal form only sets its result and OnClose can choose the
    // action.
    case WM_CLOSE: Close(); return 0;
    case WM_ACTIVATE:
      // On activation the last active control gets the focus back if it still can, else the first
      // tab stop; the message then stops here.
      if (LOWORD(AWParam) != WA_INACTIVE) {
        if (FActiveControl && FActiveControl->CanFocus())
          FActiveControl->SetFocus();
        else
          SelectNext(nullptr, true);
        return 0;
      }
      break;
    case WM_WINDOWPOSCHANGED: {
      // The default handling runs first so the new position is in place; hidden windows are not
      // refreshed.
      const LRESULT r = DefaultHandler(AMessage, AWParam, ALParam);
      if (::IsWindowVisible(Handle())) RefreshStayOnTop();
      return r;
    }
    default: break;
  }
  return TZELControl::WindowProc(AMessage, AWParam, ALParam);
}

void TZELForm::VisibleChanged() {
  // Reading Handle() creates the window on first show; hiding also refreshes topmost state for
  // every form.
  if (!HandleAllocated() && Visible()) Handle();
  if (Visible() && HandleAllocated()) {
    ::ShowWindow(Handle(), SW_SHOW);
    MoveOntoMonitor();
  }
  RefreshAllStayOnTop();
}

// Right and bottom overflow is corrected first, then left and top: with a work area ending at
// 1920, a right edge at 2000 moves left by 80, and a form wider than the work area ends with its
// top-left corner visible.
void TZELForm::MoveOntoMonitor() {
  HMONITOR monitor = ::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!::GetMonitorInfoW(monitor, &info)) return;
  const RECT& work = info.rcWork;
  TZELRect r = BoundsRect();
  const int32_t dx = r.Right > work.right ? work.right - r.Right : 0;
  const int32_t dy = r.Bottom > work.bottom ? work.bottom - r.Bottom : 0;
  r = RectOffset(r, dx, dy);
  r = RectOffset(r, std::max<int32_t>(0, work.left - r.Left), std::max<int32_t>(0, work.top - r.Top));
  if (r != BoundsRect()) SetBoundsRect(r);
}

// ---- focus

void TZELForm::ActiveControlChanged(TZELControl* AControl) { FActiveControl = AControl; }

void TZELForm::ButtonFocusChanged(TZELButton& AButton, bool AFocused) {
  // The gaining button is recorded; a losing one clears the record only if it was the recorded
  // one. Then every button in the control tree refreshes its default look, and only when the
  // record changed.
  TZELButton* const focused = AFocused ? &AButton : FFocusedButton == &AButton ? nullptr : FFocusedButton;
  if (focused == FFocusedButton) return;
  FFocusedButton = focused;
  if (FDestroying) return;
  const std::function<void(TZELControl&)> refresh = [&](TZELControl& AParent) {
    for (int32_t i = 0; i < AParent.ControlCount(); ++i) {
      TZELControl& control = *AParent.Controls(i);
      if (auto* button = dynamic_cast<TZELButton*>(&control)) button->RefreshDefaultLook();
      refresh(control);
    }
  };
  refresh(*this);
}

void TZELForm::SetActiveControl(TZELControl* AValue) {
  FActiveControl = AValue;
  // The focus moves now only if this form is the active window; otherwise WM_ACTIVATE applies it
  // on activation.
  if (AValue && HandleAllocated() && ::GetActiveWindow() == Handle()) AValue->SetFocus();
}

// Depth-first in each parent's TabList order; a hidden or disabled control is skipped with its
// children, but a control that is not a tab stop still has its children walked.
std::vector<TZELControl*> TZELForm::TabStops() {
  std::vector<TZELControl*> result;
  const std::function<void(TZELControl&)> walk = [&](TZELControl& AParent) {
    for (TZELControl* c : AParent.TabList()) {
      if (!c->Visible() || !c->Enabled()) continue;
      if (c->TabStop()) result.push_back(c);
      walk(*c);
    }
  };
  walk(*this);
  return result;
}

// Wraps around: with 3 stops, forward from index 2 goes to 0 and backward from 0 to 2; an unknown
// current (nullptr) starts at the first or last. The list is rebuilt on each call.
void TZELForm::SelectNext(TZELControl* ACurrent, bool AForward) {
  const std::vector<TZELControl*> stops = TabStops();
  if (stops.empty()) return;
  const auto at = std::find(stops.begin(), stops.end(), ACurrent);
  size_t index;
  if (at == stops.end())
    index = AForward ? 0 : stops.size() - 1;
  else {
    const size_t current = static_cast<size_t>(at - stops.begin());
    index = AForward ? (current + 1) % stops.size() : (current + stops.size() - 1) % stops.size();
  }
  stops[index]->SetFocus();
}

// ---- keys, characters, wheel

bool TZELForm::PreProcessMessage(MSG& AMessage) {
  // The focus owner is mapped to a toolkit control (its window or a parent's) and ignored when it
  // sits on another form; true means the message is consumed.
  TZELControl* focused = TZELControl::FromHandleOrParent(::GetFocus());
  if (focused && focused->ParentForm() != this) focused = nullptr;
  switch (AMessage.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      auto key = static_cast<uint16_t>(AMessage.wParam);
      const TShiftState shift = ZELKeyboardShiftState();
      // The handled flag is reset for each key; a control that wants the key gets the message
      // untouched.
      if (focused) focused->SetKeyDownHandled(false);
      if (focused && focused->WantsKey(key, shift)) return false;
      // The focused control's key handler sees the key before Tab and the dialog keys; a
      // handler that sets it to 0 keeps it from the form.
      if (focused && focused->OnKeyDown) {
        focused->OnKeyDown(*focused, key, shift);
        if (key == 0) return true;
        // Marks that the handler already saw the key; the mark is cleared again when Tab or a
        // dialog key consumes it.
        focused->SetKeyDownHandled(true);
      }
      bool used;
      // Shift+Tab moves backward; Tab with Alt or Ctrl is left to others.
      if (key == VK_TAB && !(shift & (ssAlt | ssCtrl))) {
        SelectNext(focused, !(shift & ssShift));
        used = true;
      } else {
        used = DialogKey(key, shift);
      }
      if (used && focused) focused->SetKeyDownHandled(false);
      return used;
    }
    case WM_CHAR: {
      const auto c = static_cast<char16_t>(AMessage.wParam);
      // Enter and Escape reach the buttons unless the control takes those keys itself.
      const bool dialogChar = (c == u'\r' && !(focused && focused->WantsKey(VK_RETURN, 0))) ||
                              (c == 27 && !(focused && focused->WantsKey(VK_ESCAPE, 0)));
      // Ordinary characters go to a control that takes characters; Enter and Escape it does not
      // want go to the buttons instead.
      if (focused && focused->WantsChars() && !dialogChar) return false;
      return BroadcastDialogChar(c);
    }
    case WM_SYSCHAR: return BroadcastDialogChar(static_cast<char16_t>(AMessage.wParam));
    case WM_MOUSEWHEEL: return MouseWheelHandler(AMessage);
    default: return false;
  }
}

bool TZELForm::DialogKey(uint16_t AKey, TShiftState AShift) {
  const TShiftState modifiers = AShift & (ssShift | ssAlt | ssCtrl);
  // Setting FModalResult is what ends the ShowModal loop: Ctrl+Enter gives mrOk, Escape alone
  // mrCancel; outside a modal loop Escape closes only when CanCloseByEscape allows it.
  if (AKey == VK_RETURN && modifiers == ssCtrl && FModal) {
    FModalResult = mrOk;
    return true;
  }
  if (AKey == VK_ESCAPE && modifiers == 0) {
    if (FModal) {
      FModalResult = mrCancel;
      return true;
    }
    if (CanCloseByEscape()) {
      Close();
      return true;
    }
  }
  return false;
}

bool TZELForm::MouseWheelHandler(const MSG& AMessage) {
  if (!FSendWheelToHoveredControl) return false;
  POINT p{GET_X_LPARAM(AMessage.lParam), GET_Y_LPARAM(AMessage.lParam)};
  // Coordinates of -1,-1 are replaced with the current pointer position.
  if (p.x == -1 && p.y == -1) ::GetCursorPos(&p);
  HWND under = ::WindowFromPoint(p);
  TZELControl* target = nullptr;
  if (IsTouchpadTrackingWindow(under)) {
    // The touchpad driver's window covers the form: descend from the form instead.
    HWND w = Handle();
    for (;;) {
      POINT local = p;
      ::ScreenToClient(w, &local);
      HWND child = ::ChildWindowFromPointEx(w, local, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
      if (!child || child == w) break;
      w = child;
    }
    target = TZELControl::FromHandle(w);
  } else {
    // Walks up from the window under the pointer to the first enabled toolkit control of this
    // form.
    for (HWND w = under; w && !target; w = ::GetParent(w)) {
      TZELControl* c = TZELControl::FromHandle(w);
      if (c && c->ParentForm() == this && ::IsWindowEnabled(w)) target = c;
    }
  }
  if (!target || target == this) return false;
  // Only a reply of 1 counts as used; any other reply lets the wheel message go on.
  return ::SendMessageW(target->Handle(), ZEL_WM_MOUSEWHEEL, AMessage.wParam, AMessage.lParam) == 1;
}

// ---- modal loop, closing, showing

int32_t TZELForm::ShowModal() {
  // Re-entry for the same form throws; Handle() creates the window first so it is the one window
  // left enabled.
  if (FModal) throw Exception(u"The form \"" + Name() + u"\" is already shown modally");
  HWND handle = Handle();
  FModalResult = mrNone;
  FModal = true;
  // The count rises before RefreshAllStayOnTop so stay-on-top forms drop topmost for the loop's
  // duration.
  ++ModalCount();
  int32_t result = mrCancel;
  {
    // Leaving this scope re-enables the other windows before the form hides.
    TDisabledWindows disabled(handle);
    RefreshAllStayOnTop();
    Show();
    ::SetActiveWindow(handle);
    MSG msg;
    while (FModalResult == mrNone) {
      const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
      // Zero means WM_QUIT, which is posted again so the outer loop ends too; -1 is an error; both
      // end the loop with mrCancel.
      if (got <= 0) {
        if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
        FModalResult = mrCancel;
        break;
      }
      ZELDispatchMessage(msg);
    }
    result = FModalResult;
    --ModalCount();
    FModal = false;
  }
  Hide();
  // The count has already dropped, so this restores topmost for stay-on-top forms.
  RefreshAllStayOnTop();
  return result;
}

void TZELForm::Close() {
  // While modal, closing only sets mrCancel and OnClose is not called; otherwise OnClose may
  // change the action, caFree hides just as caHide does, and any other action but caMinimize
  // leaves the form as it is.
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  TCloseAction action = caHide;
  if (OnClose) OnClose(*this, action);
  if (action == caHide || action == caFree) Hide();
  else if (action == caMinimize && HandleAllocated()) ::ShowWindow(Handle(), SW_MINIMIZE);
}

void TZELForm::ShowAndActivate() {
  // A minimized form is hidden first so Show makes a real visibility change.
  if (HandleAllocated() && ::IsIconic(Handle())) Hide();
  Show();
  ::SetForegroundWindow(Handle());
  ::SetActiveWindow(Handle());
  ::SetFocus(Handle());
}

// ---- stay on top

void TZELForm::SetStayOnTop(bool AValue) {
  if (FStayOnTop == AValue) return;
  FStayOnTop = AValue;
  // All forms are refreshed because forms owned by this one inherit its stay-on-top state.
  StayOnTopChanged();
  RefreshAllStayOnTop();
}

void TZELForm::SetFormStyle(TFormStyle AValue) {
  if (FFormStyle == AValue) return;
  FFormStyle = AValue;
  RefreshAllStayOnTop();
}

bool TZELForm::ShouldStayOnTop() {
  // Inherited along the owner chain: a form owned by a stay-on-top form stays on top too.
  if (FStayOnTop) return true;
  auto* owner = dynamic_cast<TZELForm*>(TZELControl::FromHandle(FOwnerHandle));
  return owner && owner != this && owner->ShouldStayOnTop();
}

bool TZELForm::WantsTopmost() const {
  auto* self = const_cast<TZELForm*>(this);
  return FFormStyle == fsStayOnTop || (ModalCount() == 0 && self->ShouldStayOnTop());
}

void TZELForm::RefreshStayOnTop() {
  if (!HandleAllocated() || FDestroying) return;
  const bool want = WantsTopmost();
  const bool now = (::GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  // Nothing happens when the window's WS_EX_TOPMOST already matches the wanted state.
  if (want == now || FRefreshingTopmost) return;
  // The move changes the window's position, which asks for a refresh again; the system may
  // also refuse (a window owned by a topmost window is topmost itself): one attempt only.
  FRefreshingTopmost = true;
  ::SetWindowPos(Handle(), want ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  FRefreshingTopmost = false;
}

void TZELForm::RefreshAllStayOnTop() {
  // Iterates a copy, newest form first, so forms added or removed during a refresh do not disturb
  // the loop.
  const std::vector<TZELForm*> forms = AllForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->RefreshStayOnTop();
}

// ---- positions

void TZELForm::LoadPosition(TZELIniFile& AConfig) {
  const std::u16string section = GetConfigSection();
  const TZELRect none{0, 0, 0, 0};
  TZELRect r = AConfig.ReadRect(section, u"WindowRect", none);
  // An all-zero rectangle means nothing is stored and the bounds are kept; a form that is not
  // sizeable takes only the stored position and keeps its size.
  if (r == none) return;
  if (FBorderStyle != bsSizeable) r = RectBounds(r.Left, r.Top, Width(), Height());
  SetBoundsRect(r);
  if (HandleAllocated()) MoveOntoMonitor();
  // The maximized flag applies only to sizeable forms that already have a window.
  if (FBorderStyle == bsSizeable && AConfig.ReadBool(section, u"WindowMaximized", false) && HandleAllocated())
    ::ShowWindow(Handle(), SW_MAXIMIZE);
}

void TZELForm::SavePosition(TZELIniFile& AConfig) {
  const std::u16string section = GetConfigSection();
  TZELRect r = BoundsRect();
  bool maximized = false;
  if (HandleAllocated()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (::GetWindowPlacement(Handle(), &placement)) {
      // The normal position is saved, so a maximized or minimized form stores the bounds it
      // restores to; without a window the current bounds are saved as not maximized.
      r = FromRECT(placement.rcNormalPosition);
      maximized = placement.showCmd == SW_SHOWMAXIMIZED;
    }
  }
  AConfig.WriteRect(section, u"WindowRect", r);
  AConfig.WriteBool(section, u"WindowMaximized", maximized);
}
