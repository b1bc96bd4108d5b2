/*
 * Keeps an ordered list of strings, each paired with an untyped object pointer, in one vector of
 * items. Index access checks bounds and raises EListError. Lines made of a name, the delimiter and
 * a value are looked up by name, comparing exactly or, when FIgnoryCase is set, through the
 * platform's case-insensitive comparison. Text joins the lines with CRLF, and SetText splits on
 * CR, LF, CRLF or U+2028. Sorting is stable and follows the same case rule.
 */
#include "ZEL.Classes.StringList.h"

#include <algorithm>

#include "ZEL.Platform.h"

// ALimit is exclusive: the accessors pass Count(), while InsertObject passes Count()+1 so that the
// end is a valid place to insert.
void TZELStringList::CheckIndex(int AIndex, int ALimit) const {
  if (AIndex < 0 || AIndex >= ALimit) throw EListError::IndexOutOfBounds(AIndex);
}

void TZELStringList::SetCapacity(int ACapacity) {
  // Only grows the storage; a smaller or non-positive request changes nothing, and the count of
  // strings never changes.
  if (ACapacity > 0) FItems.reserve(static_cast<size_t>(ACapacity));
}

const std::u16string& TZELStringList::Strings(int AIndex) const {
  CheckIndex(AIndex, Count());
  return FItems[static_cast<size_t>(AIndex)].FString;
}

void TZELStringList::SetStrings(int AIndex, std::u16string AValue) {
  CheckIndex(AIndex, Count());
  FItems[static_cast<size_t>(AIndex)].FString = std::move(AValue);
}

void* TZELStringList::Objects(int AIndex) const {
  CheckIndex(AIndex, Count());
  return FItems[static_cast<size_t>(AIndex)].FObject;
}

void TZELStringList::SetObjects(int AIndex, void* AObject) {
  CheckIndex(AIndex, Count());
  FItems[static_cast<size_t>(AIndex)].FObject = AObject;
}

int TZELStringList::AddObject(std::u16string AValue, void* AObject) {
  FItems.push_back(TItem{std::move(AValue), AObject});
  // The new item is always the last, so its index is Count()-1.
  return Count() - 1;
}

void TZELStringList::InsertObject(int AIndex, std::u16string AValue, void* AObject) {
  CheckIndex(AIndex, Count() + 1);
  FItems.insert(FItems.begin() + AIndex, TItem{std::move(AValue), AObject});
}

void TZELStringList::Delete(int AIndex) {
  CheckIndex(AIndex, Count());
  FItems.erase(FItems.begin() + AIndex);
}

void TZELStringList::Exchange(int AIndex1, int AIndex2) {
  CheckIndex(AIndex1, Count());
  CheckIndex(AIndex2, Count());
  std::swap(FItems[static_cast<size_t>(AIndex1)], FItems[static_cast<size_t>(AIndex2)]);
}

void TZELStringList::Assign(const TZELStringList& ASource) {
  // Self-assignment returns early; objects are copied as pointers alongside the strings.
  if (&ASource == this) return;
  FItems = ASource.FItems;
}

void TZELStringList::AddStrings(const TZELStringList& ASource) {
  if (&ASource == this) {
    // Inserting a vector's own range into itself may reallocate partway and invalidate the source
    // iterators, so the items are copied first; afterwards every line appears twice.
    const std::vector<TItem> copy = FItems;
    FItems.insert(FItems.end(), copy.begin(), copy.end());
    return;
  }
  FItems.insert(FItems.end(), ASource.FItems.begin(), ASource.FItems.end());
}

std::u16string TZELStringList::Names(int AIndex) const {
  const std::u16string& line = Strings(AIndex);
  // Splits at the first delimiter: with "=", "a=b=c" has the name "a" and the value "b=c". A line
  // without the delimiter has an empty name and, in ValueFromIndex, the whole line as its value.
  const size_t pos = line.find(FDelimiter);
  return pos == std::u16string::npos ? std::u16string() : line.substr(0, pos);
}

std::u16string TZELStringList::ValueFromIndex(int AIndex) const {
  const std::u16string& line = Strings(AIndex);
  const size_t pos = line.find(FDelimiter);
  return pos == std::u16string::npos ? line : line.substr(pos + 1);
}

