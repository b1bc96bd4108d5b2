// The resources of a program as a table of entries (type, name, language: bytes), read
// from its resource section and written back as a new one. Entries are kept in the order
// the system's look-up needs (names before numbers, names by code unit, numbers ascending),
// so that the same table always gives the same bytes.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "ZEL.SysUtils.h"

class TPEImage;

// The resource directory is malformed; the message says where.
class EResourceTableError : public Exception {
public:
  using Exception::Exception;
};

// A resource type or name: a number, or a text (stored upper-case by resource compilers,
// since the system's look-up upper-cases the name it is given).
struct TResourceId {
  uint16_t Number = 0;
  std::u16string Name;  // empty for a number

  static TResourceId Of(uint16_t ANumber) { return {ANumber, {}}; }
  static TResourceId Of(std::u16string AName) { return {0, std::move(AName)}; }
  bool IsName() const noexcept { return !Name.empty(); }
  // "SETUP", or the number in decimal.
  std::u16string Text() const;

  bool operator==(const TResourceId&) const = default;
  std::strong_ordering operator<=>(const TResourceId& AOther) const;
};

// The standard types the builder touches.
namespace ResourceType {
constexpr uint16_t Icon = 3, RCData = 10, GroupIcon = 14, Version = 16, Manifest = 24;
}
constexpr uint16_t ResourceLanguageEnglishUS = 0x0409;

struct TResource {
  TResourceId Type;
  TResourceId Name;
  uint16_t Language = ResourceLanguageEnglishUS;
  uint32_t CodePage = 0;
  std::vector<uint8_t> Data;
  uint64_t FileOffset = 0;  // where the bytes lie in the file they were read from; 0 for new ones
};

class TResourceTable {
public:
  // Every resource of the image's resource section; raises EResourceTableError when its
  // directory is malformed (not three levels, out of the section, a directory reached twice,
  // one entry listed twice) and EPEImageError when a resource's data lies outside the file.
  static TResourceTable Read(const TPEImage& AImage);

  // The resource section for the address ASectionRva: the directory tables, the data
  // entries, the names, then the data, each block aligned to 8 bytes. The directories carry
  // no time stamp.
  std::vector<uint8_t> Write(uint32_t ASectionRva) const;

  const std::vector<TResource>& Items() const noexcept { return FItems; }
  // The first language of (type, name), or nullptr.
  const TResource* Find(const TResourceId& AType, const TResourceId& AName) const;
  // Every language of (type, name) replaced by one entry holding AData, in the language of
  // the first one replaced, else U.S. English.
  void Set(const TResourceId& AType, const TResourceId& AName, std::vector<uint8_t> AData);
  // Adds or replaces the one entry of AResource's type, name and language.
  void Put(TResource AResource);
  // Removes every language of (type, name); false when there was none.
  bool Remove(const TResourceId& AType, const TResourceId& AName);

private:
  void Sort();

  std::vector<TResource> FItems;
};
