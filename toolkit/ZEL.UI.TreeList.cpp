/*
 * An owner-drawn list whose rows sit in one flat vector, with the hierarchy given by Level: a
 * row's subtree is the run of following rows with a greater Level. Expanding inserts children
 * through SetChildren, usually from OnExpanding, and collapsing erases them, so hidden children
 * are not kept. FFocusedRow, FHotRow, FPressedRow and FTopRow are positions in that vector, so
 * every insertion or removal shifts, resets or clamps them. Row height comes from the font and the
 * images, which sets the visible row count and the vertical scroll bar. Painting uses the
 * tree-list style for row states and the editor style for background, border and text, and mouse,
 * arrow keys and type-ahead search move the focus.
 */
#include "ZEL.UI.TreeList.h"

#include <cstdint>

#include "ZEL.UI.ImageList.h"

namespace {

// Both values are unscaled pixels and pass through ZELScaleValue where used.
constexpr int32_t kIndent = 16;
constexpr int32_t kGap = 4;
// It is compared with a GetTickCount difference, and the unsigned subtraction stays right when the
// tick count wraps.
constexpr DWORD kSearchPause = 1000;  // ms without typing that start a new search

// The system's lower case of one character (the C library's knows only its own locale).
char16_t Folded(char16_t C) {
  // CharLowerW treats an argument whose high word is zero as a single character and returns its
  // lower case in the low word.
  const auto lower = reinterpret_cast<uintptr_t>(::CharLowerW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(C))));
  return static_cast<char16_t>(lower);
}

// An empty prefix matches any text, and a prefix longer than the text never matches.
bool StartsWithIgnoreCase(const std::u16string& AText, const std::u16string& APrefix) {
  if (APrefix.size() > AText.size()) return false;
  for (size_t i = 0; i < APrefix.size(); ++i)
    if (Folded(AText[i]) != Folded(APrefix[i])) return false;
  return true;
}

}  // namespace

TZELTreeList::TZELTreeList(TZELComponent* AOwner) : TZELControl(AOwner), FScrollBar(this) {
  SetTabStop(true);
  SetBounds(0, 0, 200, 150);
  // Changes to either style only repaint.
  FStyle.OnChanged = [this](TZELStyle&) { Invalidate(); };
  FStyleEditor.OnChanged = [this](TZELStyle&) { Invalidate(); };
  FScrollBar.SetKind(sbVertical);
  FScrollBar.SetVisible(false);
  FScrollBar.SetParent(this);
  // FTopRow is taken from the scroll bar without clamping; the bar's range, set in
  // UpdateScrollBar, bounds it.
  FScrollBar.OnScroll = [this](TZELScrollBar&, TZELScrollCode, int32_t& APosition) {
    FTopRow = APosition;
    Invalidate();
  };
}

TZELTreeList::~TZELTreeList() {
  // The callbacks are cleared first, so a style change during destruction cannot call Invalidate
  // on a control being torn down.
  FStyle.OnChanged = nullptr;
  FStyleEditor.OnChanged = nullptr;
  DestroyHandle();
}

// ---- rows

int32_t TZELTreeList::AddRow(const std::u16string& AText, int32_t AImageIndex, int32_t ATag) {
  TZELTreeListRow row;
  row.Text = AText;
  row.ImageIndex = AImageIndex;
  row.Tag = ATag;
  return AddRow(row);
}

// The row is appended at the end whatever its Level, and its index is returned.
int32_t TZELTreeList::AddRow(const TZELTreeListRow& ARow) {
  FRows.push_back(ARow);
  UpdateScrollBar();
  Invalidate();
  return RowCount() - 1;
}

void TZELTreeList::Clear() {
  // Every index is reset, since the old ones would point past the empty vector.
  FRows.clear();
  FFocusedRow = -1;
  FHotRow = -1;
  FPressedRow = -1;
  FTopRow = 0;
  UpdateScrollBar();
  Invalidate();
}

