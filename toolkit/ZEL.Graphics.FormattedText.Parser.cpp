/*
 * Turns the bracket-tagged text of a TZELCustomFormatedText into runs. Parse walks the text once,
 * with s as the start of the pending run and i as the scan position, and calls Flush to close a
 * run at each tag, line break and address boundary. ReadTag updates FCodeStack, the stack of open
 * tags, and Flush reads that stack to give each run its styles, colour and link, then clears the
 * break positions gathered for it. FlushAddress cuts addresses found by IsURLScheme into runs of
 * their own. The parser keeps a raw pointer into the text's string for the whole of Parse, so
 * AddRun is the only change made to the text during it.
 */
#include "ZEL.Graphics.FormattedText.Parser.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "ZEL.Utils.Strings.h"

namespace {

// The order must match TZELBBCode (bbcBold through bbcURL), because CodeByName turns the matching
// index straight into the enum value. The names are upper case because only the input is
// upper-cased.
constexpr std::u16string_view kCodeNames[] = {u"B", u"I", u"U", u"S", u"COLOR", u"URL"};
constexpr std::u16string_view kDelimiters = u"%=:+-\\/*;,|(){}<>[].@#$^&?!\u201C\u201D' \r\n\t";

char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
bool IsAsciiAlnum(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsBlank(char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; }

}  // namespace

void TZELBBCodeStack::Remove(TZELBBCode ACode) {
  for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it) {
    if (it->Code == ACode) {
      // std::next(it).base() is the forward iterator of the element that it points to. Erasing
      // only the most recent match means that in [b][b]x[/b]y, y stays bold.
      FEntries.erase(std::next(it).base());
      return;
    }
  }
}

const TZELBBCodeStack::TEntry* TZELBBCodeStack::Last(TZELBBCode ACode) const noexcept {
  for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
    if (it->Code == ACode) return &*it;
  return nullptr;
}

bool TZELBBCodeParser::CodeByName(std::u16string_view AName, TZELBBCode& ACode) {
  for (size_t k = 0; k < std::size(kCodeNames); ++k) {
    const auto name = kCodeNames[k];
    if (name.size() == AName.size() &&
        std::equal(name.begin(), name.end(), AName.begin(), [](char16_t a, char16_t b) { return a == AsciiUpper(b); })) {
      ACode = static_cast<TZELBBCode>(k);
      return true;
    }
  }
  return false;
}

TZELColor TZELBBCodeParser::ColorFromValue(const std::u16string& AValue) {
  TZELColor color;
  // Names are tried with the cl prefix first, then as written.
  if (IdentToColor(u"cl" + AValue, color) || IdentToColor(AValue, color)) return color;
  std::u16string digits;
  for (char16_t c : AValue)
    if (HexDigitValue(c) >= 0) digits += c;
  // Example: F0A keeps three digits, becomes 0F0A, is padded to 0F0A00, and gives red 15, green
  // 10, blue 0. Digits past the sixth are ignored.
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), u'0');
  while (digits.size() < 6) digits += u'0';
  const auto pair = [&](size_t at) { return static_cast<uint8_t>(HexDigitValue(digits[at]) * 16 + HexDigitValue(digits[at + 1])); };
  return RGBToColor(pair(0), pair(2), pair(4));
}

bool TZELBBCodeParser::IsURLScheme(std::u16string_view AText, size_t APos) {
  if (APos > AText.size() || AText.size() - APos < 11) return false;
  const size_t limit = APos + 10;
  size_t k = APos;
  while (k < limit && IsAsciiAlnum(AText[k])) ++k;
  if (k == APos || k + 2 >= limit) return false;
  const char16_t slash = AText[k + 1];
  return AText[k] == u':' && (slash == u'/' || slash == u'\\') && AText[k + 2] == slash;
}

bool TZELBBCodeParser::IsDelimiter(char16_t AChar) noexcept {
  return AChar == 0 || kDelimiters.find(AChar) != std::u16string_view::npos;
}

