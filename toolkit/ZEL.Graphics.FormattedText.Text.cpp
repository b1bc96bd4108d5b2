/*
 * Holds the text and its runs and lays them out into placed items. SetText converts the text,
 * rebuilds the runs through TZELBBCodeParser and forces Calculate. Calculate brackets Layout with
 * BeginMeasure and EndMeasure. Layout places each run whole or hands it to BreakRun, which cuts it
 * at its break positions. Items hold raw pointers to runs, so items are cleared before runs are.
 * Measuring is virtual, so the layout rules here hold for any subclass.
 */
#include "ZEL.Graphics.FormattedText.Text.h"

#include <algorithm>

#include "ZEL.Graphics.FormattedText.Parser.h"

TZELFormatedTextRun::TZELFormatedTextRun(TZELCustomFormatedText& AOwner, int32_t ATextStart, int32_t ATextLength)
    : FOwner(AOwner), FTextLength(ATextLength), FTextStart(ATextStart) {}

std::u16string TZELFormatedTextRun::Text() const {
  return FOwner.Text().substr(static_cast<size_t>(FTextStart), static_cast<size_t>(FTextLength));
}

bool TZELFormatedTextViewInfo::HitTest(const TZELPoint& APoint, const TZELFormatedTextViewInfoItem*& AItem) const {
  for (const auto& item : FItems) {
    if (RectContains(item.Rect(), APoint)) {
      AItem = &item;
      return true;
    }
  }
  AItem = nullptr;
  return false;
}

int32_t TZELFormatedTextViewInfo::ContentWidth() const noexcept {
  int32_t width = 0;
  for (const auto& item : FItems) width = std::max(width, item.Rect().Right);
  return width;
}

int32_t TZELFormatedTextViewInfo::ContentHeight() const noexcept {
  return FItems.empty() ? 0 : FItems.back().Rect().Bottom;
}

void TZELCustomFormatedText::SetText(const std::u16string& AValue) {
  std::u16string text;
  text.reserve(AValue.size());
  for (size_t i = 0; i < AValue.size(); ++i) {
    // Example: a, backslash, n, b becomes a, CR, LF, b. A lone trailing backslash stays as it is.
    if (AValue[i] == u'\\' && i + 1 < AValue.size() && AValue[i + 1] == u'n') {
      text += u"\r\n";
      ++i;
    } else {
      text += AValue[i];
    }
  }
  // The comparison happens after the conversion, so setting an equal text keeps the runs and
  // layout and does not call Changed.
  if (text == FText) return;
  FText = std::move(text);
  // Items point at runs, so they are cleared first.
  FViewInfo.FItems.clear();
  FRuns.clear();
  TZELBBCodeParser().Parse(*this);
  // Lays the text out again at the width last used.
  Calculate(FViewInfo.FWidth, true);
}

void TZELCustomFormatedText::SetWordWrap(bool AValue) {
  if (FWordWrap == AValue) return;
  FWordWrap = AValue;
  Calculate(FViewInfo.FWidth, true);
}

TZELFormatedTextRun& TZELCustomFormatedText::AddRun(int32_t ATextStart, int32_t ATextLength) {
  FRuns.push_back(std::make_unique<TZELFormatedTextRun>(*this, ATextStart, ATextLength));
  return *FRuns.back();
}

TZELColor TZELCustomFormatedText::GetDefaultColor(const TZELFormatedTextRun& ARun) const {
  return ARun.Link().empty() ? clBlack : clBlue;
}

TZELColor TZELCustomFormatedText::RunColor(const TZELFormatedTextRun& ARun) const {
  return ARun.FontColor() == clDefault ? GetDefaultColor(ARun) : ARun.FontColor();
}

void TZELCustomFormatedText::Calculate(int32_t AWidth, bool AForce) {
  // Without AForce, an unchanged width keeps the existing items. The width is stored before
  // layout, so a layout that throws still records it.
  if (AWidth == FViewInfo.FWidth && !AForce) return;
  FViewInfo.FWidth = AWidth;
  FViewInfo.FItems.clear();
  BeginMeasure();
  // EndMeasure runs on both paths; Changed runs only after a layout that did not throw.
  try {
    Layout(AWidth);
  } catch (...) {
    EndMeasure();
    throw;
  }
  EndMeasure();
  Changed();
}

