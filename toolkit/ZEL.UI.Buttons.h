// ZEL.UI.Buttons: push buttons, check boxes and radio boxes, hosting the sub-controls of
// ZEL.UI.Buttons.SubControls. A default button has the default look and takes Enter only
// while no button of its form has the focus; the form keeps which one has it. Windows only.
#pragma once

#include <memory>
#include <vector>

#include "ZEL.UI.Buttons.SubControls.h"

class TZELCustomButton : public TZELControl, public IZELButtonOwner {
public:
  ~TZELCustomButton() override;

  TAlignment Alignment() { return SubControl().Alignment(); }
  void SetAlignment(TAlignment AValue) { SubControl().SetAlignment(AValue); }
  bool ShowCaption() const noexcept { return FShowCaption; }
  void SetShowCaption(bool AValue);
  // Whether a mouse press focuses the control.
  bool FocusOnClick() const noexcept { return FFocusOnClick; }
  void SetFocusOnClick(bool AValue) { FFocusOnClick = AValue; }
  TZELStyleButton& Style() { return *FStyle; }
  void SetStyle(const TZELStyleButton& AValue) { FStyle->Assign(AValue); }
  TZELCustomButtonSubControl& SubControl() { return *FSubControl; }
  // Layout, automatic size, repaint.
  void FullRefresh();

  // IZELButtonOwner
  void ButtonOwnerInvalidate(const TZELRect& ARect) override { InvalidateRect(ARect); }
  void ButtonOwnerFullRefresh() override { FullRefresh(); }
  TZELFont& ButtonOwnerFont() override { return Font(); }
  TZELStyleButton& ButtonOwnerStyle() override { return *FStyle; }
  TZELControl* ButtonOwnerControl() override { return this; }

  void MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseMove(TShiftState AShift, const TZELPoint& APoint) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseLeave() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;
  bool DialogChar(char16_t ACharacter) override;
  HCURSOR Cursor(const TZELPoint& APoint) override;

protected:
  // Each kind of button gives its style and makes its main sub-control for the button, so
  // that every button is whole once its constructor has run.
  using TSubControlMaker = std::unique_ptr<TZELCustomButtonSubControl> (*)(IZELButtonOwner& AButton);
  TZELCustomButton(TZELComponent* AOwner, std::unique_ptr<TZELStyleButton> AStyle, TSubControlMaker AMakeSubControl);
  virtual void CalculateLayout();
  virtual void AdjustSize() {}
  void Paint(HDC ADC) override;
  bool Transparent() const override { return FSubControl && FSubControl->Transparent(); }
  void BoundsChanged() override {
    CalculateLayout();
    AdjustSize();
  }
  void EnabledChanged() override { FullRefresh(); }
  void TextChanged() override;
  void FontChanged() override { FullRefresh(); }
  void FocusChanged(bool AFocused) override;
  // The sub-controls input goes to, besides the main one.
  virtual std::vector<TZELCustomButtonSubControl*> SubControls() { return {FSubControl.get()}; }

private:
  bool FShowCaption = true;
  bool FFocusOnClick = true;
  std::unique_ptr<TZELStyleButton> FStyle;
  std::unique_ptr<TZELCustomButtonSubControl> FSubControl;
};

class TZELButton : public TZELCustomButton {
public:
  explicit TZELButton(TZELComponent* AOwner = nullptr);
  ~TZELButton() override;

