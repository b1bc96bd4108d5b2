// ZEL.UI.Editors.Text: the toolkit's text controls. TZELEdit (the one-line field, declared
// in ZEL.UI.Editors) and TZELMemo, a multi-line text box: a borderless system edit without
// any non-client area inside a skinned frame, with the toolkit's scroll bars mirroring the
// edit's own scroll state. Windows only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ZEL.UI.Editors.h"
#include "ZEL.UI.ScrollBar.h"

// Which scroll bars a memo shows (the system's none, horizontal, vertical, both). Without
// a horizontal bar the lines wrap at the right edge.
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TZELMemo : public TZELCustomEdit {
public:
  explicit TZELMemo(TZELComponent* AOwner = nullptr);
  ~TZELMemo() override;

  // The lines, split at line breaks; the text is the lines joined with CR LF.
  std::vector<std::u16string> Lines();
  void SetLines(const std::vector<std::u16string>& AValue);
  int32_t LineCount();
  std::u16string Text();
  void SetText(const std::u16string& AValue);
  // Adds a line at the end and scrolls it into view: a log that grows while it is shown.
  void AppendLine(const std::u16string& ALine);

  TScrollStyle ScrollBars() const noexcept { return FScrollBars; }
  void SetScrollBars(TScrollStyle AValue);
  // Hides a bar while everything fits in its direction instead of showing it disabled.
  bool AutoHideScrollBars() const noexcept { return FAutoHideScrollBars; }
  void SetAutoHideScrollBars(bool AValue);

  // The caret: X the column, Y the line (both from 0).
  TZELPoint CaretPos();
  void SetCaretPos(const TZELPoint& AValue);
  // The text of the caret's line; empty when the caret is beyond the last line.
  std::u16string SelLine();
  std::u16string SelText();
  int32_t FirstVisibleLine();

  TZELStyleScrollBox& StyleScrollBox() noexcept { return FStyleScrollBox; }
  TZELScrollBar& ScrollBarHorz() noexcept { return FScrollBarHorz; }
  TZELScrollBar& ScrollBarVert() noexcept { return FScrollBarVert; }
  HWND InnerMemo() const noexcept { return Editor(); }
  std::function<void(TZELMemo&)> OnChange;

  // Layout of the frame, the bars and the inner memo.
  void Calculate() override;
  // Copies the inner memo's scroll state into the bars.
  void RefreshScrollBars();

  bool WantsKey(uint16_t AKey, TShiftState AShift) override;
  bool MouseWheel(int32_t ADelta, TShiftState AShift, const TZELPoint& AScreenPoint) override;

protected:
  // Makes the inner memo window (a rich viewer makes its own kind); the base makes the
  // system's multi-line edit.
  virtual HWND CreateInnerMemo(HWND AParent, DWORD AStyle);
  void Paint(HDC ADC) override;
  void HandleCreated() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  LRESULT InnerMessage(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  void ApplyToEditor() override;

private:
  void CreateEditor();
  void RecreateEditor();
  void ScrollToEnd();
  // The inner memo took a new size: its line count and scroll range follow.
  void InnerMemoResized();
  void BarScrolled(TZELScrollBar& ABar, TZELScrollCode ACode, int32_t APosition);
  bool HorzWanted() const { return FScrollBars == ssHorizontal || FScrollBars == ssBoth; }
  bool VertWanted() const { return FScrollBars == ssVertical || FScrollBars == ssBoth; }

  TZELScrollBar FScrollBarHorz;
  TZELScrollBar FScrollBarVert;
  TZELStyleScrollBox FStyleScrollBox;
  TScrollStyle FScrollBars = ssNone;
  bool FAutoHideScrollBars = false;
  bool FHorzShown = false;
  bool FVertShown = false;
  int32_t FLayingOut = 0;
  int32_t FRelayouts = 0;
  std::u16string FPendingText;  // the text while there is no inner memo yet
  bool FApplyingText = false;   // the pending text moving into a new inner memo
  bool FPendingAppend = false;  // the pending text ended with AppendLine: show its end
};
