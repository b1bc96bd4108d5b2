/*
 * Builds the byte inputs the setup tool tests feed in and reads back what the tool writes, all
 * with its own little-endian helpers rather than the code under test. MakeTestImage lays out a
 * 32-bit PE image section by section: code holding two absolute addresses, data, an optional
 * resource section (HandMadeResources by default), then base relocations. It fills the headers,
 * data directories and section table, and stores the checksum last because that covers every byte.
 * MakeIconFile writes an icon file, and ReadVersionTree walks a version resource recursively,
 * recording its numbers and strings and clearing WellFormed on any bad length or alignment.
 * TestFolder gives each test a fresh folder under one per-process folder.
 */
#include "SetupToolTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Writes the low 16 bits little-endian, first growing the vector, so builders can write past the
// current end and leave zeros in any gap.
void Put16(std::vector<uint8_t>& AOut, size_t AAt, uint32_t AValue) {
  if (AOut.size() < AAt + 2) AOut.resize(AAt + 2);
  AOut[AAt] = static_cast<uint8_t>(AValue);
  AOut[AAt + 1] = static_cast<uint8_t>(AValue >> 8);
}

void Put32(std::vector<uint8_t>& AOut, size_t AAt, uint32_t AValue) {
  Put16(AOut, AAt, AValue & 0xFFFF);
  Put16(AOut, AAt + 2, AValue >> 16);
}

// Reads 16 bits little-endian; past the end it yields 0 instead of reading, so the version reader
// sees truncated input as zero lengths.
uint32_t Get16(const std::vector<uint8_t>& ABytes, size_t AAt) {
  return AAt + 2 <= ABytes.size() ? ABytes[AAt] | ABytes[AAt + 1] << 8 : 0;
}

uint32_t Get32(const std::vector<uint8_t>& ABytes, size_t AAt) {
  return Get16(ABytes, AAt) | Get16(ABytes, AAt + 2) << 16;
}

// Rounds up to a multiple of AAlignment, which must not be zero: Align(0x30CB, 0x1000) gives
// 0x4000 and Align(0x3000, 0x1000) stays 0x3000.
uint32_t Align(uint32_t AValue, uint32_t AAlignment) { return (AValue + AAlignment - 1) / AAlignment * AAlignment; }

struct TSection {
  const char* Name;
  uint32_t Address, VirtualSize, Characteristics;
  std::vector<uint8_t> Bytes;
};

// The checksum, computed here apart from the unit under test.
uint32_t Checksum(const std::vector<uint8_t>& AFile, size_t AField) {
  uint64_t sum = 0;
  // Adds the file as 16-bit little-endian words, treating the 4 bytes at AField as zero so the
  // stored checksum does not feed into itself. An odd last byte is a word on its own, and each
  // step folds the carry back into the low 16 bits.
  for (size_t i = 0; i < AFile.size(); i += 2) {
    uint32_t word = 0;
    for (size_t b = 0; b < 2 && i + b < AFile.size(); ++b)
      if (i + b < AField || i + b >= AField + 4) word |= uint32_t{AFile[i + b]} << (8 * b);
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  // After one last fold, the file length is added: that is the PE checksum.
  return static_cast<uint32_t>(((sum & 0xFFFF) + (sum >> 16)) + AFile.size());
}

}  // namespace