  bool Default() const noexcept { return FDefault; }
  void SetDefault(bool AValue);
  // Gives the main part the default look (and Enter) when the button is default and no
  // button of its form has the focus. The form calls it when that focus changes.
  void RefreshDefaultLook();
  bool Down() { return MainSubControl().Down(); }
  void SetDown(bool AValue) { MainSubControl().SetDown(AValue); }
  TZELButtonKind Kind() const noexcept { return FKind; }
  void SetKind(TZELButtonKind AValue);
  int32_t ModalResult() const noexcept { return FModalResult; }
  void SetModalResult(int32_t AValue) { FModalResult = AValue; }
  TZELButtonSubControl& MainSubControl() { return static_cast<TZELButtonSubControl&>(SubControl()); }
  TZELButtonSubControl& DropDownSubControl() { return *FDropDownSubControl; }
  int32_t ImageIndex() { return MainSubControl().ImageIndex(); }
  void SetImageIndex(int32_t AValue);
  // Not owned; the list must outlive the button or be unset first.
  TZELImageList* Images() const noexcept { return FImages; }
  void SetImages(TZELImageList* AValue);
  TZELImageList* ButtonOwnerImages() override { return FImages; }
  std::function<void(TZELButton&)> OnDropDownClick;
  // The menu the arrow opens (the whole button for sbkDropDown) when OnDropDownClick is not
  // set: a system menu the caller owns and keeps alive while the button uses it.
  HMENU DropDownMenu() const noexcept { return FDropDownMenu; }
  void SetDropDownMenu(HMENU AValue) { FDropDownMenu = AValue; }
  // The command of the item chosen from the drop-down menu.
  std::function<void(TZELButton&, UINT)> OnDropDownMenuCommand;
  // Shows the drop-down menu 1 pixel under the button (above it when there is no room below),
  // with the button drawn pressed meanwhile; returns the chosen command, 0 for none.
  UINT ShowDropDownMenu();

  // Without OnClick, an action or a modal result: a split button clicks its menu's default
  // item (opens the menu when there is none); the other kinds open the menu.
  void Click() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;

protected:
  void CalculateLayout() override;
  void FocusChanged(bool AFocused) override;
  std::vector<TZELCustomButtonSubControl*> SubControls() override;

private:
  bool FDefault = false;
  std::unique_ptr<TZELButtonSubControl> FDropDownSubControl;
  TZELImageList* FImages = nullptr;
  HMENU FDropDownMenu = nullptr;  // not owned
  TZELButtonKind FKind = sbkNormal;
  int32_t FModalResult = 0;
};

class TZELCustomCheckBox : public TZELCustomButton {
public:
  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool AValue);
  bool ShowCheckMark() { return CheckSubControl().ShowCheckMark(); }
  void SetShowCheckMark(bool AValue);
  bool WordWrap() { return CheckSubControl().WordWrap(); }
  void SetWordWrap(bool AValue) { CheckSubControl().SetWordWrap(AValue); }
  bool Checked() { return CheckSubControl().Checked(); }
  TZELCheckBoxSubControl& CheckSubControl() { return static_cast<TZELCheckBoxSubControl&>(SubControl()); }
  void ToggleState() { SetCheckedValue(!Checked()); }
  void SetStateWithNotify(bool AChecked);

  void Click() override;
  bool HitTest(const TZELPoint& APoint) override { return CheckSubControl().HitTest(APoint); }
  HCURSOR Cursor(const TZELPoint& APoint) override;

protected:
  TZELCustomCheckBox(TZELComponent* AOwner, std::unique_ptr<TZELStyleButton> AStyle);
  virtual void SetCheckedValue(bool AValue) { CheckSubControl().SetChecked(AValue); }
  void AdjustSize() override;

private:
  bool FAutoSize = true;
};

class TZELCheckBox : public TZELCustomCheckBox {
public:
  explicit TZELCheckBox(TZELComponent* AOwner = nullptr);
  void SetChecked(bool AValue) { SetCheckedValue(AValue); }
  TCheckBoxState State() { return CheckSubControl().CheckState(); }
  void SetState(TCheckBoxState AValue) { CheckSubControl().SetCheckState(AValue); }
};

class TZELRadioBox : public TZELCustomCheckBox {
public:
  explicit TZELRadioBox(TZELComponent* AOwner = nullptr);
  // Checking unchecks every other radio box of the same parent; false does nothing.
  void SetChecked(bool AValue) { SetCheckedValue(AValue); }

protected:
  void SetCheckedValue(bool AValue) override;
};
