// Icon files read, and made a program's icon: the group Explorer shows replaced with the
// images only it uses, other groups left as they are.
#include <gtest/gtest.h>

#include <string>

#include "SetupToolTestSupport.h"
#include "uSetupTool.Bytes.h"
#include "uSetupTool.Icon.h"
#include "uSetupTool.PEImage.h"
#include "uSetupTool.Resources.h"

namespace {

// The two resource types a table is searched under: groups, which list image numbers, and the
// images that those numbers name.
const TResourceId kGroup = TResourceId::Of(ResourceType::GroupIcon);
const TResourceId kIcon = TResourceId::Of(ResourceType::Icon);

// Bytes of a short text, used to mark images that must come through a replacement unchanged.
std::vector<uint8_t> Bytes(const std::string& AText) { return std::vector<uint8_t>(AText.begin(), AText.end()); }

// A group listing the given image numbers.
std::vector<uint8_t> Group(const std::vector<uint16_t>& AIds) {
  std::vector<uint8_t> group;
  // The header is three 16-bit words: zero, type 1 and the entry count. For {1, 2, 5} that makes a
  // 6-byte header and 6 + 3 * 14 = 48 bytes in all.
  AppendWord(group, 0);
  AppendWord(group, 1);
  AppendWord(group, static_cast<uint16_t>(AIds.size()));
  for (const uint16_t id : AIds) {
    // Each entry is 14 bytes: twelve left zero here, then the image number, which is all the
    // grouping tests look at.
    group.resize(group.size() + 12, 0);
    AppendWord(group, id);
  }
  return group;
}

// The image numbers a group lists, with each entry's width and byte count.
struct TGroupEntry {
  // Width byte of the entry, where 0 stands for 256.
  uint8_t Width;
  // Image byte count, read from offset 8 of the entry.
  uint32_t Bytes;
  uint16_t Id;
  bool operator==(const TGroupEntry&) const = default;
};
std::vector<TGroupEntry> Entries(const std::vector<uint8_t>& AGroup) {
  std::vector<TGroupEntry> entries;
  // The count is the word at offset 4, and entry i starts at 6 + 14 * i. For i = 1 the width is at
  // 20, the byte count at 28 and the number at 32.
  for (size_t i = 0; i < LoadWord(AGroup, 4); ++i)
    entries.push_back({AGroup[6 + 14 * i], LoadDword(AGroup, 6 + 14 * i + 8), LoadWord(AGroup, 6 + 14 * i + 12)});
  return entries;
}

// Resource table of the test program before any icon is put in.
TResourceTable EmptyTable() {
  TResourceTable table = TResourceTable::Read(TPEImage(MakeTestImage()));
  return table;
}

TEST(IconFile, EachImageIsReadWithItsDirectoryEntry) {
  const std::vector<uint8_t> file = MakeIconFile({16, 32, 256});
  const std::vector<TIconImage> images = ReadIconFile(file);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].Width, 16);
  EXPECT_EQ(images[1].Height, 32);
  EXPECT_EQ(images[2].Width, 0);  // 256
  EXPECT_EQ(images[1].BitCount, 32);
  // A 16-pixel 32-bit image takes a 40-byte header, 16 * 16 * 4 = 1024 colour bytes and a mask of
  // 16 rows of 4 bytes: 1128 bytes in all.
  EXPECT_EQ(images[0].Data.size(), 40u + 16 * 16 * 4 + 4 * 16);
  // The 256-pixel image is kept as PNG, so its data starts with the PNG signature.
  EXPECT_EQ(std::string(images[2].Data.begin(), images[2].Data.begin() + 4), "\x89PNG");
}

