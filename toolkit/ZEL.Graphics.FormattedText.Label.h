// TZELBBLabel: a label that shows formatted text in the label style's colours, with links
// that the pointer turns into a hand and a click executes. It keeps the label's text,
// layout, painting and link behaviour; the window-less control that hosts it forwards its
// bounds, paint requests and mouse input. Windows only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ZEL.Graphics.FormattedText.h"
#include "ZEL.UI.Styles.h"

class TZELBBLabel {
public:
  // Called for a click on a link with the run's text and link; setting AHandled keeps the
  // label from opening the link with the shell.
  using TLinkExecuteEvent =
      std::function<void(TZELBBLabel& ALabel, const std::u16string& AText, const std::u16string& ALink, bool& AHandled)>;

  TZELBBLabel();
  TZELBBLabel(const TZELBBLabel&) = delete;
  TZELBBLabel& operator=(const TZELBBLabel&) = delete;

  const std::u16string& Text() const noexcept { return FText.Text(); }
  void SetText(const std::u16string& AValue) { FText.SetText(AValue); }
  bool WordWrap() const noexcept { return FText.WordWrap(); }
  void SetWordWrap(bool AValue) { FText.SetWordWrap(AValue); }
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  TZELFont& Font() noexcept { return FFont; }
  TZELStyleLabel& Style() noexcept { return FStyle; }
  // Where the label lies in its parent's coordinates; the text is laid out for its width.
  const TZELRect& BoundsRect() const noexcept { return FBounds; }
  void SetBoundsRect(const TZELRect& AValue);
  const TZELFormatedText& FormattedText() const noexcept { return FText; }

  // Draws the text at the top left of the bounds, clipped to them.
  void Paint(HDC ADC);
  // The run with a link under APoint (parent coordinates), or nullptr.
  const TZELFormatedTextRun* LinkAt(const TZELPoint& APoint) const;
  // The hand over a link, else the arrow.
  HCURSOR CursorAt(const TZELPoint& APoint) const;
  // A click at APoint: over a link, OnLinkExecute, then, unless it handled the link, the
  // shell opens it. True when a link was hit.
  bool Click(const TZELPoint& APoint);

  TLinkExecuteEvent OnLinkExecute;

private:
  // The label's colours for runs without their own: the hyperlink colour for links of an
  // enabled label, the text colour (or the disabled one) otherwise.
  class TLabelText : public TZELFormatedText {
  public:
    explicit TLabelText(TZELBBLabel& ALabel) : TZELFormatedText(ALabel.FFont), FLabel(ALabel) {}
    TZELColor GetDefaultColor(const TZELFormatedTextRun& ARun) const override;

  private:
    TZELBBLabel& FLabel;
  };

  TZELFont FFont;
  TZELStyleLabel FStyle;
  TLabelText FText{*this};
  TZELRect FBounds;
  bool FEnabled = true;
};
