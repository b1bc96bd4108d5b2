#include "ZEL.UI.Editors.h"

#include <commctrl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>

#include "ZEL.UI.Application.h"
#include "ZEL.UI.Forms.h"

namespace {

constexpr wchar_t kEditClass[] = L"EDIT";

std::u16string WindowText(HWND AWindow) {
  const int length = ::GetWindowTextLengthW(AWindow);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int got = ::GetWindowTextW(AWindow, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

bool IsInteger(const std::wstring& AText) {
  if (AText.empty()) return false;
  wchar_t* end = nullptr;
  errno = 0;
  const long long v = std::wcstoll(AText.c_str(), &end, 10);
  return errno == 0 && *end == 0 && v >= INT32_MIN && v <= INT32_MAX && !std::iswspace(AText[0]);
}

bool IsFloat(std::wstring AText) {
  if (AText.empty() || std::iswspace(AText[0])) return false;
  const auto parses = [](const std::wstring& T) {
    wchar_t* end = nullptr;
    errno = 0;
    std::wcstod(T.c_str(), &end);
    return errno == 0 && *end == 0;
  };
  // The user's decimal separator, else a full stop.
  wchar_t separator[8]{};
  if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 0 && separator[0] && separator[0] != L'.') {
    std::wstring local = AText;
    if (local.find(L'.') == std::wstring::npos) std::replace(local.begin(), local.end(), separator[0], L'.');
    if (parses(local)) return true;
  }
  return parses(AText);
}

}  // namespace

// ---- TZELEditButton

TZELEditButton::TZELEditButton(TZELEdit& AEdit, IZELButtonOwner& AOwner) : FEdit(AEdit), FSubControl(AOwner) {
  FSubControl.OnClick = [this](TZELCustomButtonSubControl&) {
    if (OnClick) OnClick(*this);
  };
}

void TZELEditButton::SetCaption(const std::u16string& AValue) {
  FCaption = AValue;
  FSubControl.SetCaption(AValue);
}

void TZELEditButton::SetEnabled(bool AValue) {
  FEnabled = AValue;
  FEdit.Calculate();
}

void TZELEditButton::SetVisible(bool AValue) {
  FVisible = AValue;
  FEdit.Calculate();
}

void TZELEditButton::SetWidth(int32_t AValue) {
  FWidth = AValue;
  FEdit.Calculate();
}

// ---- TZELEdit

TZELEdit::TZELEdit(TZELComponent* AOwner) : TZELControl(AOwner) {
  SetTabStop(true);
  FStyle.OnChanged = [this](TZELStyle&) {
    ApplyToEditor();
    Invalidate();
  };
  FStyleButton.OnChanged = [this](TZELStyle&) { Invalidate(); };
  SetBounds(0, 0, 121, 21);
}

TZELEdit::~TZELEdit() {
  FStyle.OnChanged = nullptr;
  FStyleButton.OnChanged = nullptr;
  DestroyHandle();
}

TZELEditButton& TZELEdit::AddButton(const std::u16string& ACaption) {
  FButtons.push_back(std::make_unique<TZELEditButton>(*this, *this));
  FButtons.back()->SetCaption(ACaption);
  Calculate();
  return *FButtons.back();
}

int32_t TZELEdit::LineHeight() {
  TZELScreenDC screen;
  TZELSelectObject font(screen.Get(), Font().Handle());
  SIZE s{};
  ::GetTextExtentPoint32W(screen.Get(), L"Qq", 2, &s);
  return s.cy;
}

void TZELEdit::ApplyAutoHeight() {
  if (!FAutoHeight) return;
  const int32_t height = LineHeight() + ZELScaleValue(4) + (FBorders ? 4 : 0);
  if (Height() != height) SetHeight(height);
}

void TZELEdit::BoundsChanged() {
  ApplyAutoHeight();
  Calculate();
}

void TZELEdit::SetAutoHeight(bool AValue) {
  FAutoHeight = AValue;
  ApplyAutoHeight();
}

void TZELEdit::SetBorders(bool AValue) {
  if (FBorders == AValue) return;
  FBorders = AValue;
  ApplyAutoHeight();
  Calculate();
  Invalidate();
}

void TZELEdit::Calculate() {
  TZELRect r = ClientRect();
  if (FBorders) r = RectInflate(r, -1, -1);
  const bool enabled = IsEnabledInTree();
  for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it) {
    TZELEditButton& button = **it;
    const int32_t width = button.Visible() ? ZELScaleValue(button.Width()) : 0;
    button.SubControl().Calculate({r.Right - width, r.Top, r.Right, r.Bottom}, enabled && button.Enabled());
    r.Right -= width;
  }
  if (FBorders) r = RectInflate(r, -1, -1);
  FFocusRect = r;
  const int32_t inset = ZELScaleValue(2);
  FTextRect = RectInflate(r, -inset, -inset);
  if (FEditor) {
    const int32_t line = LineHeight();
    const int32_t top = FTextRect.Top + (RectHeight(FTextRect) - line) / 2;
    ::MoveWindow(FEditor, FTextRect.Left, top, std::max(RectWidth(FTextRect), 0), line, TRUE);
  }
  Invalidate();
}

