// TZELIniFile: sections, lookups, parsing, saving and merging. The typed values are in
// ZEL.FileFormats.INI.Values.cpp.
#include "ZEL.FileFormats.INI.h"

#include <algorithm>
#include <memory>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.ScopeExit.h"

namespace {

// Names are equal when they have the same length and compare equal ignoring case.
bool SameName(const std::u16string& A, const std::u16string& B) {
  return A.size() == B.size() && ZELPlatform::SameTextIgnoreCase(A, B);
}

// The key hash lives in the line's object slot; nullptr means not computed yet.
void* HashToSlot(uint32_t AHash) { return reinterpret_cast<void*>(static_cast<uintptr_t>(AHash)); }
uint32_t SlotToHash(void* ASlot) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ASlot)); }

}  // namespace

// ---- TZELIniFileSection ----

void TZELIniFileSection::SetName(const std::u16string& AName) {
  if (AName == FName) return;
  FName = AName;
  FNameHash = 0;
}

uint32_t TZELIniFileSection::NameHash() {
  if (FNameHash == 0) FNameHash = TZELIniFile::CalcNameHash(FName);
  return FNameHash;
}

// ---- construction and persistence ----

TZELIniFile::TZELIniFile(const std::u16string& AFileName, bool AAutoSave)
    : FAutoSave(AAutoSave), FFileName(AFileName) {
  if (!AFileName.empty()) LoadFromFile(AFileName);
}

TZELIniFile::~TZELIniFile() {
  if (!FAutoSave) return;
  try {
    UpdateFile();
  } catch (...) {
    // A destructor must not throw; UpdateFile reports failures by its result anyway.
  }
}

void TZELIniFile::Clear() {
  FSections.Clear();
  FPrevSection = nullptr;
  Changed();
}

