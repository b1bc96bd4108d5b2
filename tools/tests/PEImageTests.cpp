// The PE32 unit on an image laid out as the linker lays out the setup program: the resource
// section given new contents, the sections after it moved and the headers set to match;
// images it must refuse, each with its reason.
#include <gtest/gtest.h>

#include <string>

#include "SetupToolTestSupport.h"
#include "uSetupTool.Bytes.h"
#include "uSetupTool.PEImage.h"

namespace {

using namespace TestImage;

// Reads the 32-bit field at a file offset.
uint32_t Field(const std::vector<uint8_t>& AFile, uint32_t AOffset) { return LoadDword(AFile, AOffset); }
// Data directory entries are 8 bytes, with the RVA first and the size after it, so index 2 sits 16
// bytes into the table.
uint32_t Directory(const std::vector<uint8_t>& AFile, unsigned AIndex) {
  return Field(AFile, OptionalHeader + PEHeader::DataDirectories + 8 * AIndex);
}
uint32_t DirectorySize(const std::vector<uint8_t>& AFile, unsigned AIndex) {
  return Field(AFile, OptionalHeader + PEHeader::DataDirectories + 8 * AIndex + 4);
}

// Empty when the image is accepted, so a case that should have been refused fails its find below.
std::string ErrorOf(const std::vector<uint8_t>& ABytes) {
  try {
    TPEImage image(ABytes);
    return "";
  } catch (const EPEImageError& e) {
    return e.what();
  }
}

TEST(PEImage, ReadsTheSectionsAndFindsTheResources) {
  const TPEImage image(MakeTestImage());
  // Four sections in file order: code, data, resources and relocations. The later tests index them
  // as 0 to 3.
  ASSERT_EQ(image.Sections().size(), 4u);
  EXPECT_EQ(image.ResourceSection().Name, ".rsrc");
  EXPECT_EQ(image.ResourceSection().VirtualAddress, Resources);
  EXPECT_EQ(image.Directory(PEDirectoryResource).Rva, Resources);
  const std::vector<uint8_t> expected = HandMadeResources(Resources);
  const auto bytes = image.ResourceBytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
  // Addresses resolve inside a section's file data only.
  EXPECT_EQ(image.Read(Data, 4)[0], 0x5A);
  // A 4-byte read from Data + 0x7E runs past the section's file data. RVA 0x10 lies in the
  // headers, outside every section.
  EXPECT_THROW(image.Read(Data + 0x7E, 4), EPEImageError);
  EXPECT_THROW(image.Read(0x10, 4), EPEImageError);
}

TEST(PEImage, TheSameResourcesGiveTheSameFile) {
  // Trailing bytes after the last section must come back in place as well.
  const std::vector<uint8_t> original = ImageWith([&](TTestImageOptions& A) { A.Trailing = {1, 2, 3, 4, 5}; });
  const TPEImage image(original);
  // Handing back the same resources must reproduce the file exactly, checksum and trailing bytes
  // included.
  EXPECT_EQ(image.WithResourceSection(HandMadeResources(Resources)), original);
}

// The resource section grows or shrinks: what follows moves by whole alignment units.
TEST(PEImage, SectionsAfterTheResourcesMoveAndTheHeadersFollow) {
  // Stand for a symbol table after the last section, which has to move with it.
  const std::vector<uint8_t> trailing = {'s', 'y', 'm', 0, 1, 2, 3};
  const std::vector<uint8_t> original = ImageWith([&](TTestImageOptions& A) { A.Trailing = trailing; });
  const TPEImage before(original);
  const TPESection relocationsBefore = before.Sections()[3];
  // The first 16 bytes of the relocations, compared again after the move.
  const auto relocationBytes = before.Read(relocationsBefore.VirtualAddress, 16);

  // 0x2A35 is odd, so it is a multiple of neither alignment and exercises the rounding in both.
  for (const size_t newSize : {size_t{0x2A35}, size_t{0x40}, size_t{0x1000}}) {
    SCOPED_TRACE(newSize);
    std::vector<uint8_t> section(newSize);
    // The pattern repeats every 251 bytes, so section bytes shifted by any power-of-two amount
    // would no longer match.
    for (size_t i = 0; i < section.size(); ++i) section[i] = static_cast<uint8_t>(i % 251);
    const std::vector<uint8_t> file = before.WithResourceSection(section);
    const TPEImage after(file);

    const TPESection& resources = after.ResourceSection();
    EXPECT_EQ(resources.VirtualAddress, Resources);
    EXPECT_EQ(resources.VirtualSize, newSize);
    // Section headers are 40 bytes each and the resources are the third one. Offset 16 in a header
    // is SizeOfRawData, which must be rounded up to FileAlignment.
    EXPECT_EQ(Field(file, SectionTable + 40 * 2 + 16), AlignUp(newSize, FileAlignment));  // raw size
    const auto bytes = after.ResourceBytes();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), section);

