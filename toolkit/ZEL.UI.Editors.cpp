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

int32_t ZELFontLineHeight(TZELFont& AFont) {
  TZELScreenDC screen;
  TZELSelectObject font(screen.Get(), AFont.Handle());
  SIZE s{};
  ::GetTextExtentPoint32W(screen.Get(), L"Qq", 2, &s);
  return s.cy;
}

int32_t ZELOneLineFieldHeight(TZELFont& AFont, bool ABorders) {
  return ZELFontLineHeight(AFont) + ZELScaleValue(4) + (ABorders ? 4 : 0);
}

// ---- TZELCustomEdit

TZELCustomEdit::TZELCustomEdit(TZELComponent* AOwner) : TZELControl(AOwner) {
  SetTabStop(true);
  FStyle.OnChanged = [this](TZELStyle&) {
    ApplyToEditor();
    Invalidate();
  };
}

TZELCustomEdit::~TZELCustomEdit() {
  FStyle.OnChanged = nullptr;
  DestroyHandle();
}

std::u16string TZELCustomEdit::WindowText(HWND AWindow) {
  const int length = ::GetWindowTextLengthW(AWindow);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int got = ::GetWindowTextW(AWindow, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

void TZELCustomEdit::HookEditor(HWND AEditor, const std::u16string& AWhat) {
  if (!AEditor) {
    const DWORD code = ::GetLastError();
    throw EOSError(u"Cannot create the " + AWhat + u" of \"" + Name() + u"\": " + SysErrorMessage(code), code);
  }
  FEditor = AEditor;
  ::SetWindowLongPtrW(FEditor, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FEditorProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(FEditor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TZELCustomEdit::InnerProc)));
}

LRESULT CALLBACK TZELCustomEdit::InnerProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept {
  auto* edit = reinterpret_cast<TZELCustomEdit*>(::GetWindowLongPtrW(AWindow, GWLP_USERDATA));
  if (!edit) return ::DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
  if (AMessage == WM_NCDESTROY) {
    const LRESULT r = edit->CallEditorProc(AWindow, AMessage, AWParam, ALParam);
    ::SetWindowLongPtrW(AWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(edit->FEditorProc));
    ::SetWindowLongPtrW(AWindow, GWLP_USERDATA, 0);
    if (edit->FEditor == AWindow) edit->FEditor = nullptr;
    return r;
  }
  try {
    return edit->InnerMessage(AWindow, AMessage, AWParam, ALParam);
  } catch (const std::exception& E) {
    ZELHandleException(E);
    return 0;
  }
}

bool TZELCustomEdit::ForwardKey(UINT AMessage, WPARAM AWParam) {
  switch (AMessage) {
    case WM_CHAR: {
      auto key = static_cast<char16_t>(AWParam);
      KeyPress(key);
      return key != 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      auto key = static_cast<uint16_t>(AWParam);
      if (AMessage == WM_KEYDOWN)
        KeyDown(key, ZELKeyboardShiftState());
      else
        KeyUp(key, ZELKeyboardShiftState());
      return key != 0;
    }
    default: return true;
  }
}

void TZELCustomEdit::ApplyToEditor() {
  FContentBrush.Reset(::CreateSolidBrush(
      ColorToRGB(IsEnabledInTree() ? FStyle.ColorContent() : FStyle.ColorContentDisabled(), RGB(255, 255, 255))));
  if (!FEditor) return;
  ::SendMessageW(FEditor, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
  // 0 lifts the system's default limit of 30,000 characters: a log keeps growing.
  ::SendMessageW(FEditor, EM_SETLIMITTEXT, static_cast<WPARAM>(std::max(FMaxLength, 0)), 0);
  ::SendMessageW(FEditor, EM_SETREADONLY, FReadOnly, 0);
  ::InvalidateRect(FEditor, nullptr, TRUE);
}

void TZELCustomEdit::SetMaxLength(int32_t AValue) {
  FMaxLength = AValue;
  ApplyToEditor();
}

void TZELCustomEdit::SetReadOnly(bool AValue) {
  FReadOnly = AValue;
  ApplyToEditor();
}

void TZELCustomEdit::SetBorders(bool AValue) {
  if (FBorders == AValue) return;
  FBorders = AValue;
  AdjustHeight();
  Calculate();
}

void TZELCustomEdit::BoundsChanged() {
  AdjustHeight();
  Calculate();
}

void TZELCustomEdit::EnabledChanged() {
  if (FEditor) ::EnableWindow(FEditor, IsEnabledInTree());
  ApplyToEditor();
  Calculate();
}

void TZELCustomEdit::FontChanged() {
  ApplyToEditor();
  AdjustHeight();
  Calculate();
}

void TZELCustomEdit::FocusChanged(bool AFocused) {
  // The outer control hands the focus to the text inside it.
  if (AFocused && FEditor) ::SetFocus(FEditor);
}

LRESULT TZELCustomEdit::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  if (AMessage == WM_CTLCOLOREDIT || AMessage == WM_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(AWParam);
    const bool enabled = IsEnabledInTree();
    ::SetTextColor(dc, ColorToRGB(enabled ? FStyle.ColorText() : FStyle.ColorTextDisabled()));
    ::SetBkColor(dc, ColorToRGB(enabled ? FStyle.ColorContent() : FStyle.ColorContentDisabled(), RGB(255, 255, 255)));
    return reinterpret_cast<LRESULT>(FContentBrush.Get());
  }
  return TZELControl::WindowProc(AMessage, AWParam, ALParam);
}

void TZELCustomEdit::Paint(HDC ADC) {
  const RECT all = ToRECT(ClientRect());
  ::FillRect(ADC, &all, FContentBrush.Get());
  if (FBorders) {
    TZELBrushHandle border(::CreateSolidBrush(ColorToRGB(FStyle.ColorBorder())));
    ::FrameRect(ADC, &all, border.Get());
  }
}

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

TZELEdit::TZELEdit(TZELComponent* AOwner) : TZELCustomEdit(AOwner) {
  FStyleButton.OnChanged = [this](TZELStyle&) { Invalidate(); };
  SetBounds(0, 0, 121, 21);
}

TZELEdit::~TZELEdit() {
  FStyleButton.OnChanged = nullptr;
  DestroyHandle();
}

TZELEditButton& TZELEdit::AddButton(const std::u16string& ACaption) {
  FButtons.push_back(std::make_unique<TZELEditButton>(*this, *this));
  FButtons.back()->SetCaption(ACaption);
  Calculate();
  return *FButtons.back();
}

void TZELEdit::AdjustHeight() {
  if (!FAutoHeight) return;
  const int32_t height = ZELOneLineFieldHeight(Font(), Borders());
  if (Height() != height) SetHeight(height);
}

void TZELEdit::SetAutoHeight(bool AValue) {
  FAutoHeight = AValue;
  AdjustHeight();
}

void TZELEdit::Calculate() {
  TZELRect r = ClientRect();
  if (Borders()) r = RectInflate(r, -1, -1);
  const bool enabled = IsEnabledInTree();
  for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it) {
    TZELEditButton& button = **it;
    const int32_t width = button.Visible() ? ZELScaleValue(button.Width()) : 0;
    button.SubControl().Calculate({r.Right - width, r.Top, r.Right, r.Bottom}, enabled && button.Enabled());
    r.Right -= width;
  }
  if (Borders()) r = RectInflate(r, -1, -1);
  FFocusRect = r;
  const int32_t inset = ZELScaleValue(2);
  FTextRect = RectInflate(r, -inset, -inset);
  if (HWND editor = Editor()) {
    const int32_t line = ZELFontLineHeight(Font());
    const int32_t top = FTextRect.Top + (RectHeight(FTextRect) - line) / 2;
    ::MoveWindow(editor, FTextRect.Left, top, std::max(RectWidth(FTextRect), 0), line, TRUE);
  }
  Invalidate();
}

