/*
 * Implements the toolkit's text fields. TZELCustomEdit wraps a system EDIT window, the inner
 * editor, by subclassing it in HookEditor so that its messages pass through InnerProc to the
 * virtual InnerMessage, and it forwards keys, mouse actions and context menus to the outer
 * control's events. TZELCustomTextEdit builds a one-line field on top of that: it lays out side
 * buttons from the right edge in Calculate, and it enforces an input mask (text, integer or float)
 * on typed characters, on pastes and, through EN_CHANGE, on any other change. While no inner
 * window exists, the text and selection are kept in fields. FSyncing stops the edit's change
 * notice from feeding back into SetText when the code itself writes the window text.
 */
#include "ZEL.UI.Editors.h"

#include <commctrl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>

#include <windowsx.h>

#include "ZEL.Platform.h"
#include "ZEL.UI.Application.h"
#include "ZEL.UI.Forms.h"
#include "ZEL.UI.Hints.h"
#include "ZEL.UI.ImageList.h"
#include "ZEL.Utils.Strings.h"

namespace {

// The window class passed to CreateWindowExW for the inner editor: the system's edit control.
constexpr wchar_t kEditClass[] = L"EDIT";

// Accepts only text that wcstoll parses completely in base 10 and that fits in int32. For example
// "42" passes, "42x" fails because end stops at 'x', "3000000000" fails the range check, and " 42"
// fails the explicit space check because wcstoll itself would skip the space.
bool IsInteger(const std::wstring& AText) {
  if (AText.empty()) return false;
  wchar_t* end = nullptr;
  // wcstoll sets errno only on overflow, so a stale value left from earlier would reject valid
  // text.
  errno = 0;
  const long long v = std::wcstoll(AText.c_str(), &end, 10);
  return errno == 0 && *end == 0 && v >= INT32_MIN && v <= INT32_MAX && !std::iswspace(AText[0]);
}

// The clipboard's text, empty when it holds none or cannot be opened.
std::u16string ClipboardText(HWND AOwner) {
  if (!::OpenClipboard(AOwner)) return {};
  std::u16string text;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const char16_t*>(::GlobalLock(data))) {
      // GlobalSize is the block's size in bytes, which can be larger than the string. The scan
      // below stops at the first NUL or at the block's end, whichever comes first.
      const size_t limit = ::GlobalSize(data) / sizeof(char16_t);
      size_t length = 0;
      while (length < limit && chars[length]) ++length;
      text.assign(chars, length);
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

// Tries the text in the user's decimal form first, then as written. With ',' as the separator,
// "1,5" becomes "1.5" and passes, and "2.5" still passes through the final parse.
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
    // The separator is swapped only when the text has no full stop of its own, so a text that
    // already uses full stops is parsed as it stands.
    if (local.find(L'.') == std::wstring::npos) std::replace(local.begin(), local.end(), separator[0], L'.');
    if (parses(local)) return true;
  }
  return parses(AText);
}

}  // namespace

// Measures "Qq" with the font selected on a screen DC. The height of that extent is the line
// height used for field heights and for sizing the inner edit.
int32_t ZELFontLineHeight(TZELFont& AFont) {
  TZELWindowDC screen;
  TZELSelectObject font(screen.Get(), AFont.Handle());
  SIZE s{};
  ::GetTextExtentPoint32W(screen.Get(), L"Qq", 2, &s);
  return s.cy;
}

// Matches Calculate's insets: two 1-pixel border insets per side (4 in all) plus a scaled 2-pixel
// text inset per side. With a 16-pixel line at a scale where ZELScaleValue(4) is 4, a bordered
// field is 24 pixels high.
int32_t ZELOneLineFieldHeight(TZELFont& AFont, bool ABorders) {
  return ZELFontLineHeight(AFont) + ZELScaleValue(4) + (ABorders ? 4 : 0);
}

// ---- TZELCustomEdit