void TZELIniFile::Assign(const TZELIniFile* AIniFile) {
  if (AIniFile == this) return;
  Clear();
  if (!AIniFile) return;
  TMemoryStream stream;
  AIniFile->SaveToStream(stream, TZELTextEncoding::UTF16LE);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

bool TZELIniFile::Equals(const TZELUnknownObject* AObject) const {
  const auto* other = dynamic_cast<const TZELIniFile*>(AObject);
  if (!other) return false;
  if (other == this) return true;
  TMemoryStream mine;
  TMemoryStream theirs;
  SaveToStream(mine, TZELTextEncoding::UTF16LE);
  other->SaveToStream(theirs, TZELTextEncoding::UTF16LE);
  return mine.Size() == theirs.Size() &&
         std::equal(mine.Memory(), mine.Memory() + mine.Size(), theirs.Memory());
}

void TZELIniFile::LoadFromFile(const std::u16string& AFileName) {
  {
    const TZELUpdateGuard update(*this);
    Clear();
    SetFileName(AFileName);
    try {
      TZELFileStream stream(AFileName, ZELPlatform::TFileAccess::OpenRead);
      LoadFromStream(stream);
    } catch (const EStreamError&) {
      Clear();  // a missing or unreadable file gives an empty INI
    }
  }
  FModified = false;
}

void TZELIniFile::LoadFromStream(TStream& AStream) {
  TZELTextEncoding encoding;
  const std::u16string text = ReadTextWithEncoding(AStream, encoding);
  FEncoding = encoding;
  LoadFromString(text);
}

void TZELIniFile::LoadFromResources(const void* AInstance, const std::u16string& AName, const std::u16string& AType) {
  TResourceStream stream(AInstance, AName, AType);
  LoadFromStream(stream);
}

void TZELIniFile::LoadFromString(const std::u16string& AString) {
  const TZELUpdateGuard update(*this);
  Clear();
  ParseText(AString);
}

void TZELIniFile::SaveToStream(TStream& AStream, TZELTextEncoding AEncoding) const {
  std::u16string text;
  for (const TZELIniFileSection* section : FSections) {
    if (section->Count() == 0) continue;
    text += u'[';
    text += section->Name();
    text += u"]\r\n";
    text += section->Text();
    text += u"\r\n";
  }
  const std::string_view preamble = TextPreamble(AEncoding);
  const std::string bytes = EncodeText(text, AEncoding);
  AStream.WriteBuffer(preamble.data(), static_cast<int64_t>(preamble.size()));
  AStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

bool TZELIniFile::SaveToFile(const std::u16string& AFileName, TZELTextEncoding AEncoding) {
  try {
    // Serialise first, so that a failure here never leaves a truncated file behind.
    TMemoryStream data;
    SaveToStream(data, AEncoding);
    ZELPlatform::SetFileAttributesNormal(AFileName);
    // The text goes to a file beside the old one, which it then replaces in one step, so
    // that a failed write (a full disk) never loses the file that was there.
    const std::u16string fresh = AFileName + u".new~";
    std::unique_ptr<TZELFileStream> file;
    try {
      file = std::make_unique<TZELFileStream>(fresh, ZELPlatform::TFileAccess::Create);
    } catch (const EFCreateError&) {
      // No file can be made beside it (the folder is not writable, the file is): write in place.
      TZELFileStream inPlace(AFileName, ZELPlatform::TFileAccess::Create);
      inPlace.WriteBuffer(data.Memory(), data.Size());
      return true;
    }
    bool written = false;
    try {
      file->WriteBuffer(data.Memory(), data.Size());
      file.reset();
      written = ZELPlatform::ReplaceFileWith(fresh, AFileName);
    } catch (const Exception&) {
    }
    file.reset();
    if (!written) ZELPlatform::EraseFile(fresh);
    return written;
  } catch (const Exception&) {
    return false;
  }
}

bool TZELIniFile::UpdateFile() {
  if (FFileName.empty()) return false;
  if (!FModified) return true;
  if (!SaveToFile(FFileName, FEncoding)) return false;
  FModified = false;
  return true;
}

void TZELIniFile::SetFileName(const std::u16string& AValue) {
  if (SameName(AValue, FFileName)) return;
  FFileName = AValue;
  Changed();
}

void TZELIniFile::EndUpdate() {
  if (FChangeLockCount == 0) return;
  if (--FChangeLockCount == 0) Changed();
}

void TZELIniFile::Changed() {
  FModified = true;
  if (FChangeLockCount == 0 && FOnChanged) FOnChanged(this);
}

// ---- parsing ----

void TZELIniFile::ParseText(const std::u16string& AText) {
  TZELIniFileSection* section = nullptr;
  const size_t n = AText.size();
  size_t start = 0;
  size_t i = 0;
  while (i < n) {
    const char16_t c = AText[i];
    if (c != u'\r' && c != u'\n' && c != u'\u2028') {
      ++i;
      continue;
    }
    const size_t end = i;
    // U+2028 [CR] [LF], CR [LF], or a lone LF.
    if (c == u'\u2028') {
      ++i;
      if (i < n && AText[i] == u'\r') ++i;
      if (i < n && AText[i] == u'\n') ++i;
    } else if (c == u'\r') {
      ++i;
      if (i < n && AText[i] == u'\n') ++i;
    } else {
      ++i;
    }
    if (!ProcessLine(AText.substr(start, end - start), section)) return;
    start = i;
  }
  if (start < n) ProcessLine(AText.substr(start), section);
}

bool TZELIniFile::ProcessLine(const std::u16string& ALine, TZELIniFileSection*& ASection) {
  if (ALine.empty()) return true;
  if (ALine[0] == u'[') {
    // The name is the line without its first and last character, whatever they are.
    ASection = AddSection(ALine.size() >= 2 ? ALine.substr(1, ALine.size() - 2) : std::u16string());
  } else if (ASection) {
    ASection->Add(ALine);
  }
  return true;
}

// ---- sections and keys ----

TZELIniFileSection* TZELIniFile::AddSection(const std::u16string& AName) {
  TZELIniFileSection* section = FSections.Add(std::make_unique<TZELIniFileSection>(AName));
  Changed();
  return section;
}

uint32_t TZELIniFile::CalcNameHash(const std::u16string& AName) {
  const std::u16string upper = ZELPlatform::UpperCase(AName.substr(0, 64));
  uint32_t h = 0;
  for (const char16_t u : upper) {
    h = (h << 4) + u;
    const uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

TZELIniFileSection* TZELIniFile::FindSection(const std::u16string& ASection, int* AIndex) {
  if (FSections.Count() == 0) return nullptr;
  // The last section found is tried first. It is forgotten whenever sections are removed
  // or renamed, so it is always the first section of its name.
  if (FPrevSection && SameName(FPrevSection->Name(), ASection)) {
    if (!AIndex) return FPrevSection;
    const int index = FSections.IndexOf(FPrevSection);
    if (index >= 0) {
      *AIndex = index;
      return FPrevSection;
    }
    FPrevSection = nullptr;
  }
  const uint32_t hash = CalcNameHash(ASection);
  for (int i = 0; i < FSections.Count(); ++i) {
    TZELIniFileSection* section = FSections.GetItem(i);
    if (section->NameHash() == hash && SameName(section->Name(), ASection)) {
      FPrevSection = section;
      if (AIndex) *AIndex = i;
      return section;
    }
  }
  return nullptr;
}

int TZELIniFile::IndexOfKey(TZELIniFileSection& ASection, const std::u16string& AKey) {
  const uint32_t hash = CalcNameHash(AKey);
  for (int i = 0; i < ASection.Count(); ++i) {
    const std::u16string& line = ASection.Strings(i);
    const size_t pos = line.find(u'=');
    // A line without "=" is not a key line: no key, not even the empty one, finds it.
    if (pos == std::u16string::npos) continue;
    uint32_t lineHash = SlotToHash(ASection.Objects(i));
    if (lineHash == 0) {
      lineHash = CalcNameHash(line.substr(0, pos));
      ASection.SetObjects(i, HashToSlot(lineHash));
    }
    if (lineHash == hash && pos == AKey.size() && SameName(line.substr(0, pos), AKey)) return i;
  }
  return -1;
}

int TZELIniFile::FindKey(const std::u16string& ASection, const std::u16string& AKey,
                         TZELIniFileSection*& ASectionFound) {
  ASectionFound = FindSection(ASection);
  return ASectionFound ? IndexOfKey(*ASectionFound, AKey) : -1;
}

bool TZELIniFile::ExistsKey(const std::u16string& ASection, const std::u16string& AKey) {
  TZELIniFileSection* section;
  return FindKey(ASection, AKey, section) >= 0;
}

void TZELIniFile::ReadKeys(const std::u16string& ASection, TZELStringList& AKeys) {
  TZELIniFileSection* section = FindSection(ASection);
  if (!section) return;
  for (int i = 0; i < section->Count(); ++i) {
    const std::u16string& line = section->Strings(i);
    const size_t pos = line.find(u'=');
    if (pos != std::u16string::npos && pos > 0) AKeys.Add(line.substr(0, pos));
  }
}

std::u16string TZELIniFile::GetSectionData(const std::u16string& ASection) {
  TZELIniFileSection* section = FindSection(ASection);
  return section ? section->Text() : std::u16string();
}

void TZELIniFile::SetSectionData(const std::u16string& ASection, const std::u16string& AData) {
  TZELIniFileSection* section = FindSection(ASection);
  if (!section) section = AddSection(ASection);
  section->SetText(AData);  // new lines: no cached key hashes
  Changed();
}

bool TZELIniFile::DeleteKey(const std::u16string& ASection, const std::u16string& AKey) {
  TZELIniFileSection* section;
  const int index = FindKey(ASection, AKey, section);
  if (index < 0) return false;
  section->Delete(index);
  Changed();
  return true;
}

bool TZELIniFile::DeleteSection(const std::u16string& AName) {
  int index;
  if (!FindSection(AName, &index)) return false;
  FPrevSection = nullptr;
  FSections.Delete(index);
  Changed();
  return true;
}

void TZELIniFile::RenameKey(const std::u16string& ASection, const std::u16string& AKeyName,
                            const std::u16string& ANewKeyName) {
  RenameKey(ASection, AKeyName, ASection, ANewKeyName);
}

void TZELIniFile::RenameKey(const std::u16string& ASection, const std::u16string& AKeyName,
                            const std::u16string& ANewSection, const std::u16string& ANewKeyName) {
  TZELIniFileSection* section;
  const int index = FindKey(ASection, AKeyName, section);
  if (index < 0) return;
  const std::u16string value = section->ValueFromIndex(index);
  section->Delete(index);
  WriteString(ANewSection, ANewKeyName, value);
}

void TZELIniFile::RenameSection(const std::u16string& ASection, const std::u16string& ANewName) {
  TZELIniFileSection* section = FindSection(ASection);
  if (!section) return;
  section->SetName(ANewName);
  FPrevSection = nullptr;  // an earlier section may now carry the looked-up name
  Changed();
}

void TZELIniFile::SetKeyValue(TZELIniFileSection& ASection, int AIndex, const std::u16string& AKey,
                              const std::u16string& AValue) {
  ASection.SetStrings(AIndex, AKey + u'=' + AValue);
  ASection.SetObjects(AIndex, nullptr);
}

// ---- merging ----

void TZELIniFile::Merge(const std::u16string& AFileName, bool AOverwriteExisting) {
  TZELIniFile other(AFileName, false);
  Merge(other, AOverwriteExisting);
}

void TZELIniFile::Merge(const TZELIniFile& AIniFile, bool AOverwriteExisting) {
  if (&AIniFile == this) return;
  const TZELUpdateGuard update(*this);
  // Each section of the other file is taken as it stands, so that a repeated section
  // there contributes its own lines.
  for (TZELIniFileSection* source : AIniFile.FSections) {
    if (!FindSection(source->Name())) {
      SetSectionData(source->Name(), source->Text());
      continue;
    }
    for (int i = 0; i < source->Count(); ++i) {
      const std::u16string& line = source->Strings(i);
      const size_t pos = line.find(u'=');
      if (pos == std::u16string::npos || pos == 0) continue;
      const std::u16string key = line.substr(0, pos);
      // As a reader of the other file sees it: the first line of that key wins.
      const int first = IndexOfKey(*source, key);
      if (first != i) continue;
      if (AOverwriteExisting || !ExistsKey(source->Name(), key))
        WriteString(source->Name(), key, line.substr(pos + 1));
    }
  }
}
