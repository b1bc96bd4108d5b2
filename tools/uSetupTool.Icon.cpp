/*
 * Reads an icon file's directory into images and puts them into a program's resource table as one
 * icon group with its icon resources. ReadIconFile checks the header and that each image lies
 * inside the file, then copies each image's bytes. ReplaceIcon takes the first icon group's name
 * and language, removes that group and those of its icons no other group lists. It then adds the
 * new images under the lowest free icon numbers and a new group that lists them.
 */
#include "uSetupTool.Icon.h"

#include <set>

#include "uSetupTool.Bytes.h"
#include "uSetupTool.Resources.h"

namespace {

// A group entry is two bytes shorter than a file entry: at offset 12 it holds a two-byte icon
// number where the file holds a four-byte image offset.
constexpr size_t kDirectoryHeader = 6, kFileEntry = 16, kGroupEntry = 14;
constexpr uint16_t kIconType = 1;

[[noreturn]] void Fail(const std::u16string& AProblem) { throw EIconFileError(u"not an icon file: " + AProblem); }

// The image numbers an icon group lists; as many as its bytes hold.
std::set<uint16_t> GroupImageIds(const std::vector<uint8_t>& AGroup) {
  // Reads the number at offset 12 of each entry, stopping at the count or at the last whole entry,
  // so a short group yields fewer numbers instead of an error.
  std::set<uint16_t> ids;
  if (AGroup.size() < kDirectoryHeader) return ids;
  const size_t count = LoadWord(AGroup, 4);
  for (size_t i = 0; i < count && kDirectoryHeader + kGroupEntry * (i + 1) <= AGroup.size(); ++i)
    ids.insert(LoadWord(AGroup, kDirectoryHeader + kGroupEntry * i + 12));
  return ids;
}

}  // namespace

std::vector<TIconImage> ReadIconFile(std::span<const uint8_t> ABytes) {
  if (ABytes.size() < kDirectoryHeader) Fail(u"it is shorter than its header");
  if (LoadWord(ABytes, 0) != 0 || LoadWord(ABytes, 2) != kIconType) Fail(u"its header is not an icon's");
  const size_t count = LoadWord(ABytes, 4);
  if (count == 0) Fail(u"it holds no image");
  if (kDirectoryHeader + kFileEntry * count > ABytes.size()) Fail(u"it is cut short in its directory");
  std::vector<TIconImage> images;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kDirectoryHeader + kFileEntry * i;
    const uint32_t size = LoadDword(ABytes, at + 8), offset = LoadDword(ABytes, at + 12);
    // The offset is checked first so that size() - offset cannot wrap; in a 1000-byte file, offset
    // 900 with size 100 passes and size 101 fails. An image of zero bytes is refused.
    if (size == 0 || offset > ABytes.size() || size > ABytes.size() - offset)
      Fail(u"image " + IntToStr(static_cast<int64_t>(i + 1)) + u" lies outside the file");
    TIconImage image;
    image.Width = ABytes[at];
    image.Height = ABytes[at + 1];
    image.Colors = ABytes[at + 2];
    image.Planes = LoadWord(ABytes, at + 4);
    image.BitCount = LoadWord(ABytes, at + 6);
    image.Data.assign(ABytes.begin() + offset, ABytes.begin() + offset + size);
    images.push_back(std::move(image));
  }
  return images;
}

void ReplaceIcon(TResourceTable& ATable, const std::vector<TIconImage>& AImages) {
  const TResourceId groupType = TResourceId::Of(ResourceType::GroupIcon);
  const TResourceId iconType = TResourceId::Of(ResourceType::Icon);
  TResourceId groupName = TResourceId::Of(1);
  // With no icon group in the table, the new group is named 1 with the English US language.
  uint16_t language = ResourceLanguageEnglishUS;
  std::set<uint16_t> replaced;
  for (const TResource& item : ATable.Items()) {
    if (item.Type != groupType) continue;
    groupName = item.Name;
    language = item.Language;
    break;
  }
  // The images of the group being replaced, unless another group lists them too.
  std::set<uint16_t> kept;
  // Every group with the replaced name, in any language, adds its images to replaced; every other
  // group's images go to kept, so an image shared with another group survives.
  for (const TResource& item : ATable.Items()) {
    if (item.Type != groupType) continue;
    const std::set<uint16_t> ids = GroupImageIds(item.Data);
    (item.Name == groupName ? replaced : kept).insert(ids.begin(), ids.end());
  }
  ATable.Remove(groupType, groupName);
  for (const uint16_t id : replaced)
    if (!kept.count(id)) ATable.Remove(iconType, TResourceId::Of(id));

  // Free numbers are sought among the icons left after the removal, so freed numbers are used
  // again first: with icons 1, 2 and 5 left, three images get 3, 4 and 6.
  std::set<uint16_t> used;
  for (const TResource& item : ATable.Items())
    if (item.Type == iconType && !item.Name.IsName()) used.insert(item.Name.Number);
  std::vector<uint8_t> group;
  AppendWord(group, 0);
  AppendWord(group, kIconType);
  AppendWord(group, static_cast<uint16_t>(AImages.size()));
  uint32_t next = 1;
  for (const TIconImage& image : AImages) {
    while (used.count(static_cast<uint16_t>(next))) ++next;
    // Icon numbers run from 1 to 65535; past that no image can be numbered.
    if (next > 0xFFFF) throw EIconFileError(u"the program has no icon number left for another image");
    group.push_back(image.Width);
    group.push_back(image.Height);
    group.push_back(image.Colors);
    group.push_back(0);
    AppendWord(group, image.Planes);
    AppendWord(group, image.BitCount);
    AppendDword(group, static_cast<uint32_t>(image.Data.size()));
    // The group entry ends with the icon number in place of the file's offset.
    AppendWord(group, static_cast<uint16_t>(next));
    ATable.Put(TResource{iconType, TResourceId::Of(static_cast<uint16_t>(next)), language, 0, image.Data, 0});
    used.insert(static_cast<uint16_t>(next));
  }
  // The new group takes the old group's name and language, so the group that was replaced keeps
  // its name.
  ATable.Put(TResource{groupType, groupName, language, 0, std::move(group), 0});
}