// AIndex must be valid; there is no check. With levels [0,1,2,1,0], SubtreeEnd(0) is 4 and
// SubtreeEnd(2) is 3.
int32_t TZELTreeList::SubtreeEnd(int32_t AIndex) const {
  const int32_t level = FRows[static_cast<size_t>(AIndex)].Level;
  int32_t end = AIndex + 1;
  while (end < RowCount() && FRows[static_cast<size_t>(end)].Level > level) ++end;
  return end;
}

int32_t TZELTreeList::ParentOf(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= RowCount()) return -1;
  const int32_t level = FRows[static_cast<size_t>(AIndex)].Level;
  // The answer is the nearest earlier row with a smaller Level. With levels [0,1,2,1,0],
  // ParentOf(3) is 0 and ParentOf(4) is -1.
  for (int32_t i = AIndex - 1; i >= 0; --i)
    if (FRows[static_cast<size_t>(i)].Level < level) return i;
  return -1;
}

// Example: row 2 has 3 descendants (end 6, removed 3) and gets 5 children. Focus on 7 moves to 9,
// and focus on 4 falls back to 2. Hot and pressed rows are dropped rather than shifted.
void TZELTreeList::SetChildren(int32_t AIndex, const std::vector<TZELTreeListRow>& AChildren) {
  if (AIndex < 0 || AIndex >= RowCount()) return;
  const int32_t end = SubtreeEnd(AIndex);
  const int32_t removed = end - AIndex - 1;
  // Rows after the subtree keep their focus and hover across the change of indices.
  const auto shift = [&](int32_t& ARow) {
    if (ARow > AIndex && ARow < end) ARow = AIndex;
    else if (ARow >= end) ARow += static_cast<int32_t>(AChildren.size()) - removed;
  };
  shift(FFocusedRow);
  FHotRow = -1;
  FPressedRow = -1;
  FRows.erase(FRows.begin() + AIndex + 1, FRows.begin() + end);
  // The children are copied so their Level can be forced to the parent's Level + 1. Whatever Level
  // the caller set is lost, so this inserts one level only.
  std::vector<TZELTreeListRow> children = AChildren;
  const int32_t level = FRows[static_cast<size_t>(AIndex)].Level + 1;
  for (auto& child : children) child.Level = level;
  FRows.insert(FRows.begin() + AIndex + 1, children.begin(), children.end());
  TZELTreeListRow& row = FRows[static_cast<size_t>(AIndex)];
  // The row counts as expanded even with no children; HasChildren then turns false, which removes
  // its button.
  row.Expanded = true;
  row.HasChildren = !children.empty();
  UpdateScrollBar();
  Invalidate();
}

void TZELTreeList::Expand(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= RowCount()) return;
  TZELTreeListRow& row = FRows[static_cast<size_t>(AIndex)];
  // Only a collapsed row marked HasChildren expands. Without a handler, SetChildren with none
  // clears HasChildren; a handler that never calls SetChildren leaves the row collapsed.
  if (row.Expanded || !row.HasChildren) return;
  if (OnExpanding)
    OnExpanding(*this, AIndex);  // the handler lists the children with SetChildren
  else
    SetChildren(AIndex, {});
}

void TZELTreeList::Collapse(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= RowCount() || !FRows[static_cast<size_t>(AIndex)].Expanded) return;
  const int32_t end = SubtreeEnd(AIndex);
  const int32_t removed = end - AIndex - 1;
  // The focus shifts by the same rule as in SetChildren with no new rows. FTopRow is left for
  // UpdateScrollBar to clamp.
  if (FFocusedRow > AIndex && FFocusedRow < end) FFocusedRow = AIndex;
  else if (FFocusedRow >= end) FFocusedRow -= removed;
  FHotRow = -1;
  FPressedRow = -1;
  FRows.erase(FRows.begin() + AIndex + 1, FRows.begin() + end);
  TZELTreeListRow& row = FRows[static_cast<size_t>(AIndex)];
  row.Expanded = false;
  row.HasChildren = removed > 0;  // asked again on the next expansion
  UpdateScrollBar();
  Invalidate();
}

// ---- focus and scrolling

