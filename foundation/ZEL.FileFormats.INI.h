// TZELIniFile: the INI reader and writer. The file is held as an ordered list of sections,
// each an ordered list of raw lines; a line's key is what stands before its first "=",
// its value what stands after. Lines that are not key lines are kept and written back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Classes.h"
#include "ZEL.Graphics.Types.h"
#include "ZEL.Utils.TextEncoding.h"

class TStream;

// One section: its lines, and its name with a cached hash. The object slot of each line
// caches the hash of the line's key (nullptr: not computed yet).
class TZELIniFileSection : public TZELStringList {
public:
  explicit TZELIniFileSection(std::u16string AName) : FName(std::move(AName)) {}
  const std::u16string& Name() const noexcept { return FName; }
  void SetName(const std::u16string& AName);
  uint32_t NameHash();

private:
  std::u16string FName;
  uint32_t FNameHash = 0;  // 0: not computed yet
};

using TZELStreamProc = std::function<void(TStream& AStream)>;

class TZELIniFile : public TZELUnknownObject {
public:
  TZELIniFile() : TZELIniFile(std::u16string(), false) {}
  // Loads AFileName when it is not empty (a missing file gives an empty INI). With
  // AAutoSave, destruction saves the file when it was modified.
  TZELIniFile(const std::u16string& AFileName, bool AAutoSave);
  ~TZELIniFile() override;
  TZELIniFile(const TZELIniFile&) = delete;
  TZELIniFile& operator=(const TZELIniFile&) = delete;

  // Content and persistence.
  void Clear();
  void Assign(const TZELIniFile* AIniFile);
  // True when AObject is an INI file whose UTF-16LE form is byte for byte this one's.
  bool Equals(const TZELUnknownObject* AObject) const;
  virtual void LoadFromFile(const std::u16string& AFileName);
  virtual void LoadFromStream(TStream& AStream);
  void LoadFromString(const std::u16string& AString);
  // LoadFromStream over a resource of a module (nullptr: the program's own); a missing
  // resource raises EResNotFound naming it.
  void LoadFromResources(const void* AInstance, const std::u16string& AName, const std::u16string& AType);
  void SaveToStream(TStream& AStream) const { SaveToStream(AStream, TZELTextEncoding::UTF16LE); }
  virtual void SaveToStream(TStream& AStream, TZELTextEncoding AEncoding) const;
  // False when the file cannot be written; raises nothing.
  bool SaveToFile(const std::u16string& AFileName, TZELTextEncoding AEncoding);
  // Saves a modified file to FileName. False when there is no file name or the save
  // failed (the file then stays modified, so a later update tries again).
  virtual bool UpdateFile();
  void BeginUpdate() noexcept { ++FChangeLockCount; }
  void EndUpdate();
  void Merge(const std::u16string& AFileName, bool AOverwriteExisting);
  void Merge(const TZELIniFile& AIniFile, bool AOverwriteExisting);

  // Sections and keys.
  int SectionCount() const noexcept { return FSections.Count(); }
  const std::u16string& GetName(int AIndex) const { return FSections.GetItem(AIndex)->Name(); }
  bool ExistsSection(const std::u16string& ASection) { return FindSection(ASection) != nullptr; }
  bool ExistsKey(const std::u16string& ASection, const std::u16string& AKey);
  void ReadKeys(const std::u16string& ASection, TZELStringList& AKeys);
  std::u16string GetSectionData(const std::u16string& ASection);
  void SetSectionData(const std::u16string& ASection, const std::u16string& AData);
  bool DeleteKey(const std::u16string& ASection, const std::u16string& AKey);
  bool DeleteSection(const std::u16string& AName);
  void RenameKey(const std::u16string& ASection, const std::u16string& AKeyName,
                 const std::u16string& ANewKeyName);
  void RenameKey(const std::u16string& ASection, const std::u16string& AKeyName,
                 const std::u16string& ANewSection, const std::u16string& ANewKeyName);
  void RenameSection(const std::u16string& ASection, const std::u16string& ANewName);

  // Lookups. The first section of that name (ignoring case), or nullptr; AIndex receives
  // its position.
  TZELIniFileSection* FindSection(const std::u16string& ASection, int* AIndex = nullptr);
  // Position of the first key line of ASection named AKey (ignoring case), or -1.
  static int IndexOfKey(TZELIniFileSection& ASection, const std::u16string& AKey);
  // Position of the key in the named section (found in ASectionFound), or -1.
  int FindKey(const std::u16string& ASection, const std::u16string& AKey,
              TZELIniFileSection*& ASectionFound);
  // Upper-cases the first 64 code units with the system's upper-casing, then ELF hash.
  static uint32_t CalcNameHash(const std::u16string& AName);