// Resource directories are 16 bytes, with the named-entry count at +12 and the id count at +14,
// followed by 8-byte entries. A target with 0x80000000 set is the offset of a subdirectory, and
// without it the offset of a data entry. An id with that bit set is the offset of a
// length-prefixed UTF-16 name. Offsets are from the section start, but data entries hold RVAs, so
// the section has to be placed at ARva. The size 0xCB is the manifest's 11 bytes after 0xC0.
std::vector<uint8_t> HandMadeResources(uint32_t ARva) {
  std::vector<uint8_t> out(0xCB, 0);
  auto directory = [&](size_t AAt, uint32_t ANamed, uint32_t AIds) {
    Put16(out, AAt + 12, ANamed);
    Put16(out, AAt + 14, AIds);
  };
  auto entry = [&](size_t AAt, uint32_t AId, uint32_t ATarget) {
    Put32(out, AAt, AId);
    Put32(out, AAt + 4, ATarget);
  };
  directory(0x00, 0, 2);  // types 10 and 24
  entry(0x10, 10, 0x80000020);
  entry(0x18, 24, 0x80000038);
  directory(0x20, 1, 0);  // RCDATA: the name "SETUP"
  // The name entry points at the counted string at 0xA0 instead of holding an id.
  entry(0x30, 0x800000A0, 0x80000050);
  directory(0x38, 0, 1);  // manifest 1
  entry(0x48, 1, 0x80000068);
  directory(0x50, 0, 1);  // SETUP in 0x409
  entry(0x60, 0x409, 0x80);
  directory(0x68, 0, 1);  // manifest 1 in 0x409
  entry(0x78, 0x409, 0x90);
  // Data entry: RVA and byte count of "setup data", 10 bytes.
  Put32(out, 0x80, ARva + 0xB0);
  Put32(out, 0x84, 10);
  Put32(out, 0x90, ARva + 0xC0);
  Put32(out, 0x94, 11);
  Put16(out, 0xA0, 5);
  const std::u16string name = u"SETUP";
  for (size_t i = 0; i < name.size(); ++i) Put16(out, 0xA2 + 2 * i, name[i]);
  const std::string setup = "setup data", manifest = "<manifest/>";
  std::copy(setup.begin(), setup.end(), out.begin() + 0xB0);
  std::copy(manifest.begin(), manifest.end(), out.begin() + 0xC0);
  return out;
}

