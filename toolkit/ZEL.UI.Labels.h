// ZEL.UI.Labels: labels with alignment, word wrap, shadow and contour effects, separator
// lines and links; validation labels with a status glyph in front; and TZELBBLabelControl,
// the control that hosts a formatted-text label. They are transparent windowed controls of
// the toolkit's framework, painted from the label style. Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ZEL.Graphics.FormattedText.Label.h"
#include "ZEL.UI.Controls.h"
#include "ZEL.UI.Styles.h"

enum TZELLabelEffect : uint8_t { sleNone, sleContour, sleShadow };
// The value is the frame of the validation glyph texture.
enum TZELValidationLabelIcon : uint8_t { vliSuccess, vliWarning, vliError, vliCriticalWarning };

class TZELLabelStyle : public TZELStyleLabel {
public:
  using TZELStyleLabel::TZELStyleLabel;
  TZELLabelEffect Effect() const noexcept { return FEffect; }
  void SetEffect(TZELLabelEffect AValue);
  // Clamped to -10 ... 10.
  int32_t EffectSize() const noexcept { return FEffectSize; }
  void SetEffectSize(int32_t AValue);
  // ShowLine and WordWrap exclude each other: switching one on switches the other off.
  bool ShowLine() const noexcept { return FShowLine; }
  void SetShowLine(bool AValue);
  bool WordWrap() const noexcept { return FWordWrap; }
  void SetWordWrap(bool AValue);

protected:
  void AssignValues(const TZELStyle& ASource) override;

private:
  TZELLabelEffect FEffect = sleNone;
  int32_t FEffectSize = 1;
  bool FShowLine = false;
  bool FWordWrap = false;
};

class TZELLabel : public TZELControl {
public:
  explicit TZELLabel(TZELComponent* AOwner = nullptr);
  ~TZELLabel() override;

  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment AValue);
  TVerticalAlignment AlignmentVert() const noexcept { return FAlignmentVert; }
  void SetAlignmentVert(TVerticalAlignment AValue);
  TZELLabelStyle& Style() noexcept { return FStyle; }
  void SetTransparent(bool AValue);
  bool IsTransparent() const noexcept { return FTransparent; }
  const std::u16string& URL() const noexcept { return FURL; }
  void SetURL(const std::u16string& AValue);
  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool AValue);
  const TZELRect& TextRect() const noexcept { return FTextRect; }
  const TZELRect& LineRect() const noexcept { return FLineRect; }
  // The caption's size as the label lays it out (effect margin included).
  TZELSize TextSize();
  // The colour the caption is drawn in now (clNone: not drawn).
  TZELColor CurrentTextColor();
  bool Hovered() const noexcept { return FHovered; }

  bool HitTest(const TZELPoint& APoint) override;
  HCURSOR Cursor(const TZELPoint& APoint) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;
  void Click() override;
  // Opens the link with the shell; the outcome is not reported.
  std::function<void(const std::u16string&)> OnOpenURL;

protected:
  void Paint(HDC ADC) override;
  bool Transparent() const override { return FTransparent; }
  void PaintBackground(HDC ADC) override;
  void BoundsChanged() override { Layout(); }
  void TextChanged() override { Layout(); }
  void FontChanged() override { Layout(); }
  void EnabledChanged() override { Invalidate(); }
  // Where the text may lie: the client area (a validation label's starts after the glyph).
  virtual TZELRect TextArea();
  virtual TZELSize AutoSizeFor(const TZELSize& AText);
  virtual void PaintGlyph(HDC) {}
  void Layout();

private:
  void DrawCaption(HDC ADC, const TZELRect& ARect, TZELColor AColor);
  UINT TextFlags() const;

  TAlignment FAlignment = taLeftJustify;
  TVerticalAlignment FAlignmentVert = taVerticalCenter;
  TZELRect FLineRect{};
  TZELLabelStyle FStyle;
  TZELRect FTextRect{};
  bool FTransparent = true;
  std::u16string FURL;
  bool FAutoSize = false;
  bool FHovered = false;
  bool FPressed = false;
  bool FLayingOut = false;
};

class TZELValidationLabel : public TZELLabel {
public:
  explicit TZELValidationLabel(TZELComponent* AOwner = nullptr);
  TZELValidationLabelIcon Icon() const noexcept { return FIcon; }
  void SetIcon(TZELValidationLabelIcon AValue);

protected:
  TZELRect TextArea() override;
  TZELSize AutoSizeFor(const TZELSize& AText) override;
  void PaintGlyph(HDC ADC) override;

private:
  TZELSize GlyphSize();
  TZELValidationLabelIcon FIcon = vliWarning;
};

// Hosts TZELBBLabel: bounds, painting, the hand over links and link clicks.
class TZELBBLabelControl : public TZELControl {
public:
  explicit TZELBBLabelControl(TZELComponent* AOwner = nullptr);
  TZELBBLabel& Label() noexcept { return FLabel; }
  void SetText(const std::u16string& AValue);

  HCURSOR Cursor(const TZELPoint& APoint) override { return FLabel.CursorAt(APoint); }
  bool HitTest(const TZELPoint&) override { return true; }
  void MouseUp(TMouseButton AButton, TShiftState AShift, const TZELPoint& APoint) override;

protected:
  void Paint(HDC ADC) override { FLabel.Paint(ADC); }
  bool Transparent() const override { return true; }
  void BoundsChanged() override;
  void EnabledChanged() override;

private:
  TZELBBLabel FLabel;
};