void TZELTreeList::SetFocusedRow(int32_t AIndex) {
  // -1 means no focus, and on an empty list every request becomes -1. MakeVisible runs even when
  // the focus does not change, so focusing the row again scrolls it into view; the event fires
  // only on a change.
  AIndex = std::clamp(AIndex, -1, RowCount() - 1);
  if (AIndex >= 0) MakeVisible(AIndex);
  if (AIndex == FFocusedRow) return;
  FFocusedRow = AIndex;
  Invalidate();
  if (OnFocusedRowChanged) OnFocusedRowChanged(*this);
}

void TZELTreeList::MakeVisible(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= RowCount()) return;
  // A count of at least 1 lets a control too short for one row still scroll to the row. With top
  // 0, 10 visible and index 15, the top becomes 6.
  const int32_t visible = std::max(VisibleRowCount(), 1);
  if (AIndex < FTopRow) SetTopRow(AIndex);
  else if (AIndex >= FTopRow + visible) SetTopRow(AIndex - visible + 1);
}

void TZELTreeList::SetTopRow(int32_t AIndex) {
  // The top is at most RowCount - visible, so the last page is full: 30 rows with 10 visible allow
  // tops from 0 to 20.
  const int32_t top = std::clamp(AIndex, 0, std::max(RowCount() - VisibleRowCount(), 0));
  if (top == FTopRow) return;
  FTopRow = top;
  UpdateScrollBar();
  Invalidate();
}

int32_t TZELTreeList::RowHeight() {
  TZELWindowDC screen;
  // The height is measured on a screen DC each call: the "Qq" extent in the control's font plus 4
  // scaled pixels, or the image height plus 2 if that is larger.
  TZELSelectObject font(screen.Get(), Font().Handle());
  SIZE s{};
  ::GetTextExtentPoint32W(screen.Get(), L"Qq", 2, &s);
  int32_t height = s.cy + ZELScaleValue(4);
  if (FImages) height = std::max(height, FImages->Height() + ZELScaleValue(2));
  return height;
}

TZELRect TZELTreeList::RowsArea() {
  TZELRect r = ClientRect();
  // The border takes 2 pixels on each side, and a visible scroll bar takes its width off the
  // right.
  if (FBorders) r = RectInflate(r, -2, -2);
  if (FScrollBar.Visible()) r.Right -= FScrollBar.Width();
  return r;
}

int32_t TZELTreeList::VisibleRowCount() {
  TZELRect r = ClientRect();
  if (FBorders) r = RectInflate(r, -2, -2);
  // The scroll bar width is not subtracted here, and the division drops a partly visible last row.
  return std::max(RectHeight(r) / RowHeight(), 0);
}

void TZELTreeList::UpdateScrollBar() {
  const int32_t visible = VisibleRowCount();
  const bool needed = RowCount() > visible && visible > 0;
  // The top is clamped so a shrunken list or a taller control leaves no blank rows at the bottom.
  FTopRow = std::clamp(FTopRow, 0, std::max(RowCount() - visible, 0));
  TZELRect r = ClientRect();
  // The bar sits inside a 1-pixel border inset, against 2 for the rows, and takes its width from
  // the scroll box style's vertical background texture.
  if (FBorders) r = RectInflate(r, -1, -1);
  const int32_t width = FScrollBar.Style().TextureBackgroundVert().FrameSize().Width;
  FScrollBar.SetBounds(r.Right - width, r.Top, width, RectHeight(r));
  FScrollBar.SetScrollParams(0, std::max(RowCount() - 1, 0), visible, FTopRow, true);
  FScrollBar.SetVisible(needed);
}

TZELRect TZELTreeList::RowRect(int32_t AIndex) {
  const TZELRect area = RowsArea();
  const int32_t height = RowHeight();
  // Rows outside the view get rectangles above or below the area; nothing checks this.
  return {area.Left, area.Top + (AIndex - FTopRow) * height, area.Right, area.Top + (AIndex - FTopRow + 1) * height};
}