void TZELEdit::HandleCreated() {
  DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  if (FPasswordChar) style |= ES_PASSWORD;
  if (FReadOnly) style |= ES_READONLY;
  FEditor = ::CreateWindowExW(0, kEditClass, WStr(FText), style, 0, 0, 10, 10, Handle(), nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
  if (!FEditor) {
    const DWORD code = ::GetLastError();
    throw EOSError(u"Cannot create the text field of \"" + Name() + u"\": " + SysErrorMessage(code), code);
  }
  ::SetWindowLongPtrW(FEditor, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FEditorProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(FEditor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TZELEdit::InnerProc)));
  ApplyToEditor();
  Calculate();
}

void TZELEdit::ApplyToEditor() {
  FContentBrush.Reset(::CreateSolidBrush(
      ColorToRGB(IsEnabledInTree() ? FStyle.ColorContent() : FStyle.ColorContentDisabled(), RGB(255, 255, 255))));
  if (!FEditor) return;
  ::SendMessageW(FEditor, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
  ::SendMessageW(FEditor, EM_SETLIMITTEXT, static_cast<WPARAM>(std::max(FMaxLength, 0)), 0);
  ::SendMessageW(FEditor, EM_SETREADONLY, FReadOnly, 0);
  ::SendMessageW(FEditor, EM_SETPASSWORDCHAR, FPasswordChar ? L'x' : 0, 0);
  ::SendMessageW(FEditor, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(WStr(FTextHint)));
  ::InvalidateRect(FEditor, nullptr, TRUE);
}

void TZELEdit::SetText(const std::u16string& AValue) {
  if (FText == AValue) return;
  FText = AValue;
  if (FEditor && !FSyncing && WindowText(FEditor) != FText) {
    FSyncing = true;
    ::SetWindowTextW(FEditor, WStr(FText));
    FSyncing = false;
  }
  if (OnChange) OnChange(*this);
  Invalidate();
}

void TZELEdit::SetTextHint(const std::u16string& AValue) {
  FTextHint = AValue;
  ApplyToEditor();
}

void TZELEdit::SetMaxLength(int32_t AValue) {
  FMaxLength = AValue;
  ApplyToEditor();
}

void TZELEdit::SetReadOnly(bool AValue) {
  FReadOnly = AValue;
  ApplyToEditor();
}

void TZELEdit::SetPasswordChar(bool AValue) {
  FPasswordChar = AValue;
  ApplyToEditor();
}

void TZELEdit::EnabledChanged() {
  if (FEditor) ::EnableWindow(FEditor, IsEnabledInTree());
  ApplyToEditor();
  Calculate();
}

void TZELEdit::FontChanged() {
  ApplyToEditor();
  ApplyAutoHeight();
  Calculate();
}

void TZELEdit::FocusChanged(bool AFocused) {
  // The outer control hands the focus to the text inside it.
  if (AFocused && FEditor) ::SetFocus(FEditor);
}

bool TZELEdit::AcceptsText(TZELEditInputMask AMask, const std::u16string& AText) {
  if (AMask == eimText || AText == u"-" || AText == u"+") return true;
  const std::wstring text(reinterpret_cast<const wchar_t*>(AText.c_str()), AText.size());
  return AMask == eimInteger ? IsInteger(text) : IsFloat(text);
}

bool TZELEdit::WantsKey(uint16_t AKey, TShiftState) {
  switch (AKey) {
    case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_UP: case VK_DOWN: case VK_DELETE: return true;
    default: return false;
  }
}

LRESULT CALLBACK TZELEdit::InnerProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept {
  auto* edit = reinterpret_cast<TZELEdit*>(::GetWindowLongPtrW(AWindow, GWLP_USERDATA));
  try {
    if (edit) return edit->InnerMessage(AMessage, AWParam, ALParam);
  } catch (const std::exception& E) {
    ZELHandleException(E);
    return 0;
  }
  return ::DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
}

LRESULT TZELEdit::InnerMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  const auto base = [&] { return ::CallWindowProcW(FEditorProc, FEditor, AMessage, AWParam, ALParam); };
  switch (AMessage) {
    case WM_CHAR: {
      const auto c = static_cast<char16_t>(AWParam);
      if (c == u'\r' || c == 27) return 0;  // never inserted; the form has them
      if (FInputMask != eimText && c != 8 && c >= 32) {
        DWORD from = 0, to = 0;
        ::SendMessageW(FEditor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const std::u16string text = WindowText(FEditor);
        const std::u16string result = text.substr(0, std::min<size_t>(from, text.size())) + c +
                                      text.substr(std::min<size_t>(to, text.size()));
        if (!AcceptsText(FInputMask, result)) return 0;
      }
      char16_t key = c;
      KeyPress(key);
      if (!key) return 0;
      return base();
    }
    case WM_KEYDOWN: {
      uint16_t key = static_cast<uint16_t>(AWParam);
      KeyDown(key, ZELKeyboardShiftState());
      return key ? base() : 0;
    }
    case WM_KEYUP: {
      uint16_t key = static_cast<uint16_t>(AWParam);
      KeyUp(key, ZELKeyboardShiftState());
      return key ? base() : 0;
    }
    case WM_SETFOCUS: {
      const LRESULT r = base();
      ::InvalidateRect(FEditor, nullptr, TRUE);
      if (TZELForm* form = ParentForm()) form->ActiveControlChanged(this);
      ::SendMessageW(FEditor, EM_SETSEL, 0, -1);
      return r;
    }
    case WM_PAINT: {
      const LRESULT r = base();
      // The hint of an empty field without the focus (the system's cue banner needs a
      // newer common-controls version than a plain program has).
      if (!FTextHint.empty() && ::GetWindowTextLengthW(FEditor) == 0 && ::GetFocus() != FEditor) {
        HDC dc = ::GetDC(FEditor);
        {
          TZELSelectObject font(dc, Font().Handle());
          RECT rc;
          ::GetClientRect(FEditor, &rc);
          ::SetBkMode(dc, TRANSPARENT);
          ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
          ::DrawTextW(dc, WStr(FTextHint), static_cast<int>(FTextHint.size()), &rc,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        ::ReleaseDC(FEditor, dc);
      }
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = base();
      ::InvalidateRect(FEditor, nullptr, TRUE);
      return r;
    }
    case WM_NCDESTROY: {
      const LRESULT r = base();
      ::SetWindowLongPtrW(FEditor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FEditorProc));
      ::SetWindowLongPtrW(FEditor, GWLP_USERDATA, 0);
      FEditor = nullptr;
      return r;
    }
    default: return base();
  }
}

LRESULT TZELEdit::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(ALParam) == FEditor && HIWORD(AWParam) == EN_CHANGE && !FSyncing) {
        FSyncing = true;
        SetText(WindowText(FEditor));
        FSyncing = false;
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(AWParam);
      const bool enabled = IsEnabledInTree();
      ::SetTextColor(dc, ColorToRGB(enabled ? FStyle.ColorText() : FStyle.ColorTextDisabled()));
      ::SetBkColor(dc, ColorToRGB(enabled ? FStyle.ColorContent() : FStyle.ColorContentDisabled(), RGB(255, 255, 255)));
      return reinterpret_cast<LRESULT>(FContentBrush.Get());
    }
    default: break;
  }
  return TZELControl::WindowProc(AMessage, AWParam, ALParam);
}