  // Typed values. Reads never raise for bad text: they return the default.
  std::u16string ReadString(const std::u16string& ASection, const std::u16string& AKey,
                            const std::u16string& ADefault);
  virtual bool ReadStringEx(const std::u16string& ASection, const std::u16string& AKey,
                            std::u16string& AValue);
  virtual void WriteString(const std::u16string& ASection, const std::u16string& AKey,
                           const std::u16string& AValue);
  // Deletes the key instead when AValue equals ADefaultValue (case-sensitively).
  void WriteString(const std::u16string& ASection, const std::u16string& AKey,
                   const std::u16string& AValue, const std::u16string& ADefaultValue);

  virtual int32_t ReadInteger(const std::u16string& ASection, const std::u16string& AKey, int32_t ADefault);
  void WriteInteger(const std::u16string& ASection, const std::u16string& AKey, int32_t AValue);
  void WriteInteger(const std::u16string& ASection, const std::u16string& AKey, int32_t AValue,
                    int32_t ADefaultValue);
  int64_t ReadInt64(const std::u16string& ASection, const std::u16string& AKey, int64_t ADefault);
  void WriteInt64(const std::u16string& ASection, const std::u16string& AKey, int64_t AValue);
  void WriteInt64(const std::u16string& ASection, const std::u16string& AKey, int64_t AValue,
                  int64_t ADefaultValue);
  // Any non-zero number is true; "1" and "0" are written.
  bool ReadBool(const std::u16string& ASection, const std::u16string& AKey, bool ADefault);
  void WriteBool(const std::u16string& ASection, const std::u16string& AKey, bool AValue);
  void WriteBool(const std::u16string& ASection, const std::u16string& AKey, bool AValue,
                 bool ADefaultValue);
  // Written with a full stop; read with a full stop, else with the user's decimal separator.
  double ReadFloat(const std::u16string& ASection, const std::u16string& AKey, double ADefault);
  void WriteFloat(const std::u16string& ASection, const std::u16string& AKey, double AValue);
  // "left,top,right,bottom"; absent or unconvertible components are 0.
  TZELRect ReadRect(const std::u16string& ASection, const std::u16string& AKey) {
    return ReadRect(ASection, AKey, TZELRect{});
  }
  TZELRect ReadRect(const std::u16string& ASection, const std::u16string& AKey, const TZELRect& ADefault);
  void WriteRect(const std::u16string& ASection, const std::u16string& AKey, const TZELRect& AValue);
  // "red,green,blue"; a single number is the colour value itself.
  TZELColor ReadColor(const std::u16string& ASection, const std::u16string& AKey, TZELColor ADefault);
  void WriteColor(const std::u16string& ASection, const std::u16string& AKey, TZELColor AValue);
  // "face,colour,height,style"; true when the value was not empty (AFont is then set).
  bool ReadFont(const std::u16string& ASection, const std::u16string& AKey, TZELFontInfo& AFont);
  void WriteFont(const std::u16string& ASection, const std::u16string& AKey, const TZELFontInfo& AFont);
  // Bytes as upper-case hexadecimal. ReadStream writes the bytes at AStream's position and
  // rewinds it; on a missing, empty, odd or invalid value it returns false and leaves
  // AStream untouched.
  bool ReadStream(const std::u16string& ASection, const std::u16string& AKey, TStream& AStream);
  void WriteStream(const std::u16string& ASection, const std::u16string& AKey, TStream& AStream);
  bool ReadObject(const std::u16string& ASection, const std::u16string& AKey, const TZELStreamProc& ALoadProc);
  void WriteObject(const std::u16string& ASection, const std::u16string& AKey, const TZELStreamProc& ASaveProc);

  // Properties.
  bool AutoSave() const noexcept { return FAutoSave; }
  void SetAutoSave(bool AValue) noexcept { FAutoSave = AValue; }
  TZELTextEncoding Encoding() const noexcept { return FEncoding; }
  void SetEncoding(TZELTextEncoding AValue) noexcept { FEncoding = AValue; }
  const std::u16string& FileName() const noexcept { return FFileName; }
  void SetFileName(const std::u16string& AValue);
  bool Modified() const noexcept { return FModified; }
  void SetModified(bool AValue) noexcept { FModified = AValue; }
  const TZELNotifyEvent& OnChanged() const noexcept { return FOnChanged; }
  void SetOnChanged(TZELNotifyEvent AValue) { FOnChanged = std::move(AValue); }

protected:
  // Takes one line of text; returns whether parsing goes on.
  virtual bool ProcessLine(const std::u16string& ALine, TZELIniFileSection*& ASection);
  virtual void Changed();
  virtual void ParseText(const std::u16string& AText);
  TZELIniFileSection* AddSection(const std::u16string& AName);

private:
  static void SetKeyValue(TZELIniFileSection& ASection, int AIndex, const std::u16string& AKey,
                          const std::u16string& AValue);

  bool FAutoSave = false;
  int32_t FChangeLockCount = 0;
  TZELTextEncoding FEncoding = TZELTextEncoding::UTF16LE;
  std::u16string FFileName;
  TZELIniFileSection* FPrevSection = nullptr;  // not owned: the last section found
  TZELObjectList<TZELIniFileSection> FSections;
  TZELNotifyEvent FOnChanged;
  bool FModified = false;
};