TZELCustomEdit::TZELCustomEdit(TZELComponent* AOwner) : TZELControl(AOwner) {
  SetTabStop(true);
  // Any style change rebuilds the content brush, resends the font and limits to the inner edit,
  // and repaints.
  FStyle.OnChanged = [this](TZELStyle&) {
    ApplyToEditor();
    Invalidate();
  };
}

TZELCustomEdit::~TZELCustomEdit() {
  // Cleared first, so that no style change reaches ApplyToEditor once the destructor has begun.
  FStyle.OnChanged = nullptr;
  DestroyHandle();
}

// The buffer holds length + 1 characters for the terminator. The result is then cut to the count
// GetWindowTextW actually copied, and a failed call gives an empty string.
std::u16string TZELCustomEdit::WindowText(HWND AWindow) {
  const int length = ::GetWindowTextLengthW(AWindow);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int got = ::GetWindowTextW(AWindow, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

// A null window means creation failed: this throws EOSError with the last error and the control's
// name. The control pointer is stored in the user data before the procedure is swapped, so
// InnerProc finds it from the first message on. The old procedure stays in FEditorProc for
// CallEditorProc.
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
  // A window without a control attached gets only the default handling.
  if (!edit) return ::DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
  // WM_NCDESTROY is the window's last message. After the original procedure handles it, the
  // procedure and user data are restored and FEditor is cleared, so the control never keeps a dead
  // handle.
  if (AMessage == WM_NCDESTROY) {
    const LRESULT r = edit->CallEditorProc(AWindow, AMessage, AWParam, ALParam);
    ::SetWindowLongPtrW(AWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(edit->FEditorProc));
    ::SetWindowLongPtrW(AWindow, GWLP_USERDATA, 0);
    if (edit->FEditor == AWindow) edit->FEditor = nullptr;
    return r;
  }
  // InnerProc is noexcept, so an exception from a handler is reported here and the message answers
  // 0.
  try {
    return edit->InnerMessage(AWindow, AMessage, AWParam, ALParam);
  } catch (const std::exception& E) {
    ZELHandleException(E);
    return 0;
  }
}

// Runs the control's key events. A handler can swallow a key by setting it to 0, and then this
// returns false so the caller drops the message. Messages that are not keys return true.
bool TZELCustomEdit::ForwardKey(UINT AMessage, WPARAM AWParam) {
  switch (AMessage) {
    case WM_CHAR: {
      auto key = static_cast<char16_t>(AWParam);
      DoKeyPress(key);
      return key != 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      auto key = static_cast<uint16_t>(AWParam);
      if (AMessage == WM_KEYDOWN)
        DoKeyDown(key, ZELKeyboardShiftState());
      else
        DoKeyUp(key, ZELKeyboardShiftState());
      return key != 0;
    }
    default: return true;
  }
}

void TZELCustomEdit::ForwardMouse(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam, bool AOuterCoordinates) {
  const POINT own{GET_X_LPARAM(ALParam), GET_Y_LPARAM(ALParam)};
  POINT outer = own;
  // The point is mapped into the outer control's client area. The hint below always gets this
  // outer point, while the events get the coordinates that AOuterCoordinates selects.
  if (HandleAllocated()) ::MapWindowPoints(AEditor, Handle(), &outer, 1);
  const TZELPoint at = AOuterCoordinates ? TZELPoint{outer.x, outer.y} : TZELPoint{own.x, own.y};
  const TShiftState shift = ZELMouseShiftState(AWParam);
  switch (AMessage) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK:
      // Any button press cancels a pending hint.
      ZELHints().CancelHint();
      if (OnMouseDown) OnMouseDown(*this, ZELMouseButton(AMessage), shift, at);
      break;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      if (OnMouseUp) OnMouseUp(*this, ZELMouseButton(AMessage), shift, at);
      break;
    case WM_MOUSEMOVE:
      if (OnMouseMove) OnMouseMove(*this, shift, at);
      // The field's hint shows over its text too.
      ZELHints().MouseMoved(*this, {outer.x, outer.y});
      break;
    default: break;
  }
}