    // The next section starts one rounded-up resource size past the resources; for instance,
    // AlignUp(0x2A35, 0x1000) is 0x3000.
    const uint32_t moved = static_cast<uint32_t>(Resources + AlignUp(newSize, SectionAlignment));
    const TPESection& relocations = after.Sections()[3];
    EXPECT_EQ(relocations.VirtualAddress, moved);
    // In the file, the relocations start right after the resources' rounded raw data.
    EXPECT_EQ(relocations.RawOffset, resources.RawOffset + AlignUp(newSize, FileAlignment));
    const auto movedBytes = after.Read(moved, 16);
    // The relocation contents move unchanged.
    EXPECT_TRUE(std::equal(movedBytes.begin(), movedBytes.end(), relocationBytes.begin()));

    EXPECT_EQ(Directory(file, PEDirectoryResource), Resources);
    // The resource directory size is the exact new size, not a rounded one.
    EXPECT_EQ(DirectorySize(file, PEDirectoryResource), newSize);
    EXPECT_EQ(Directory(file, PEDirectoryRelocation), moved);
    EXPECT_EQ(Directory(file, 1), Data);  // before the resources: untouched
    // SizeOfImage ends one SectionAlignment after the moved relocations, which take a single unit
    // in this image.
    EXPECT_EQ(Field(file, OptionalHeader + PEHeader::SizeOfImage), moved + SectionAlignment);
    // Signed, since the new raw size can be smaller than the old one. SizeOfInitializedData must
    // change by exactly this difference.
    const int64_t grown = static_cast<int64_t>(AlignUp(newSize, FileAlignment)) -
                          static_cast<int64_t>(AlignUp(HandMadeResources(Resources).size(), FileAlignment));
    EXPECT_EQ(int64_t{Field(file, OptionalHeader + PEHeader::SizeOfInitializedData)},
              int64_t{Field(original, OptionalHeader + PEHeader::SizeOfInitializedData)} + grown);
    // The stored checksum must equal one computed over the new file with the checksum field
    // skipped.
    EXPECT_EQ(Field(file, OptionalHeader + PEHeader::CheckSum), PEChecksum(file, OptionalHeader + PEHeader::CheckSum));

    // What follows the last section (a symbol table here) moves with it, and its pointer.
    const uint32_t symbols = Field(file, PEOffset + 4 + PEHeader::PointerToSymbolTable);
    // The symbol table pointer now names where the trailing bytes start: the file's size minus
    // their length.
    EXPECT_EQ(symbols, file.size() - trailing.size());
    EXPECT_EQ(std::vector<uint8_t>(file.end() - static_cast<std::ptrdiff_t>(trailing.size()), file.end()), trailing);
    // The headers before the symbol table pointer, the code and the data are as they were.
    const auto untouched = static_cast<std::ptrdiff_t>(PEOffset + 4 + PEHeader::PointerToSymbolTable);
    // From that pointer on, header fields may change; everything before it must not.
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + untouched, file.begin()));
    const auto code = static_cast<std::ptrdiff_t>(before.Sections()[0].RawOffset);
    // From the first section's raw data up to the resources' raw data, the bytes are identical at
    // the same offsets.
    EXPECT_TRUE(std::equal(original.begin() + code, original.begin() + resources.RawOffset, file.begin() + code));
  }
}

