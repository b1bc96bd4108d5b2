// TZELIniFile: reading and writing typed values.
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.ScopeExit.h"
#include "ZEL.Utils.Strings.h"

namespace {

// Splits at every comma and keeps empty fields, so the result always has at least one entry: ""
// gives {""}, "1,,3" gives {"1", "", "3"}, and a trailing comma adds a final empty field.
std::vector<std::u16string> SplitAtCommas(const std::u16string& AText) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (;;) {
    const size_t pos = AText.find(u',', start);
    if (pos == std::u16string::npos) {
      fields.push_back(AText.substr(start));
      return fields;
    }
    fields.push_back(AText.substr(start, pos - start));
    start = pos + 1;
  }
}

// Field AIndex as an integer; 0 when it is absent or does not convert.
int32_t IntField(const std::vector<std::u16string>& AFields, size_t AIndex) {
  return AIndex < AFields.size() ? StrToIntDef(AFields[AIndex], 0) : 0;
}

// The texts match how ReadBool reads them back, through ReadInteger, where any non-zero number is
// true.
const char16_t* BoolText(bool AValue) { return AValue ? u"1" : u"0"; }

}  // namespace

// ---- strings ----

std::u16string TZELIniFile::ReadString(const std::u16string& ASection, const std::u16string& AKey,
                                       const std::u16string& ADefault) {
  std::u16string value;
  // A key that is present with an empty value yields the empty string, not ADefault, because
  // presence is reported apart from the text.
  return ReadStringEx(ASection, AKey, value) ? value : ADefault;
}

bool TZELIniFile::ReadStringEx(const std::u16string& ASection, const std::u16string& AKey,
                               std::u16string& AValue) {
  TZELIniFileSection* section;
  // FindKey goes through FindSection and IndexOfKey; the latter stores computed key hashes in the
  // lines' object slots, so even a read may change those slots.
  const int index = FindKey(ASection, AKey, section);
  if (index < 0) {
    // Cleared on a miss, so a caller that reuses AValue never sees earlier text.
    AValue.clear();
    return false;
  }
  // Everything after the first "=" is the value: the line "a=b=c" gives "b=c".
  AValue = section->ValueFromIndex(index);
  return true;
}

void TZELIniFile::WriteString(const std::u16string& ASection, const std::u16string& AKey,
                              const std::u16string& AValue) {
  const TZELUpdateGuard update(*this);  // one change, however the line comes about
  TZELIniFileSection* section = FindSection(ASection);
  if (!section) section = AddSection(ASection);
  // Lines without "=" are skipped, so a comment line never becomes the key's line.
  const int index = IndexOfKey(*section, AKey);
  // A new key is appended to the first section of that name, with an empty object slot, so its
  // hash is computed on the next lookup.
  if (index < 0)
    section->Add(AKey + u'=' + AValue);
  else
    SetKeyValue(*section, index, AKey, AValue);
}

void TZELIniFile::WriteString(const std::u16string& ASection, const std::u16string& AKey,
                              const std::u16string& AValue, const std::u16string& ADefaultValue) {
  // The comparison is case-sensitive. A value equal to the default removes the key, so the file
  // keeps only settings that differ from their defaults.
  if (AValue == ADefaultValue)
    DeleteKey(ASection, AKey);
  else
    WriteString(ASection, AKey, AValue);
}

// ---- numbers ----

int32_t TZELIniFile::ReadInteger(const std::u16string& ASection, const std::u16string& AKey,
                                 int32_t ADefault) {
  std::u16string value;
  // An absent key and a present but unconvertible text both give ADefault.
  return ReadStringEx(ASection, AKey, value) ? StrToIntDef(value, ADefault) : ADefault;
}

void TZELIniFile::WriteInteger(const std::u16string& ASection, const std::u16string& AKey, int32_t AValue) {
  WriteString(ASection, AKey, IntToStr(AValue));
}

void TZELIniFile::WriteInteger(const std::u16string& ASection, const std::u16string& AKey,
                               int32_t AValue, int32_t ADefaultValue) {
  WriteString(ASection, AKey, IntToStr(AValue), IntToStr(ADefaultValue));  // equal texts, equal values
}

