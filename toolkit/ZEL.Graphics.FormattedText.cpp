/*
 * Supplies GDI measuring and drawing for the portable layout. BeginMeasure opens a window device
 * context that MeasureText, MaxCharWidth and LineHeight use until EndMeasure frees it, so these
 * three work only inside Calculate. Drawing walks the laid-out items and writes each item's slice
 * of the text in its run's style and colour.
 */
#include "ZEL.Graphics.FormattedText.h"

#include <algorithm>

TZELFormatedText::TZELFormatedText(TZELFont& AFont) : FFont(&AFont) {}

TZELFormatedText::~TZELFormatedText() = default;

void TZELFormatedText::BeginMeasure() { FMeasureDC = std::make_unique<TZELWindowDC>(); }

void TZELFormatedText::EndMeasure() { FMeasureDC.reset(); }

TZELSize TZELFormatedText::MeasureText(std::u16string_view AText, TFontStyles AStyle) {
  HDC dc = FMeasureDC->Get();
  TZELSelectObject font(dc, FFont->Handle(AStyle));
  SIZE size{};
  ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(AText.data()), static_cast<int>(AText.size()), &size);
  return {size.cx, size.cy};
}

int32_t TZELFormatedText::MaxCharWidth() {
  HDC dc = FMeasureDC->Get();
  TZELSelectObject font(dc, FFont->Handle(FFont->Style()));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  return metrics.tmMaxCharWidth;
}

int32_t TZELFormatedText::LineHeight() { return MeasureText(u"Qq", FFont->Style()).Height; }

void TZELFormatedText::Draw(HDC ADC) {
  // Each side is at least 1, so the clip rectangle is never empty.
  const TZELRect all{0, 0, std::max(ViewInfo().ContentWidth(), 1), std::max(ViewInfo().ContentHeight(), 1)};
  DrawTo(ADC, all, TZELPoint{});
}

void TZELFormatedText::DrawTo(HDC ADC, const TZELRect& AClipRect, const TZELPoint& AContentOrigin) {
  // The saved state restores the clip region and background mode when the function returns.
  TZELSaveDC state(ADC);
  ::IntersectClipRect(ADC, AClipRect.Left, AClipRect.Top, AClipRect.Right, AClipRect.Bottom);
  ::SetBkMode(ADC, TRANSPARENT);
  for (const auto& item : ViewInfo().Items()) {
    const TZELFormatedTextRun& run = item.Object();
    const TZELColor color = RunColor(run);
    // A run coloured clNone is not drawn.
    if (color == clNone) continue;
    const TZELRect r = RectOffset(item.Rect(), AContentOrigin.X, AContentOrigin.Y);
    const RECT clip = ToRECT(r);
    TZELSelectObject font(ADC, FFont->Handle(run.FontStyle()));
    ::SetTextColor(ADC, ColorToRGB(color));
    ::ExtTextOutW(ADC, r.Left, r.Top, ETO_CLIPPED, &clip, reinterpret_cast<const wchar_t*>(Text().data()) + item.TextStart(),
                  static_cast<UINT>(item.TextLength()), nullptr);
  }
}

void TZELFormatedText::DrawTo(HDC ADC, const TZELRect& R, TVerticalAlignment AVertAlignment, TAlignment AHorzAlignment) {
  const int32_t width = ViewInfo().ContentWidth(), height = ViewInfo().ContentHeight();
  const int32_t x = AlignedStart(R.Left, R.Right, width, AHorzAlignment);
  const int32_t y = AlignedStart(R.Top, R.Bottom, height, AVertAlignment);
  // Content larger than R is pinned to R's top-left corner rather than pushed above or left of it;
  // clipping cuts the rest.
  DrawTo(ADC, R, TZELPoint{std::max(x, R.Left), std::max(y, R.Top)});
}