// WM_CONTEXTMENU carries screen coordinates. A true result means the control's popup handled the
// click, so the caller skips the edit's own menu.
bool TZELCustomEdit::ForwardContextMenu(HWND AEditor, LPARAM ALParam, bool AOuterCoordinates) {
  POINT p{GET_X_LPARAM(ALParam), GET_Y_LPARAM(ALParam)};
  // (-1, -1) comes from the keyboard and stays as it is.
  if (p.x != -1 || p.y != -1) ::ScreenToClient(AOuterCoordinates && HandleAllocated() ? Handle() : AEditor, &p);
  return DoContextPopup({p.x, p.y});
}

void TZELCustomEdit::ApplyToEditor() {
  // The brush is rebuilt even without an editor, because WindowProc hands it to the edit for every
  // WM_CTLCOLOR message.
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

// A border change alters the auto height and every inset in Calculate; an unchanged value does
// nothing.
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
  // The inner window is a separate window and has to be enabled on its own. Calculate then passes
  // the new state on to the buttons.
  if (FEditor) ::EnableWindow(FEditor, IsEnabledInTree());
  ApplyToEditor();
  Calculate();
}

// The font sets both the edit's font and the line height that AdjustHeight and Calculate measure.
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
  // The inner edit asks its parent for colours: WM_CTLCOLOREDIT normally, WM_CTLCOLORSTATIC when
  // read-only or disabled. The brush returned is kept in FContentBrush, because the edit uses it
  // after this call returns.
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
  // Fills the whole client area with the content colour, then draws a 1-pixel frame in the border
  // colour when borders are on.
  const RECT all = ToRECT(ClientRect());
  TZELBrushHandle content(::CreateSolidBrush(
      ColorToRGB(IsEnabledInTree() ? FStyle.ColorContent() : FStyle.ColorContentDisabled(), RGB(255, 255, 255))));
  ::FillRect(ADC, &all, content.Get());
  if (FBorders) {
    TZELBrushHandle border(::CreateSolidBrush(ColorToRGB(FStyle.ColorBorder())));
    ::FrameRect(ADC, &all, border.Get());
  }
}


// ---- TZELEditButton

TZELEditButton::TZELEditButton(TZELCustomTextEdit& AEdit, IZELButtonOwner& AOwner) : FEdit(AEdit), FSubControl(AOwner) {
  // A click on the sub-control is relayed to the button's own OnClick, which receives the button.
  FSubControl.OnClick = [this](TZELCustomButtonSubControl&) {
    if (OnClick) OnClick(*this);
  };
}

// A button with an image shows no caption. FCaption is kept, so the caption returns when the index
// goes back to -1.
void TZELEditButton::ApplyCaption() { FSubControl.SetCaption(ImageIndex() < 0 ? FCaption : std::u16string()); }

void TZELEditButton::SetCaption(const std::u16string& AValue) {
  FCaption = AValue;
  ApplyCaption();
}

void TZELEditButton::SetImageIndex(int32_t AValue) {
  // Any negative index becomes -1, and an unchanged index returns before the re-layout.
  if (AValue < 0) AValue = -1;
  if (ImageIndex() == AValue) return;
  FSubControl.SetImageIndex(AValue);
  ApplyCaption();
  FEdit.Calculate();
}

void TZELEditButton::SetEnabled(bool AValue) {
  // Calculate reads Enabled, Visible and Width, so each of these setters lays the edit out again.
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

int32_t TZELEditButton::Index() const { return FEdit.IndexOfButton(*this); }

// ---- TZELCustomTextEdit

TZELCustomTextEdit::TZELCustomTextEdit(TZELComponent* AOwner) : TZELCustomEdit(AOwner) {
  FStyleButton.OnChanged = [this](TZELStyle&) { Invalidate(); };
  // The default size is 121 by 21 until AutoHeight adjusts the height.
  SetBounds(0, 0, 121, 21);
}

TZELCustomTextEdit::~TZELCustomTextEdit() {
  FStyleButton.OnChanged = nullptr;
  // Unlinked so that the image list no longer calls back into a destroyed edit.
  if (FButtonsImages) FButtonsImages->RemoveChangeLink(this);
  DestroyHandle();
}

TZELEditButton& TZELCustomTextEdit::AddButton(const std::u16string& ACaption) {
  // The edit serves as both the button's field and its sub-control's owner. The returned reference
  // stays valid as the vector grows, because each button is a separate allocation.
  FButtons.push_back(std::make_unique<TZELEditButton>(*this, *this));
  FButtons.back()->SetCaption(ACaption);
  Calculate();
  return *FButtons.back();
}

// A linear search; -1 when the button does not belong to this edit.
int32_t TZELCustomTextEdit::IndexOfButton(const TZELEditButton& AButton) const {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i].get() == &AButton) return static_cast<int32_t>(i);
  return -1;
}