TEST(PEImage, ChecksumFoldsCarriesSkipsItsFieldAndAddsTheLength) {
  // Little-endian 16-bit words are summed with their carries folded back. The 4 bytes at Field are
  // skipped, an odd last byte counts as a low byte, and the file length is added at the end. In
  // the first case this gives 0x0201 + 0x0403 + 0x00FF + 9, with AA BB CC DD skipped; in the third
  // the field covers the whole file, leaving 0 + 4.
  struct {
    std::vector<uint8_t> Bytes;
    size_t Field;
    uint32_t Expected;
  } const cases[] = {
      {{0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC, 0xDD, 0xFF}, 4, 0x0201 + 0x0403 + 0x00FF + 9},
      {{0xFF, 0xFF, 0x02, 0x00, 0, 0, 0, 0}, 4, 0x0002 + 8},  // 0xFFFF + 2 folds to 2
      {{0x11, 0x11, 0x22, 0x22}, 0, 4},                       // only the field: nothing but the length
  };
  for (const auto& c : cases) EXPECT_EQ(PEChecksum(c.Bytes, c.Field), c.Expected);
}

TEST(PEImage, ImagesItCannotRewriteAreRefusedWithTheReason) {
  const std::vector<uint8_t> sound = MakeTestImage();
  // Copies of the well-formed test image, either with one field changed or cut at a given size.
  auto patched = [&](size_t AOffset, uint32_t AValue, int ASize = 4) { return BytesWith(sound, AOffset, AValue, ASize); };
  auto cut = [&](size_t ASize) {
    return std::vector<uint8_t>(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(ASize));
  };
  // Raw data offsets (offset 20 in each 40-byte section header) of the resources and the
  // relocations, so each cut falls inside its section.
  const uint32_t resourcesRaw = Field(sound, SectionTable + 40 * 2 + 20);
  const uint32_t relocationsRaw = Field(sound, SectionTable + 40 * 3 + 20);
  // Patched offsets follow the PE layout. 0x3C holds the PE header's offset and 0x20B is the PE32+
  // magic. 0x300 is not a power of two. DataDirectories + 8 is directory 1. In a section header,
  // offset 12 is the virtual address and offset 20 the raw data pointer.
  struct {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Reason;
  } const cases[] = {
      {"empty", {}, "no MZ header"},
      {"text", std::vector<uint8_t>(100, 'x'), "no MZ header"},
      {"no PE signature", patched(PEOffset, 0x00004551), "no PE header"},
      {"header offset past the end", patched(0x3C, 0x7FFFFFF0), "past the end of the file"},
      {"64-bit", patched(OptionalHeader, 0x20B, 2), "64-bit program (PE32+)"},
      {"cut in the COFF header", cut(PEOffset + 10), "cut short"},
      {"cut in the optional header", cut(OptionalHeader + 100), "cut short"},
      {"cut in the section table", cut(SectionTable + 50), "cut short"},
      {"cut in the resources", cut(resourcesRaw + 0x40), "section .rsrc: the file is cut short"},
      {"cut in the relocations", cut(relocationsRaw + 4), "section .reloc: the file is cut short"},
      {"odd alignment", patched(OptionalHeader + PEHeader::FileAlignment, 0x300), "alignments are invalid"},
      {"no resource directory", ImageWith([&](TTestImageOptions& A) { A.WithResources = false; }),
       "no resource section"},
      {"directory inside its section", ImageWith([&](TTestImageOptions& A) { A.ResourcesShareTheirSection = true; }),
       "share the section .rsrc"},
      {"signed", ImageWith([&](TTestImageOptions& A) { A.Signed = true; }), "signed"},
      {"a fixed section after the resources",
       ImageWith([&](TTestImageOptions& A) { A.RelocationsDiscardable = false; }),
       "section .reloc follows the resources and cannot be moved"},
      {"relocation into the resources", ImageWith([&](TTestImageOptions& A) { A.RelocationIntoResources = true; }),
       "base relocation patches 0x3008"},
      {"entry point in the resources", patched(OptionalHeader + PEHeader::AddressOfEntryPoint, Resources + 4),
       "entry point lies in the resource section"},
      {"import table in the resources", patched(OptionalHeader + PEHeader::DataDirectories + 8, Resources + 8),
       "data directory 1 lies in the resource section"},
      {"overlapping sections", patched(SectionTable + 40 + 12, Code), "section .data overlaps"},
      {"a section in the headers", patched(SectionTable + 40 * 2 + 20, 0x200), "section .rsrc overlaps the headers"},
  };
  // Every image must be refused with a message that holds its reason.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string error = ErrorOf(c.Bytes);
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
  }
}

}  // namespace
