// ZEL.UI.Editors.DropDown: the drop-down frame of combo boxes and its pop-up window. The
// frame is a skinned text field without an inner edit: it paints the selected text itself
// and has a drop-down button at the right end of what its edit buttons leave. The pop-up
// window is a borderless, stay-on-top toolkit form shown under (or above) the control,
// scaled with the screen's resolution; it closes when it loses the activation, on Escape
// and when the application is deactivated, and the control frees it afterwards through a
// posted message. Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ZEL.UI.Buttons.SubControls.h"
#include "ZEL.UI.Editors.h"
#include "ZEL.UI.Forms.h"

// Posted to a drop-down control when its pop-up has closed: the control frees it.
constexpr UINT ZEL_WM_CLOSEPOPUP = WM_APP + 0x0E01;

// Where a pop-up of ASize goes for a control at AControl (screen coordinates): 2 pixels
// below it, aligned by AAlignment; 2 pixels above it when there is no room below in
// AWorkArea. When it fits on neither side it goes where there is more room and is cut to
// the work area; horizontally it is kept inside the work area.
TZELRect ZELPopupBounds(const TZELRect& AControl, const TZELSize& ASize, TAlignment AAlignment,
                        const TZELRect& AWorkArea);

class TZELCustomPopupForm : public TZELForm {
public:
  explicit TZELCustomPopupForm(HWND AOwnerHandle);
  ~TZELCustomPopupForm() override;

  bool Popuped() const noexcept { return FPopuped; }
  // The control that fills the pop-up (owned).
  TZELControl* Control() const noexcept { return FControl.get(); }
  void SetControl(std::unique_ptr<TZELControl> AControl);
  // The window that was active when the pop-up opened.
  HWND PrevHandle() const noexcept { return FPrevHandle; }
  // The smallest size the pop-up takes at 96 dots per inch; its control may ask for more.
  virtual TZELSize MinSize() { return {0, 0}; }
  // Scales the pop-up, its control and their fonts by AMultiplier / ADivider (the screen's
  // resolution over the 96 dots per inch the pop-up is designed at).
  void ScaleBy(int32_t AMultiplier, int32_t ADivider);
  // The minimum size as the pop-up takes it, scaled.
  TZELSize ScaledMinSize();
  // Shows the pop-up under (or above) AControl, as wide as it and AHeight high.
  void Popup(TZELControl& AControl, TAlignment AAlignment, int32_t AHeight);
  // Hides the pop-up; with ARestoreActivation the window that was active before is
  // activated again first.
  void ClosePopup(bool ARestoreActivation = true);
  std::function<void(TZELCustomPopupForm&)> OnClosePopup;
  std::function<void(TZELCustomPopupForm&)> OnPopup;

  bool DialogKey(uint16_t AKey, TShiftState AShift) override;

protected:
  DWORD WindowExStyle() const override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
  std::unique_ptr<TZELControl> FControl;
  HWND FPrevHandle = nullptr;
  bool FPopuped = false;
  int32_t FScaleMultiplier = 96;
  int32_t FScaleDivider = 96;
};

// The frame of combo boxes: a text field (with any edit buttons) that makes no inner edit
// but paints the selected text itself, with a drop-down button left of the edit buttons.
class TZELCustomDropDown : public TZELCustomTextEdit {
public:
  explicit TZELCustomDropDown(TZELComponent* AOwner = nullptr);
  ~TZELCustomDropDown() override;

  // Where the pop-up is aligned under the control; left at creation.
  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment AValue) { FAlignment = AValue; }

  // Opens the pop-up; false when it was open already, the control is disabled or there is
  // nothing to show.
  bool DropDown();
  // Closes an open pop-up.
  void CloseUp();
  bool DroppedDown() const noexcept { return FDropDown && FDropDown->Popuped(); }
  TZELCustomPopupForm* PopupForm() const noexcept { return FDropDown.get(); }

  TZELButtonSubControl& ButtonSubControl() noexcept { return FButtonSubControl; }
  std::function<void(TZELCustomDropDown&)> OnDropDown;
  // Raised on every change of the shown text.
  std::function<void(TZELCustomDropDown&)> OnChange;

  void MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseMove(TShiftState AShift, const TZELPoint& APoint) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseLeave() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  bool WantsKey(uint16_t AKey, TShiftState AShift) override;
  // Typed characters go to the form's accelerators: there is no text to type into.
  bool WantsChars() override { return false; }
  HCURSOR Cursor(const TZELPoint& APoint) override;

protected:
  // The pop-up window of the control's kind, made hidden; nullptr when there is nothing to
  // show.
  virtual std::unique_ptr<TZELCustomPopupForm> CreatePopup() = 0;
  // The pop-up's height before it is shown.
  virtual int32_t PopupHeight(TZELCustomPopupForm& APopup) = 0;
  // Called after the pop-up is shown.
  virtual void PopupShown(TZELCustomPopupForm& /*APopup*/) {}
  // Where a press of the left button opens the pop-up: the text rectangle.
  virtual TZELRect DropDownArea() { return TextRect(); }
  bool CreatesInnerEdit() const override { return false; }
  void DoChange() override {
    if (OnChange) OnChange(*this);
  }
  // The drop-down button: a square at the right end of what the edit buttons left.
  void CalculateBesideButtons(TZELRect& R) override;
  void Paint(HDC ADC) override;
  void EnabledChanged() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
  void FreePopup();

  TAlignment FAlignment = taLeftJustify;
  TZELButtonSubControl FButtonSubControl;
  bool FDropDownJustClosed = false;
  std::unique_ptr<TZELCustomPopupForm> FDropDown;
};
