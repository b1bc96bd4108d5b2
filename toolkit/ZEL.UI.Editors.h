// ZEL.UI.Editors: TZELCustomEdit, the hosting of a borderless system edit inside a skinned
// frame that the text controls share; TZELCustomTextEdit, a one-line text field with
// optional buttons (captions or pictures, with hints) at its right end, input masks, a text
// hint and an automatic height, the base of TZELEdit and of the drop-downs. Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ZEL.UI.Buttons.SubControls.h"

enum TZELEditInputMask : uint8_t { eimText, eimInteger, eimFloat };

// The height of a line of text in AFont.
int32_t ZELFontLineHeight(TZELFont& AFont);
// The automatic height of a one-line field in AFont: the line, the text's inset and, with
// borders, the frame. Text fields and drop-downs share it so that they line up in a row.
int32_t ZELOneLineFieldHeight(TZELFont& AFont, bool ABorders);

class TZELCustomTextEdit;
class TZELImageList;

// A button inside a text field's right end. It shows its picture (ImageIndex in the field's
// ButtonsImages) or, while it has none, its caption.
class TZELEditButton {
public:
  TZELEditButton(TZELCustomTextEdit& AEdit, IZELButtonOwner& AOwner);
  const std::u16string& Caption() const noexcept { return FCaption; }
  void SetCaption(const std::u16string& AValue);
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  // Pixels at 96 dots per inch; 18 at creation.
  int32_t Width() const noexcept { return FWidth; }
  void SetWidth(int32_t AValue);
  // The hint shown while the pointer is over the button (the field's own when empty).
  const std::u16string& Hint() const noexcept { return FHint; }
  void SetHint(const std::u16string& AValue) { FHint = AValue; }
  // The picture in the field's ButtonsImages; -1 (no picture) at creation.
  int32_t ImageIndex() const noexcept { return FSubControl.ImageIndex(); }
  void SetImageIndex(int32_t AValue);
  // The button's place in the field's collection.
  int32_t Index() const;
  TZELButtonSubControl& SubControl() noexcept { return FSubControl; }
  std::function<void(TZELEditButton&)> OnClick;

private:
  // The caption shows only while there is no picture.
  void ApplyCaption();

  TZELCustomTextEdit& FEdit;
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
  // Gives the control's key handlers and its own key handling (KeyDown, KeyUp, KeyPress) a
  // key typed into the editor; false when one of them swallowed it.
  bool ForwardKey(UINT AMessage, WPARAM AWParam);
  // Gives the control's mouse handlers a mouse message of the editor, with the point in the
  // control's coordinates (AOuterCoordinates) or in the editor's own.
  void ForwardMouse(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam, bool AOuterCoordinates);
  // Offers the editor's context-menu request to the control's handler first; true when it
  // was handled (the editor then shows no menu of its own).
  bool ForwardContextMenu(HWND AEditor, LPARAM ALParam, bool AOuterCoordinates);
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

// What an edit's Value holds: the text, or for number masks the number it reads as.
using TZELEditValue = std::variant<std::u16string, int32_t, double>;

// A one-line text field with buttons at its right end, an input mask, a text hint and an
// automatic height. It hosts an inner edit unless the derived control paints its text
// itself (the drop-down); without an inner edit (or before it has its window) the field
// paints its text, its hint or its password characters itself.
class TZELCustomTextEdit : public TZELCustomEdit, public IZELButtonOwner {
public:
  explicit TZELCustomTextEdit(TZELComponent* AOwner = nullptr);
  ~TZELCustomTextEdit() override;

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
  // By the input mask: the integer (0 when the text does not read as one), the number (0
  // likewise) or the text. Assigning gives the text form of the value.
  TZELEditValue Value() const;
  void SetValue(const TZELEditValue& AValue);
  // The selection, in characters from the start of the text.
  int32_t SelStart() const;
  void SetSelStart(int32_t AValue);
  int32_t SelLength() const;
  void SetSelLength(int32_t AValue);
  std::u16string SelText() const;
  // Replaces the selection; the caret follows the new text.
  void SetSelText(const std::u16string& AValue);