std::u16string TZELStringList::Values(const std::u16string& AName) const {
  // The result is empty both for a missing name and for a name whose value is empty.
  const int index = IndexOfName(AName);
  return index < 0 ? std::u16string() : ValueFromIndex(index);
}

void TZELStringList::SetValues(const std::u16string& AName, const std::u16string& AValue) {
  std::u16string line = AName + FDelimiter + AValue;
  // Only the first line with a matching name is replaced; a missing name appends a new line at the
  // end.
  const int index = IndexOfName(AName);
  if (index < 0)
    Add(std::move(line));
  else
    SetStrings(index, std::move(line));
}

bool TZELStringList::SameName(const std::u16string& A, const std::u16string& B) const {
  if (!FIgnoryCase) return A == B;
  // Strings of different lengths never match, so the platform comparison runs only when the
  // lengths are equal.
  return A.size() == B.size() && ZELPlatform::SameTextIgnoreCase(A, B);
}

int TZELStringList::IndexOf(const std::u16string& AValue) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameName(FItems[i].FString, AValue)) return static_cast<int>(i);
  return -1;
}

int TZELStringList::IndexOfName(const std::u16string& AName) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    const std::u16string& line = FItems[i].FString;
    const size_t pos = line.find(FDelimiter);
    // A line without the delimiter has no name: it is not a name/value line.
    if (pos == std::u16string::npos) continue;
    if (SameName(line.substr(0, pos), AName)) return static_cast<int>(i);
  }
  return -1;
}

int TZELStringList::IndexOfObject(const void* AObject) const noexcept {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].FObject == AObject) return static_cast<int>(i);
  return -1;
}

std::u16string TZELStringList::Text() const {
  size_t length = 0;
  // Each line takes two extra units for CRLF, reserved ahead so that appending never reallocates.
  for (const TItem& item : FItems) length += item.FString.size() + 2;
  std::u16string result;
  result.reserve(length);
  for (const TItem& item : FItems) {
    result += item.FString;
    // Every line ends with CRLF, the last one included; an empty list gives an empty string.
    result += u"\r\n";
  }
  return result;
}

void TZELStringList::SetText(const std::u16string& AText) {
  std::vector<TItem> items;
  size_t start = 0;
  size_t i = 0;
  const size_t n = AText.size();
  while (i < n) {
    const char16_t c = AText[i];
    // Any of CR, LF or U+2028 ends a line.
    if (c != u'\r' && c != u'\n' && c != u'\u2028') {
      ++i;
      continue;
    }
    items.push_back(TItem{AText.substr(start, i - start), nullptr});
    // CR followed by LF counts as one break: "a\r\nb" gives "a" and "b", while "a\n\nb" gives "a",
    // "" and "b".
    i += (c == u'\r' && i + 1 < n && AText[i + 1] == u'\n') ? 2 : 1;
    start = i;
  }
  // Text after the last break becomes a final line, and text that ends in a break adds no empty
  // line, so SetText(Text()) gives back the same strings with null objects.
  if (start < n) items.push_back(TItem{AText.substr(start), nullptr});
  // The items are built separately and swapped in, so a failure while splitting leaves the list as
  // it was.
  FItems.swap(items);
}

int TZELStringList::CompareStrings(const std::u16string& A, const std::u16string& B) const {
  if (FIgnoryCase) return ZELPlatform::CompareTextIgnoreCase(A, B);
  // The result is folded to -1, 0 or 1 whatever compare returns.
  return A.compare(B) < 0 ? -1 : (A == B ? 0 : 1);
}

void TZELStringList::Sort() {
  CustomSort([this](const std::u16string& A, const std::u16string& B) { return CompareStrings(A, B); });
}

void TZELStringList::CustomSort(const TCompare& ACompare) {
  // stable_sort keeps equal strings in their existing order, and each object moves with its
  // string.
  std::stable_sort(FItems.begin(), FItems.end(), [&ACompare](const TItem& A, const TItem& B) {
    return ACompare(A.FString, B.FString) < 0;
  });
}
