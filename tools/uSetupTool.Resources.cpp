/*
 * Converts between a resource section's three-level directory tree (type, name, language) and a
 * flat vector of TResource kept sorted by those three ids. TDirectoryReader walks the tree
 * recursively from the section's start and fills one shared path as it descends. It appends a copy
 * of that path with its data at each data entry, and Read then sorts the result. Set, Put and
 * Remove edit the vector; Put re-sorts after each change. Write relies on that order: equal types
 * and names sit next to each other, so it can lay out the directories breadth first, then the data
 * entries, the name strings and the 8-aligned data.
 */
#include "uSetupTool.Resources.h"

#include <algorithm>
#include <map>
#include <set>

#include "uSetupTool.Bytes.h"
#include "uSetupTool.PEImage.h"

namespace {

// A directory header is 16 bytes, with its named and numbered entry counts at 12 and 14. Each
// entry is 8 bytes (id field, then target). A data entry is 16 bytes (address, size, code page,
// reserved).
constexpr uint32_t kDirectoryHeader = 16, kDirectoryEntry = 8, kDataEntry = 16;
// In an id field the high bit marks a name's offset; in a target it marks a subdirectory rather
// than a data entry.
constexpr uint32_t kHighBit = 0x80000000u;
constexpr size_t kLevels = 3;  // type, name, language

[[noreturn]] void Fail(const std::u16string& AProblem) {
  throw EResourceTableError(u"its resource directory is malformed: " + AProblem);
}

// Reads the directory tree of a resource section into a flat table.
class TDirectoryReader {
public:
  TDirectoryReader(const TPEImage& AImage, std::vector<TResource>& AItems)
      : FImage(AImage), FSection(AImage.ResourceBytes()), FItems(AItems) {}

  void Run() {
    TResource path;
    ReadDirectory(0, 0, path);
  }

private:
  void Need(uint64_t AOffset, uint64_t ASize, const char16_t* AWhat) const {
    // The sum is taken in 64 bits, so a huge offset cannot wrap past the check.
    if (AOffset + ASize > FSection.size())
      Fail(std::u16string(AWhat) + u" at " + IntToStr(static_cast<int64_t>(AOffset)) + u" runs past the section's end");
  }

  TResourceId ReadId(uint32_t AField) const {
    if (!(AField & kHighBit)) return TResourceId::Of(static_cast<uint16_t>(AField));
    // A name is a 16-bit count of UTF-16 code units followed by the units themselves: a length of
    // 5 needs 2 + 10 bytes.
    const uint32_t offset = AField & ~kHighBit;
    Need(offset, 2, u"a name");
    const uint16_t length = LoadWord(FSection, offset);
    Need(offset + 2, uint64_t{length} * 2, u"a name");
    std::u16string name;
    for (uint32_t i = 0; i < length; ++i) name += static_cast<char16_t>(LoadWord(FSection, offset + 2 + 2 * i));
    // An empty name would make the id indistinguishable from the number 0, since IsName tests for
    // a non-empty name.
    if (name.empty()) Fail(u"an empty name");
    return TResourceId::Of(std::move(name));
  }

  void ReadDirectory(uint32_t AOffset, size_t ALevel, TResource& APath) {
    // Reaching a directory a second time would loop forever on a cycle, or duplicate every entry
    // under a shared subdirectory.
    if (!FVisited.insert(AOffset).second) Fail(u"the directory at " + IntToStr(AOffset) + u" is reached twice");
    Need(AOffset, kDirectoryHeader, u"a directory");
    const uint32_t count = uint32_t{LoadWord(FSection, AOffset + 12)} + LoadWord(FSection, AOffset + 14);
    Need(AOffset + kDirectoryHeader, uint64_t{count} * kDirectoryEntry, u"a directory");
    std::set<TResourceId> seen;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t entry = AOffset + kDirectoryHeader + kDirectoryEntry * i;
      const TResourceId id = ReadId(LoadDword(FSection, entry));
      const uint32_t target = LoadDword(FSection, entry + 4);
      if (!seen.insert(id).second) Fail(u"\"" + id.Text() + u"\" is listed twice in one directory");
      const bool isDirectory = target & kHighBit;
      // Types and names must lead to directories and languages to data. At the language level, 2 +
      // 1 < 3 is false, so a data entry is required there.
      if (isDirectory != (ALevel + 1 < kLevels))
        Fail(u"\"" + id.Text() + u"\" is a " + (isDirectory ? u"directory" : u"resource") + u" at level " +
             IntToStr(static_cast<int64_t>(ALevel + 1)) + u" of 3");
      // The path is overwritten in place for each entry; entries deeper in the tree copy it before
      // a later sibling replaces the field.
      if (ALevel == 0) {
        APath.Type = id;
      } else if (ALevel == 1) {
        APath.Name = id;
      } else {
        if (id.IsName()) Fail(u"the language \"" + id.Text() + u"\" is a name");
        APath.Language = id.Number;
      }
      if (isDirectory)
        ReadDirectory(target & ~kHighBit, ALevel + 1, APath);
      else
        ReadData(target, APath);
    }
  }

