/*
 * Implements TZELMemo, a skinned multi-line text box that wraps a system EDIT window, its inner
 * memo. Text set before the window handle exists is held in FPendingText and written when
 * HandleCreated makes the edit. The edit keeps the state of its system scroll bars but never draws
 * them; after each message that may scroll, RefreshScrollBars copies that state into two skinned
 * TZELScrollBar children, and BarScrolled sends the skinned bars' moves back to the edit as scroll
 * messages. Calculate places the bars and the edit; FLayingOut holds RefreshScrollBars off during
 * it, and FRelayouts bounds the extra layouts when automatically hidden bars appear or vanish.
 */
#include "ZEL.UI.Editors.Text.h"

#include <algorithm>

#include "ZEL.UI.Application.h"
#include "ZEL.UI.Forms.h"

namespace {

constexpr wchar_t kEditClass[] = L"EDIT";

// Splits at CR LF only; a lone LF stays inside its line. Examples: "a\r\nb" gives "a" and "b",
// "a\r\n" gives "a" and an empty line, and empty text gives no lines.
std::vector<std::u16string> SplitLines(const std::u16string& AText) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (;;) {
    const size_t at = AText.find(u"\r\n", start);
    if (at == std::u16string::npos) break;
    lines.push_back(AText.substr(start, at - start));
    start = at + 2;
  }
  // An empty text gives zero lines, as LineCount reports for an empty edit.
  if (start < AText.size() || !lines.empty()) lines.push_back(AText.substr(start));
  return lines;
}

// Messages after which the inner memo's scroll state may have moved.
bool MayScroll(UINT AMessage) {
  switch (AMessage) {
    case WM_KEYDOWN: case WM_CHAR: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MOUSEMOVE:
    case WM_VSCROLL: case WM_HSCROLL: case WM_MOUSEWHEEL: case WM_SETTEXT: case WM_SIZE: case WM_SETFONT:
    case EM_LINESCROLL: case EM_SCROLLCARET: case EM_REPLACESEL: case EM_SETSEL: case EM_SCROLL:
    case WM_WINDOWPOSCHANGED: case WM_PASTE: case WM_CUT: case WM_CLEAR: case WM_UNDO:
      return true;
    default: return false;
  }
}

SCROLLINFO AllScrollInfo() {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  // SIF_ALL makes GetScrollInfo fill in the range, the page and the position.
  si.fMask = SIF_ALL;
  return si;
}

}  // namespace

TZELMemo::TZELMemo(TZELComponent* AOwner)
    : TZELCustomEdit(AOwner), FScrollBarHorz(this), FScrollBarVert(this) {
  SetBounds(0, 0, 185, 90);
  // Bar sizes come from the style's textures, so a style change is copied to both bars and the
  // layout is redone.
  FStyleScrollBox.OnChanged = [this](TZELStyle&) {
    FScrollBarHorz.Style().Assign(FStyleScrollBox);
    FScrollBarVert.Style().Assign(FStyleScrollBox);
    Calculate();
  };
  FScrollBarHorz.SetKind(sbHorizontal);
  FScrollBarVert.SetKind(sbVertical);
  for (TZELScrollBar* bar : {&FScrollBarHorz, &FScrollBarVert}) {
    // Hidden and disabled until Calculate and RefreshScrollBars decide otherwise.
    bar->SetVisible(false);
    bar->SetEnabled(false);
    bar->SetParent(this);
    bar->OnScroll = [this](TZELScrollBar& ABar, TZELScrollCode ACode, int32_t& APosition) {
      BarScrolled(ABar, ACode, APosition);
    };
  }
  // Without a handle Editor() is null here, so only the base's part runs.
  ApplyToEditor();
}

TZELMemo::~TZELMemo() {
  // Cleared first, so that a style change raised while the members are destroyed no longer reaches
  // the bars or Calculate.
  FStyleScrollBox.OnChanged = nullptr;
  DestroyHandle();
}

// ---- the inner memo

HWND TZELMemo::CreateInnerMemo(HWND AParent, DWORD AStyle) {
  return ::CreateWindowExW(0, kEditClass, L"", AStyle, 0, 0, 10, 10, AParent, nullptr, ::GetModuleHandleW(nullptr),
                           nullptr);
}