void TZELBBCodeParser::Flush(int32_t AFirst, int32_t ALast, bool ALineBreak) {
  // The clamp covers s lying past i, as after a tag that closes at the very end of the text, so no
  // negative length reaches AddRun.
  AFirst = std::min(AFirst, ALast);
  // An empty run is kept only when it carries a line break, so blank lines still move the layout
  // down.
  if (ALineBreak || ALast > AFirst) {
    // The run's end is always a break position, and it may repeat a delimiter already recorded
    // there; BreakRun skips such repeats.
    FWordDelimetersList.push_back(ALast);
    TZELFormatedTextRun& run = FText->AddRun(AFirst, ALast - AFirst);
    run.SetHardBreakLine(ALineBreak);
    run.SetWordDelimeters(FWordDelimetersList);
    TFontStyles style = 0;
    const std::pair<TZELBBCode, TFontStyles> styles[] = {
        {bbcBold, fsBold}, {bbcItalic, fsItalic}, {bbcUnderline, fsUnderline}, {bbcStrikeOut, fsStrikeOut}};
    for (const auto& [code, bit] : styles) {
      if (FCodeStack.Contains(code)) style |= bit;
    }
    if (const auto* color = FCodeStack.Last(bbcColor)) run.SetFontColor(ColorFromValue(color->Value));
    if (const auto* url = FCodeStack.Last(bbcURL)) {
      // A url tag without a value still makes a link, with _ as its target.
      run.SetLink(url->Value.empty() ? u"_" : url->Value);
    } else {
      const std::u16string_view text(FBufferStart + AFirst, static_cast<size_t>(ALast - AFirst));
      // Without a url tag, a run whose own text starts with a scheme links to itself; FlushAddress
      // produces such runs.
      if (IsURLScheme(text, 0)) run.SetLink(std::u16string(text));
    }
    if (!run.Link().empty()) style |= fsUnderline;
    run.SetFontStyle(style);
  }
  FWordDelimetersList.clear();
}

int32_t TZELBBCodeParser::ReadTag(int32_t AOpen) {
  int32_t j = AOpen + 1;
  const bool closing = j < FBufferLength && FBufferStart[j] == u'/';
  if (closing) ++j;
  const int32_t nameStart = j;
  while (j < FBufferLength && FBufferStart[j] != u'=' && FBufferStart[j] != u']') ++j;
  TZELBBCode code;
  // An unknown name returns where the name scan stopped and leaves the stack as it was; the
  // scanned characters before that point do not appear in any run.
  if (!CodeByName(std::u16string_view(FBufferStart + nameStart, static_cast<size_t>(j - nameStart)), code)) return j;
  if (closing) {
    FCodeStack.Remove(code);
    return j;
  }
  std::u16string value;
  if (j < FBufferLength && FBufferStart[j] == u'=') {
    const int32_t valueStart = ++j;
    while (j < FBufferLength && FBufferStart[j] != u']') ++j;
    // The value is the raw text up to ], without trimming. It stays with its entry until a
    // matching closing tag removes it.
    value.assign(FBufferStart + valueStart, static_cast<size_t>(j - valueStart));
  }
  FCodeStack.Push(code, std::move(value));
  return j;
}

int32_t TZELBBCodeParser::FlushAddress(int32_t AStart) {
  // The address ends at a blank, or where a tag begins: "[url=…]http://…[/url]" must not
  // show its closing tag as part of the address.
  int32_t end = AStart;
  while (end < FBufferLength && !IsBlank(FBufferStart[end]) && FBufferStart[end] != u'[') ++end;
  Flush(AStart, end, false);
  return end;
}

void TZELBBCodeParser::Parse(TZELCustomFormatedText& AText) {
  FText = &AText;
  FBufferStart = AText.Text().data();
  FBufferLength = static_cast<int32_t>(AText.Text().size());
  const std::u16string_view text(FBufferStart, static_cast<size_t>(FBufferLength));
  FCodeStack.Clear();
  FWordDelimetersList.clear();
  int32_t s = 0;
  int32_t i = 0;
  while (i < FBufferLength) {
    // An address that begins a run (at the start of the text or of a line) is a run of
    // its own, as one after a delimiter is.
    if (i == s && IsURLScheme(text, static_cast<size_t>(i))) {
      s = i = FlushAddress(i);
      continue;
    }
    if (FBufferStart[i] == u'[') {
      // The text before the tag becomes a run with the styles in force before the tag changes
      // them.
      Flush(s, i, false);
      i = ReadTag(i);
      // ReadTag returns the index of ], so the next run starts after it. That ] still passes
      // through the delimiter check below.
      s = i + 1;
      if (i >= FBufferLength) break;
    }
    const char16_t c = FBufferStart[i];
    if (IsDelimiter(c)) {
      // Positions gathered here become the break points of the run that Flush closes next.
      FWordDelimetersList.push_back(i);
      // A line break is handled below; the run after it starts with the check above.
      if (c != u'\r' && c != u'\n' && IsURLScheme(text, static_cast<size_t>(i) + 1)) {
        // The run up to here includes the delimiter, so the address starts a run of its own.
        Flush(s, i + 1, false);
        s = i = FlushAddress(i + 1);
        continue;
      }
    }
    if (c == u'\r') {
      Flush(s, i, true);
      // A CR LF pair gives a single break.
      if (i + 1 < FBufferLength && FBufferStart[i + 1] == u'\n') ++i;
      s = i + 1;
    } else if (c == u'\n') {
      Flush(s, i, true);
      s = i + 1;
    }
    ++i;
  }
  // The remainder of the text. s may lie past the end; Flush clamps that to an empty run and drops
  // it.
  Flush(s, FBufferLength, false);
  FText = nullptr;
}