TEST(IconFile, FilesThatAreNoIconsAreRefusedWithTheReason) {
  const std::vector<uint8_t> sound = MakeIconFile({16, 32});
  // Returns sound with ASize bytes at AOffset set to AValue; sound itself is a well-formed
  // two-image file.
  auto patched = [&](size_t AOffset, uint32_t AValue, int ASize = 4) { return BytesWith(sound, AOffset, AValue, ASize); };
  // Offsets follow the icon file layout: the type word is at 2 and the count at 4, then 16-byte
  // entries from 6 with the byte count at +8 and the data offset at +12. So 6 + 16 + 12 is the
  // second image's offset, and the cursor case writes type 2 while keeping count 2.
  struct {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Reason;
  } const cases[] = {
      {"empty", {}, "shorter than its header"},
      {"a cursor", patched(2, 2 | 2 << 16), "not an icon's"},
      {"no image", patched(2, 1), "holds no image"},
      {"cut in its directory", std::vector<uint8_t>(sound.begin(), sound.begin() + 20), "cut short in its directory"},
      {"an image past the end", patched(6 + 16 + 12, 0x10000), "image 2 lies outside the file"},
      {"an empty image", patched(6 + 8, 0), "image 1 lies outside the file"},
  };
  // Each case must throw EIconFileError whose message holds the reason; returning normally is
  // counted as a failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      ReadIconFile(c.Bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EIconFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
  }
}

TEST(ProgramIcon, AProgramWithoutIconGetsGroupOneInUSEnglish) {
  TResourceTable table = EmptyTable();
  const std::vector<TIconImage> images = ReadIconFile(MakeIconFile({16, 48}));
  ReplaceIcon(table, images);
  // With no group present, the new group gets number 1 and US English, and its images are numbered
  // 1 and 2 in file order.
  const TResource* group = table.Find(kGroup, TResourceId::Of(1));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Language, ResourceLanguageEnglishUS);
  EXPECT_EQ(Entries(group->Data), (std::vector<TGroupEntry>{{16, static_cast<uint32_t>(images[0].Data.size()), 1},
                                                            {48, static_cast<uint32_t>(images[1].Data.size()), 2}}));
  EXPECT_EQ(table.Find(kIcon, TResourceId::Of(2))->Data, images[1].Data);
}

TEST(ProgramIcon, TheFirstGroupAndTheImagesOnlyItUsesAreReplaced) {
  TResourceTable table = EmptyTable();
  // Group "MAIN" (the first: names come first) uses images 1, 2 and 5; group 7 uses 5 and 6.
  table.Put({kGroup, TResourceId::Of(u"MAIN"), 0x407, 0, Group({1, 2, 5}), 0});
  // Group 7 shares image 5 with MAIN, so 5 must survive the replacement.
  table.Put({kGroup, TResourceId::Of(7), 0x409, 0, Group({5, 6}), 0});
  for (const uint16_t id : {1, 2, 5, 6}) table.Put({kIcon, TResourceId::Of(id), 0x409, 0, Bytes("old"), 0});

  const std::vector<TIconImage> images = ReadIconFile(MakeIconFile({16, 32, 48}));
  ReplaceIcon(table, images);
  const TResource* group = table.Find(kGroup, TResourceId::Of(u"MAIN"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Language, 0x407);  // the group keeps its name and language
  std::vector<uint16_t> ids;
  for (const auto& entry : Entries(group->Data)) ids.push_back(entry.Id);
  EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3}));  // 5 and 6 are still taken by group 7
  // Each new image is stored under the number its entry lists, in file order.
  for (size_t i = 0; i < images.size(); ++i)
    EXPECT_EQ(table.Find(kIcon, TResourceId::Of(ids[i]))->Data, images[i].Data);
  // Images still used by group 7, and group 7 itself, stay byte for byte as they were.
  EXPECT_EQ(table.Find(kIcon, TResourceId::Of(5))->Data, Bytes("old"));
  EXPECT_EQ(table.Find(kIcon, TResourceId::Of(6))->Data, Bytes("old"));
  EXPECT_EQ(table.Find(kGroup, TResourceId::Of(7))->Data, Group({5, 6}));
}

}  // namespace