  void ReadData(uint32_t AOffset, const TResource& APath) {
    Need(AOffset, kDataEntry, u"a data entry");
    const uint32_t rva = LoadDword(FSection, AOffset), size = LoadDword(FSection, AOffset + 4);
    // Entries of one directory never share their bytes: more data than the file holds can
    // only come from a directory made to multiply it.
    FTotal += size;
    if (FTotal > FImage.Bytes().size()) Fail(u"its resources hold more bytes than the file");
    // Read rejects an address or size outside one section's file data.
    const std::span<const uint8_t> data = FImage.Read(rva, size);
    TResource resource{APath.Type,
                       APath.Name,
                       APath.Language,
                       LoadDword(FSection, AOffset + 8),
                       std::vector<uint8_t>(data.begin(), data.end()),
                       static_cast<uint64_t>(data.data() - FImage.Bytes().data())};
    FItems.push_back(std::move(resource));
  }

  const TPEImage& FImage;
  std::span<const uint8_t> FSection;
  std::vector<TResource>& FItems;
  std::set<uint32_t> FVisited;
  uint64_t FTotal = 0;
};

bool SameEntry(const TResource& A, const TResource& B) {
  return A.Type == B.Type && A.Name == B.Name && A.Language == B.Language;
}

// One level of the tree as it is written: a directory and the ids of its entries.
struct TDirectoryPlan {
  std::vector<TResourceId> Ids;
  // A directory's targets are computed while it is written, not stored here.
  std::vector<uint32_t> Targets;  // filled once every offset is known
};

}  // namespace

std::u16string TResourceId::Text() const { return IsName() ? Name : IntToStr(Number); }

std::strong_ordering TResourceId::operator<=>(const TResourceId& AOther) const {
  // Names sort before numbers, names by UTF-16 code unit, numbers ascending; this is the order the
  // header says the system's look-up needs, and Write emits entries in it.
  if (IsName() != AOther.IsName()) return IsName() ? std::strong_ordering::less : std::strong_ordering::greater;
  if (IsName()) return Name.compare(AOther.Name) <=> 0;
  return Number <=> AOther.Number;
}

TResourceTable TResourceTable::Read(const TPEImage& AImage) {
  TResourceTable table;
  TDirectoryReader(AImage, table.FItems).Run();
  table.Sort();
  return table;
}

void TResourceTable::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const TResource& A, const TResource& B) {
    if (A.Type != B.Type) return A.Type < B.Type;
    if (A.Name != B.Name) return A.Name < B.Name;
    return A.Language < B.Language;
  });
}

// The table is sorted by language within (type, name), so this returns the lowest language number.
const TResource* TResourceTable::Find(const TResourceId& AType, const TResourceId& AName) const {
  for (const TResource& item : FItems)
    if (item.Type == AType && item.Name == AName) return &item;
  return nullptr;
}

void TResourceTable::Set(const TResourceId& AType, const TResourceId& AName, std::vector<uint8_t> AData) {
  const TResource* existing = Find(AType, AName);
  // The language is read before Remove drops every language of (type, name). Put then re-sorts;
  // the new entry has code page 0 and file offset 0.
  const uint16_t language = existing ? existing->Language : ResourceLanguageEnglishUS;
  Remove(AType, AName);
  Put(TResource{AType, AName, language, 0, std::move(AData), 0});
}

void TResourceTable::Put(TResource AResource) {
  // At most one entry per (type, name, language) survives, so a later Put replaces an earlier one.
  std::erase_if(FItems, [&](const TResource& AItem) { return SameEntry(AItem, AResource); });
  FItems.push_back(std::move(AResource));
  Sort();
}

bool TResourceTable::Remove(const TResourceId& AType, const TResourceId& AName) {
  // Erasing keeps the remaining order, so no re-sort is needed.
  return std::erase_if(FItems, [&](const TResource& AItem) { return AItem.Type == AType && AItem.Name == AName; }) > 0;
}