void TZELCustomTextEdit::SetButtonsImages(TZELImageList* AValue) {
  if (FButtonsImages == AValue) return;
  if (FButtonsImages) FButtonsImages->RemoveChangeLink(this);
  FButtonsImages = AValue;
  // The change link moves from the old list to the new one. Null is allowed, and the re-layout
  // runs either way.
  if (FButtonsImages) FButtonsImages->AddChangeLink(this, [this] { ButtonsImagesChanged(); });
  ButtonsImagesChanged();
}

void TZELCustomTextEdit::ButtonsImagesChanged() {
  Calculate();
  for (auto& button : FButtons) button->SubControl().Invalidate();
}

TZELEditButton* TZELCustomTextEdit::ButtonAt(const TZELPoint& APoint) {
  for (auto& b : FButtons)
    if (b->Visible() && RectContains(b->SubControl().Bounds(), APoint)) return b.get();
  return nullptr;
}

void TZELCustomTextEdit::AdjustHeight() {
  // Setting the height only when it differs means a second pass through AdjustHeight, via
  // BoundsChanged, does nothing.
  if (!FAutoHeight) return;
  const int32_t height = ZELOneLineFieldHeight(Font(), Borders());
  if (Height() != height) SetHeight(height);
}

void TZELCustomTextEdit::SetAutoHeight(bool AValue) {
  FAutoHeight = AValue;
  AdjustHeight();
}

// Example: client 121×24 with borders and two visible 20-pixel buttons at scale 1. The first inset
// gives x 1..120; the buttons take 100..120 and 80..100; the second inset gives a focus rect of
// 2..79 × 2..22; the text rect is 4..77 × 4..20. A 16-pixel line then sits at top 4.
void TZELCustomTextEdit::Calculate() {
  TZELRect r = ClientRect();
  if (Borders()) r = RectInflate(r, -1, -1);
  const bool enabled = IsEnabledInTree();
  // Walking from the last button means the last added sits rightmost, so the buttons run left to
  // right in the order they were added. A hidden button gets a zero-width rectangle.
  for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it) {
    TZELEditButton& button = **it;
    const int32_t width = button.Visible() ? ZELScaleValue(button.Width()) : 0;
    button.SubControl().Calculate({r.Right - width, r.Top, r.Right, r.Bottom}, enabled && button.Enabled());
    r.Right -= width;
  }
  // Subclasses may take more of the room left beside the buttons before the text insets are
  // applied.
  CalculateBesideButtons(r);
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

void TZELCustomTextEdit::HandleCreated() {
  // A subclass that makes no inner edit only lays out; its text is drawn by PaintContent.
  if (!CreatesInnerEdit()) {
    Calculate();
    return;
  }
  // ES_AUTOHSCROLL lets the text scroll past the right edge rather than stop the typing.
  DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  if (FPasswordChar) style |= ES_PASSWORD;
  if (ReadOnly()) style |= ES_READONLY;
  if (!IsEnabledInTree()) style |= WS_DISABLED;
  // Any change notice caused by creating the edit with FText is ignored by WindowProc while
  // FSyncing is set.
  FSyncing = true;
  HookEditor(::CreateWindowExW(0, kEditClass, WStr(FText), style, 0, 0, 10, 10, Handle(), nullptr,
                               ::GetModuleHandleW(nullptr), nullptr),
             u"text field");
  FSyncing = false;
  ApplyToEditor();
  // The selection made before the window existed.
  const auto length = static_cast<int32_t>(FText.size());
  // Both ends are clamped to the text. With "abc", FSelStart 5 and FSelLength 2, the selection
  // becomes 3..3, the caret at the end.
  const int32_t from = std::clamp(FSelStart, 0, length);
  ::SendMessageW(Editor(), EM_SETSEL, static_cast<WPARAM>(from), std::clamp(from + FSelLength, from, length));
  Calculate();
}