TZELSize TZELCustomFormatedText::Measure(const TZELFormatedTextRun& ARun, int32_t AStart, int32_t AFinish) {
  return MeasureText(std::u16string_view(FText).substr(static_cast<size_t>(AStart), static_cast<size_t>(AFinish - AStart)),
                     ARun.FontStyle());
}

void TZELCustomFormatedText::Layout(int32_t AWidth) {
  // The width has a floor of five widest characters: with AWidth 0 and a widest character of 12,
  // the layout width is 60.
  const int32_t width = std::max(AWidth, 5 * MaxCharWidth());
  const int32_t lineHeight = LineHeight();
  TZELPoint pen;
  for (const auto& run : FRuns) {
    if (run->TextLength() > 0) {
      const TZELSize size = Measure(*run, run->TextStart(), run->TextFinish());
      if (size.Width > 0) {
        // A run is placed whole when wrapping is off, when it fits the rest of the line, or when
        // it has no break position. Such items carry -1 as their delimiter range.
        if (!FWordWrap || pen.X + size.Width <= width || run->WordDelimeters().empty()) {
          FViewInfo.FItems.emplace_back(*run, -1, -1, RectBounds(pen.X, pen.Y, size.Width, size.Height));
          pen.X += size.Width;
        } else {
          BreakRun(*run, pen, width, lineHeight);
        }
      }
    }
    // A hard break moves the pen even for an empty run or one too narrow to be placed.
    if (run->HardBreakLine()) pen = {0, pen.Y + lineHeight};
  }
}

// Greedy breaking: the longest piece up to a delimiter that fits in the rest of the line;
// a piece that fits nowhere goes on a line of its own, overflowing.
void TZELCustomFormatedText::BreakRun(TZELFormatedTextRun& ARun, TZELPoint& APen, int32_t AWidth,
                                      int32_t ALineHeight) {
  const int32_t finish = ARun.TextFinish();
  int32_t n = ARun.TextStart();
  while (n < finish) {
    const int32_t rest = AWidth - APen.X;
    int32_t best = -1;
    int32_t first = -1;
    TZELSize bestSize, firstSize;
    for (const int32_t j : ARun.WordDelimeters()) {
      // Positions at or before n, past the run, or equal to the last accepted one are skipped; the
      // last case drops the duplicate that Flush appends.
      if (j <= n || j > finish || j == best) continue;
      const TZELSize size = Measure(ARun, n, j);
      if (first < 0) {
        first = j;
        firstSize = size;
      }
      // Example: with 100 pixels left and pieces 40, 90 and 130 wide up to successive positions,
      // best is the 90-wide piece.
      if (size.Width > rest) break;
      best = j;
      bestSize = size;
    }
    if (first < 0) {  // no delimiter left: the rest of the run is one piece
      first = finish;
      firstSize = Measure(ARun, n, finish);
      if (firstSize.Width <= rest) {
        best = first;
        bestSize = firstSize;
      }
    }
    if (best < 0) {
      // Not even the first piece fits. Wider than a whole line: place it anyway;
      // otherwise start a new line and try again (a line's start always fits it).
      if (firstSize.Width <= AWidth && APen.X > 0) {
        // At a line start this branch is not taken, so the retry cannot repeat forever.
        APen = {0, APen.Y + ALineHeight};
        continue;
      }
      best = first;
      bestSize = firstSize;
    }
    FViewInfo.FItems.emplace_back(ARun, n, best, RectBounds(APen.X, APen.Y, bestSize.Width, bestSize.Height));
    APen.X += bestSize.Width;
    n = best;
    // Only a piece that ends inside the run starts a new line. After the run's last piece the pen
    // stays on its line, and leading spaces of the next piece are skipped.
    if (n < finish) {
      APen = {0, APen.Y + ALineHeight};
      while (n < finish && FText[static_cast<size_t>(n)] == u' ') ++n;
    }
  }
}