void TZELEdit::Paint(HDC ADC) {
  const TZELRect client = ClientRect();
  const RECT all = ToRECT(client);
  ::FillRect(ADC, &all, FContentBrush.Get());
  if (FBorders) {
    TZELBrushHandle border(::CreateSolidBrush(ColorToRGB(FStyle.ColorBorder())));
    ::FrameRect(ADC, &all, border.Get());
  }
  for (auto& button : FButtons)
    if (button->Visible()) button->SubControl().Draw(ADC);
}

void TZELEdit::MouseDown(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  for (auto& b : FButtons) b->SubControl().MouseDown(AButton, APoint);
  if (FEditor && RectContains(FFocusRect, APoint)) ::SetFocus(FEditor);
}

void TZELEdit::MouseMove(TShiftState, const TZELPoint& APoint) {
  for (auto& b : FButtons) b->SubControl().MouseMove(APoint);
}

void TZELEdit::MouseUp(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  for (auto& b : FButtons) b->SubControl().MouseUp(AButton, APoint);
}

void TZELEdit::MouseLeave() {
  for (auto& b : FButtons) b->SubControl().MouseMove({-1, -1});
}

HCURSOR TZELEdit::Cursor(const TZELPoint& APoint) {
  for (auto& b : FButtons)
    if (b->Visible() && b->SubControl().IsEnabled() && RectContains(b->SubControl().Bounds(), APoint))
      return ::LoadCursorW(nullptr, IDC_HAND);
  return ::LoadCursorW(nullptr, IDC_IBEAM);
}
