// ZEL.UI.Editors.DropDown: the drop-down frame of combo boxes and its pop-up window. The
// frame is a skinned text field without an inner edit: it paints the selected text itself
// and has a drop-down button at its right end. The pop-up window is a borderless,
// stay-on-top toolkit form shown under (or above) the control; it closes when it loses
// the activation, on Escape and when the application is deactivated, and the control
// frees it afterwards through a posted message. Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ZEL.UI.Buttons.SubControls.h"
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
  // The smallest size the pop-up takes; its control may ask for more.
  virtual TZELSize MinSize() { return {0, 0}; }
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
};

class TZELCustomDropDown : public TZELControl, public IZELButtonOwner {
public:
  explicit TZELCustomDropDown(TZELComponent* AOwner = nullptr);
  ~TZELCustomDropDown() override;

  // Where the pop-up is aligned under the control; left at creation.
  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment AValue) { FAlignment = AValue; }
  // The shown text (the selected item's for combo boxes).
  const std::u16string& Text() const noexcept { return FText; }
  void SetText(const std::u16string& AValue);
  const std::u16string& TextHint() const noexcept { return FTextHint; }
  void SetTextHint(const std::u16string& AValue);
  bool Borders() const noexcept { return FBorders; }
  void SetBorders(bool AValue);

  // Opens the pop-up; false when it was open already, the control is disabled or there is
  // nothing to show.
  bool DropDown();
  // Closes an open pop-up.
  void CloseUp();
  bool DroppedDown() const noexcept { return FDropDown && FDropDown->Popuped(); }
  TZELCustomPopupForm* PopupForm() const noexcept { return FDropDown.get(); }

  TZELStyleEditor& Style() noexcept { return FStyle; }
  TZELStyleEditorButton& StyleButton() noexcept { return FStyleButton; }
  TZELButtonSubControl& ButtonSubControl() noexcept { return FButtonSubControl; }
  const TZELRect& TextRect() const noexcept { return FTextRect; }
  const TZELRect& FocusRect() const noexcept { return FFocusRect; }
  std::function<void(TZELCustomDropDown&)> OnDropDown;
  std::function<void(TZELCustomDropDown&)> OnChange;

  // Layout of the frame, the button and the text.
  virtual void Calculate();

  // IZELButtonOwner
  void ButtonOwnerInvalidate(const TZELRect& ARect) override { InvalidateRect(ARect); }
  void ButtonOwnerFullRefresh() override { Calculate(); }
  TZELFont& ButtonOwnerFont() override { return Font(); }
  TZELStyleButton& ButtonOwnerStyle() override { return FStyleButton; }
  TZELControl* ButtonOwnerControl() override { return this; }

  void MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseMove(TShiftState AShift, const TZELPoint& APoint) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseLeave() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  bool WantsKey(uint16_t AKey, TShiftState AShift) override;
  HCURSOR Cursor(const TZELPoint& APoint) override;

protected:
  // The pop-up window of the control's kind, made hidden; nullptr when there is nothing to
  // show.
  virtual std::unique_ptr<TZELCustomPopupForm> CreatePopup() = 0;
  // The pop-up's height before it is shown.
  virtual int32_t PopupHeight(TZELCustomPopupForm& APopup) = 0;
  // Called after the pop-up is shown.
  virtual void PopupShown(TZELCustomPopupForm& /*APopup*/) {}
  // Paints the text (and what goes with it) into the text rectangle.
  virtual void PaintContent(HDC ADC);
  void Paint(HDC ADC) override;
  void BoundsChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void FocusChanged(bool AFocused) override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  void SetTextRect(const TZELRect& AValue) { FTextRect = AValue; }

private:
  void ApplyAutoHeight();
  void FreePopup();

  TAlignment FAlignment = taLeftJustify;
  TZELStyleEditor FStyle;
  TZELStyleEditorButton FStyleButton;
  TZELButtonSubControl FButtonSubControl;
  bool FDropDownJustClosed = false;
  std::unique_ptr<TZELCustomPopupForm> FDropDown;
  bool FBorders = true;
  std::u16string FText;
  std::u16string FTextHint;
  TZELRect FFocusRect{};
  TZELRect FTextRect{};
};
