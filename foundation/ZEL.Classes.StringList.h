// TZELStringList: an ordered list of UTF-16 lines, each with an object slot, split into name
// and value at the first delimiter.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ZEL.Classes.h"

class TZELStringList : public TZELUnknownObject {
public:
  // Returns <0, 0 or >0, like CompareTextIgnoreCase.
  using TCompare = std::function<int(const std::u16string&, const std::u16string&)>;

  TZELStringList() = default;
  TZELStringList(const TZELStringList&) = delete;
  TZELStringList& operator=(const TZELStringList&) = delete;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  void SetCapacity(int ACapacity);

  // The line at a position; a position outside the list raises EListError.
  const std::u16string& Strings(int AIndex) const;
  // Replaces the text of a line; its object stays.
  void SetStrings(int AIndex, std::u16string AValue);
  // Anything the list's user attaches to a line; the list neither owns nor frees it.
  void* Objects(int AIndex) const;
  void SetObjects(int AIndex, void* AObject);

  int Add(std::u16string AValue) { return AddObject(std::move(AValue), nullptr); }
  int AddObject(std::u16string AValue, void* AObject);
  void Insert(int AIndex, std::u16string AValue) { InsertObject(AIndex, std::move(AValue), nullptr); }
  void InsertObject(int AIndex, std::u16string AValue, void* AObject);
  void Delete(int AIndex);
  void Exchange(int AIndex1, int AIndex2);
  void Clear() noexcept { FItems.clear(); }
  // Replaces the lines (objects included) by a copy of ASource's.
  void Assign(const TZELStringList& ASource);
  void AddStrings(const TZELStringList& ASource);

  // Name/value split at the first Delimiter: the name is empty and the value the whole
  // line when the line has no delimiter.
  char16_t Delimiter() const noexcept { return FDelimiter; }
  void SetDelimiter(char16_t ADelimiter) noexcept { FDelimiter = ADelimiter; }
  // Whether IndexOf, IndexOfName and Sort ignore case (the locale-aware comparison).
  bool IgnoryCase() const noexcept { return FIgnoryCase; }
  void SetIgnoryCase(bool AValue) noexcept { FIgnoryCase = AValue; }

  std::u16string Names(int AIndex) const;
  std::u16string ValueFromIndex(int AIndex) const;
  // The value of the first line with that name; empty when there is none.
  std::u16string Values(const std::u16string& AName) const;
  // Replaces the value of the first line with that name, or appends "name=value".
  void SetValues(const std::u16string& AName, const std::u16string& AValue);

  // First position of an equal line / of a line with that name; -1 when there is none.
  // A line without the delimiter is no name/value line: IndexOfName never finds it.
  int IndexOf(const std::u16string& AValue) const;
  int IndexOfName(const std::u16string& AName) const;
  int IndexOfObject(const void* AObject) const noexcept;

  // Every line followed by CR LF.
  std::u16string Text() const;
  // Replaces the lines by AText split at CR LF, lone CR, lone LF and U+2028; empty lines
  // are kept, a final break adds no empty line.
  void SetText(const std::u16string& AText);

  // Stable sort: by CompareStrings, or by ACompare (for instance CompareLogical).
  void Sort();
  void CustomSort(const TCompare& ACompare);
  int CompareStrings(const std::u16string& A, const std::u16string& B) const;

private:
  struct TItem {
    std::u16string FString;
    void* FObject = nullptr;
  };
  void CheckIndex(int AIndex, int ALimit) const;
  bool SameName(const std::u16string& A, const std::u16string& B) const;

  std::vector<TItem> FItems;
  char16_t FDelimiter = u'=';
  bool FIgnoryCase = true;
};
