/*
 * Implements XML attribute lists and their typed readers and writers, plus the text form of
 * date-times and the exceptions used by the XML code. Every lookup goes through IndexOf, which
 * finds the first attribute whose name matches under SameXMLName, so repeated names only ever
 * reach the first one. The typed setters format a value as text and pass it to SetValue, and the
 * getters read that text back through GetValue. Date-times go through EncodeXMLDateTime and
 * DecodeXMLDateTime. DecodeXMLDateTime reads the text with TDateTimeReader, a cursor that raises
 * EZELXMLUnexpectedToken at the first character that does not fit.
 */
#include "ZEL.FileFormats.XML.Attributes.h"

#include <cstdio>

#include "ZEL.Utils.Strings.h"

EZELXMLUnexpectedToken::EZELXMLUnexpectedToken(const std::u16string& AToken,
                                               const std::u16string& AStringForParsing)
    : EZELXMLDocument(u"Unexpected token was founded (\"" + AToken + u"\" in \"" +
                      AStringForParsing + u"\")") {}

// Names of different lengths can never match, so the per-byte loop only runs for equal sizes.
bool SameXMLName(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i];
    char b = B[i];
    // Adding 32 lowercases only 'A' to 'Z', so "XML:Space" and "xml:space" match, while bytes of a
    // multi-byte UTF-8 sequence are compared unchanged.
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Date-time text form

namespace {

using namespace std::chrono;

// Reads the date-time form left to right; every failure names what it found and where.
class TDateTimeReader {
public:
  // Only a reference to AText is kept, so the reader must not outlive the string it was given.
  explicit TDateTimeReader(const std::u16string& AText) : FText(AText) {}