int32_t TZELTreeList::RowAt(const TZELPoint& APoint) {
  const TZELRect area = RowsArea();
  if (!RectContains(area, APoint)) return -1;
  // The index is derived from the y offset, then checked against the row count so the blank space
  // below the last row hits nothing.
  const int32_t index = FTopRow + (APoint.Y - area.Top) / RowHeight();
  return index < RowCount() && RectContains(RowRect(index), APoint) ? index : -1;
}

TZELRect TZELTreeList::ExpandButtonRect(int32_t AIndex) {
  // Rows without children get an empty rectangle. The button is indented by Level and centred
  // vertically in the row.
  if (AIndex < 0 || AIndex >= RowCount() || !FRows[static_cast<size_t>(AIndex)].HasChildren) return {};
  const TZELRect row = RowRect(AIndex);
  const TZELSize size = FStyle.RowExpandButton().FrameSize();
  const int32_t left = row.Left + ZELScaleValue(2) + FRows[static_cast<size_t>(AIndex)].Level * ZELScaleValue(kIndent);
  return RectBounds(left, row.Top + (RectHeight(row) - size.Height) / 2, size.Width, size.Height);
}

void TZELTreeList::SetBorders(bool AValue) {
  FBorders = AValue;
  UpdateScrollBar();
  Invalidate();
}

void TZELTreeList::SetImages(TZELImageList* AValue) {
  // The list's change hook belongs to the control that owns the pictures (a combo box);
  // the rows are painted from the list as it is.
  FImages = AValue;
  UpdateScrollBar();
  Invalidate();
}

void TZELTreeList::FontChanged() {
  UpdateScrollBar();
  Invalidate();
}

// ---- painting

