// ZEL.UI.TreeList: TZELTreeList, the toolkit's list of rows, flat or as a tree. Each row
// has a text, an optional picture from an image list, a tag and a level; a tree row whose
// children are not known yet says so (HasChildren) and gets them from OnExpanding when it
// is first opened. A focused row, hot tracking, incremental search by typing, a skinned
// vertical scroll bar and the wheel. The drop-down list of combo boxes and the folder
// browser's tree are made of it. Windows only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZEL.UI.Controls.h"
#include "ZEL.UI.ScrollBar.h"
#include "ZEL.UI.Styles.h"

class TZELImageList;

struct TZELTreeListRow {
  std::u16string Text;
  int32_t ImageIndex = -1;
  int32_t Tag = 0;
  int32_t Level = 0;
  // Shows an expand button; the children are asked for on the first expansion.
  bool HasChildren = false;
  bool Expanded = false;
  // The owner's value for the row (the folder browser keeps the row's path here).
  std::u16string Data;
};

class TZELTreeList : public TZELControl {
public:
  explicit TZELTreeList(TZELComponent* AOwner = nullptr);
  ~TZELTreeList() override;

  int32_t RowCount() const noexcept { return static_cast<int32_t>(FRows.size()); }
  const TZELTreeListRow& Rows(int32_t AIndex) const { return FRows.at(static_cast<size_t>(AIndex)); }
  int32_t AddRow(const std::u16string& AText, int32_t AImageIndex = -1, int32_t ATag = 0);
  int32_t AddRow(const TZELTreeListRow& ARow);
  void Clear();

  // Tree: expanding asks OnExpanding for the children of a row that has none listed.
  void Expand(int32_t AIndex);
  void Collapse(int32_t AIndex);
  // Inserts children right after a row (replacing any it had) and marks it expanded.
  void SetChildren(int32_t AIndex, const std::vector<TZELTreeListRow>& AChildren);
  // The row's parent, or -1 for a top-level row.
  int32_t ParentOf(int32_t AIndex) const;
  std::function<void(TZELTreeList&, int32_t)> OnExpanding;

  // The focused row (-1 for none); setting it scrolls it into view.
  int32_t FocusedRow() const noexcept { return FFocusedRow; }
  void SetFocusedRow(int32_t AIndex);
  void MakeVisible(int32_t AIndex);
  int32_t TopRow() const noexcept { return FTopRow; }
  void SetTopRow(int32_t AIndex);
  int32_t HotRow() const noexcept { return FHotRow; }
  // What has been typed for the incremental search (forgotten after a second's pause).
  const std::u16string& SearchText() const noexcept { return FSearchText; }

  int32_t RowHeight();
  // The height of a run of rows, from the top of the first to the bottom of the last.
  int32_t RowsHeight(int32_t ACount) { return std::max(ACount, 0) * RowHeight(); }
  // The frame and padding around the rows, top and bottom together.
  int32_t VerticalPadding() const { return FBorders ? 4 : 0; }
  int32_t VisibleRowCount();
  // The row under a point of the client area, or -1.
  int32_t RowAt(const TZELPoint& APoint);
  TZELRect RowRect(int32_t AIndex);
  // The expand button of a row (empty without one).
  TZELRect ExpandButtonRect(int32_t AIndex);

  bool Borders() const noexcept { return FBorders; }
  void SetBorders(bool AValue);
  // Whether Enter belongs to the list (choosing the focused row) rather than to the form.
  bool WantsReturn() const noexcept { return FWantsReturn; }
  void SetWantsReturn(bool AValue) { FWantsReturn = AValue; }
  TZELImageList* Images() const noexcept { return FImages; }
  void SetImages(TZELImageList* AValue);
  TZELStyleTreeList& Style() noexcept { return FStyle; }
  TZELStyleEditor& StyleEditor() noexcept { return FStyleEditor; }
  TZELScrollBar& ScrollBar() noexcept { return FScrollBar; }

  std::function<void(TZELTreeList&)> OnFocusedRowChanged;
  // A row was chosen: a mouse release on the row that was pressed, or Enter released.
  std::function<void(TZELTreeList&, int32_t)> OnChoose;

  void MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseMove(TShiftState AShift, const TZELPoint& APoint) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseLeave() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(char16_t& ACharacter) override;
  bool WantsKey(uint16_t AKey, TShiftState AShift) override;
  bool WantsChars() override { return true; }
  bool MouseWheel(int32_t ADelta, TShiftState AShift, const TZELPoint& AScreenPoint) override;

protected:
  void Paint(HDC ADC) override;
  void BoundsChanged() override { UpdateScrollBar(); }
  void FontChanged() override;
  void FocusChanged(bool /*AFocused*/) override { Invalidate(); }
  void EnabledChanged() override { Invalidate(); }

private:
  TZELRect RowsArea();
  void UpdateScrollBar();
  void SetHotRow(int32_t AIndex);
  void Search(char16_t ACharacter);
  int32_t SubtreeEnd(int32_t AIndex) const;

  std::vector<TZELTreeListRow> FRows;
  TZELStyleTreeList FStyle;
  TZELStyleEditor FStyleEditor;
  TZELScrollBar FScrollBar;
  TZELImageList* FImages = nullptr;
  int32_t FFocusedRow = -1;
  int32_t FTopRow = 0;
  int32_t FHotRow = -1;
  int32_t FPressedRow = -1;
  bool FBorders = true;
  bool FWantsReturn = false;
  std::u16string FSearchText;
  DWORD FSearchTime = 0;
};
