// The window-less sub-controls of buttons, check boxes and radio boxes: they keep the
// interaction state, lay out glyph, picture and caption inside the control, paint from the
// control's style and turn mouse and keyboard input into clicks. The control forwards its
// events and offers font, style, pictures and repainting through IZELButtonOwner. Leaving a
// hovered button fades it (ZEL.UI.Animation). Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ZEL.Classes.h"
#include "ZEL.UI.Controls.h"
#include "ZEL.UI.Styles.h"

// Bit values, combined into TZELButtonStateFlags; CalculateState reduces them to one
// TZELButtonState.
enum TZELButtonStateFlag : uint8_t { bsfPressed = 1, bsfActive = 2, bsfEnabled = 4, bsfFocused = 8 };
using TZELButtonStateFlags = uint8_t;
// sbkDropDown draws an arrow inside the main part; sbkDropDownButton splits off a separate drop
// strip at the right.
enum TZELButtonKind : uint8_t { sbkNormal, sbkDropDown, sbkDropDownButton };
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class TZELImageList;

// Implemented by the hosting control. Each sub-control keeps a reference to it, so the owner has
// to outlive its sub-controls.
class IZELButtonOwner {
public:
  virtual ~IZELButtonOwner() = default;
  virtual void ButtonOwnerInvalidate(const TZELRect& ARect) = 0;
  virtual void ButtonOwnerFullRefresh() = 0;
  virtual TZELFont& ButtonOwnerFont() = 0;
  // The default has no images, which makes HasImage false for every button.
  virtual TZELImageList* ButtonOwnerImages() { return nullptr; }
  virtual TZELStyleButton& ButtonOwnerStyle() = 0;
  // The control itself, for focusing on an accelerator.
  virtual TZELControl* ButtonOwnerControl() = 0;
};

// The base of all parts. Derived classes supply the texture drawing and may change layout, state
// rules and dialog-character matching.
class TZELCustomButtonSubControl : public TZELUnknownObject {
public:
  explicit TZELCustomButtonSubControl(IZELButtonOwner& AOwner);
  ~TZELCustomButtonSubControl() override;

  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment AValue);
  const TZELRect& Bounds() const noexcept { return FBounds; }
  const std::u16string& Caption() const noexcept { return FCaption; }
  void SetCaption(const std::u16string& AValue);
  TZELButtonState State() const noexcept { return FState; }
  TZELButtonStateFlags Flags() const noexcept { return FFlags; }
  int32_t Tag() const noexcept { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }
  TZELFont& Font() { return FOwner.ButtonOwnerFont(); }
  TZELStyleButton& Style() { return FOwner.ButtonOwnerStyle(); }
  TZELSize TextureSize() { return Style().Texture().FrameSize(); }
  bool IsActive() const noexcept { return FFlags & bsfActive; }
  bool IsEnabled() const noexcept { return FFlags & bsfEnabled; }
  bool IsFocused() const noexcept { return FFlags & bsfFocused; }
  bool IsPressed() const noexcept { return FFlags & bsfPressed; }
  void SetFocused(bool AValue) { SetFlag(bsfFocused, AValue); }
  void SetPressed(bool AValue) { SetFlag(bsfPressed, AValue); }
  // Called by DoClick. The hosting button connects it to its own Click.
  std::function<void(TZELCustomButtonSubControl&)> OnClick;

  // Virtual so that subclasses can add states such as Down and Default; RefreshState uses its
  // result.
  virtual TZELButtonState CalculateState();
  virtual bool IsDialogChar(char16_t ACharacter);
  virtual bool IsWordWrap() { return false; }
  // The area the texture fills: the whole bounds here, only the glyph for check boxes.
  virtual TZELRect ButtonRect() { return FBounds; }
  virtual TZELRect FocusRect();
  virtual TZELColor TextColor();
  virtual TZELRect TextRect() { return {}; }
  // True when the texture has an alpha channel.
  virtual bool Transparent() { return Style().Texture().HasAlpha(); }
  // Sets the bounds and the enabled state, then refreshes the state. The owner calls it on every
  // layout.
  virtual void Calculate(const TZELRect& ARect, bool AEnabled);
  virtual bool DialogChar(char16_t ACharacter);
  virtual void KeyDown(uint16_t AKey, TShiftState AShift);
  virtual void KeyUp(uint16_t AKey, TShiftState AShift);

  void Draw(HDC ADC);
  void Invalidate();
  void MouseDown(TMouseButton AButton, const TZELPoint& APoint);
  void MouseMove(const TZELPoint& APoint);
  void MouseUp(TMouseButton AButton, const TZELPoint& APoint);
  void RefreshState();
  // A fade of this sub-control is running.
  bool IsAnimating() const;