  bool AtEnd() const noexcept { return FPos >= FText.size(); }
  char16_t Peek() const noexcept { return AtEnd() ? u'\0' : FText[FPos]; }
  bool Accept(char16_t AChar) noexcept {
    // The AtEnd test stops a request for u'\0' from matching the terminator that Peek returns past
    // the end.
    if (Peek() != AChar || AtEnd()) return false;
    ++FPos;
    return true;
  }
  void Expect(char16_t AChar) {
    if (!Accept(AChar)) Unexpected();
  }
  // A run of digits whose value lies in [AMin, AMax].
  int Number(int AMin, int AMax) {
    // Reads the longest digit run from FPos, so "2024x" yields 2024 and leaves the cursor on 'x'.
    const size_t start = FPos;
    while (!AtEnd() && FText[FPos] >= u'0' && FText[FPos] <= u'9') ++FPos;
    if (FPos == start) Unexpected();
    const std::u16string digits = FText.substr(start, FPos - start);
    int value = 0;
    // Runs longer than 9 digits are rejected before conversion, so the value always fits in an
    // int; an out-of-range run is reported as the whole digit run, not one character.
    if (digits.size() > 9 || !TryStrToInt(digits, value) || value < AMin || value > AMax)
      throw EZELXMLUnexpectedToken(digits, FText);
    return value;
  }
  // Digits after the decimal point, rounded to milliseconds (half up).
  int Milliseconds() {
    const size_t start = FPos;
    while (!AtEnd() && FText[FPos] >= u'0' && FText[FPos] <= u'9') ++FPos;
    if (FPos == start) Unexpected();
    int ms = 0;
    // Takes the first three digits and pads with zeros when fewer are present, so ".5" gives 500
    // and ".12" gives 120.
    for (size_t i = 0; i < 3; ++i) ms = ms * 10 + (start + i < FPos ? FText[start + i] - u'0' : 0);
    // Only the fourth digit decides rounding: ".1234" gives 123 and ".1235" gives 124, while
    // further digits are skipped without being looked at.
    if (start + 3 < FPos && FText[start + 3] >= u'5') ++ms;
    return ms;
  }
  [[noreturn]] void Unexpected() const {
    // Reports the character under the cursor, or "#0" when the text has run out.
    throw EZELXMLUnexpectedToken(AtEnd() ? std::u16string(u"#0") : std::u16string(1, FText[FPos]), FText);
  }

private:
  const std::u16string& FText;
  size_t FPos = 0;
};

std::u16string Digits(int AValue, int AWidth) {
  char buffer[16];
  // The "*" width zero-pads to AWidth digits, so Digits(7, 2) gives "07" and Digits(45, 3) gives
  // "045".
  std::snprintf(buffer, sizeof buffer, "%0*d", AWidth, AValue);
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

}  // namespace

std::u16string EncodeXMLDateTime(const TZELXMLDateTime& AValue) {
  // floor<days> gives the start of the calendar day, so Time minus it is the time of day in [0,
  // 24h) even for instants before the epoch.
  const auto day = floor<days>(AValue.Time);
  const year_month_day date{day};
  // hh_mm_ss splits that time of day into fields; its subseconds are whole milliseconds and are
  // always written as three digits.
  const hh_mm_ss<milliseconds> time{AValue.Time - day};
  std::u16string text = Digits(static_cast<int>(date.year()), 4) + u'-' +
                        Digits(static_cast<int>(static_cast<unsigned>(date.month())), 2) + u'-' +
                        Digits(static_cast<int>(static_cast<unsigned>(date.day())), 2) + u'T' +
                        Digits(static_cast<int>(time.hours().count()), 2) + u':' +
                        Digits(static_cast<int>(time.minutes().count()), 2) + u':' +
                        Digits(static_cast<int>(time.seconds().count()), 2) + u'.' +
                        Digits(static_cast<int>(time.subseconds().count()), 3);
  // The flag is only echoed as "Z"; Time is written unchanged, so a decoded offset value comes
  // back as its UTC equivalent.
  if (AValue.UTC) text += u'Z';
  return text;
}

TZELXMLDateTime DecodeXMLDateTime(const std::u16string& AText) {
  TDateTimeReader reader(AText);
  const int y = reader.Number(1, 9999);
  reader.Expect(u'-');
  const int m = reader.Number(1, 12);
  reader.Expect(u'-');
  // Each field is only range-checked on its own here; combinations such as day 30 of month 2 are
  // caught by date.ok() below.
  const int d = reader.Number(1, 31);
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // An impossible day is reported with the day number as the token.
  if (!date.ok()) throw EZELXMLUnexpectedToken(IntToStr(d), AText);

  TZELXMLDateTime result;
  // With no "T" part the time is midnight of that date.
  result.Time = local_days{date};
  if (reader.Accept(u'T')) {
    const int hh = reader.Number(0, 23);
    reader.Expect(u':');
    const int mm = reader.Number(0, 59);
    reader.Expect(u':');
    const int ss = reader.Number(0, 59);
    int ms = 0;
    if (reader.Accept(u'.')) ms = reader.Milliseconds();
    result.Time += hours{hh} + minutes{mm} + seconds{ss} + milliseconds{ms};
  }
  if (reader.Accept(u'Z')) {
    result.UTC = true;
  } else if (reader.Peek() == u'+' || reader.Peek() == u'-') {
    const bool ahead = reader.Peek() == u'+';
    reader.Accept(reader.Peek());
    const int hh = reader.Number(0, 23);
    reader.Expect(u':');
    const int mm = reader.Number(0, 59);
    const minutes offset = hours{hh} + minutes{mm};
    // A zone ahead of UTC is subtracted, one behind it added.
    result.Time += ahead ? -offset : offset;
    result.UTC = true;
  }
  // Any character left after the optional zone, such as a trailing space, is rejected.
  if (!reader.AtEnd()) reader.Unexpected();
  return result;
}

// ---------------------------------------------------------------------------------------
// TZELXMLAttributes

TZELXMLAttribute* TZELXMLAttributes::GetItem(int AIndex) const noexcept {
  // IndexOf returns -1 for a missing name, and this range check turns that into nullptr for Find
  // and GetValue.
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[static_cast<size_t>(AIndex)].get();
}

TZELXMLAttribute* TZELXMLAttributes::Add() {
  // Items are held through unique_ptr, so returned pointers stay valid when the vector grows,
  // until the item is removed or the list is cleared.
  FItems.push_back(std::make_unique<TZELXMLAttribute>());
  return FItems.back().get();
}

TZELXMLAttribute* TZELXMLAttributes::Add(std::string_view AName, const std::u16string& AValue) {
  FItems.push_back(std::make_unique<TZELXMLAttribute>(std::string(AName), AValue));
  return FItems.back().get();
}

TZELXMLAttribute* TZELXMLAttributes::Add(std::string_view AName, int64_t AValue) {
  return Add(AName, IntToStr(AValue));
}

void TZELXMLAttributes::Assign(const TZELXMLAttributes& ASource) {
  // Without this check, Clear would empty the source before anything was copied.
  if (&ASource == this) return;
  Clear();
  FItems.reserve(ASource.FItems.size());
  // Copies only names and values into new attribute objects; no pointer into ASource is shared.
  for (const auto& item : ASource.FItems) Add(item->Name(), item->Value());
}

int TZELXMLAttributes::IndexOf(std::string_view AName) const noexcept {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameXMLName(FItems[i]->Name(), AName)) return static_cast<int>(i);
  return -1;
}