void TZELEdit::HandleCreated() {
  DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  if (FPasswordChar) style |= ES_PASSWORD;
  if (ReadOnly()) style |= ES_READONLY;
  HookEditor(::CreateWindowExW(0, kEditClass, WStr(FText), style, 0, 0, 10, 10, Handle(), nullptr,
                               ::GetModuleHandleW(nullptr), nullptr),
             u"text field");
  ApplyToEditor();
  Calculate();
}

void TZELEdit::ApplyToEditor() {
  TZELCustomEdit::ApplyToEditor();
  HWND editor = Editor();
  if (!editor) return;
  ::SendMessageW(editor, EM_SETPASSWORDCHAR, FPasswordChar ? L'x' : 0, 0);
  ::SendMessageW(editor, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(WStr(FTextHint)));
}

void TZELEdit::SetText(const std::u16string& AValue) {
  if (FText == AValue) return;
  FText = AValue;
  if (Editor() && !FSyncing && WindowText(Editor()) != FText) {
    FSyncing = true;
    ::SetWindowTextW(Editor(), WStr(FText));
    FSyncing = false;
  }
  if (OnChange) OnChange(*this);
  Invalidate();
}

void TZELEdit::SetTextHint(const std::u16string& AValue) {
  FTextHint = AValue;
  ApplyToEditor();
}

