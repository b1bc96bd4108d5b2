// TZELFormatedText: formatted text measured and drawn with the system's fonts. Windows only;
// the parsing and layout are portable (TZELCustomFormatedText).
#pragma once

#include <windows.h>

#include <memory>

#include "ZEL.Graphics.Fonts.h"
#include "ZEL.Graphics.FormattedText.Text.h"
#include "ZEL.Graphics.Win32.h"

class TZELFormatedText : public TZELCustomFormatedText {
public:
  // AFont is not owned and must outlive the text; the text is laid out in it.
  explicit TZELFormatedText(TZELFont& AFont);
  ~TZELFormatedText() override;

  TZELFont& Font() const noexcept { return *FFont; }
  // After a change of the font's face, height or style: lays the text out again.
  void FontChanged() { Calculate(ViewInfo().Width(), true); }

  // Every item at its place in text coordinates.
  void Draw(HDC ADC);
  // The text with its origin at AContentOrigin, drawn only inside AClipRect.
  void DrawTo(HDC ADC, const TZELRect& AClipRect, const TZELPoint& AContentOrigin);
  // The text placed inside R: at the top, bottom or centre; left, right or centre; never
  // above or left of R. Drawn clipped to R.
  void DrawTo(HDC ADC, const TZELRect& R, TVerticalAlignment AVertAlignment, TAlignment AHorzAlignment);

protected:
  void BeginMeasure() override;
  void EndMeasure() override;
  TZELSize MeasureText(std::u16string_view AText, TFontStyles AStyle) override;
  int32_t MaxCharWidth() override;
  int32_t LineHeight() override;

private:
  TZELFont* FFont;
  std::unique_ptr<TZELWindowDC> FMeasureDC;
};
