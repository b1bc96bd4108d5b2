// Attributes of XML elements: name/value pairs with typed readers and writers, the
// date-time text form, and the exceptions of the XML unit.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ZEL.SysUtils.h"

class EZELXMLDocument : public Exception {
public:
  using Exception::Exception;
};

// "Unexpected token was founded ("%s" in "%s")": AToken is the character (or number) that
// does not fit, "#0" when the text ended where more was expected.
class EZELXMLUnexpectedToken : public EZELXMLDocument {
public:
  EZELXMLUnexpectedToken(const std::u16string& AToken, const std::u16string& AStringForParsing);
};

// A calendar date and time to the millisecond, as the XML date-time form carries it.
struct TZELXMLDateTime {
  std::chrono::local_time<std::chrono::milliseconds> Time{};
  // Set when the text carried a zone: Time is then UTC and is written back with "Z".
  bool UTC = false;
  bool operator==(const TZELXMLDateTime&) const = default;
};

// "yyyy-mm-ddThh:mm:ss.zzz", followed by "Z" for a UTC value.
std::u16string EncodeXMLDateTime(const TZELXMLDateTime& AValue);
// The date, optionally "T" and the time with an optional fraction, optionally "Z" or a
// "+hh:mm" / "-hh:mm" offset (the result is then UTC). Anything else raises
// EZELXMLUnexpectedToken.
TZELXMLDateTime DecodeXMLDateTime(const std::u16string& AText);

struct TZELXMLRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TZELXMLRect&) const = default;
};
struct TZELXMLSize {
  int32_t Width = 0, Height = 0;
  bool operator==(const TZELXMLSize&) const = default;
};

// A value of some kind, stored as text plus a kind tag. monostate is the null value.
using TZELXMLValue = std::variant<std::monostate, bool, int8_t, int16_t, int32_t, uint8_t,
                                  uint16_t, uint32_t, int64_t, uint64_t, float, double,
                                  std::u16string>;

class TZELXMLAttribute {
public:
  TZELXMLAttribute() = default;
  TZELXMLAttribute(std::string AName, std::u16string AValue)
      : FName(std::move(AName)), FValue(std::move(AValue)) {}

  // The name bytes exactly as they stand in the document.
  const std::string& Name() const noexcept { return FName; }
  void SetName(std::string AValue) { FName = std::move(AValue); }
  const std::u16string& Value() const noexcept { return FValue; }
  void SetValue(std::u16string AValue) { FValue = std::move(AValue); }

private:
  std::string FName;
  std::u16string FValue;
};

// True when the names are equal with the ASCII letters compared ignoring case and every
// other byte compared exactly.
bool SameXMLName(std::string_view A, std::string_view B) noexcept;

// The attributes of one element, in document order. Names may repeat; every lookup acts on
// the first attribute of that name.
class TZELXMLAttributes {
public:
  TZELXMLAttributes() = default;
  TZELXMLAttributes(const TZELXMLAttributes&) = delete;
  TZELXMLAttributes& operator=(const TZELXMLAttributes&) = delete;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // nullptr when AIndex is out of range.
  TZELXMLAttribute* GetItem(int AIndex) const noexcept;
  TZELXMLAttribute* Last() const noexcept { return FItems.empty() ? nullptr : FItems.back().get(); }

  TZELXMLAttribute* Add();
  TZELXMLAttribute* Add(std::string_view AName, const std::u16string& AValue);
  TZELXMLAttribute* Add(std::string_view AName, int64_t AValue);  // decimal
  void Assign(const TZELXMLAttributes& ASource);
  void Clear() noexcept { FItems.clear(); }

  bool Exists(std::string_view AName) const noexcept;
  bool Find(std::string_view AName, TZELXMLAttribute*& AAttr) const noexcept;
  bool Remove(std::string_view AName);
  bool Rename(std::string_view AOldName, std::string_view ANewName);

  std::u16string GetValue(std::string_view AName) const;  // empty when missing
  bool GetValue(std::string_view AName, std::u16string& AValue) const;
  // Replaces the value of the first match, or appends a new attribute.
  void SetValue(std::string_view AName, const std::u16string& AValue);

  // Integer text: optional blanks and sign, decimal digits or hexadecimal after "$", "x"
  // or "0x"; missing or unconvertible text gives ADefault.
  int32_t GetValueAsInteger(std::string_view AName, int32_t ADefault) const;
  void SetValueAsInteger(std::string_view AName, int32_t AValue);
  int64_t GetValueAsInt64(std::string_view AName, int64_t ADefault) const;
  void SetValueAsInt64(std::string_view AName, int64_t AValue);
  // "1" or "0"; any non-zero number reads as true.
  bool GetValueAsBoolean(std::string_view AName, bool ADefault) const;
  void SetValueAsBoolean(std::string_view AName, bool AValue);
  // Full stop as decimal point whatever the locale. A missing attribute gives ADefault; a
  // present one that does not convert raises EConvertError.
  double GetValueAsDouble(std::string_view AName, double ADefault) const;
  void SetValueAsDouble(std::string_view AName, double AValue);
  // A missing attribute gives ADefault; a malformed one raises EZELXMLUnexpectedToken.
  TZELXMLDateTime GetValueAsDateTime(std::string_view AName, const TZELXMLDateTime& ADefault) const;
  void SetValueAsDateTime(std::string_view AName, const TZELXMLDateTime& AValue);
  // "left,top,right,bottom" and "width,height"; absent or unconvertible parts are 0.
  TZELXMLRect GetValueAsRect(std::string_view AName) const;
  void SetValueAsRect(std::string_view AName, const TZELXMLRect& AValue);
  TZELXMLSize GetValueAsSize(std::string_view AName) const;
  void SetValueAsSize(std::string_view AName, const TZELXMLSize& AValue);
  // The value in AName and its kind ("Int32", "Int34", "Float", "String", "Bool") in AName
  // followed by "Type". The null value removes both; an unsigned 64-bit value raises
  // EInvalidOperation. Reading an unknown or missing kind gives the null value.
  TZELXMLValue GetValueAsVariant(std::string_view AName) const;
  void SetValueAsVariant(std::string_view AName, const TZELXMLValue& AValue);

  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

private:
  int IndexOf(std::string_view AName) const noexcept;

  std::vector<std::unique_ptr<TZELXMLAttribute>> FItems;
};
