// ZEL.UI.Editors: TZELEdit, a one-line text field: a borderless system edit inside a
// skinned frame, with optional buttons at its right end, input masks, a text hint and an
// automatic height. Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.UI.Buttons.SubControls.h"

enum TZELEditInputMask : uint8_t { eimText, eimInteger, eimFloat };

class TZELEdit;

class TZELEditButton {
public:
  TZELEditButton(TZELEdit& AEdit, IZELButtonOwner& AOwner);
  const std::u16string& Caption() const noexcept { return FCaption; }
  void SetCaption(const std::u16string& AValue);
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  // Pixels at 96 dots per inch; 18 at creation.
  int32_t Width() const noexcept { return FWidth; }
  void SetWidth(int32_t AValue);
  const std::u16string& Hint() const noexcept { return FHint; }
  void SetHint(const std::u16string& AValue) { FHint = AValue; }
  TZELButtonSubControl& SubControl() noexcept { return FSubControl; }
  std::function<void(TZELEditButton&)> OnClick;

private:
  TZELEdit& FEdit;
  std::u16string FCaption;
  bool FEnabled = true;
  std::u16string FHint;
  TZELButtonSubControl FSubControl;
  bool FVisible = true;
  int32_t FWidth = 18;
};

class TZELEdit : public TZELControl, public IZELButtonOwner {
public:
  explicit TZELEdit(TZELComponent* AOwner = nullptr);
  ~TZELEdit() override;

  const std::u16string& Text() const noexcept { return FText; }
  void SetText(const std::u16string& AValue);
  const std::u16string& TextHint() const noexcept { return FTextHint; }
  void SetTextHint(const std::u16string& AValue);
  TZELEditInputMask InputMask() const noexcept { return FInputMask; }
  void SetInputMask(TZELEditInputMask AValue) { FInputMask = AValue; }
  int32_t MaxLength() const noexcept { return FMaxLength; }
  void SetMaxLength(int32_t AValue);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool AValue);
  bool PasswordChar() const noexcept { return FPasswordChar; }
  void SetPasswordChar(bool AValue);
  bool AutoHeight() const noexcept { return FAutoHeight; }
  void SetAutoHeight(bool AValue);
  bool Borders() const noexcept { return FBorders; }
  void SetBorders(bool AValue);
  TZELStyleEditor& Style() noexcept { return FStyle; }
  TZELStyleEditorButton& StyleButton() noexcept { return FStyleButton; }
  TZELEditButton& AddButton(const std::u16string& ACaption);
  int32_t ButtonCount() const noexcept { return static_cast<int32_t>(FButtons.size()); }
  TZELEditButton& Buttons(int32_t AIndex) { return *FButtons.at(static_cast<size_t>(AIndex)); }
  HWND InnerEdit() const noexcept { return FEditor; }
  const TZELRect& TextRect() const noexcept { return FTextRect; }
  // Whether a text is acceptable under the input mask (the whole text, as it would be).
  static bool AcceptsText(TZELEditInputMask AMask, const std::u16string& AText);
  std::function<void(TZELEdit&)> OnChange;
  // Layout of the frame, the buttons and the inner edit.
  void Calculate();

  // IZELButtonOwner
  void ButtonOwnerInvalidate(const TZELRect& ARect) override { InvalidateRect(ARect); }
  void ButtonOwnerFullRefresh() override { Calculate(); }
  TZELFont& ButtonOwnerFont() override { return Font(); }
  TZELStyleButton& ButtonOwnerStyle() override { return FStyleButton; }
  TZELControl* ButtonOwnerControl() override { return this; }

  bool WantsChars() override { return true; }
  bool WantsKey(uint16_t AKey, TShiftState AShift) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseMove(TShiftState AShift, const TZELPoint& APoint) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseLeave() override;
  HCURSOR Cursor(const TZELPoint& APoint) override;

protected:
  void Paint(HDC ADC) override;
  void HandleCreated() override;
  void BoundsChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void FocusChanged(bool AFocused) override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
  static LRESULT CALLBACK InnerProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept;
  LRESULT InnerMessage(UINT AMessage, WPARAM AWParam, LPARAM ALParam);
  int32_t LineHeight();
  void ApplyToEditor();
  void ApplyAutoHeight();

  std::vector<std::unique_ptr<TZELEditButton>> FButtons;
  TZELStyleEditor FStyle;
  TZELStyleEditorButton FStyleButton;
  bool FAutoHeight = true;
  bool FBorders = true;
  HWND FEditor = nullptr;  // a child window: destroyed with ours
  WNDPROC FEditorProc = nullptr;
  TZELEditInputMask FInputMask = eimText;
  int32_t FMaxLength = 0;
  bool FPasswordChar = false;
  bool FReadOnly = false;
  std::u16string FTextHint;
  TZELRect FFocusRect{};
  std::u16string FText;
  TZELRect FTextRect{};
  TZELBrushHandle FContentBrush;
  bool FSyncing = false;
};