int64_t TZELIniFile::ReadInt64(const std::u16string& ASection, const std::u16string& AKey,
                               int64_t ADefault) {
  std::u16string value;
  return ReadStringEx(ASection, AKey, value) ? StrToInt64Def(value, ADefault) : ADefault;
}

void TZELIniFile::WriteInt64(const std::u16string& ASection, const std::u16string& AKey, int64_t AValue) {
  WriteString(ASection, AKey, IntToStr(AValue));
}

void TZELIniFile::WriteInt64(const std::u16string& ASection, const std::u16string& AKey,
                             int64_t AValue, int64_t ADefaultValue) {
  WriteString(ASection, AKey, IntToStr(AValue), IntToStr(ADefaultValue));  // equal texts, equal values
}

bool TZELIniFile::ReadBool(const std::u16string& ASection, const std::u16string& AKey, bool ADefault) {
  // The default goes in as 1 or 0, so an absent or unconvertible value returns ADefault; "-5"
  // reads as true.
  return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

void TZELIniFile::WriteBool(const std::u16string& ASection, const std::u16string& AKey, bool AValue) {
  WriteString(ASection, AKey, BoolText(AValue));
}

void TZELIniFile::WriteBool(const std::u16string& ASection, const std::u16string& AKey, bool AValue,
                            bool ADefaultValue) {
  WriteString(ASection, AKey, BoolText(AValue), BoolText(ADefaultValue));  // equal texts, equal values
}

double TZELIniFile::ReadFloat(const std::u16string& ASection, const std::u16string& AKey, double ADefault) {
  std::u16string text;
  if (!ReadStringEx(ASection, AKey, text)) return ADefault;
  double value;
  // The first attempt takes the full stop that WriteFloat writes.
  if (TryStrToFloat(text, value)) return value;
  try {
    // The fallback uses the user's decimal separator, so "1,5" reads as 1.5 where that separator
    // is a comma. Any exception from this attempt ends in ADefault.
    if (TryStrToFloat(text, value, ZELPlatform::LocaleDecimalSeparator())) return value;
  } catch (...) {
  }
  return ADefault;
}

void TZELIniFile::WriteFloat(const std::u16string& ASection, const std::u16string& AKey, double AValue) {
  WriteString(ASection, AKey, FloatToStr(AValue));
}

// ---- rectangles, colours and fonts ----

TZELRect TZELIniFile::ReadRect(const std::u16string& ASection, const std::u16string& AKey,
                               const TZELRect& ADefault) {
  std::u16string text;
  if (!ReadStringEx(ASection, AKey, text)) return ADefault;
  // A present but empty value gives the rectangle {0,0,0,0}, not ADefault.
  const auto fields = SplitAtCommas(text);
  // Missing fields are 0 and extra ones are ignored: "10,20" gives {10, 20, 0, 0}.
  return TZELRect{IntField(fields, 0), IntField(fields, 1), IntField(fields, 2), IntField(fields, 3)};
}

void TZELIniFile::WriteRect(const std::u16string& ASection, const std::u16string& AKey, const TZELRect& AValue) {
  WriteString(ASection, AKey,
              IntToStr(AValue.Left) + u',' + IntToStr(AValue.Top) + u',' + IntToStr(AValue.Right) +
                  u',' + IntToStr(AValue.Bottom));
}

TZELColor TZELIniFile::ReadColor(const std::u16string& ASection, const std::u16string& AKey,
                                 TZELColor ADefault) {
  std::u16string text;
  // Unlike ReadRect, an empty value returns ADefault.
  if (!ReadStringEx(ASection, AKey, text) || text.empty()) return ADefault;
  const auto fields = SplitAtCommas(text);
  // A lone field is the whole colour value, high byte included; if it does not convert, the result
  // is ADefault.
  if (fields.size() == 1) return StrToIntDef(fields[0], ADefault);
  // Each component keeps to its byte: an out-of-range component must not spill into the
  // next one or into the high byte that marks system colours.
  const int32_t red = IntField(fields, 0) & 0xFF;
  const int32_t green = IntField(fields, 1) & 0xFF;
  const int32_t blue = IntField(fields, 2) & 0xFF;
  // For example, "255,128,0" gives 255 | (128 << 8) = 0x80FF, and "300,0,0" gives red 300 & 0xFF =
  // 44.
  return red | (green << 8) | (blue << 16);
}

void TZELIniFile::WriteColor(const std::u16string& ASection, const std::u16string& AKey, TZELColor AValue) {
  // Only the three low bytes are written, always in the three-field form.
  WriteString(ASection, AKey,
              IntToStr(AValue & 0xFF) + u',' + IntToStr((AValue >> 8) & 0xFF) + u',' +
                  IntToStr((AValue >> 16) & 0xFF));
}

bool TZELIniFile::ReadFont(const std::u16string& ASection, const std::u16string& AKey, TZELFontInfo& AFont) {
  std::u16string text;
  if (!ReadStringEx(ASection, AKey, text) || text.empty()) return false;
  const auto fields = SplitAtCommas(text);
  // SplitAtCommas returns at least one field, so fields[0] exists here.
  AFont.Name = fields[0];
  AFont.Color = IntField(fields, 1);
  AFont.Height = IntField(fields, 2);
  // The mask keeps only the four style flags and drops any other bits.
  AFont.Style = static_cast<uint8_t>(IntField(fields, 3) & (fsItalic | fsBold | fsUnderline | fsStrikeOut));
  return true;
}

void TZELIniFile::WriteFont(const std::u16string& ASection, const std::u16string& AKey, const TZELFontInfo& AFont) {
  WriteString(ASection, AKey,
              AFont.Name + u',' + IntToStr(AFont.Color) + u',' + IntToStr(AFont.Height) + u',' +
                  IntToStr(AFont.Style));
}

// ---- streams and objects ----

bool TZELIniFile::ReadStream(const std::u16string& ASection, const std::u16string& AKey, TStream& AStream) {
  std::u16string text;
  // Every byte takes two digits, so a value of odd length is rejected.
  if (!ReadStringEx(ASection, AKey, text) || text.empty() || text.size() % 2 != 0) return false;
  // Decoded completely before the stream is touched: invalid text changes nothing in it.
  std::string bytes(text.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigitValue(text[2 * i]);
    const int lo = HexDigitValue(text[2 * i + 1]);
    // A negative digit value rejects the whole text before any byte reaches AStream.
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<char>((hi << 4) | lo);
  }
  // The bytes are written at the stream's current position, and then the stream is rewound to 0.
  AStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  AStream.SetPosition(0);
  return true;
}

void TZELIniFile::WriteStream(const std::u16string& ASection, const std::u16string& AKey, TStream& AStream) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  // The whole stream is encoded from its start, whatever its position was; afterwards the position
  // is at its end.
  AStream.SetPosition(0);
  const int64_t size = AStream.Size();
  // A non-positive size gives no bytes and therefore an empty value.
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  AStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::u16string text(bytes.size() * 2, u'0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Each byte becomes two upper-case digits: 171 gives kDigits[10] = 'A' and kDigits[11] = 'B',
    // so "AB".
    text[2 * i] = kDigits[b >> 4];
    text[2 * i + 1] = kDigits[b & 0xF];
  }
  WriteString(ASection, AKey, text);
}

bool TZELIniFile::ReadObject(const std::u16string& ASection, const std::u16string& AKey,
                             const TZELStreamProc& ALoadProc) {
  try {
    TMemoryStream stream;
    // An absent key or an empty decoded value returns false without calling ALoadProc.
    if (!ReadStream(ASection, AKey, stream) || stream.Size() == 0) return false;
    stream.SetPosition(0);
    ALoadProc(stream);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TZELIniFile::WriteObject(const std::u16string& ASection, const std::u16string& AKey,
                              const TZELStreamProc& ASaveProc) {
  TMemoryStream stream;
  ASaveProc(stream);
  // When ASaveProc writes nothing, the key is left as it was rather than cleared.
  if (stream.Size() > 0) WriteStream(ASection, AKey, stream);
}