void TZELEdit::SetPasswordChar(bool AValue) {
  FPasswordChar = AValue;
  ApplyToEditor();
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

LRESULT TZELEdit::InnerMessage(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  const auto base = [&] { return CallEditorProc(AEditor, AMessage, AWParam, ALParam); };
  switch (AMessage) {
    case WM_CHAR: {
      const auto c = static_cast<char16_t>(AWParam);
      if (c == u'\r' || c == 27) return 0;  // never inserted; the form has them
      if (FInputMask != eimText && c != 8 && c >= 32) {
        DWORD from = 0, to = 0;
        ::SendMessageW(AEditor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const std::u16string text = WindowText(AEditor);
        const std::u16string result = text.substr(0, std::min<size_t>(from, text.size())) + c +
                                      text.substr(std::min<size_t>(to, text.size()));
        if (!AcceptsText(FInputMask, result)) return 0;
      }
      return ForwardKey(AMessage, AWParam) ? base() : 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: return ForwardKey(AMessage, AWParam) ? base() : 0;
    case WM_SETFOCUS: {
      const LRESULT r = base();
      ::InvalidateRect(AEditor, nullptr, TRUE);
      if (TZELForm* form = ParentForm()) form->ActiveControlChanged(this);
      ::SendMessageW(AEditor, EM_SETSEL, 0, -1);
      return r;
    }
    case WM_PAINT: {
      const LRESULT r = base();
      // The hint of an empty field without the focus (the system's cue banner needs a
      // newer common-controls version than a plain program has).
      if (!FTextHint.empty() && ::GetWindowTextLengthW(AEditor) == 0 && ::GetFocus() != AEditor) {
        HDC dc = ::GetDC(AEditor);
        {
          TZELSelectObject font(dc, Font().Handle());
          RECT rc;
          ::GetClientRect(AEditor, &rc);
          ::SetBkMode(dc, TRANSPARENT);
          ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
          ::DrawTextW(dc, WStr(FTextHint), static_cast<int>(FTextHint.size()), &rc,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        ::ReleaseDC(AEditor, dc);
      }
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = base();
      ::InvalidateRect(AEditor, nullptr, TRUE);
      return r;
    }
    default: return base();
  }
}

LRESULT TZELEdit::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  if (AMessage == WM_COMMAND && Editor() && reinterpret_cast<HWND>(ALParam) == Editor() &&
      HIWORD(AWParam) == EN_CHANGE && !FSyncing) {
    FSyncing = true;
    SetText(WindowText(Editor()));
    FSyncing = false;
    return 0;
  }
  return TZELCustomEdit::WindowProc(AMessage, AWParam, ALParam);
}

void TZELEdit::Paint(HDC ADC) {
  TZELCustomEdit::Paint(ADC);
  for (auto& button : FButtons)
    if (button->Visible()) button->SubControl().Draw(ADC);
}

void TZELEdit::MouseDown(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  for (auto& b : FButtons) b->SubControl().MouseDown(AButton, APoint);
  if (Editor() && RectContains(FFocusRect, APoint)) ::SetFocus(Editor());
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
