// Fuzzes the INI reader with encoding detection, then the operations that walk what it
// read: lookups, typed reads, saving in every encoding, merging. Saving, loading and
// saving again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.MUI.h"

namespace {

std::string Saved(const TZELIniFile& AIni, TZELTextEncoding AEncoding) {
  TMemoryStream stream;
  AIni.SaveToStream(stream, AEncoding);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void Load(TZELIniFile& AIni, const std::string& ABytes) {
  TMemoryStream stream;
  stream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  stream.SetPosition(0);
  AIni.LoadFromStream(stream);
}

class TNullIcon : public IZELIcon {
public:
  void LoadFromStream(TStream& AStream) override { AStream.SetPosition(AStream.Size()); }
  void Clear() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TZELIniFile ini;
  Load(ini, std::string(reinterpret_cast<const char*>(AData), ASize));

  for (int i = 0; i < ini.SectionCount() && i < 64; ++i) {
    const std::u16string section = ini.GetName(i);
    TZELStringList keys;
    ini.ReadKeys(section, keys);
    for (int k = 0; k < keys.Count() && k < 64; ++k) {
      const std::u16string& key = keys.Strings(k);
      ini.ReadInteger(section, key, 0);
      ini.ReadInt64(section, key, 0);
      ini.ReadFloat(section, key, 0);
      ini.ReadRect(section, key);
      ini.ReadColor(section, key, 0);
      TZELFontInfo font;
      ini.ReadFont(section, key, font);
      TMemoryStream bytes;
      ini.ReadStream(section, key, bytes);
    }
  }
  TZELLocalizationInfo info;
  TNullIcon icon;
  LangGetInfo(ini, info, &icon);

  for (const auto e : {TZELTextEncoding::ANSI, TZELTextEncoding::UTF8, TZELTextEncoding::UTF16BE}) Saved(ini, e);
  // UTF-16 holds every code unit, so its form is a fixed point after one save.
  const std::string once = Saved(ini, TZELTextEncoding::UTF16LE);
  TZELIniFile again;
  Load(again, once);
  if (Saved(again, TZELTextEncoding::UTF16LE) != once) std::abort();

  // Merging into an empty INI without overwriting must read back every key as the
  // original reads it.
  TZELIniFile merged;
  merged.Merge(ini, false);
  for (int i = 0; i < ini.SectionCount() && i < 64; ++i) {
    const std::u16string section = ini.GetName(i);
    TZELStringList keys;
    ini.ReadKeys(section, keys);
    for (int k = 0; k < keys.Count() && k < 64; ++k)
      if (merged.ReadString(section, keys.Strings(k), u"\uFFFF") != ini.ReadString(section, keys.Strings(k), u""))
        std::abort();
  }
  return 0;
}
