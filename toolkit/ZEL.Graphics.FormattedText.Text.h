// Formatted text: a text with bracket tags parsed into runs (styled spans of the text),
// laid out into lines for a width, with optional word wrapping. Measuring is left to the
// subclass (TZELFormatedText measures with the system's fonts), so that parsing and layout
// build natively. Portable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZEL.Graphics.Colors.h"
#include "ZEL.Graphics.Types.h"

class TZELCustomFormatedText;

// One styled span of the text.
class TZELFormatedTextRun {
public:
  TZELFormatedTextRun(TZELCustomFormatedText& AOwner, int32_t ATextStart, int32_t ATextLength);

  // clDefault: the owner chooses the colour when drawing.
  TZELColor FontColor() const noexcept { return FFontColor; }
  void SetFontColor(TZELColor AValue) noexcept { FFontColor = AValue; }
  TFontStyles FontStyle() const noexcept { return FFontStyle; }
  void SetFontStyle(TFontStyles AValue) noexcept { FFontStyle = AValue; }
  bool HardBreakLine() const noexcept { return FHardBreakLine; }
  void SetHardBreakLine(bool AValue) noexcept { FHardBreakLine = AValue; }
  const std::u16string& Link() const noexcept { return FLink; }
  void SetLink(const std::u16string& AValue) { FLink = AValue; }
  TZELCustomFormatedText& Owner() const noexcept { return FOwner; }
  int32_t TextLength() const noexcept { return FTextLength; }
  int32_t TextStart() const noexcept { return FTextStart; }
  int32_t TextFinish() const noexcept { return FTextStart + FTextLength; }
  // Positions in the owner's text at which the run may be broken, ascending.
  const std::vector<int32_t>& WordDelimeters() const noexcept { return FWordDelimeters; }
  void SetWordDelimeters(std::vector<int32_t> AValue) { FWordDelimeters = std::move(AValue); }
  std::u16string Text() const;

private:
  TZELColor FFontColor = clDefault;
  TFontStyles FFontStyle = 0;
  bool FHardBreakLine = false;
  std::u16string FLink;
  TZELCustomFormatedText& FOwner;
  int32_t FTextLength;
  int32_t FTextStart;
  std::vector<int32_t> FWordDelimeters;
};

// A placed piece of a run: the whole run (delimiter start and finish -1) or the part of
// its text from DelimeterStart to DelimeterFinish.
class TZELFormatedTextViewInfoItem {
public:
  TZELFormatedTextViewInfoItem(TZELFormatedTextRun& AObject, int32_t ADelimeterStart, int32_t ADelimeterFinish,
                               const TZELRect& ARect)
      : FDelimeterStart(ADelimeterStart), FDelimeterFinish(ADelimeterFinish), FObject(&AObject), FRect(ARect) {}

  int32_t DelimeterStart() const noexcept { return FDelimeterStart; }
  int32_t DelimeterFinish() const noexcept { return FDelimeterFinish; }
  TZELFormatedTextRun& Object() const noexcept { return *FObject; }
  const TZELRect& Rect() const noexcept { return FRect; }
  // The first character and the length of the text this item shows.
  int32_t TextStart() const noexcept { return FDelimeterStart < 0 ? FObject->TextStart() : FDelimeterStart; }
  int32_t TextLength() const noexcept {
    return FDelimeterStart < 0 ? FObject->TextLength() : FDelimeterFinish - FDelimeterStart;
  }

private:
  int32_t FDelimeterStart;
  int32_t FDelimeterFinish;
  TZELFormatedTextRun* FObject;  // not owned
  TZELRect FRect;
};

class TZELFormatedTextViewInfo {
public:
  int32_t Width() const noexcept { return FWidth; }
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  const TZELFormatedTextViewInfoItem& Item(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  const std::vector<TZELFormatedTextViewInfoItem>& Items() const noexcept { return FItems; }
  // The first item whose rectangle contains APoint.
  bool HitTest(const TZELPoint& APoint, const TZELFormatedTextViewInfoItem*& AItem) const;
  int32_t ContentWidth() const noexcept;   // the largest right edge
  int32_t ContentHeight() const noexcept;  // the bottom of the last item; 0 without items

private:
  friend class TZELCustomFormatedText;
  std::vector<TZELFormatedTextViewInfoItem> FItems;
  int32_t FWidth = 0;
};

class TZELCustomFormatedText {
public:
  TZELCustomFormatedText() = default;
  virtual ~TZELCustomFormatedText() = default;
  TZELCustomFormatedText(const TZELCustomFormatedText&) = delete;
  TZELCustomFormatedText& operator=(const TZELCustomFormatedText&) = delete;

  // The text after the two characters backslash and n were replaced by a line break.
  const std::u16string& Text() const noexcept { return FText; }
  // Parses the text into runs and lays it out again, when it differs from the current one.
  void SetText(const std::u16string& AValue);
  bool WordWrap() const noexcept { return FWordWrap; }
  void SetWordWrap(bool AValue);
  // Lays the runs out for AWidth when the width changed or AForce is set.
  void Calculate(int32_t AWidth, bool AForce = false);
  const TZELFormatedTextViewInfo& ViewInfo() const noexcept { return FViewInfo; }

  int RunCount() const noexcept { return static_cast<int>(FRuns.size()); }
  TZELFormatedTextRun& Run(int AIndex) const { return *FRuns.at(static_cast<size_t>(AIndex)); }
  TZELFormatedTextRun& AddRun(int32_t ATextStart, int32_t ATextLength);

  // The colour a run is drawn in: its own, or the owner's choice for clDefault.
  TZELColor RunColor(const TZELFormatedTextRun& ARun) const;
  // The owner's choice: black, or blue for a link.
  virtual TZELColor GetDefaultColor(const TZELFormatedTextRun& ARun) const;

protected:
  // Measuring, between BeginMeasure and EndMeasure: the extent of a piece of the text in a
  // style, the widest character and the height of a line (of the text "Qq").
  virtual void BeginMeasure() {}
  virtual void EndMeasure() {}
  virtual TZELSize MeasureText(std::u16string_view AText, TFontStyles AStyle) = 0;
  virtual int32_t MaxCharWidth() = 0;
  virtual int32_t LineHeight() = 0;
  // Runs after every change of the runs or the layout.
  virtual void Changed() {}

private:
  void Layout(int32_t AWidth);
  void BreakRun(TZELFormatedTextRun& ARun, TZELPoint& APen, int32_t AWidth, int32_t ALineHeight);
  TZELSize Measure(const TZELFormatedTextRun& ARun, int32_t AStart, int32_t AFinish);

  std::u16string FText;
  TZELFormatedTextViewInfo FViewInfo;
  bool FWordWrap = false;
  std::vector<std::unique_ptr<TZELFormatedTextRun>> FRuns;
};
