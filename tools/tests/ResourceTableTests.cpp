// The resource table read from a section laid out by hand, written back in the order the
// system's look-up needs, changed entry by entry; directories it must refuse.
#include <gtest/gtest.h>

#include <string>

#include "SetupToolTestSupport.h"
#include "uSetupTool.Bytes.h"
#include "uSetupTool.PEImage.h"
#include "uSetupTool.Resources.h"

namespace {

// Copies the characters of AText one for one into bytes, for resource data and for comparing data
// with text.
std::vector<uint8_t> Bytes(const std::string& AText) { return std::vector<uint8_t>(AText.begin(), AText.end()); }

// Builds a test image whose resource section is ASection and reads its table. The tests below that
// pass an empty vector still expect the RCDATA SETUP and manifest entries, so an empty section
// here yields the test image's usual two resources.
TResourceTable TableOf(const std::vector<uint8_t>& ASection) {
  return TResourceTable::Read(TPEImage(ImageWith([&](TTestImageOptions& A) { A.Resources = ASection; })));
}

// "type/name/language=data" for each entry, in table order.
std::vector<std::string> Listing(const TResourceTable& ATable) {
  // One line per entry, with the language in decimal: 0x409 prints as 1033 and 0x419 as 1049.
  std::vector<std::string> lines;
  for (const TResource& item : ATable.Items())
    lines.push_back(U16ToUtf8(item.Type.Text() + u"/" + item.Name.Text() + u"/" + IntToStr(item.Language)) + "=" +
                    std::string(item.Data.begin(), item.Data.end()));
  return lines;
}

// Reads the unchanged test image and checks that FileOffset counts from the start of the whole
// file, not of the section: the ten bytes found there are the entry's data.
TEST(ResourceTable, ReadsEveryEntryAndWhereItsBytesLie) {
  const std::vector<uint8_t> image = MakeTestImage();
  const TResourceTable table = TResourceTable::Read(TPEImage(image));
  EXPECT_EQ(Listing(table), (std::vector<std::string>{"10/SETUP/1033=setup data", "24/1/1033=<manifest/>"}));
  const TResource* setup = table.Find(TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"SETUP"));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(std::string(image.begin() + static_cast<std::ptrdiff_t>(setup->FileOffset),
                        image.begin() + static_cast<std::ptrdiff_t>(setup->FileOffset + 10)),
            "setup data");
  // Names are matched with their case as written, so "setup" does not find "SETUP".
  EXPECT_EQ(table.Find(TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"setup")), nullptr);
}

TEST(ResourceTable, WritesTheLayoutOfAResourceCompiler) {
  // Directories breadth first, then the data entries, the names, the data: the hand-made
  // section comes back byte for byte.
  const std::vector<uint8_t> section = HandMadeResources(TestImage::Resources);
  // The table is written for the same RVA it was read from, since the data entries hold addresses
  // that depend on it; only then can the bytes match exactly.
  EXPECT_EQ(TableOf(section).Write(TestImage::Resources), section);
}

// The Put calls come in a scrambled order on purpose. The expected listing shows the rule: within
// each level, names come first in text order ("CUSTOM" before types 3, 10 and 24, and
// "ZELDEFAULTSKIN" before 7), then numbers ascending; languages ascend too, so 1031 precedes 1049.
TEST(ResourceTable, EntriesAreOrderedForTheSystemsLookUpAndWrittenTheSameEachTime) {
  TResourceTable table = TableOf({});
  table.Put({TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"ZELDEFAULTSKIN"), 0x409, 0, Bytes("skin"), 0});
  table.Put({TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"ABOUT"), 0x419, 0, Bytes("ru"), 0});
  table.Put({TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"ABOUT"), 0x407, 0, Bytes("de"), 0});
  table.Put({TResourceId::Of(ResourceType::RCData), TResourceId::Of(7), 0x409, 0, Bytes("seven"), 0});
  table.Put({TResourceId::Of(u"CUSTOM"), TResourceId::Of(2), 0x409, 0, Bytes("custom"), 0});
  table.Put({TResourceId::Of(ResourceType::Icon), TResourceId::Of(3), 0x409, 0, Bytes("i3"), 0});
  table.Put({TResourceId::Of(ResourceType::Icon), TResourceId::Of(1), 0x409, 0, Bytes("i1"), 0});
  const std::vector<std::string> expected = {
      "CUSTOM/2/1033=custom",
      "3/1/1033=i1",
      "3/3/1033=i3",
      "10/ABOUT/1031=de",
      "10/ABOUT/1049=ru",
      "10/SETUP/1033=setup data",
      "10/ZELDEFAULTSKIN/1033=skin",
      "10/7/1033=seven",
      "24/1/1033=<manifest/>",
  };
  EXPECT_EQ(Listing(table), expected);

  // Written at another address and read back: the same table; no time stamps; data 8-aligned.
  const uint32_t rva = 0x7000;
  const std::vector<uint8_t> section = table.Write(rva);
  // Two writes of one table must give identical bytes.
  EXPECT_EQ(section, table.Write(rva));
  // The DWORD at offset 4 of the root directory header is its TimeDateStamp.
  EXPECT_EQ(LoadDword(section, 4), 0u);
  // The test image puts the section at its own address: written for that one, read back.
  const TPEImage reread(ImageWith([&](TTestImageOptions& A) { A.Resources = table.Write(TestImage::Resources); }));
  const TResourceTable again = TResourceTable::Read(reread);
  EXPECT_EQ(Listing(again), expected);
  // Each entry's data starts a multiple of 8 bytes into the section's raw data.
  for (const TResource& item : again.Items()) EXPECT_EQ((item.FileOffset - reread.ResourceSection().RawOffset) % 8, 0u);
  // Named entries before numbered ones in each directory: the root counts one name.
  EXPECT_EQ(LoadWord(section, 12), 1u);
  EXPECT_EQ(LoadWord(section, 14), 3u);
}

