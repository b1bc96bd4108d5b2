// ZEL.UI.Editors: TZELCustomEdit, the hosting of a borderless system edit inside a skinned
// frame that the text controls share, and TZELEdit, a one-line text field with optional
// buttons at its right end, input masks, a text hint and an automatic height. Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.UI.Buttons.SubControls.h"

enum TZELEditInputMask : uint8_t { eimText, eimInteger, eimFloat };

// The height of a line of text in AFont.
int32_t ZELFontLineHeight(TZELFont& AFont);
// The automatic height of a one-line field in AFont: the line, the text's inset and, with
// borders, the frame. Text fields and drop-downs share it so that they line up in a row.
int32_t ZELOneLineFieldHeight(TZELFont& AFont, bool ABorders);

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

// A borderless system edit (the inner editor) inside a skinned frame: the frame passes the
// focus on, keeps the editor's font, limit, read-only state and colours in step with its
// own, and sees the editor's messages first.
class TZELCustomEdit : public TZELControl {
public:
  explicit TZELCustomEdit(TZELComponent* AOwner);
  ~TZELCustomEdit() override;

  int32_t MaxLength() const noexcept { return FMaxLength; }
  void SetMaxLength(int32_t AValue);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool AValue);
  bool Borders() const noexcept { return FBorders; }
  void SetBorders(bool AValue);
  TZELStyleEditor& Style() noexcept { return FStyle; }
  // Layout of the frame and the inner editor.
  virtual void Calculate() = 0;

  bool WantsChars() override { return true; }

protected:
  // Takes over the new inner editor's messages (they reach InnerMessage first); AWhat names
  // the editor in the error raised when it could not be made.
  void HookEditor(HWND AEditor, const std::u16string& AWhat);
  HWND Editor() const noexcept { return FEditor; }
  // The editor's own handling of a message.
  LRESULT CallEditorProc(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam) const {
    return ::CallWindowProcW(FEditorProc, AEditor, AMessage, AWParam, ALParam);
  }
  // A message to the inner editor AEditor; its destruction is handled before this is asked.
  virtual LRESULT InnerMessage(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam) = 0;
  // Gives the control's own key events (KeyDown, KeyUp, KeyPress) a key typed into the
  // editor; false when a handler swallowed it.
  bool ForwardKey(UINT AMessage, WPARAM AWParam);
  // The font, limit and read-only state into the editor, and the content colour.
  virtual void ApplyToEditor();
  // Fits the height to the content before a layout; the base keeps the height it is given.
  virtual void AdjustHeight() {}
  static std::u16string WindowText(HWND AWindow);

  void Paint(HDC ADC) override;
  void BoundsChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void FocusChanged(bool AFocused) override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
  static LRESULT CALLBACK InnerProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept;

  TZELStyleEditor FStyle;
  bool FBorders = true;
  HWND FEditor = nullptr;  // a child window: destroyed with ours
  WNDPROC FEditorProc = nullptr;
  int32_t FMaxLength = 0;
  bool FReadOnly = false;
  TZELBrushHandle FContentBrush;
};

class TZELEdit : public TZELCustomEdit, public IZELButtonOwner {
public:
  explicit TZELEdit(TZELComponent* AOwner = nullptr);
  ~TZELEdit() override;

  const std::u16string& Text() const noexcept { return FText; }
  void SetText(const std::u16string& AValue);
  const std::u16string& TextHint() const noexcept { return FTextHint; }
  void SetTextHint(const std::u16string& AValue);
  TZELEditInputMask InputMask() const noexcept { return FInputMask; }
  void SetInputMask(TZELEditInputMask AValue) { FInputMask = AValue; }
  bool PasswordChar() const noexcept { return FPasswordChar; }
  void SetPasswordChar(bool AValue);
  bool AutoHeight() const noexcept { return FAutoHeight; }
  void SetAutoHeight(bool AValue);
  TZELStyleEditorButton& StyleButton() noexcept { return FStyleButton; }
  TZELEditButton& AddButton(const std::u16string& ACaption);
  int32_t ButtonCount() const noexcept { return static_cast<int32_t>(FButtons.size()); }
  TZELEditButton& Buttons(int32_t AIndex) { return *FButtons.at(static_cast<size_t>(AIndex)); }
  HWND InnerEdit() const noexcept { return Editor(); }
  const TZELRect& TextRect() const noexcept { return FTextRect; }
  // Whether a text is acceptable under the input mask (the whole text, as it would be).
  static bool AcceptsText(TZELEditInputMask AMask, const std::u16string& AText);
  std::function<void(TZELEdit&)> OnChange;
  // Layout of the frame, the buttons and the inner edit.
  void Calculate() override;

  // IZELButtonOwner
  void ButtonOwnerInvalidate(const TZELRect& ARect) override { InvalidateRect(ARect); }
  void ButtonOwnerFullRefresh() override { Calculate(); }
  TZELFont& ButtonOwnerFont() override { return Font(); }
  TZELStyleButton& ButtonOwnerStyle() override { return FStyleButton; }
  TZELControl* ButtonOwnerControl() override { return this; }

  bool WantsKey(uint16_t AKey, TShiftState AShift) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseMove(TShiftState AShift, const TZELPoint& APoint) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseLeave() override;
  HCURSOR Cursor(const TZELPoint& APoint) override;

protected:
  void Paint(HDC ADC) override;
  void HandleCreated() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  LRESULT InnerMessage(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  void ApplyToEditor() override;
  void AdjustHeight() override;

private:

  std::vector<std::unique_ptr<TZELEditButton>> FButtons;
  TZELStyleEditorButton FStyleButton;
  bool FAutoHeight = true;
  TZELEditInputMask FInputMask = eimText;
  bool FPasswordChar = false;
  std::u16string FTextHint;
  TZELRect FFocusRect{};
  std::u16string FText;
  TZELRect FTextRect{};
  bool FSyncing = false;
};