std::vector<uint8_t> MakeTestImage(const TTestImageOptions& AOptions) {
  using namespace TestImage;
  std::vector<TSection> sections;
  // The code gets a recognisable byte pattern so a later comparison can tell if any byte other
  // than the patched ones moved or changed.
  TSection code{".text", Code, 0x100, 0x60000020, std::vector<uint8_t>(0x100)};
  for (size_t i = 0; i < code.Bytes.size(); ++i) code.Bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  // Absolute addresses built from the preferred base 0x400000 written below: Patched[0] at code
  // offset 0x10 holds 0x402000. A loader that moves the image adds the difference there, as the
  // relocations below direct.
  Put32(code.Bytes, Patched[0] - Code, 0x400000 + Data);
  Put32(code.Bytes, Patched[1] - Code, 0x400000 + Data + 0x40);
  sections.push_back(code);
  TSection data{".data", Data, 0x80, 0xC0000040, std::vector<uint8_t>(0x80, 0x5A)};
  sections.push_back(data);

  uint32_t next = Resources;
  // With WithResources false the bytes are still made but never placed, and relocations then take
  // the resource section's address.
  std::vector<uint8_t> resources = AOptions.Resources.empty() ? HandMadeResources(Resources) : AOptions.Resources;
  if (AOptions.WithResources) {
    sections.push_back({".rsrc", Resources, static_cast<uint32_t>(resources.size()), 0x40000040, resources});
    next = Align(Resources + static_cast<uint32_t>(resources.size()), SectionAlignment);
  }
  // Base relocations: two places in the code, then padding to a 32-bit boundary.
  std::vector<uint8_t> relocations;
  // One block: page RVA, block size 16 (the 8-byte header plus four 2-byte entries), entries with
  // type 3 in the top 4 bits and the page offset in the low 12. The two zero entries pad the block
  // to a 32-bit boundary.
  Put32(relocations, 0, Code);
  Put32(relocations, 4, 16);
  Put16(relocations, 8, 0x3000 | (Patched[0] - Code));
  Put16(relocations, 10, 0x3000 | (Patched[1] - Code));
  Put16(relocations, 12, 0);
  Put16(relocations, 14, 0);
  if (AOptions.RelocationIntoResources) {
    // A second block of 12 bytes with one entry patching offset 8 of the resource section, plus
    // one zero pad.
    Put32(relocations, 16, Resources);
    Put32(relocations, 20, 12);
    Put16(relocations, 24, 0x3008);
    Put16(relocations, 26, 0);
  }
  // The extra 0x02000000 bit is what RelocationsDiscardable switches on; either way the section
  // follows the resources at the next section alignment.
  sections.push_back({".reloc", next, static_cast<uint32_t>(relocations.size()),
                      AOptions.RelocationsDiscardable ? 0x42000040u : 0x40000040u, relocations});

  // 0x400 bytes of headers, the value stored as the size of headers, so the first section's raw
  // data starts at 0x400.
  std::vector<uint8_t> file(0x400, 0);
  file[0] = 'M';
  file[1] = 'Z';
  Put32(file, 0x3C, PEOffset);
  Put32(file, PEOffset, 0x00004550);
  Put16(file, PEOffset + 4, 0x14C);
  Put16(file, PEOffset + 6, static_cast<uint32_t>(sections.size()));
  Put16(file, PEOffset + 20, 224);
  Put16(file, PEOffset + 22, 0x0102);
  const uint32_t opt = OptionalHeader;
  Put16(file, opt, 0x10B);
  Put32(file, opt + 4, 0x200);  // size of code
  Put32(file, opt + 16, Code);  // entry point
  Put32(file, opt + 20, Code);
  Put32(file, opt + 24, Data);
  // Preferred image base, the same 0x400000 the code section's addresses were built from.
  Put32(file, opt + 28, 0x400000);
  Put32(file, opt + 32, SectionAlignment);
  Put32(file, opt + 36, FileAlignment);
  Put16(file, opt + 40, 4);
  Put16(file, opt + 48, 4);
  Put32(file, opt + 60, 0x400);  // size of headers
  Put16(file, opt + 68, 2);      // GUI
  Put16(file, opt + 70, 0x140);  // dynamic base, NX
  Put32(file, opt + 72, 0x200000);
  Put32(file, opt + 76, 0x1000);
  Put32(file, opt + 80, 0x100000);
  Put32(file, opt + 84, 0x1000);
  Put32(file, opt + 92, 16);
  auto directory = [&](uint32_t AIndex, uint32_t ARva, uint32_t ASize) {
    Put32(file, opt + 96 + 8 * AIndex, ARva);
    Put32(file, opt + 100 + 8 * AIndex, ASize);
  };
  directory(1, Data, 0x28);  // stands for an import table: it must stay where it is
  if (AOptions.WithResources)
    directory(2, AOptions.ResourcesShareTheirSection ? Resources + 0x10 : Resources,
              static_cast<uint32_t>(resources.size()));
  directory(5, next, static_cast<uint32_t>(relocations.size()));

  // Sections take raw offsets in order, each padded to FileAlignment. By default .text goes to
  // 0x400, .data to 0x600, .rsrc (0xCB bytes) to 0x800 and .reloc to 0xA00, each 0x200 long. Only
  // sections with 0x40 in their characteristics count as initialized data: here .data, .rsrc and
  // .reloc, 0x600 in all. The last section sets the image size: .reloc at 0x4000 gives 0x5000.
  uint32_t initialized = 0, imageEnd = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    TSection& section = sections[i];
    const uint32_t raw = static_cast<uint32_t>(file.size());
    const uint32_t rawSize = Align(static_cast<uint32_t>(section.Bytes.size()), FileAlignment);
    file.insert(file.end(), section.Bytes.begin(), section.Bytes.end());
    file.resize(raw + rawSize, 0);
    const size_t at = SectionTable + 40 * i;
    std::copy(section.Name, section.Name + std::char_traits<char>::length(section.Name), file.begin() + at);
    Put32(file, at + 8, section.VirtualSize);
    Put32(file, at + 12, section.Address);
    Put32(file, at + 16, rawSize);
    Put32(file, at + 20, raw);
    Put32(file, at + 36, section.Characteristics);
    if (section.Characteristics & 0x40) initialized += rawSize;
    imageEnd = Align(section.Address + section.VirtualSize, SectionAlignment);
  }
  Put32(file, opt + 8, initialized);
  Put32(file, opt + 56, imageEnd);
  // Bytes after the last section: with Signed they become an 8-byte certificate table whose
  // directory entry holds a file offset and not an RVA, otherwise the symbol-table pointer in the
  // file header points at them.
  if (!AOptions.Trailing.empty() || AOptions.Signed) {
    const uint32_t trailing = static_cast<uint32_t>(file.size());
    if (AOptions.Signed)
      directory(4, trailing, 8);
    else
      Put32(file, PEOffset + 12, trailing);
    file.insert(file.end(), AOptions.Trailing.begin(), AOptions.Trailing.end());
    if (AOptions.Signed) file.resize(trailing + 8, 0x11);
  }
  // The checksum is stored last because every earlier write changes the bytes it covers.
  Put32(file, opt + 64, Checksum(file, opt + 64));
  return file;
}