bool TZELXMLAttributes::Exists(std::string_view AName) const noexcept { return IndexOf(AName) >= 0; }

bool TZELXMLAttributes::Find(std::string_view AName, TZELXMLAttribute*& AAttr) const noexcept {
  AAttr = GetItem(IndexOf(AName));
  return AAttr != nullptr;
}

bool TZELXMLAttributes::Remove(std::string_view AName) {
  const int index = IndexOf(AName);
  if (index < 0) return false;
  // Only the first attribute with that name is removed; any duplicates after it stay.
  FItems.erase(FItems.begin() + index);
  return true;
}

bool TZELXMLAttributes::Rename(std::string_view AOldName, std::string_view ANewName) {
  TZELXMLAttribute* attr = nullptr;
  if (!Find(AOldName, attr)) return false;
  // No check is made that ANewName is already in use, so renaming can create a duplicate name.
  attr->SetName(std::string(ANewName));
  return true;
}

std::u16string TZELXMLAttributes::GetValue(std::string_view AName) const {
  const TZELXMLAttribute* attr = GetItem(IndexOf(AName));
  return attr ? attr->Value() : std::u16string();
}

bool TZELXMLAttributes::GetValue(std::string_view AName, std::u16string& AValue) const {
  const TZELXMLAttribute* attr = GetItem(IndexOf(AName));
  // A missing attribute clears AValue, so the caller never keeps a stale value.
  AValue = attr ? attr->Value() : std::u16string();
  return attr != nullptr;
}

void TZELXMLAttributes::SetValue(std::string_view AName, const std::u16string& AValue) {
  TZELXMLAttribute* attr = nullptr;
  if (Find(AName, attr)) {
    attr->SetValue(AValue);
  } else {
    Add(AName, AValue);
  }
}

int32_t TZELXMLAttributes::GetValueAsInteger(std::string_view AName, int32_t ADefault) const {
  std::u16string text;
  // Missing text and unconvertible text both give ADefault, so "abc" reads as ADefault instead of
  // raising.
  return GetValue(AName, text) ? StrToIntDef(text, ADefault) : ADefault;
}

void TZELXMLAttributes::SetValueAsInteger(std::string_view AName, int32_t AValue) {
  SetValue(AName, IntToStr(AValue));
}

int64_t TZELXMLAttributes::GetValueAsInt64(std::string_view AName, int64_t ADefault) const {
  std::u16string text;
  return GetValue(AName, text) ? StrToInt64Def(text, ADefault) : ADefault;
}

void TZELXMLAttributes::SetValueAsInt64(std::string_view AName, int64_t AValue) {
  SetValue(AName, IntToStr(AValue));
}

bool TZELXMLAttributes::GetValueAsBoolean(std::string_view AName, bool ADefault) const {
  // The default goes through the integer reader as 1 or 0; "2" reads as true and "abc" as
  // ADefault.
  return GetValueAsInteger(AName, ADefault ? 1 : 0) != 0;
}

void TZELXMLAttributes::SetValueAsBoolean(std::string_view AName, bool AValue) {
  SetValue(AName, AValue ? u"1" : u"0");
}

double TZELXMLAttributes::GetValueAsDouble(std::string_view AName, double ADefault) const {
  std::u16string text;
  if (!GetValue(AName, text)) return ADefault;
  double value = 0;
  // Unlike the integer readers, text that is present but not a number raises here instead of
  // giving ADefault.
  if (!TryStrToFloat(text, value)) throw EConvertError(u"'" + text + u"' is not a valid floating point value");
  return value;
}

void TZELXMLAttributes::SetValueAsDouble(std::string_view AName, double AValue) {
  SetValue(AName, FloatToStr(AValue));
}

TZELXMLDateTime TZELXMLAttributes::GetValueAsDateTime(std::string_view AName,
                                                      const TZELXMLDateTime& ADefault) const {
  std::u16string text;
  return GetValue(AName, text) ? DecodeXMLDateTime(text) : ADefault;
}

