// A stored component description in the binary streaming form: the signature "TPF0",
// then an object (class name, object name, its properties, its child objects). A
// property is a name (nested properties dotted: "StyleButton.Texture.Data") and a typed
// value. The default skin is stored this way. Portable.
//
// Layout: short strings are a length byte and that many bytes (ASCII); an object is
// class name, object name, properties until an empty name, children until an empty class
// name. A value is a type byte and its data:
//   2/3/4/19 integer of 8/16/32/64 bits   8/9 false/true     7 identifier (short string)
//   6 short string   18 UTF-16 string (32-bit count, code units)   20 UTF-8 string (32-bit
//   count, bytes)   10 binary (32-bit count, bytes)   11 set (identifiers until an empty one)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZEL.Classes.Streams.h"

// A description that breaks the layout; the message says what and where.
class EZELDescriptionError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

struct TZELPropertyValue {
  enum TKind : uint8_t { pvInteger, pvBoolean, pvIdent, pvString, pvBinary, pvSet };
  TKind Kind = pvInteger;
  int64_t Integer = 0;
  bool Boolean = false;
  std::u16string Text;                // identifier or string
  std::vector<uint8_t> Binary;
  std::vector<std::u16string> Set;

  static TZELPropertyValue OfInteger(int64_t AValue);
  static TZELPropertyValue OfBoolean(bool AValue);
  static TZELPropertyValue OfIdent(std::u16string AValue);
  static TZELPropertyValue OfString(std::u16string AValue);
  static TZELPropertyValue OfBinary(std::vector<uint8_t> AValue);
  static TZELPropertyValue OfSet(std::vector<std::u16string> AValue);
};

struct TZELComponentProperty {
  std::u16string Name;
  TZELPropertyValue Value;
};

class TZELComponentDescription {
public:
  std::u16string ClassName;
  std::u16string Name;
  std::vector<TZELComponentProperty> Properties;
  std::vector<TZELComponentDescription> Children;

  void Add(std::u16string AName, TZELPropertyValue AValue) { Properties.push_back({std::move(AName), std::move(AValue)}); }
  // The first property of that name, or nullptr.
  const TZELComponentProperty* Find(const std::u16string& AName) const;

  // Reads "TPF0" and one object from the stream's position. A wrong signature or value
  // type raises EZELDescriptionError naming the property; data cut short raises the stream
  // read error.
  void LoadFromStream(TStream& AStream);
  void SaveToStream(TStream& AStream) const;
};