std::vector<uint8_t> MakeIconFile(const std::vector<int>& ASizes) {
  std::vector<std::vector<uint8_t>> images;
  for (size_t n = 0; n < ASizes.size(); ++n) {
    const uint32_t size = static_cast<uint32_t>(ASizes[n]);
    std::vector<uint8_t> image;
    // A size of 256 gets a PNG signature padded to 64 bytes with the image's index instead of a
    // bitmap.
    if (size == 256) {
      const std::string png = "\x89PNG\r\n\x1A\n";
      image.assign(png.begin(), png.end());
      image.resize(64, static_cast<uint8_t>(n));
    } else {
      // Mask rows are 1 bit per pixel padded to 32 bits: 16 or 32 pixels both give 4 bytes a row.
      // A 32-pixel image then has 40 + 32*32*4 + 4*32 = 4264 bytes.
      const uint32_t maskRow = (size + 31) / 32 * 4;
      Put32(image, 0, 40);
      Put32(image, 4, size);
      Put32(image, 8, size * 2);  // the colours and the mask
      Put16(image, 12, 1);
      Put16(image, 14, 32);
      Put32(image, 20, size * size * 4 + maskRow * size);
      image.resize(40);
      for (uint32_t p = 0; p < size * size; ++p) {
        // Each image's pixels get a colour from its index n (bytes in blue, green, red, alpha
        // order), so images of one file differ from each other.
        image.push_back(static_cast<uint8_t>(0x20 * n));
        image.push_back(0x80);
        image.push_back(static_cast<uint8_t>(0xFF - 0x20 * n));
        image.push_back(0xFF);
      }
      image.resize(image.size() + maskRow * size, 0);
    }
    images.push_back(image);
  }
  std::vector<uint8_t> file;
  // Icon file header: reserved 0, type 1 for icons, then the image count.
  Put16(file, 0, 0);
  Put16(file, 2, 1);
  Put16(file, 4, static_cast<uint32_t>(images.size()));
  // Image data follows the header and the 16-byte entries: with two images the first one starts at
  // 6 + 32 = 38.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const size_t at = 6 + 16 * i;
    file.resize(at + 16, 0);
    // Width and height are one byte each, so 256 is written as 0.
    file[at] = file[at + 1] = static_cast<uint8_t>(ASizes[i] == 256 ? 0 : ASizes[i]);
    Put16(file, at + 4, 1);
    Put16(file, at + 6, 32);
    Put32(file, at + 8, static_cast<uint32_t>(images[i].size()));
    Put32(file, at + 12, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  return file;
}

namespace {

// One node: length, value length, type, key, then value and children, 32-bit aligned.
void ReadVersionNode(const std::vector<uint8_t>& ABytes, size_t AAt, size_t AEnd, const std::u16string& AParent,
                     int ADepth, TVersionTree& ATree) {
  const size_t length = Get16(ABytes, AAt), valueLength = Get16(ABytes, AAt + 2), type = Get16(ABytes, AAt + 4);
  // A node must be at least its 6-byte header, fit inside its parent and start on a 4-byte
  // boundary; otherwise nothing below it is read.
  if (length < 6 || AAt + length > AEnd || AAt % 4 != 0) {
    ATree.WellFormed = false;
    return;
  }
  std::u16string key;
  size_t at = AAt + 6;
  for (; at + 2 <= AAt + length && Get16(ABytes, at) != 0; at += 2) key += static_cast<char16_t>(Get16(ABytes, at));
  // The key ends at a zero character, and the value starts at the next 4-byte boundary after it.
  at = Align(static_cast<uint32_t>(at + 2), 4);
  // Type 1 means text, whose value length counts UTF-16 characters, so the byte count doubles.
  const size_t valueBytes = type == 1 ? valueLength * 2 : valueLength;
  if (at + valueBytes > AAt + length) ATree.WellFormed = false;
  // At the root, a value of at least 52 bytes is the fixed part with the signature and version
  // numbers.
  if (ADepth == 0 && valueBytes >= 52) {
    ATree.Signature = Get32(ABytes, at);
    ATree.FileVersionMS = Get32(ABytes, at + 8);
    ATree.FileVersionLS = Get32(ABytes, at + 12);
    ATree.ProductVersionMS = Get32(ABytes, at + 16);
    ATree.ProductVersionLS = Get32(ABytes, at + 20);
    ATree.FileOS = Get32(ABytes, at + 32);
    ATree.FileType = Get32(ABytes, at + 36);
  } else if (ADepth == 3 && type == 1) {
    std::u16string value;
    for (size_t i = 0; i < valueLength; ++i) value += static_cast<char16_t>(Get16(ABytes, at + 2 * i));
    if (value.empty() || value.back() != u'\0')
      ATree.WellFormed = false;
    else
      value.pop_back();
    ATree.Strings[AParent + u"\\" + key] = value;
  } else if (key == u"Translation") {
    for (size_t i = 0; i + 1 < valueBytes; i += 2)
      ATree.Translation.push_back(static_cast<uint16_t>(Get16(ABytes, at + i)));
  }
  // Children start aligned after the value. A zero length stops the walk, since the cursor could
  // not move on, and the recursive call has already flagged it.
  for (size_t child = Align(static_cast<uint32_t>(at + valueBytes), 4); child < AAt + length;) {
    ReadVersionNode(ABytes, child, AAt + length, ADepth == 2 ? key : AParent, ADepth + 1, ATree);
    const size_t childLength = Get16(ABytes, child);
    if (childLength == 0) break;
    child = Align(static_cast<uint32_t>(child + childLength), 4);
  }
}

}  // namespace

TVersionTree ReadVersionTree(const std::vector<uint8_t>& ABytes) {
  TVersionTree tree;
  // The root's length field has to cover the whole buffer exactly.
  if (Get16(ABytes, 0) != ABytes.size()) tree.WellFormed = false;
  ReadVersionNode(ABytes, 0, ABytes.size(), u"", 0, tree);
  return tree;
}

std::vector<uint8_t> ReadBytes(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& APath, const std::vector<uint8_t>& ABytes) {
  fs::create_directories(APath.parent_path());
  std::ofstream(APath, std::ios::binary)
      .write(reinterpret_cast<const char*>(ABytes.data()), static_cast<std::streamsize>(ABytes.size()));
}

void WriteText(const fs::path& APath, const std::string& AText) {
  WriteBytes(APath, std::vector<uint8_t>(AText.begin(), AText.end()));
}

fs::path TestFolder(const std::string& ASuite) {
  // One folder per process: the native and the sanitized tests may run at the same time.
  struct TProcessFolder {
    // A random number in the name keeps two processes running at once from sharing or removing
    // each other's folders.
    fs::path Path = fs::temp_directory_path() / ("orvu_setup_tool_tests-" + std::to_string(std::random_device{}()));
    ~TProcessFolder() {
      std::error_code ignored;
      fs::remove_all(Path, ignored);
    }
  };
  // Made once per process on first use and removed, with any error ignored, when static objects
  // are destroyed at exit.
  static const TProcessFolder process;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Named after the running test, and emptied first so files from an earlier run cannot mix in.
  const fs::path folder = process.Path / ASuite / info->name();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}