void TZELCustomTextEdit::ApplyToEditor() {
  TZELCustomEdit::ApplyToEditor();
  HWND editor = Editor();
  if (!editor) return;
  ::SendMessageW(editor, EM_SETPASSWORDCHAR, FPasswordChar ? L'x' : 0, 0);
  ::SendMessageW(editor, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(WStr(FTextHint)));
}

void TZELCustomTextEdit::SetText(const std::u16string& AValue) {
  // An unchanged text returns here, so OnChange fires only on real changes.
  if (FText == AValue) return;
  FText = AValue;
  // The window is written only when the call did not come from the edit itself and the window's
  // text actually differs.
  if (Editor() && !FSyncing && WindowText(Editor()) != FText) {
    FSyncing = true;
    ::SetWindowTextW(Editor(), WStr(FText));
    FSyncing = false;
  }
  DoChange();
  Invalidate();
}

void TZELCustomTextEdit::SetTextHint(const std::u16string& AValue) {
  FTextHint = AValue;
  ApplyToEditor();
  Invalidate();
}

void TZELCustomTextEdit::SetPasswordChar(bool AValue) {
  FPasswordChar = AValue;
  ApplyToEditor();
  Invalidate();
}

// ---- value and selection

TZELEditValue TZELCustomTextEdit::Value() const {
  // An unparsable integer gives 0. A float tries the user's separator first, then the full stop,
  // so with ',' both "1,5" and "1.5" give 1.5.
  switch (FInputMask) {
    case eimInteger: {
      int32_t value = 0;
      return TryStrToInt(FText, value) ? value : 0;
    }
    case eimFloat: {
      double value = 0;
      if (TryStrToFloat(FText, value, ZELPlatform::LocaleDecimalSeparator()) || TryStrToFloat(FText, value))
        return value;
      return 0.0;
    }
    default: return FText;
  }
}

void TZELCustomTextEdit::SetValue(const TZELEditValue& AValue) {
  if (const auto* text = std::get_if<std::u16string>(&AValue)) {
    SetText(*text);
  } else if (const auto* integer = std::get_if<int32_t>(&AValue)) {
    SetText(IntToStr(*integer));
  } else {
    // The user's decimal separator, as the field reads it back.
    std::u16string text = FloatToStr(std::get<double>(AValue));
    // The full stop becomes the user's separator, so 2.5 becomes "2,5" with ',' and Value and the
    // mask read it back.
    if (const size_t at = text.find(u'.'); at != std::u16string::npos)
      text.replace(at, 1, ZELPlatform::LocaleDecimalSeparator());
    SetText(text);
  }
}

int32_t TZELCustomTextEdit::SelStart() const {
  // With a window the live selection counts; otherwise the stored start, clamped to the text.
  if (HWND editor = Editor()) {
    DWORD from = 0, to = 0;
    ::SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return static_cast<int32_t>(from);
  }
  return std::clamp(FSelStart, 0, static_cast<int32_t>(FText.size()));
}

void TZELCustomTextEdit::SetSelStart(int32_t AValue) {
  const int32_t at = std::clamp(AValue, 0, static_cast<int32_t>(FText.size()));
  FSelStart = at;
  // Setting the start collapses the selection to a caret.
  FSelLength = 0;
  if (HWND editor = Editor()) ::SendMessageW(editor, EM_SETSEL, static_cast<WPARAM>(at), at);
}