void TZELXMLAttributes::SetValueAsDateTime(std::string_view AName, const TZELXMLDateTime& AValue) {
  SetValue(AName, EncodeXMLDateTime(AValue));
}

namespace {

// Up to ACount comma-separated integers; parts that are absent or do not convert are 0.
void SplitIntegers(const std::u16string& AText, int32_t* AValues, size_t ACount) {
  size_t start = 0;
  for (size_t i = 0; i < ACount; ++i) {
    AValues[i] = 0;
    // Once the text is used up, start has moved past its end and all remaining values stay 0.
    // Example: "1,2" with ACount 4 gives 1, 2, 0, 0, and "1,,3" gives 1, 0, 3.
    if (start > AText.size()) continue;
    size_t comma = AText.find(u',', start);
    if (comma == std::u16string::npos) comma = AText.size();
    // An empty or non-numeric part converts to 0 without affecting the other parts.
    AValues[i] = StrToIntDef(AText.substr(start, comma - start), 0);
    start = comma + 1;
  }
}

}  // namespace

TZELXMLRect TZELXMLAttributes::GetValueAsRect(std::string_view AName) const {
  int32_t v[4];
  // A missing attribute reads as empty text, so every field is 0.
  SplitIntegers(GetValue(AName), v, 4);
  return TZELXMLRect{v[0], v[1], v[2], v[3]};
}

void TZELXMLAttributes::SetValueAsRect(std::string_view AName, const TZELXMLRect& AValue) {
  SetValue(AName, IntToStr(AValue.Left) + u',' + IntToStr(AValue.Top) + u',' + IntToStr(AValue.Right) +
                      u',' + IntToStr(AValue.Bottom));
}

TZELXMLSize TZELXMLAttributes::GetValueAsSize(std::string_view AName) const {
  int32_t v[2];
  SplitIntegers(GetValue(AName), v, 2);
  return TZELXMLSize{v[0], v[1]};
}

void TZELXMLAttributes::SetValueAsSize(std::string_view AName, const TZELXMLSize& AValue) {
  SetValue(AName, IntToStr(AValue.Width) + u',' + IntToStr(AValue.Height));
}

TZELXMLValue TZELXMLAttributes::GetValueAsVariant(std::string_view AName) const {
  // The kind lives in a companion attribute named AName plus "Type"; its name is matched
  // case-insensitively, but the kind text itself must match exactly.
  const std::u16string kind = GetValue(std::string(AName) + "Type");
  const std::u16string text = GetValue(AName);
  if (kind == u"Int32") return StrToIntDef(text, 0);
  if (kind == u"Int34") return StrToInt64Def(text, 0);
  if (kind == u"Bool") return StrToIntDef(text, 0) != 0;
  if (kind == u"String") return text;
  if (kind == u"Float") {
    double value = 0;
    // A Float value that does not convert reads as 0.0 here, unlike GetValueAsDouble, which
    // raises.
    return TryStrToFloat(text, value) ? value : 0.0;
  }
  return std::monostate{};
}

void TZELXMLAttributes::SetValueAsVariant(std::string_view AName, const TZELXMLValue& AValue) {
  const std::string kindName = std::string(AName) + "Type";
  // For the null value both attributes are removed, each only at its first match.
  if (std::holds_alternative<std::monostate>(AValue)) {
    Remove(AName);
    Remove(kindName);
    return;
  }
  std::u16string text;
  const char16_t* kind = nullptr;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          text = v ? u"1" : u"0";
          kind = u"Bool";
        } else if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, int16_t> ||
                             std::is_same_v<T, int32_t> || std::is_same_v<T, uint8_t> ||
                             std::is_same_v<T, uint16_t>) {
          text = IntToStr(v);
          kind = u"Int32";
        } else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t>) {
          // uint32_t values are widened to int64_t, so values above INT32_MAX keep their full
          // value under the "Int34" kind.
          text = IntToStr(static_cast<int64_t>(v));
          kind = u"Int34";
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          text = FloatToStr(static_cast<double>(v));
          kind = u"Float";
        } else if constexpr (std::is_same_v<T, std::u16string>) {
          text = v;
          kind = u"String";
        }
      },
      AValue);
  // Unsigned 64-bit values have no kind the reader knows.
  if (!kind) throw EInvalidOperation(u"TZELXMLAttributes");
  // The value is written before its kind, so a failure in the second SetValue leaves the value
  // without an updated kind.
  SetValue(AName, text);
  SetValue(kindName, kind);
}