// After the Put, SETUP exists in 1033 and 1049; Set leaves a single entry in 1033, the first
// language. Set on the absent Version resource creates it in 1033, and Remove reports true once,
// then false once nothing is left.
TEST(ResourceTable, SetReplacesEveryLanguageInTheFirstOnesLanguage) {
  TResourceTable table = TableOf({});
  table.Put({TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"SETUP"), 0x419, 0, Bytes("russian"), 0});
  table.Set(TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"SETUP"), Bytes("new"));
  table.Set(TResourceId::Of(ResourceType::Version), TResourceId::Of(1), Bytes("version"));
  EXPECT_EQ(Listing(table),
            (std::vector<std::string>{"10/SETUP/1033=new", "16/1/1033=version", "24/1/1033=<manifest/>"}));
  EXPECT_TRUE(table.Remove(TResourceId::Of(ResourceType::Version), TResourceId::Of(1)));
  EXPECT_FALSE(table.Remove(TResourceId::Of(ResourceType::Version), TResourceId::Of(1)));
}

TEST(ResourceTable, MalformedDirectoriesAreRefusedWithTheReason) {
  const std::vector<uint8_t> sound = HandMadeResources(TestImage::Resources);
  // Returns the sound section with AValue stored at AOffset over ASize bytes. The high bit
  // 0x80000000 marks a subdirectory offset, so 0x80000000 points back to the root and a clear high
  // bit makes an entry data. The 4-byte value at 0x0C covers both counts: 0x00FF0000 leaves 0
  // names and 255 numbered entries.
  auto patched = [&](size_t AOffset, uint32_t AValue, int ASize = 4) { return BytesWith(sound, AOffset, AValue, ASize); };
  struct {
    const char* What;
    std::vector<uint8_t> Section;
    const char* Reason;
  } const cases[] = {
      {"a directory that leads back to the root", patched(0x34, 0x80000000), "reached twice"},
      {"a directory outside the section", patched(0x14, 0x80001000), "runs past the section's end"},
      {"an entry count beyond the section", patched(0x0C, 0x00FF0000), "runs past the section's end"},
      {"a name outside the section", patched(0x30, 0x80000FF0), "a name at"},
      {"data where a directory belongs", patched(0x14, 0x00000080), "is a resource at level 1 of 3"},
      {"a directory where data belongs", patched(0x64, 0x80000068), "is a directory at level 3 of 3"},
      {"one type listed twice", patched(0x18, 10), "\"10\" is listed twice"},
      {"a language given by name", patched(0x60, 0x800000A0), "the language \"SETUP\" is a name"},
      {"more data than the file", patched(0x84, 0x7FFFFFFF), "more bytes than the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      TableOf(c.Section);
      // Reached only when the malformed section was read without an exception.
      ADD_FAILURE() << "accepted";
    } catch (const EResourceTableError& e) {
      // Only a fragment of the message is compared, so the full text may carry offsets and names
      // around it.
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
  }
  // Data that lies outside the file's sections is the image's error.
  EXPECT_THROW(TableOf(patched(0x80, 0x00090000)), EPEImageError);
}

}  // namespace