  TZELStyleEditorButton& StyleButton() noexcept { return FStyleButton; }
  TZELEditButton& AddButton(const std::u16string& ACaption);
  int32_t ButtonCount() const noexcept { return static_cast<int32_t>(FButtons.size()); }
  TZELEditButton& Buttons(int32_t AIndex) { return *FButtons.at(static_cast<size_t>(AIndex)); }
  int32_t IndexOfButton(const TZELEditButton& AButton) const;
  // The buttons' pictures; not owned: the list must outlive the field or be unset first.
  TZELImageList* ButtonsImages() const noexcept { return FButtonsImages; }
  void SetButtonsImages(TZELImageList* AValue);
  HWND InnerEdit() const noexcept { return Editor(); }
  const TZELRect& TextRect() const noexcept { return FTextRect; }
  const TZELRect& FocusRect() const noexcept { return FFocusRect; }
  // Whether a text is acceptable under the input mask (the whole text, as it would be).
  static bool AcceptsText(TZELEditInputMask AMask, const std::u16string& AText);
  // Layout of the frame, the buttons and the inner edit.
  void Calculate() override;

  // IZELButtonOwner
  void ButtonOwnerInvalidate(const TZELRect& ARect) override { InvalidateRect(ARect); }
  void ButtonOwnerFullRefresh() override { Calculate(); }
  TZELFont& ButtonOwnerFont() override { return Font(); }
  TZELImageList* ButtonOwnerImages() override { return FButtonsImages; }
  TZELStyleButton& ButtonOwnerStyle() override { return FStyleButton; }
  TZELControl* ButtonOwnerControl() override { return this; }

  bool WantsKey(uint16_t AKey, TShiftState AShift) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseMove(TShiftState AShift, const TZELPoint& APoint) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void MouseLeave() override;
  HCURSOR Cursor(const TZELPoint& APoint) override;
  // Over a button with a hint of its own, that hint; else the field's.
  std::u16string HintAt(const TZELPoint& APoint) override;

protected:
  // Whether the field makes an inner edit with its window; the drop-down paints instead.
  virtual bool CreatesInnerEdit() const { return true; }
  // The text changed: the derived control's change notification.
  virtual void DoChange() {}
  // Takes what the field needs beside the buttons from R's right end (the drop-down's
  // button) before the text gets the rest.
  virtual void CalculateBesideButtons(TZELRect& /*R*/) {}
  // Paints the text (or the hint, or password characters) into the text rectangle: the
  // field's own painting while it has no inner edit.
  virtual void PaintContent(HDC ADC);
  // The visible button under a point, or nullptr.
  TZELEditButton* ButtonAt(const TZELPoint& APoint);
  void SetTextRect(const TZELRect& AValue) { FTextRect = AValue; }
  void Paint(HDC ADC) override;
  void HandleCreated() override;
  void FocusChanged(bool AFocused) override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  LRESULT InnerMessage(HWND AEditor, UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  void ApplyToEditor() override;
  void AdjustHeight() override;

private:
  // The text with the selection replaced by AInsert, as typing or pasting would leave it.
  std::u16string TextWithSelectionReplaced(const std::u16string& AInsert) const;
  // Pastes the clipboard's text into the inner edit when the mask accepts the result.
  void PasteChecked(HWND AEditor);
  void InnerEditChanged();
  void ButtonsImagesChanged();

  std::vector<std::unique_ptr<TZELEditButton>> FButtons;
  TZELImageList* FButtonsImages = nullptr;  // not owned
  TZELStyleEditorButton FStyleButton;
  bool FAutoHeight = true;
  TZELEditInputMask FInputMask = eimText;
  bool FPasswordChar = false;
  std::u16string FTextHint;
  TZELRect FFocusRect{};
  std::u16string FText;
  TZELRect FTextRect{};
  // The selection while there is no inner edit.
  int32_t FSelStart = 0;
  int32_t FSelLength = 0;
  bool FSyncing = false;
  // The focus came through the outer control: a selection the edit holds is kept.
  bool FKeepSelection = false;
  TZELEditButton* FHotButton = nullptr;
};

class TZELEdit : public TZELCustomTextEdit {
public:
  explicit TZELEdit(TZELComponent* AOwner = nullptr);
  ~TZELEdit() override;

  // Raised on every change of the text.
  std::function<void(TZELEdit&)> OnChange;

protected:
  void DoChange() override {
    if (OnChange) OnChange(*this);
  }
};