std::vector<uint8_t> TResourceTable::Write(uint32_t ASectionRva) const {
  // The tree, breadth first: the root, a directory per type, a directory per (type, name).
  std::vector<TDirectoryPlan> types(1), names, languages;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TResource& item = FItems[i];
    // Because the table is sorted, a change from the previous item starts a new directory. Items
    // (3,1,1033), (3,2,1033), (14,1,1033) give types [3,14], names [[1,2],[1]] and languages
    // [[1033],[1033],[1033]].
    const bool newType = i == 0 || item.Type != FItems[i - 1].Type;
    const bool newName = newType || item.Name != FItems[i - 1].Name;
    if (newType) {
      types[0].Ids.push_back(item.Type);
      names.emplace_back();
    }
    if (newName) {
      names.back().Ids.push_back(item.Name);
      languages.emplace_back();
    }
    languages.back().Ids.push_back(TResourceId::Of(item.Language));
  }
  auto directorySize = [](const TDirectoryPlan& APlan) {
    return kDirectoryHeader + kDirectoryEntry * static_cast<uint32_t>(APlan.Ids.size());
  };
  uint32_t offset = 0;
  std::vector<uint32_t> nameOffsets, languageOffsets;
  // Layout: the root first, then every name directory, every language directory and the data
  // entries. A root with 2 types takes 16 + 2 * 8 = 32 bytes.
  offset += directorySize(types[0]);
  for (const auto& plan : names) nameOffsets.push_back(offset), offset += directorySize(plan);
  for (const auto& plan : languages) languageOffsets.push_back(offset), offset += directorySize(plan);
  const uint32_t dataEntries = offset;
  // Offset now marks where the name strings begin.
  offset += kDataEntry * static_cast<uint32_t>(FItems.size());

  // The names' strings, each where its first use finds it.
  std::vector<uint8_t> strings;
  std::map<std::u16string, uint32_t> stringOffsets;
  // Numbers go straight into the field. A name's string is written once, on first use, after the
  // data entries; later uses share its offset through the map.
  auto idField = [&](const TResourceId& AId) -> uint32_t {
    if (!AId.IsName()) return AId.Number;
    if (const auto found = stringOffsets.find(AId.Name); found != stringOffsets.end()) return kHighBit | found->second;
    const uint32_t at = offset + static_cast<uint32_t>(strings.size());
    stringOffsets.emplace(AId.Name, at);
    AppendWord(strings, static_cast<uint16_t>(AId.Name.size()));
    AppendText(strings, AId.Name);
    return kHighBit | at;
  };

  std::vector<uint8_t> out;
  auto writeDirectory = [&](const TDirectoryPlan& APlan, const std::vector<uint32_t>& ATargets) {
    // Sorting puts names ahead of numbers in each directory, which matches the header's
    // requirement that the named count comes first.
    out.resize(out.size() + 12, 0);  // characteristics, time stamp, version: all 0
    const auto named =
        std::count_if(APlan.Ids.begin(), APlan.Ids.end(), [](const TResourceId& A) { return A.IsName(); });
    AppendWord(out, static_cast<uint16_t>(named));
    AppendWord(out, static_cast<uint16_t>(APlan.Ids.size() - named));
    for (size_t i = 0; i < APlan.Ids.size(); ++i) {
      AppendDword(out, idField(APlan.Ids[i]));
      AppendDword(out, ATargets[i]);
    }
  };
  std::vector<uint32_t> targets;
  for (const uint32_t at : nameOffsets) targets.push_back(kHighBit | at);
  writeDirectory(types[0], targets);
  size_t nextLanguage = 0;
  for (const auto& plan : names) {
    targets.clear();
    // Language directories were created in the same order as the names that lead to them, so a
    // running index pairs each name with its own.
    for (size_t i = 0; i < plan.Ids.size(); ++i) targets.push_back(kHighBit | languageOffsets[nextLanguage++]);
    writeDirectory(plan, targets);
  }
  uint32_t nextData = dataEntries;
  for (const auto& plan : languages) {
    targets.clear();
    // Data entries get plain offsets, with no high bit, numbered in the table's order, which is
    // also the order they are written below.
    for (size_t i = 0; i < plan.Ids.size(); ++i) targets.push_back(nextData), nextData += kDataEntry;
    writeDirectory(plan, targets);
  }

  // The data after the names, each 8-aligned; the entries point at it.
  uint64_t dataAt = AlignUp(offset + strings.size(), 8);
  for (const TResource& item : FItems) {
    AppendDword(out, static_cast<uint32_t>(ASectionRva + dataAt));
    AppendDword(out, static_cast<uint32_t>(item.Data.size()));
    AppendDword(out, item.CodePage);
    AppendDword(out, 0);
    dataAt = AlignUp(dataAt + item.Data.size(), 8);
    // The check runs after each item, before the addresses of later entries could wrap.
    if (dataAt + ASectionRva > 0xFFFFFFFFu) throw EResourceTableError(u"the resources exceed 4 GiB");
  }
  // The output now holds exactly the computed offset's bytes, so the strings land where idField
  // said they would.
  out.insert(out.end(), strings.begin(), strings.end());
  for (const TResource& item : FItems) {
    // Padding here follows the same 8-byte rounding as the computed addresses, so each item's
    // bytes land where its data entry points.
    PadTo(out, 8);
    out.insert(out.end(), item.Data.begin(), item.Data.end());
  }
  return out;
}
