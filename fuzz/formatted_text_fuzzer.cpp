// Fuzzes the bracket-tag parser and the layout of formatted text, with the input read as
// UTF-8 and as UTF-16. Every run and every placed piece must lie inside the text, pieces
// of a run inside the run, and the layout must end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ZEL.Graphics.FormattedText.Text.h"
#include "ZEL.SysUtils.h"

namespace {

// Characters 6 pixels wide (7 in bold), lines 12 apart.
class TFuzzText : public TZELCustomFormatedText {
protected:
  TZELSize MeasureText(std::u16string_view AText, TFontStyles AStyle) override {
    return {static_cast<int32_t>(AText.size()) * ((AStyle & fsBold) ? 7 : 6), 10};
  }
  int32_t MaxCharWidth() override { return 8; }
  int32_t LineHeight() override { return 12; }
};

void Check(const std::u16string& AText) {
  TFuzzText text;
  text.SetWordWrap(true);
  text.SetText(AText);
  const auto size = static_cast<int32_t>(text.Text().size());
  for (int32_t width : {0, 45, 97, 600}) {
    text.Calculate(width);
    for (int i = 0; i < text.RunCount(); ++i) {
      const TZELFormatedTextRun& run = text.Run(i);
      if (run.TextStart() < 0 || run.TextLength() < 0 || run.TextFinish() > size) std::abort();
    }
    for (const auto& item : text.ViewInfo().Items()) {
      const TZELFormatedTextRun& run = item.Object();
      if (item.TextStart() < run.TextStart() || item.TextStart() + item.TextLength() > run.TextFinish()) std::abort();
      if (item.TextLength() <= 0) std::abort();
    }
  }
  text.SetWordWrap(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  Check(Utf8ToU16(std::string(reinterpret_cast<const char*>(AData), ASize)));
  std::u16string wide(ASize / 2, u'\0');
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<char16_t>(AData[2 * i] | (AData[2 * i + 1] << 8));
  Check(wide);
  return 0;
}