int32_t TZELCustomTextEdit::SelLength() const {
  if (HWND editor = Editor()) {
    DWORD from = 0, to = 0;
    ::SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return static_cast<int32_t>(to > from ? to - from : 0);
  }
  const int32_t from = SelStart();
  // With 5 characters, start 3 and a stored length of 10, the result is 2.
  return std::clamp(FSelLength, 0, static_cast<int32_t>(FText.size()) - from);
}

void TZELCustomTextEdit::SetSelLength(int32_t AValue) {
  const int32_t from = SelStart();
  FSelStart = from;
  FSelLength = std::clamp(AValue, 0, static_cast<int32_t>(FText.size()) - from);
  if (HWND editor = Editor()) ::SendMessageW(editor, EM_SETSEL, static_cast<WPARAM>(from), from + FSelLength);
}

std::u16string TZELCustomTextEdit::SelText() const {
  return FText.substr(static_cast<size_t>(std::min<int32_t>(SelStart(), static_cast<int32_t>(FText.size()))),
                      static_cast<size_t>(SelLength()));
}

// Uses the live window text when there is one. For "1234" with 1..3 selected, inserting "9" gives
// "194".
std::u16string TZELCustomTextEdit::TextWithSelectionReplaced(const std::u16string& AInsert) const {
  const std::u16string text = Editor() ? WindowText(Editor()) : FText;
  const size_t from = std::min<size_t>(static_cast<size_t>(SelStart()), text.size());
  const size_t to = std::min<size_t>(from + static_cast<size_t>(SelLength()), text.size());
  return text.substr(0, from) + AInsert + text.substr(to);
}

void TZELCustomTextEdit::SetSelText(const std::u16string& AValue) {
  // The caret lands after the inserted text: start 1 plus one character gives 2.
  const int32_t caret = SelStart() + static_cast<int32_t>(AValue.size());
  SetText(TextWithSelectionReplaced(AValue));
  SetSelStart(caret);
}

bool TZELCustomTextEdit::AcceptsText(TZELEditInputMask AMask, const std::u16string& AText) {
  // A lone sign is accepted so that a number can be started with it; on its own it would fail the
  // parse.
  if (AMask == eimText || AText == u"-" || AText == u"+") return true;
  const std::wstring text(reinterpret_cast<const wchar_t*>(AText.c_str()), AText.size());
  return AMask == eimInteger ? IsInteger(text) : IsFloat(text);
}

// ---- the inner edit

void TZELCustomTextEdit::PasteChecked(HWND AEditor) {
  if (ReadOnly()) return;
  if (FInputMask != eimText) {
    // A one-line edit pastes the clipboard's first line.
    std::u16string pasted = ClipboardText(AEditor);
    // Only the first line is kept: "12\r\n34" becomes "12", and text without a line break stays
    // whole.
    pasted = pasted.substr(0, pasted.find_first_of(u"\r\n"));
    if (!AcceptsText(FInputMask, TextWithSelectionReplaced(pasted))) {
      ::MessageBeep(MB_OK);
      return;
    }
  }
  // Calls the original procedure directly, so WM_PASTE does not come back through InnerMessage
  // into this method.
  CallEditorProc(AEditor, WM_PASTE, 0, 0);
}

void TZELCustomTextEdit::InnerEditChanged() {
  const std::u16string text = WindowText(Editor());
  // An empty text always passes, so the field can be cleared.
  if (FInputMask != eimText && !text.empty() && !AcceptsText(FInputMask, text)) {
    // Text the mask refuses, whatever way it came in (a menu's paste, a drop), goes back
    // to the last text the field held.
    DWORD from = 0, to = 0;
    ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    FSyncing = true;
    ::SetWindowTextW(Editor(), WStr(FText));
    FSyncing = false;
    // The caret returns to the old selection start, capped at the restored text's length.
    const auto at = std::min<DWORD>(from, static_cast<DWORD>(FText.size()));
    ::SendMessageW(Editor(), EM_SETSEL, at, at);
    return;
  }
  // Set so SetText does not write the same text back into the window.
  FSyncing = true;
  SetText(text);
  FSyncing = false;
}