protected:
  // Runs after FState changes and before the repaint.
  virtual void DoStateChanged() {}
  virtual void DrawTexture(HDC ADC, const TZELRect& ARect, TZELButtonState AState) = 0;
  virtual void DrawContent(HDC ADC);
  // Disabled or pressed parts never fade.
  virtual bool CanAnimate() { return IsEnabled() && !IsPressed(); }
  virtual void DoClick();
  void RefreshOwner() { FOwner.ButtonOwnerFullRefresh(); }
  void SetFlag(TZELButtonStateFlag AFlag, bool AValue);
  void DrawCaption(HDC ADC, const TZELRect& ARect, bool AWordWrap);
  IZELButtonOwner& Owner() { return FOwner; }

  std::u16string FCaption;
  // A new part starts enabled and with no other flags.
  TZELButtonStateFlags FFlags = bsfEnabled;
  IZELButtonOwner& FOwner;
  // The state last worked out by RefreshState, which Draw and TextColor use.
  TZELButtonState FState = msbsNormal;
  int32_t FTag = 0;
  TAlignment FAlignment = taCenter;
  // Set only by Calculate, in the owner's client coordinates; empty until then.
  TZELRect FBounds{};
};

class TZELButtonSubControl : public TZELCustomButtonSubControl {
public:
  using TZELCustomButtonSubControl::TZELCustomButtonSubControl;

  bool Default() const noexcept { return FDefault; }
  void SetDefault(bool AValue);
  bool Down() const noexcept { return FDown; }
  void SetDown(bool AValue);
  int32_t ImageIndex() const noexcept { return FImageIndex; }
  void SetImageIndex(int32_t AValue);
  bool HasArrow() const noexcept { return FHasArrow; }
  void SetHasArrow(bool AValue);
  TZELButtonPart Part() const noexcept { return FPart; }
  void SetPart(TZELButtonPart AValue);
  bool HasImage();

  TZELButtonState CalculateState() override;
  bool IsDialogChar(char16_t ACharacter) override;
  TZELRect TextRect() override;
  TZELRect ArrowRect();
  TZELRect ImageRect();

protected:
  void DrawTexture(HDC ADC, const TZELRect& ARect, TZELButtonState AState) override;
  void DrawContent(HDC ADC) override;

private:
  // Only changes the state through CalculateState (the normal look becomes active).
  bool FDefault = false;
  bool FDown = false;
  // -1 means no picture. Any negative index makes HasImage false.
  int32_t FImageIndex = -1;
  bool FHasArrow = false;
  // Chooses which texture part is drawn. msbpDropRight also turns off the picture and the caption.
  TZELButtonPart FPart = msbpButton;
};

class TZELCheckBoxSubControl : public TZELCustomButtonSubControl {
public:
  explicit TZELCheckBoxSubControl(IZELButtonOwner& AOwner);

  bool Checked() const noexcept { return FCheckState == cbChecked; }
  void SetChecked(bool AValue) { SetCheckState(AValue ? cbChecked : cbUnchecked); }
  TCheckBoxState CheckState() const noexcept { return FCheckState; }
  void SetCheckState(TCheckBoxState AValue);
  bool ShowCheckMark() const noexcept { return FShowCheckMark; }
  void SetShowCheckMark(bool AValue);
  bool WordWrap() const noexcept { return FWordWrap; }
  void SetWordWrap(bool AValue);
  // Measured in Calculate; zero until the first layout.
  const TZELSize& TextSize() const noexcept { return FTextSize; }

  bool IsWordWrap() override { return FWordWrap; }
  TZELRect ButtonRect() override;
  TZELRect FocusRect() override;
  TZELRect TextRect() override;
  // Always true for check boxes, whatever the texture.
  bool Transparent() override { return true; }
  void Calculate(const TZELRect& ARect, bool AEnabled) override;
  int32_t GetAutoHeight();
  // A point of the glyph or of the focus rectangle.
  bool HitTest(const TZELPoint& APoint);

protected:
  void DrawTexture(HDC ADC, const TZELRect& ARect, TZELButtonState AState) override;

private:
  TCheckBoxState FCheckState = cbUnchecked;
  // While false, ButtonRect is empty, so no glyph is drawn or hit.
  bool FShowCheckMark = true;
  TZELSize FTextSize{};
  bool FWordWrap = false;
};