void TZELMemo::CreateEditor() {
  // Both system bars are kept: they make the edit keep its scroll state, which the skinned
  // bars mirror. The edit has no non-client area, so they are never drawn.
  DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN | WS_VSCROLL;
  // Without the horizontal bar and automatic horizontal scrolling the edit wraps its lines at its
  // width.
  if (HorzWanted()) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  if (ReadOnly()) style |= ES_READONLY;
  if (!IsEnabledInTree()) style |= WS_DISABLED;
  HookEditor(CreateInnerMemo(Handle(), style), u"text box");
  // The frame is recalculated now that the edit's procedure answers for it.
  ::SetWindowPos(Editor(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ApplyToEditor();
}

void TZELMemo::RecreateEditor() {
  if (!Editor()) return;
  // Text and focus are read first, since destroying the edit loses both.
  const std::u16string text = WindowText(Editor());
  const bool focused = ::GetFocus() == Editor();
  ::DestroyWindow(Editor());  // clears Editor() through WM_NCDESTROY
  CreateEditor();
  ::SetWindowTextW(Editor(), WStr(text));
  // The new edit is moved into place and the bars read its state.
  Calculate();
  if (focused) ::SetFocus(Editor());
}

void TZELMemo::HandleCreated() {
  CreateEditor();
  // OnChange for the pending text was raised by SetText already; FApplyingText keeps EN_CHANGE
  // from raising it again.
  FApplyingText = true;
  ::SetWindowTextW(Editor(), WStr(FPendingText));
  FApplyingText = false;
  FPendingText.clear();
  Calculate();
  // Text added with AppendLine before the handle existed starts scrolled to its end.
  if (FPendingAppend) ScrollToEnd();
  FPendingAppend = false;
}

void TZELMemo::ScrollToEnd() {
  const int length = ::GetWindowTextLengthW(Editor());
  ::SendMessageW(Editor(), EM_SETSEL, static_cast<WPARAM>(length), length);
  ::SendMessageW(Editor(), EM_SCROLLCARET, 0, 0);
  RefreshScrollBars();
}

void TZELMemo::ApplyToEditor() {
  TZELCustomEdit::ApplyToEditor();
  if (Editor()) RefreshScrollBars();
}

void TZELMemo::SetScrollBars(TScrollStyle AValue) {
  if (FScrollBars == AValue) return;
  // Example: ssVertical to ssBoth changes the wrapping and remakes the edit; ssBoth to
  // ssHorizontal keeps it.
  const bool wrapChanges = HorzWanted() != (AValue == ssHorizontal || AValue == ssBoth);
  FScrollBars = AValue;
  if (wrapChanges) RecreateEditor();  // line wrapping is fixed when the edit is made
  Calculate();
}

void TZELMemo::SetAutoHideScrollBars(bool AValue) {
  FAutoHideScrollBars = AValue;
  Calculate();
}

// ---- layout and the bars

void TZELMemo::Calculate() {
  // Moving the inner memo makes it report new scroll state; the bars are read once after.
  ++FLayingOut;
  TZELRect r = ClientRect();
  // One pixel per side for the border.
  if (Borders()) r = RectInflate(r, -1, -1);
  // A bar is shown for its direction; with automatic hiding only while it is needed.
  const auto needed = [&](int ABar) {
    // Without an edit or without automatic hiding, a bar for a wanted direction is always shown.
    if (!Editor() || !FAutoHideScrollBars) return true;
    SCROLLINFO si = AllScrollInfo();
    if (!::GetScrollInfo(Editor(), ABar, &si)) return false;
    // Example: range 0 ... 99 with a page of 40 covers 100 > 40 positions, so the bar is needed; a
    // page of 0 never needs it.
    return si.nMax - si.nMin + 1 > static_cast<int>(si.nPage) && si.nPage > 0;
  };
  FHorzShown = HorzWanted() && needed(SB_HORZ);
  FVertShown = VertWanted() && needed(SB_VERT);
  // A bar's thickness is the frame size of its style's background texture.
  const int32_t horzHeight = FHorzShown ? FScrollBarHorz.Style().TextureBackgroundHorz().FrameSize().Height : 0;
  const int32_t vertWidth = FVertShown ? FScrollBarVert.Style().TextureBackgroundVert().FrameSize().Width : 0;
  if (FVertShown) FScrollBarVert.SetBounds(r.Right - vertWidth, r.Top, vertWidth, std::max(RectHeight(r) - horzHeight, 0));
  if (FHorzShown) FScrollBarHorz.SetBounds(r.Left, r.Bottom - horzHeight, std::max(RectWidth(r) - vertWidth, 0), horzHeight);
  FScrollBarVert.SetVisible(FVertShown);
  FScrollBarHorz.SetVisible(FHorzShown);
  if (Editor()) {
    const TZELRect client = ClientRect();
    // The edit is inset 2 pixels and leaves room for the bars, never smaller than empty. Example:
    // client 185 by 90 with a 17 pixel vertical bar only gives 2, 2, 166, 88, so 164 by 86.
    const TZELRect inner{2, 2, std::max(client.Right - 2 - vertWidth, 2), std::max(client.Bottom - 2 - horzHeight, 2)};
    RECT old{};
    ::GetClientRect(Editor(), &old);
    ::MoveWindow(Editor(), inner.Left, inner.Top, RectWidth(inner), RectHeight(inner), TRUE);
    // Compared with the client size from before the move, so an unchanged size skips the font
    // reset.
    if (old.right != RectWidth(inner) || old.bottom != RectHeight(inner)) InnerMemoResized();
  }
  --FLayingOut;
  // FLayingOut is back down first, so the bars are read once, in the final layout.
  RefreshScrollBars();
  Invalidate();
}

void TZELMemo::InnerMemoResized() {
  // Some system edits re-wrap their lines on a resize without renewing their scroll
  // range, so that the bars would mirror the lines of the old width; the font given
  // again makes the edit count its lines anew. Only the plain edit: a rich edit would take
  // the font as its text's format.
  wchar_t name[16]{};
  // Only the plain EDIT class is reset; a class name that cannot be read counts as another class.
  if (!::GetClassNameW(Editor(), name, 16) || ::lstrcmpiW(name, kEditClass) != 0) return;
  const auto first = static_cast<int>(::SendMessageW(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0));
  ::SendMessageW(Editor(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
  const auto now = static_cast<int>(::SendMessageW(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0));
  // The font reset may scroll; the difference scrolls back to the line that was first before.
  if (now != first) ::SendMessageW(Editor(), EM_LINESCROLL, 0, first - now);
}

void TZELMemo::RefreshScrollBars() {
  // Calculate refreshes once when it ends.
  if (FLayingOut > 0) return;
  bool relayout = false;
  for (TZELScrollBar* bar : {&FScrollBarHorz, &FScrollBarVert}) {
    const int kind = bar == &FScrollBarVert ? SB_VERT : SB_HORZ;
    SCROLLINFO si = AllScrollInfo();
    const bool shown = bar == &FScrollBarVert ? FVertShown : FHorzShown;
    const bool has = shown && Editor() && ::GetScrollInfo(Editor(), kind, &si);
    // Enabled only while there is more than a page to scroll through.
    const bool enabled = has && IsEnabledInTree() && si.nPage > 0 && si.nMax >= static_cast<int>(si.nPage);
    if (has) bar->SetScrollParams(si.nMin, si.nMax, static_cast<int32_t>(si.nPage), si.nPos, true);
    bar->SetEnabled(enabled);
    if (FAutoHideScrollBars && Editor()) {
      const bool wanted = kind == SB_VERT ? VertWanted() : HorzWanted();
      SCROLLINFO now = AllScrollInfo();
      const bool need = wanted && ::GetScrollInfo(Editor(), kind, &now) && now.nPage > 0 &&
                        now.nMax - now.nMin + 1 > static_cast<int>(now.nPage);
      // A bar whose need no longer matches what the layout shows asks for another layout.
      if (need != shown) relayout = true;
    }
  }
  // Showing or hiding a bar changes the room for the text, and wrapped lines can then ask
  // for the opposite again: the layout is redone at most twice in a row.
  if (relayout && FRelayouts < 2) {
    // FRelayouts counts the nesting Calculate, RefreshScrollBars, Calculate.
    ++FRelayouts;
    Calculate();
    --FRelayouts;
  }
}

void TZELMemo::BarScrolled(TZELScrollBar& ABar, TZELScrollCode ACode, int32_t APosition) {
  if (!Editor()) return;
  const int kind = &ABar == &FScrollBarVert ? SB_VERT : SB_HORZ;
  ::SetScrollPos(Editor(), kind, APosition, FALSE);
  ::SendMessageW(Editor(), kind == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(ACode, static_cast<WORD>(std::clamp(APosition, 0, 0xFFFF))), 0);
  // While the thumb is dragged the bars are not refreshed, so the edit's state does not pull the
  // thumb back.
  if (ACode != scTrack) RefreshScrollBars();
}

bool TZELMemo::MouseWheel(int32_t ADelta, TShiftState AShift, const TZELPoint&) {
  if (!Editor()) return false;
  UINT lines = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Zero, or the page-scroll setting and other values over 100, fall back to 3 lines.
  if (lines == 0 || lines > 100) lines = 3;
  // Example: a delta of 120 with 3 lines gives -3, three lines up; a turn away from the user
  // scrolls up.
  const int32_t steps = -ADelta * static_cast<int32_t>(lines) / WHEEL_DELTA;
  // With Shift the same count scrolls sideways by characters.
  if (AShift & ssShift)
    ::SendMessageW(Editor(), EM_LINESCROLL, static_cast<WPARAM>(steps), 0);
  else
    ::SendMessageW(Editor(), EM_LINESCROLL, 0, steps);
  RefreshScrollBars();
  return true;
}

// ---- text

std::u16string TZELMemo::Text() { return Editor() ? WindowText(Editor()) : FPendingText; }

void TZELMemo::SetText(const std::u16string& AValue) {
  if (!Editor()) {
    FPendingAppend = false;
    // Before the handle, OnChange is raised only for a real change; replaced text no longer
    // scrolls to its end.
    if (FPendingText != AValue && OnChange) {
      FPendingText = AValue;
      OnChange(*this);
    }
    FPendingText = AValue;
    return;
  }
  // Written only when different, so equal text raises no EN_CHANGE and so no OnChange.
  if (WindowText(Editor()) != AValue) ::SetWindowTextW(Editor(), WStr(AValue));
  RefreshScrollBars();
}

std::vector<std::u16string> TZELMemo::Lines() { return SplitLines(Text()); }

void TZELMemo::SetLines(const std::vector<std::u16string>& AValue) {
  std::u16string text;
  for (size_t i = 0; i < AValue.size(); ++i) {
    // CR LF only between lines, so SplitLines gives the same list back.
    if (i) text += u"\r\n";
    text += AValue[i];
  }
  SetText(text);
}

int32_t TZELMemo::LineCount() {
  if (!Editor()) return static_cast<int32_t>(SplitLines(FPendingText).size());
  // The edit reports one line for empty text, so empty text is counted here as zero lines.
  return ::GetWindowTextLengthW(Editor()) == 0 ? 0 : static_cast<int32_t>(::SendMessageW(Editor(), EM_GETLINECOUNT, 0, 0));
}

void TZELMemo::AppendLine(const std::u16string& ALine) {
  if (!Editor()) {
    // Before the handle the line goes into the pending text, and the view will start at its end.
    SetText(FPendingText.empty() ? ALine : FPendingText + u"\r\n" + ALine);
    FPendingAppend = true;
    return;
  }
  const int length = ::GetWindowTextLengthW(Editor());
  // The separator is added only when there is text already.
  const std::u16string piece = length > 0 ? u"\r\n" + ALine : ALine;
  ::SendMessageW(Editor(), EM_SETSEL, static_cast<WPARAM>(length), length);
  ::SendMessageW(Editor(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(WStr(piece)));
  // The new line is the last one: the caret sits at its end and is scrolled into view.
  ScrollToEnd();
}

int32_t TZELMemo::FirstVisibleLine() {
  return Editor() ? static_cast<int32_t>(::SendMessageW(Editor(), EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
}

TZELPoint TZELMemo::CaretPos() {
  if (!Editor()) return {};
  DWORD from = 0, to = 0;
  ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // The line holding the selection's end, where the caret is.
  const auto line = static_cast<int32_t>(::SendMessageW(Editor(), EM_LINEFROMCHAR, to, 0));
  const auto start = static_cast<int32_t>(::SendMessageW(Editor(), EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  // The column is the offset from the line's first character. Example: caret at 12 on a line
  // starting at 10 gives column 2.
  return {static_cast<int32_t>(to) - start, line};
}

void TZELMemo::SetCaretPos(const TZELPoint& AValue) {
  if (!Editor()) return;
  const auto start = static_cast<int32_t>(::SendMessageW(Editor(), EM_LINEINDEX, static_cast<WPARAM>(AValue.Y), 0));
  // EM_LINEINDEX gives -1 for a line past the last one; the caret then stays.
  if (start < 0) return;
  // EM_LINELENGTH takes a character index, so the line's start is passed.
  const auto length = static_cast<int32_t>(::SendMessageW(Editor(), EM_LINELENGTH, static_cast<WPARAM>(start), 0));
  // The column is clamped to the line, so a column past its end lands at the end.
  const int32_t at = start + std::clamp(AValue.X, 0, length);
  ::SendMessageW(Editor(), EM_SETSEL, static_cast<WPARAM>(at), at);
  ::SendMessageW(Editor(), EM_SCROLLCARET, 0, 0);
  RefreshScrollBars();
}

std::u16string TZELMemo::SelLine() {
  const TZELPoint caret = CaretPos();
  const std::vector<std::u16string> lines = Lines();
  return caret.Y >= 0 && caret.Y < static_cast<int32_t>(lines.size()) ? lines[static_cast<size_t>(caret.Y)]
                                                                      : std::u16string();
}

std::u16string TZELMemo::SelText() {
  if (!Editor()) return {};
  DWORD from = 0, to = 0;
  ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::u16string text = WindowText(Editor());
  // Both ends are clamped to the text, and the end is kept at or after the start.
  from = std::min<DWORD>(from, static_cast<DWORD>(text.size()));
  to = std::min<DWORD>(std::max(to, from), static_cast<DWORD>(text.size()));
  return text.substr(from, to - from);
}

// ---- keys and messages

bool TZELMemo::WantsKey(uint16_t AKey, TShiftState) {
  switch (AKey) {
    case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
    case VK_DELETE:
      return true;
    // A read-only memo leaves Enter to the form's default button.
    case VK_RETURN: return !ReadOnly();
    default: return false;
  }
}

LRESULT TZELMemo::InnerMessage(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  const auto base = [&] { return CallEditorProc(AEditor, AMessage, AWParam, ALParam); };
  switch (AMessage) {
    case WM_NCCALCSIZE: return 0;  // no frame, no system bars: the client is the window
    case WM_NCPAINT: return 0;
    case WM_CHAR: {
      const auto c = static_cast<char16_t>(AWParam);
      // Escape, and Enter in a read-only memo, are dropped before the edit sees them.
      if (c == 27 || (c == u'\r' && ReadOnly())) return 0;
      // A key that ForwardKey refuses does not reach the edit.
      if (!ForwardKey(AMessage, AWParam)) return 0;
      break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (!ForwardKey(AMessage, AWParam)) return 0;
      break;
    case WM_SETFOCUS: {
      // The edit takes the focus first, then the form learns its active control.
      const LRESULT r = base();
      if (TZELForm* form = ParentForm()) form->ActiveControlChanged(this);
      return r;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      // The memo's handlers see the inner memo's own coordinates.
      ForwardMouse(AEditor, AMessage, AWParam, ALParam, false);
      break;
    case WM_CONTEXTMENU:
      // The inner memo takes the focus; the memo's handler comes first.
      if (::GetFocus() != AEditor) ::SetFocus(AEditor);
      if (ForwardContextMenu(AEditor, ALParam, false)) return 0;
      return base();
    default: break;
  }
  const LRESULT r = base();
  // A message to an edit that RecreateEditor is replacing does not refresh the bars.
  if (MayScroll(AMessage) && Editor() == AEditor) RefreshScrollBars();
  return r;
}

LRESULT TZELMemo::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_COMMAND:
      // Only notifications from the current inner memo are handled here.
      if (Editor() && reinterpret_cast<HWND>(ALParam) == Editor()) {
        switch (HIWORD(AWParam)) {
          case EN_CHANGE:
            RefreshScrollBars();
            // Text written by HandleCreated raises no OnChange.
            if (OnChange && !FApplyingText) OnChange(*this);
            return 0;
          case EN_VSCROLL: case EN_HSCROLL: case EN_UPDATE: RefreshScrollBars(); return 0;
          default: break;
        }
      }
      break;
    default: break;
  }
  return TZELCustomEdit::WindowProc(AMessage, AWParam, ALParam);
}

void TZELMemo::Paint(HDC ADC) {
  TZELCustomEdit::Paint(ADC);
  // With both bars shown, the size grip fills the corner between them.
  if (FHorzShown && FVertShown) {
    const TZELRect v = FScrollBarVert.BoundsRect(), h = FScrollBarHorz.BoundsRect();
    FStyleScrollBox.TextureSizeGripArea().Draw(ADC, {v.Left, h.Top, v.Right, h.Bottom}, 0);
  }
}