bool TZELCustomTextEdit::WantsKey(uint16_t AKey, TShiftState) {
  switch (AKey) {
    // Caret movement and Delete are keys the field handles itself.
    case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_UP: case VK_DOWN: case VK_DELETE: return true;
    default: return false;
  }
}

LRESULT TZELCustomTextEdit::InnerMessage(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  const auto base = [&] { return CallEditorProc(AEditor, AMessage, AWParam, ALParam); };
  switch (AMessage) {
    case WM_CHAR: {
      const auto c = static_cast<char16_t>(AWParam);
      if (c == u'\r' || c == 27) return 0;  // never inserted; the form has them
      // Backspace and control characters pass. A printable character is checked against the text
      // it would produce: with the integer mask and "12" selected, typing "a" gives "a", which is
      // refused and dropped.
      if (FInputMask != eimText && c != 8 && c >= 32 && !AcceptsText(FInputMask, TextWithSelectionReplaced(std::u16string(1, c))))
        return 0;
      if (!ForwardKey(AMessage, AWParam)) return 0;
      // The edit performs Ctrl+V from this character, so it is turned into WM_PASTE, which reaches
      // PasteChecked.
      if (c == 0x16) {  // Ctrl+V: the paste goes through the input mask
        ::SendMessageW(AEditor, WM_PASTE, 0, 0);
        return 0;
      }
      return base();
    }
    case WM_KEYDOWN:
      if (!ForwardKey(AMessage, AWParam)) return 0;
      // Only Shift alone counts; Ctrl or Alt together with it leaves the key to the edit.
      if (AWParam == VK_INSERT && (ZELKeyboardShiftState() & (ssShift | ssCtrl | ssAlt)) == ssShift) {
        ::SendMessageW(AEditor, WM_PASTE, 0, 0);  // Shift+Insert pastes through the mask too
        return 0;
      }
      return base();
    case WM_KEYUP: return ForwardKey(AMessage, AWParam) ? base() : 0;
    case WM_PASTE: PasteChecked(AEditor); return 0;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      ForwardMouse(AEditor, AMessage, AWParam, ALParam, true);
      return base();
    case WM_CONTEXTMENU:
      // The edit takes the focus and selects its text; the field's handler comes first.
      if (::GetFocus() != AEditor) ::SetFocus(AEditor);
      ::SendMessageW(AEditor, EM_SETSEL, 0, -1);
      if (ForwardContextMenu(AEditor, ALParam, true)) return 0;
      return base();
    // After the edit takes focus the form learns of its active control. The whole text is selected
    // unless FKeepSelection asks otherwise, and the flag is reset so it applies once.
    case WM_SETFOCUS: {
      const LRESULT r = base();
      ::InvalidateRect(AEditor, nullptr, TRUE);
      if (TZELForm* form = ParentForm()) form->ActiveControlChanged(this);
      if (!FKeepSelection) ::SendMessageW(AEditor, EM_SETSEL, 0, -1);
      FKeepSelection = false;
      return r;
    }
    case WM_PAINT: {
      const LRESULT r = base();
      // The hint of an empty field without the focus (the system's cue banner needs a
      // newer common-controls version than a plain program has).
      if (!FTextHint.empty() && ::GetWindowTextLengthW(AEditor) == 0 && ::GetFocus() != AEditor) {
        const TZELWindowDC dc(AEditor);
        const TZELSelectObject font(dc.Get(), Font().Handle());
        RECT rc;
        ::GetClientRect(AEditor, &rc);
        ::SetBkMode(dc.Get(), TRANSPARENT);
        ::SetTextColor(dc.Get(), ::GetSysColor(COLOR_GRAYTEXT));
        ::DrawTextW(dc.Get(), WStr(FTextHint), static_cast<int>(FTextHint.size()), &rc,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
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

void TZELCustomTextEdit::FocusChanged(bool AFocused) {
  // Focused through the outer control, the edit keeps a selection it holds.
  if (AFocused && Editor()) FKeepSelection = SelLength() > 0;
  // The edit's own focus message, which may come after this one, uses the flag up.
  TZELCustomEdit::FocusChanged(AFocused);
  // Repaints because PaintContent shows the hint only while the field is not focused.
  Invalidate();
}

LRESULT TZELCustomTextEdit::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  // Only the edit's own EN_CHANGE, and only when the code is not writing the text itself, counts
  // as a user change.
  if (AMessage == WM_COMMAND && Editor() && reinterpret_cast<HWND>(ALParam) == Editor() &&
      HIWORD(AWParam) == EN_CHANGE && !FSyncing) {
    InnerEditChanged();
    return 0;
  }
  return TZELCustomEdit::WindowProc(AMessage, AWParam, ALParam);
}

// ---- painting

void TZELCustomTextEdit::Paint(HDC ADC) {
  TZELCustomEdit::Paint(ADC);
  // The control draws the text only when there is no inner edit; the buttons are drawn over the
  // content.
  if (!Editor()) PaintContent(ADC);
  for (auto& button : FButtons)
    if (button->Visible()) button->SubControl().Draw(ADC);
}

void TZELCustomTextEdit::PaintContent(HDC ADC) {
  // Single-line and vertically centred; the hint in grey while the field is empty and not
  // focused; an "x" for every character of a password.
  const bool hint = FText.empty() && !Focused();
  // A password shows one 'x' per character, so "abc" is drawn as "xxx".
  const std::u16string text = hint ? FTextHint : FPasswordChar ? std::u16string(FText.size(), u'x') : FText;
  if (text.empty()) return;
  TZELSelectObject font(ADC, Font().Handle());
  ::SetBkMode(ADC, TRANSPARENT);
  ::SetTextColor(ADC, hint ? ::GetSysColor(COLOR_GRAYTEXT)
                           : ColorToRGB(IsEnabledInTree() ? Style().ColorText() : Style().ColorTextDisabled()));
  RECT r = ToRECT(FTextRect);
  ::DrawTextW(ADC, WStr(text), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// ---- mouse

void TZELCustomTextEdit::MouseDown(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  // Every button sees the press and decides for itself whether it was hit. A press in the focus
  // rect moves the focus into the edit.
  for (auto& b : FButtons) b->SubControl().MouseDown(AButton, APoint);
  if (Editor() && RectContains(FFocusRect, APoint)) ::SetFocus(Editor());
}

void TZELCustomTextEdit::MouseMove(TShiftState, const TZELPoint& APoint) {
  for (auto& b : FButtons) b->SubControl().MouseMove(APoint);
  TZELEditButton* hot = ButtonAt(APoint);
  // Acts only when the pointer moves to a different button or off one.
  if (hot == FHotButton) return;
  FHotButton = hot;
  // A hint that is showing goes when the pointer enters a button.
  if (hot) ZELHints().HideHint();
}

void TZELCustomTextEdit::MouseUp(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  for (auto& b : FButtons) b->SubControl().MouseUp(AButton, APoint);
}

void TZELCustomTextEdit::MouseLeave() {
  FHotButton = nullptr;
  // (-1, -1) lies outside every button, so all of them lose their hot state.
  for (auto& b : FButtons) b->SubControl().MouseMove({-1, -1});
}

HCURSOR TZELCustomTextEdit::Cursor(const TZELPoint& APoint) {
  // A hand cursor over enabled buttons; an I-beam elsewhere, disabled buttons included.
  if (TZELEditButton* b = ButtonAt(APoint); b && b->SubControl().IsEnabled()) return ::LoadCursorW(nullptr, IDC_HAND);
  return ::LoadCursorW(nullptr, IDC_IBEAM);
}

std::u16string TZELCustomTextEdit::HintAt(const TZELPoint& APoint) {
  // A button's own hint wins over the control's hint.
  if (TZELEditButton* b = ButtonAt(APoint); b && !b->Hint().empty()) return b->Hint();
  return TZELCustomEdit::HintAt(APoint);
}

// ---- TZELEdit

TZELEdit::TZELEdit(TZELComponent* AOwner) : TZELCustomTextEdit(AOwner) {}

TZELEdit::~TZELEdit() { DestroyHandle(); }