void TZELTreeList::Paint(HDC ADC) {
  const bool enabled = IsEnabledInTree();
  const TZELRect client = ClientRect();
  const RECT all = ToRECT(client);
  {
    // The whole client is filled with the editor's content colour before rows are clipped to
    // RowsArea.
    TZELBrushHandle content(::CreateSolidBrush(
        ColorToRGB(enabled ? FStyleEditor.ColorContent() : FStyleEditor.ColorContentDisabled(), RGB(255, 255, 255))));
    ::FillRect(ADC, &all, content.Get());
  }
  if (FBorders) {
    TZELBrushHandle border(::CreateSolidBrush(ColorToRGB(FStyleEditor.ColorBorder())));
    ::FrameRect(ADC, &all, border.Get());
  }
  const TZELRect area = RowsArea();
  TZELSaveDC save(ADC);
  ::IntersectClipRect(ADC, area.Left, area.Top, area.Right, area.Bottom);
  TZELSelectObject font(ADC, Font().Handle());
  ::SetBkMode(ADC, TRANSPARENT);
  // Space for expand buttons is kept only when some row has children or is nested, so a flat list
  // has no button column.
  const bool tree = std::any_of(FRows.begin(), FRows.end(), [](const auto& R) { return R.HasChildren || R.Level > 0; });
  const bool focused = Focused();
  // The +1 paints the partly visible row at the bottom.
  const int32_t last = std::min(RowCount(), FTopRow + VisibleRowCount() + 1);
  for (int32_t i = FTopRow; i < last; ++i) {
    const TZELTreeListRow& row = FRows[static_cast<size_t>(i)];
    const TZELRect r = RowRect(i);
    TZELColor fill = clNone, text = clNone;
    // The focused row uses the focused colours only while the control has focus; otherwise it uses
    // the inactive selection colours. Hover shows only on an enabled control and never on the
    // focused row.
    if (i == FFocusedRow) {
      fill = focused ? FStyle.RowColorFocused() : FStyle.RowColorSelectedInactive();
      text = focused ? FStyle.RowColorFocusedText() : FStyle.RowColorSelectedTextInactive();
    } else if (i == FHotRow && enabled) {
      fill = FStyle.RowColorHovered();
      text = FStyle.RowColorHoveredText();
    }
    // clNone and clDefault mean no fill, and for text they mean the editor's text colours.
    if (fill != clNone && fill != clDefault) {
      TZELBrushHandle brush(::CreateSolidBrush(ColorToRGB(fill)));
      const RECT rr = ToRECT(r);
      ::FillRect(ADC, &rr, brush.Get());
    }
    if (text == clNone || text == clDefault) text = enabled ? FStyleEditor.ColorText() : FStyleEditor.ColorTextDisabled();
    int32_t x = r.Left + ZELScaleValue(2) + row.Level * ZELScaleValue(kIndent);
    if (tree) {
      const TZELRect button = ExpandButtonRect(i);
      if (!RectIsEmpty(button)) FStyle.RowExpandButton().Draw(ADC, button, row.Expanded ? 1 : 0);
      // The button width is added for every row, with or without a button, so texts at one level
      // line up.
      x += FStyle.RowExpandButton().FrameSize().Width + ZELScaleValue(kGap);
    }
    if (FImages && row.ImageIndex >= 0) {
      FImages->Draw(ADC, x, r.Top + (RectHeight(r) - FImages->Height()) / 2, row.ImageIndex, enabled);
      x += FImages->Width() + ZELScaleValue(kGap);
    } else if (FImages) {
      // The image column is kept for rows without an image for the same alignment.
      x += FImages->Width() + ZELScaleValue(kGap);
    }
    RECT tr{x, r.Top, r.Right - ZELScaleValue(2), r.Bottom};
    // The typed prefix of the focused row is marked while a search goes on.
    if (i == FFocusedRow && !FSearchText.empty() && StartsWithIgnoreCase(row.Text, FSearchText)) {
      SIZE s{};
      ::GetTextExtentPoint32W(ADC, WStr(row.Text), static_cast<int>(FSearchText.size()), &s);
      RECT mark{x, r.Top + 1, std::min<LONG>(x + s.cx, tr.right), r.Bottom - 1};
      TZELBrushHandle brush(::CreateSolidBrush(ColorToRGB(FStyle.IncSearchColor())));
      ::FillRect(ADC, &mark, brush.Get());
    }
    ::SetTextColor(ADC, ColorToRGB(text));
    ::DrawTextW(ADC, WStr(row.Text), static_cast<int>(row.Text.size()), &tr,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}

// ---- mouse

void TZELTreeList::SetHotRow(int32_t AIndex) {
  if (AIndex == FHotRow) return;
  FHotRow = AIndex;
  Invalidate();
}

void TZELTreeList::MouseDown(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  // Focus is taken for any button. The pressed row is cleared on an expand-button click, so the
  // release does not choose, and such a click leaves the focus in place.
  if (CanFocus() && !Focused()) SetFocus();
  const int32_t row = RowAt(APoint);
  FPressedRow = row;
  if (row < 0 || AButton != mbLeft) return;
  if (RectContains(ExpandButtonRect(row), APoint)) {
    FPressedRow = -1;
    if (FRows[static_cast<size_t>(row)].Expanded)
      Collapse(row);
    else
      Expand(row);
    return;
  }
  SetFocusedRow(row);
}

void TZELTreeList::MouseMove(TShiftState, const TZELPoint& APoint) { SetHotRow(RowAt(APoint)); }

void TZELTreeList::MouseUp(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  const int32_t pressed = FPressedRow;
  FPressedRow = -1;
  // OnChoose fires only when a left press is released over the same row.
  if (AButton != mbLeft || pressed < 0 || RowAt(APoint) != pressed) return;
  if (OnChoose) OnChoose(*this, pressed);
}

void TZELTreeList::MouseLeave() { SetHotRow(-1); }

bool TZELTreeList::MouseWheel(int32_t ADelta, TShiftState, const TZELPoint&) {
  // Nothing is consumed while everything fits.
  if (!FScrollBar.Visible()) return false;
  UINT lines = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  if (lines == 0 || lines > 100) lines = 3;  // "a page at a time" counts as three rows here
  // With a delta of 120 and 3 lines the top moves up 3 rows. A delta of 30 gives 90 / 120 = 0, so
  // small steps are dropped.
  SetTopRow(FTopRow - ADelta * static_cast<int32_t>(lines) / WHEEL_DELTA);
  return true;
}

// ---- keyboard

bool TZELTreeList::WantsKey(uint16_t AKey, TShiftState AShift) {
  // Only the navigation keys, and Return when FWantsReturn is set, are claimed from the form.
  if (AShift & (ssAlt | ssCtrl)) return false;  // shortcuts belong to the form
  switch (AKey) {
    case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT:
      return true;
    case VK_RETURN: return FWantsReturn;
    default: return false;
  }
}

void TZELTreeList::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AShift & (ssAlt | ssCtrl)) return;
  // A page is one row less than the view, so one row stays on screen, and is never less than 1.
  const int32_t page = std::max(VisibleRowCount() - 1, 1);
  const int32_t current = FFocusedRow;
  int32_t target = current;
  switch (AKey) {
    // From no focus, Up goes to 0 and Down goes to 0 (-1 + 1).
    case VK_UP: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = RowCount() - 1; break;
    case VK_PRIOR: target = current - page; break;
    case VK_NEXT: target = current + page; break;
    case VK_RIGHT:
      if (current >= 0) {
        const TZELTreeListRow& row = FRows[static_cast<size_t>(current)];
        // Right expands a collapsed parent and keeps the focus; on an expanded row with a child it
        // moves to the first child.
        if (row.HasChildren && !row.Expanded) Expand(current);
        else if (row.Expanded && current + 1 < RowCount() && FRows[static_cast<size_t>(current + 1)].Level > row.Level)
          target = current + 1;
      }
      break;
    case VK_LEFT:
      if (current >= 0) {
        // Left collapses an expanded row, or else moves to the parent.
        if (FRows[static_cast<size_t>(current)].Expanded) Collapse(current);
        else if (ParentOf(current) >= 0) target = ParentOf(current);
      }
      break;
    default: return;
  }
  // Any navigation key ends the type-ahead search. AKey is cleared even on an empty list.
  FSearchText.clear();
  if (RowCount() > 0) SetFocusedRow(std::clamp(target, 0, RowCount() - 1));
  AKey = 0;
}

