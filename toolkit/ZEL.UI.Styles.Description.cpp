/*
 * Reads and writes component descriptions in the binary streaming layout. LoadFromStream checks
 * the four-byte signature, clears the description, reads the top class name and passes it to
 * ReadObject. ReadObject fills the name, the properties (each through ReadValue) and the children
 * by recursion. SaveToStream writes the signature, and WriteObject mirrors the read path, with
 * WriteValue choosing the type bytes. Counts taken from the stream are checked against the bytes
 * left before anything is allocated, and nesting is capped at kMaxDepth.
 */
#include "ZEL.UI.Styles.Description.h"

#include <cstring>

namespace {

// Type bytes not listed here, such as 1 or 5, fall to ReadValue's default case and are refused.
enum TValueType : uint8_t {
  vaNull = 0, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaString = 6, vaIdent = 7, vaFalse = 8, vaTrue = 9,
  vaBinary = 10, vaSet = 11, vaWString = 18, vaInt64 = 19, vaUTF8String = 20
};

// Children nest no deeper than this; a deeper description is refused, not recursed into.
constexpr int kMaxDepth = 16;

// Bytes from the position to the end; ReadCount compares a declared count with this before a
// buffer is sized.
int64_t Remaining(TStream& AStream) { return AStream.Size() - AStream.Position(); }

// Each byte becomes one UTF-16 unit of the same value. A length byte of 0 gives the empty string,
// which the list loops take as their end marker.
std::u16string ReadShortString(TStream& AStream) {
  const uint8_t length = AStream.ReadUInt8();
  std::string bytes(length, '\0');
  AStream.ReadBuffer(bytes.data(), length);
  std::u16string text;
  for (const char c : bytes) text.push_back(static_cast<unsigned char>(c));
  return text;
}

// Refusing names over 255 units or above 0x7F keeps the length in one byte and makes
// ReadShortString give back the same text. An empty text writes only a zero length byte.
void WriteShortString(TStream& AStream, const std::u16string& AText) {
  if (AText.size() > 255) throw EZELDescriptionError(u"Name too long for a component description: " + AText);
  std::string bytes;
  for (const char16_t c : AText) {
    if (c > 0x7F) throw EZELDescriptionError(u"Name not in ASCII in a component description: " + AText);
    bytes.push_back(static_cast<char>(c));
  }
  AStream.WriteUInt8(static_cast<uint8_t>(bytes.size()));
  AStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// A 32-bit count of items of AItemSize bytes that the stream must still hold.
uint32_t ReadCount(TStream& AStream, int64_t AItemSize) {
  const uint32_t count = AStream.ReadUInt32();
  // The product is taken in 64 bits, so a count of 0xFFFFFFFF cannot overflow. For example, a
  // count of 10 with 2-byte items needs 20 bytes left, else EReadError is thrown before any
  // allocation.
  if (static_cast<int64_t>(count) * AItemSize > Remaining(AStream)) throw EReadError();
  return count;
}

TZELPropertyValue ReadValue(TStream& AStream, const std::u16string& AName) {
  const uint8_t type = AStream.ReadUInt8();
  switch (type) {
    // The casts sign-extend, so byte 0xFF stored as vaInt8 reads back as -1, matching how
    // WriteValue narrows negative values.
    case vaInt8: return TZELPropertyValue::OfInteger(static_cast<int8_t>(AStream.ReadUInt8()));
    case vaInt16: return TZELPropertyValue::OfInteger(static_cast<int16_t>(AStream.ReadUInt16()));
    case vaInt32: return TZELPropertyValue::OfInteger(AStream.ReadInt32());
    case vaInt64: return TZELPropertyValue::OfInteger(AStream.ReadInt64());
    case vaFalse: return TZELPropertyValue::OfBoolean(false);
    case vaTrue: return TZELPropertyValue::OfBoolean(true);
    case vaIdent: return TZELPropertyValue::OfIdent(ReadShortString(AStream));
    case vaString: return TZELPropertyValue::OfString(ReadShortString(AStream));
    case vaWString: {
      std::u16string text(ReadCount(AStream, 2), u'\0');
      // The units are read one at a time into the string, which ReadCount has already sized to the
      // checked count.
      for (char16_t& c : text) c = AStream.ReadUInt16();
      return TZELPropertyValue::OfString(std::move(text));
    }
    case vaUTF8String: {
      std::string text(ReadCount(AStream, 1), '\0');
      AStream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
      return TZELPropertyValue::OfString(Utf8ToU16(text));
    }
    case vaBinary: {
      std::vector<uint8_t> data(ReadCount(AStream, 1));
      AStream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
      return TZELPropertyValue::OfBinary(std::move(data));
    }
    case vaSet: {
      std::vector<std::u16string> items;
      // There is no count to check for a set; items are read until a zero length byte.
      for (std::u16string item = ReadShortString(AStream); !item.empty(); item = ReadShortString(AStream))
        items.push_back(std::move(item));
      return TZELPropertyValue::OfSet(std::move(items));
    }
    default:
      throw EZELDescriptionError(u"Unsupported value type " + IntToStr(type) + u" of property \"" + AName +
                                 u"\" in a component description");
  }
}

void WriteValue(TStream& AStream, const TZELPropertyValue& AValue) {
  switch (AValue.Kind) {
    case TZELPropertyValue::pvInteger: {
      const int64_t v = AValue.Integer;
      // WriteValue picks the smallest width that holds the value. For example, 200 exceeds
      // INT8_MAX and goes out as vaInt16 with two bytes, while -128 fits in one byte.
      if (v >= INT8_MIN && v <= INT8_MAX) {
        AStream.WriteUInt8(vaInt8);
        AStream.WriteUInt8(static_cast<uint8_t>(v));
      } else if (v >= INT16_MIN && v <= INT16_MAX) {
        AStream.WriteUInt8(vaInt16);
        AStream.WriteUInt16(static_cast<uint16_t>(v));
      } else if (v >= INT32_MIN && v <= INT32_MAX) {
        AStream.WriteUInt8(vaInt32);
        AStream.WriteInt32(static_cast<int32_t>(v));
      } else {
        AStream.WriteUInt8(vaInt64);
        AStream.WriteInt64(v);
      }
      break;
    }
    // A boolean is only its type byte, with no data after it.
    case TZELPropertyValue::pvBoolean: AStream.WriteUInt8(AValue.Boolean ? vaTrue : vaFalse); break;
    case TZELPropertyValue::pvIdent:
      AStream.WriteUInt8(vaIdent);
      WriteShortString(AStream, AValue.Text);
      break;
    case TZELPropertyValue::pvString:
      // Every string is written as UTF-16 with a 32-bit count, even one that was read as a short
      // or UTF-8 string. The text survives, but the type byte may differ from the input.
      AStream.WriteUInt8(vaWString);
      AStream.WriteUInt32(static_cast<uint32_t>(AValue.Text.size()));
      for (const char16_t c : AValue.Text) AStream.WriteUInt16(c);
      break;
    case TZELPropertyValue::pvBinary:
      AStream.WriteUInt8(vaBinary);
      AStream.WriteUInt32(static_cast<uint32_t>(AValue.Binary.size()));
      AStream.WriteBuffer(AValue.Binary.data(), static_cast<int64_t>(AValue.Binary.size()));
      break;
    case TZELPropertyValue::pvSet:
      AStream.WriteUInt8(vaSet);
      // The items are ASCII short strings, closed by the zero length byte that ReadValue stops at.
      for (const auto& item : AValue.Set) WriteShortString(AStream, item);
      AStream.WriteUInt8(0);
      break;
  }
}

// The root is depth 0, so the check throws at depth 17 before reading anything. This bounds the
// recursion whatever the stream holds. The class name arrives as a parameter because the caller's
// loop has already read it as its end test.
void ReadObject(TStream& AStream, TZELComponentDescription& AObject, const std::u16string& AClassName, int ADepth) {
  if (ADepth > kMaxDepth) throw EZELDescriptionError(u"Component description nested too deeply");
  AObject.ClassName = AClassName;
  AObject.Name = ReadShortString(AStream);
  for (std::u16string name = ReadShortString(AStream); !name.empty(); name = ReadShortString(AStream))
    AObject.Properties.push_back({name, ReadValue(AStream, name)});
  for (std::u16string child = ReadShortString(AStream); !child.empty(); child = ReadShortString(AStream)) {
    // The child is added first and then filled in place through back(). The vector grows again
    // only after that recursion has returned.
    AObject.Children.emplace_back();
    ReadObject(AStream, AObject.Children.back(), child, ADepth + 1);
  }
}

// WriteObject writes the class name itself, so the root and its children share one path. Two zero
// bytes close the property list and the child list.
void WriteObject(TStream& AStream, const TZELComponentDescription& AObject) {
  if (AObject.ClassName.empty()) throw EZELDescriptionError(u"Component description without a class name");
  WriteShortString(AStream, AObject.ClassName);
  WriteShortString(AStream, AObject.Name);
  for (const auto& property : AObject.Properties) {
    if (property.Name.empty()) throw EZELDescriptionError(u"Property without a name in " + AObject.ClassName);
    WriteShortString(AStream, property.Name);
    WriteValue(AStream, property.Value);
  }
  AStream.WriteUInt8(0);
  for (const auto& child : AObject.Children) WriteObject(AStream, child);
  AStream.WriteUInt8(0);
}

}  // namespace

// Each factory sets Kind and its one matching field; the other fields keep their defaults.
TZELPropertyValue TZELPropertyValue::OfInteger(int64_t AValue) {
  TZELPropertyValue v;
  v.Kind = pvInteger;
  v.Integer = AValue;
  return v;
}
TZELPropertyValue TZELPropertyValue::OfBoolean(bool AValue) {
  TZELPropertyValue v;
  v.Kind = pvBoolean;
  v.Boolean = AValue;
  return v;
}
TZELPropertyValue TZELPropertyValue::OfIdent(std::u16string AValue) {
  TZELPropertyValue v;
  v.Kind = pvIdent;
  v.Text = std::move(AValue);
  return v;
}
TZELPropertyValue TZELPropertyValue::OfString(std::u16string AValue) {
  TZELPropertyValue v;
  v.Kind = pvString;
  v.Text = std::move(AValue);
  return v;
}
TZELPropertyValue TZELPropertyValue::OfBinary(std::vector<uint8_t> AValue) {
  TZELPropertyValue v;
  v.Kind = pvBinary;
  v.Binary = std::move(AValue);
  return v;
}
TZELPropertyValue TZELPropertyValue::OfSet(std::vector<std::u16string> AValue) {
  TZELPropertyValue v;
  v.Kind = pvSet;
  v.Set = std::move(AValue);
  return v;
}

// A linear scan; with duplicate names, the earliest added wins.
const TZELComponentProperty* TZELComponentDescription::Find(const std::u16string& AName) const {
  for (const auto& property : Properties)
    if (property.Name == AName) return &property;
  return nullptr;
}

void TZELComponentDescription::LoadFromStream(TStream& AStream) {
  char signature[4];
  AStream.ReadBuffer(signature, 4);
  // The signature is checked before the reset, so a wrong signature leaves this object untouched.
  // A failure after the reset leaves it partly filled.
  if (std::memcmp(signature, "TPF0", 4) != 0) throw EZELDescriptionError(u"Not a component description (no \"TPF0\")");
  *this = TZELComponentDescription{};
  const std::u16string className = ReadShortString(AStream);
  // An empty class name would read as the end of a list, so it is refused here as in WriteObject.
  if (className.empty()) throw EZELDescriptionError(u"Component description without a class name");
  ReadObject(AStream, *this, className, 0);
}

void TZELComponentDescription::SaveToStream(TStream& AStream) const {
  // The four signature bytes are written with no length or terminator, as LoadFromStream expects.
  AStream.WriteBuffer("TPF0", 4);
  WriteObject(AStream, *this);
}
