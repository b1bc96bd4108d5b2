// Driving toolkit windows in tests: keys and characters go through the same pre-processing
// as in the toolkit's message loops (without the system's translation, so a test says
// exactly which characters were typed), mouse input is sent to the window itself, and
// modifier keys are set in the thread's keyboard state for the duration of a key.
#pragma once

#include <windows.h>

#include <array>

#include "ZEL.UI.Application.h"
#include "ZEL.UI.Forms.h"

namespace ctltest {

inline void Pump() {
  for (int i = 0; i < 3; ++i) ZELProcessMessages();
}

// Holds modifier keys down in the thread's keyboard state.
class THeldKeys {
public:
  explicit THeldKeys(TShiftState AShift) {
    ::GetKeyboardState(FOld.data());
    std::array<BYTE, 256> now = FOld;
    if (AShift & ssShift) now[VK_SHIFT] = 0x80;
    if (AShift & ssCtrl) now[VK_CONTROL] = 0x80;
    if (AShift & ssAlt) now[VK_MENU] = 0x80;
    ::SetKeyboardState(now.data());
  }
  ~THeldKeys() { ::SetKeyboardState(FOld.data()); }
  THeldKeys(const THeldKeys&) = delete;
  THeldKeys& operator=(const THeldKeys&) = delete;

private:
  std::array<BYTE, 256> FOld{};
};

// One message through the toolkit's pre-processing, then to the window.
inline void Deliver(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam = 0) {
  MSG msg{};
  msg.hwnd = AWindow;
  msg.message = AMessage;
  msg.wParam = AWParam;
  msg.lParam = ALParam;
  if (!ZELPreProcessMessage(msg)) ::DispatchMessageW(&msg);
  Pump();
}

inline HWND FocusOr(HWND AFallback) {
  HWND focus = ::GetFocus();
  return focus ? focus : AFallback;
}

inline void KeyDown(HWND AFallback, UINT AKey, TShiftState AShift = 0) {
  THeldKeys held(AShift);
  Deliver(FocusOr(AFallback), (AShift & ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, AKey, 1);
}

inline void KeyUp(HWND AFallback, UINT AKey, TShiftState AShift = 0) {
  THeldKeys held(AShift);
  Deliver(FocusOr(AFallback), (AShift & ssAlt) ? WM_SYSKEYUP : WM_KEYUP, AKey, 0xC0000001);
}

inline void Char(HWND AFallback, char16_t ACharacter) { Deliver(FocusOr(AFallback), WM_CHAR, ACharacter, 1); }

// A key press and release; with a character, the character between them as the system's
// translation would give it.
inline void Press(HWND AFallback, UINT AKey, TShiftState AShift = 0, char16_t ACharacter = 0) {
  KeyDown(AFallback, AKey, AShift);
  if (ACharacter) Char(AFallback, ACharacter);
  KeyUp(AFallback, AKey, AShift);
}

inline LPARAM At(int X, int Y) { return MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)); }

inline void MouseMove(TZELControl& AControl, int X, int Y) {
  ::SendMessageW(AControl.Handle(), WM_MOUSEMOVE, 0, At(X, Y));
}
inline void MouseDown(TZELControl& AControl, int X, int Y) {
  ::SendMessageW(AControl.Handle(), WM_MOUSEMOVE, 0, At(X, Y));
  ::SendMessageW(AControl.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(X, Y));
}
inline void MouseUp(TZELControl& AControl, int X, int Y) {
  ::SendMessageW(AControl.Handle(), WM_LBUTTONUP, 0, At(X, Y));
}
inline void ClickAt(TZELControl& AControl, int X, int Y) {
  MouseDown(AControl, X, Y);
  MouseUp(AControl, X, Y);
}
inline void MouseLeave(TZELControl& AControl) { ::SendMessageW(AControl.Handle(), WM_MOUSELEAVE, 0, 0); }

// A shown form of a given client size, active and ready for input.
class TShownForm : public TZELForm {
public:
  TShownForm(int AWidth = 400, int AHeight = 300) {
    SetClientSize(AWidth, AHeight);
  }
  void ShowNow() {
    Show();
    ::SetForegroundWindow(Handle());
    ::SetActiveWindow(Handle());
    Pump();
  }
};

}  // namespace ctltest