void TZELTreeList::KeyUp(uint16_t& AKey, TShiftState) {
  // The choice happens on release, and only with a focused row.
  if (AKey == VK_RETURN && FWantsReturn && FFocusedRow >= 0) {
    AKey = 0;
    if (OnChoose) OnChoose(*this, FFocusedRow);
  }
}

void TZELTreeList::KeyPress(char16_t& ACharacter) {
  // Control characters such as Backspace, Tab, Enter and Escape pass on untouched.
  if (ACharacter < 32) return;
  Search(ACharacter);
  ACharacter = 0;
}

void TZELTreeList::Search(char16_t ACharacter) {
  const DWORD now = ::GetTickCount();
  // A pause of over a second starts a new search.
  if (now - FSearchTime > kSearchPause) FSearchText.clear();
  FSearchTime = now;
  FSearchText += ACharacter;
  // From the focused row on (a repeated first letter steps through the rows with it).
  const bool repeat = FSearchText.size() > 1 &&
                      std::all_of(FSearchText.begin(), FSearchText.end(), [&](char16_t C) { return Folded(C) == Folded(FSearchText[0]); });
  const std::u16string prefix = repeat ? FSearchText.substr(0, 1) : FSearchText;
  const int32_t count = RowCount();
  const int32_t start = FFocusedRow < 0 ? 0 : FFocusedRow + ((repeat || FSearchText.size() == 1) ? 1 : 0);
  for (int32_t n = 0; n < count; ++n) {
    const int32_t i = (start + n) % count;
    if (StartsWithIgnoreCase(FRows[static_cast<size_t>(i)].Text, prefix)) {
      if (repeat) FSearchText = prefix;
      SetFocusedRow(i);
      // Typing can keep the same row, where SetFocusedRow does not repaint, yet the marked prefix
      // has grown.
      Invalidate();
      return;
    }
  }
  FSearchText.pop_back();  // nothing starts so: the typed character is not kept
}
