/*
 * Reads a 32-bit PE file's headers and section table in the constructor, then checks that its
 * resource section can change size. Only discardable sections may follow it, and no data
 * directory, entry point, symbol table or base relocation may point into it or past it. The steps
 * run in a fixed order: ReadHeaders sets the offsets, alignments and directories that ReadSections
 * uses, and FindResourceSection sets FResourceIndex, which both checks need. WithResourceSection
 * splices new section bytes into a copy of the file. It then patches the section headers, data
 * directories, symbol pointer, image size, initialized-data size and checksum to match. Every
 * failure is an EPEImageError built from an English message converted to UTF-16.
 */
#include "uSetupTool.PEImage.h"

#include <algorithm>
#include <cstdio>

#include "uSetupTool.Bytes.h"

using namespace PEHeader;

namespace {

// A base relocation block opens with its page address and its total size, header included; 2-byte
// entries follow.
constexpr uint32_t kRelocationBlockHeader = 8;

[[noreturn]] void Fail(const std::string& AProblem) { throw EPEImageError(Utf8ToU16(AProblem)); }

void Require(bool ACondition, const std::string& AProblem) {
  if (!ACondition) Fail(AProblem);
}

// Twenty-four characters hold "0x", up to 16 hex digits and the terminator.
std::string Hex(uint64_t AValue) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(AValue));
  return text;
}

// A power of two has exactly one bit set, so clearing its lowest set bit leaves 0: 0x200 & 0x1FF
// is 0, but 0x300 & 0x2FF is 0x200. Zero is excluded explicitly.
bool IsPowerOfTwo(uint32_t AValue) { return AValue != 0 && (AValue & (AValue - 1)) == 0; }

std::string CutShort(uint64_t ANeeded, size_t AHave) {
  return "the file is cut short (" + std::to_string(ANeeded) + " bytes needed, " + std::to_string(AHave) + " present)";
}

}  // namespace

// Each step reads fields the one before it set, so the calls cannot be reordered.
TPEImage::TPEImage(std::vector<uint8_t> ABytes) : FBytes(std::move(ABytes)) {
  ReadHeaders();
  ReadSections();
  FindResourceSection();
  CheckWhatFollowsTheResources();
  CheckRelocations();
}

void TPEImage::ReadHeaders() {
  // Sixty-four bytes is the DOS header, which must be present before its PE offset at 0x3C can be
  // read.
  Require(FBytes.size() >= 64 && FBytes[0] == 'M' && FBytes[1] == 'Z', "not a Windows program (no MZ header)");
  const uint32_t pe = LoadDword(FBytes, 0x3C);
  // This catches an offset past the end before the sum below is formed; that sum is done in 64
  // bits so a large offset cannot wrap.
  Require(pe <= FBytes.size(), "not a Windows program (its PE header would lie past the end of the file)");
  // The signature, the COFF header and the 2-byte magic must fit: with the PE header at 0x80, that
  // needs 0x80 + 4 + 20 + 2 = 0x9A bytes.
  Require(uint64_t{pe} + 4 + CoffSize + 2 <= FBytes.size(), CutShort(uint64_t{pe} + 4 + CoffSize + 2, FBytes.size()));
  Require(LoadDword(FBytes, pe) == 0x00004550, "not a Windows program (no PE header)");
  FCoffOffset = pe + 4;
  FOptionalOffset = FCoffOffset + CoffSize;
  const uint16_t magic = LoadWord(FBytes, FOptionalOffset + Magic);
  // PE32+ is tested first so that a 64-bit program gets its own message rather than the generic
  // one.
  Require(magic != MagicPE32Plus, "a 64-bit program (PE32+); the setup program is a 32-bit one");
  Require(magic == MagicPE32, "not a 32-bit Windows program (optional header magic " + Hex(magic) + ")");

  const uint32_t optionalSize = LoadWord(FBytes, FCoffOffset + SizeOfOptionalHeader);
  // The header must at least reach the data directories, so that every fixed field read below, up
  // to NumberOfRvaAndSizes, exists.
  Require(optionalSize >= DataDirectories,
          "its optional header is too short (" + std::to_string(optionalSize) + " bytes)");
  Require(uint64_t{FOptionalOffset} + optionalSize <= FBytes.size(),
          CutShort(uint64_t{FOptionalOffset} + optionalSize, FBytes.size()));
  FSectionAlignment = LoadDword(FBytes, FOptionalOffset + SectionAlignment);
  FFileAlignment = LoadDword(FBytes, FOptionalOffset + FileAlignment);
  Require(IsPowerOfTwo(FFileAlignment) && FFileAlignment >= 0x200 && FFileAlignment <= 0x10000 &&
              IsPowerOfTwo(FSectionAlignment) && FSectionAlignment >= FFileAlignment,
          "its alignments are invalid (sections " + Hex(FSectionAlignment) + ", file " + Hex(FFileAlignment) + ")");
  // The count is capped at 16, and the declared header size must still hold them: 16 directories
  // need 96 + 16 * 8 = 224 bytes.
  FDirectoryCount = std::min<uint32_t>(LoadDword(FBytes, FOptionalOffset + NumberOfRvaAndSizes), PEDirectoryCount);
  Require(DataDirectories + 8 * FDirectoryCount <= optionalSize, "its data directories do not fit its optional header");
  for (uint32_t i = 0; i < FDirectoryCount; ++i)
    FDirectories[i] = {LoadDword(FBytes, FOptionalOffset + DataDirectories + 8 * i),
                       LoadDword(FBytes, FOptionalOffset + DataDirectories + 8 * i + 4)};
  // The section table follows the optional header at its declared size, not after the directories
  // actually read.
  FSectionTableOffset = FOptionalOffset + optionalSize;
}

void TPEImage::ReadSections() {
  const uint32_t count = LoadWord(FBytes, FCoffOffset + NumberOfSections);
  const uint64_t tableEnd = uint64_t{FSectionTableOffset} + uint64_t{SectionHeaderSize} * count;
  Require(tableEnd <= FBytes.size(), CutShort(tableEnd, FBytes.size()));
  const uint32_t headers = LoadDword(FBytes, FOptionalOffset + SizeOfHeaders);
  // SizeOfHeaders must cover the section table; sections with file data are then required to start
  // at or after it.
  Require(tableEnd <= headers && headers <= FBytes.size(), "its section table lies outside its headers");

  uint64_t nextAddress = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = FSectionTableOffset + SectionHeaderSize * i;
    TPESection section;
    // A name takes up to 8 bytes and ends at the first NUL; a full 8-byte name has no terminator.
    for (size_t c = 0; c < 8 && FBytes[at + c] != 0; ++c) section.Name += static_cast<char>(FBytes[at + c]);
    const uint32_t virtualSize = LoadDword(FBytes, at + 8);
    section.VirtualAddress = LoadDword(FBytes, at + 12);
    section.RawSize = LoadDword(FBytes, at + 16);
    section.RawOffset = LoadDword(FBytes, at + 20);
    section.Characteristics = LoadDword(FBytes, at + 36);
    section.VirtualSize = virtualSize != 0 ? virtualSize : section.RawSize;
    // With no file data the raw offset means nothing, so it is zeroed and the range checks below
    // pass.
    if (section.RawSize == 0) section.RawOffset = 0;
    const uint64_t rawEnd = uint64_t{section.RawOffset} + section.RawSize;
    Require(rawEnd <= FBytes.size(), "section " + section.Name + ": " + CutShort(rawEnd, FBytes.size()));
    Require(section.RawSize == 0 || section.RawOffset >= headers, "section " + section.Name + " overlaps the headers");
    // Sections must ascend in address without overlap and sit on the section alignment;
    // nextAddress starts at 0 for the first one.
    Require(section.VirtualAddress >= nextAddress && section.VirtualAddress % FSectionAlignment == 0,
            "section " + section.Name + " overlaps the one before it or is not aligned (" +
                Hex(section.VirtualAddress) + ")");
    // With a section alignment of 0x1000, a section at 0x1000 of size 0x1234 makes the next one
    // start no lower than 0x3000.
    nextAddress = AlignUp(uint64_t{section.VirtualAddress} + section.VirtualSize, FSectionAlignment);
    Require(nextAddress <= 0xFFFFFFFFu, "section " + section.Name + " ends beyond 4 GiB");
    FSections.push_back(section);
  }
}

// The end as the loader maps it: with an alignment of 0x1000, a section at 0x1000 of size 0x1234
// ends at 0x3000.
uint32_t TPEImage::SectionEnd(const TPESection& ASection) const {
  return static_cast<uint32_t>(AlignUp(uint64_t{ASection.VirtualAddress} + ASection.VirtualSize, FSectionAlignment));
}

void TPEImage::FindResourceSection() {
  // Images with fewer directories have no resource entry, which reads as a zero Rva and so fails
  // below.
  const TPEDataDirectory resources =
      FDirectoryCount > PEDirectoryResource ? FDirectories[PEDirectoryResource] : TPEDataDirectory{};
  Require(resources.Rva != 0 && resources.Size != 0, "it has no resource section");
  const auto section = std::find_if(FSections.begin(), FSections.end(), [&](const TPESection& s) {
    // The directory address is matched against each section's aligned span, so the padding after
    // its virtual size still counts as inside.
    return resources.Rva >= s.VirtualAddress && resources.Rva < SectionEnd(s);
  });
  Require(section != FSections.end(), "its resource directory (" + Hex(resources.Rva) + ") lies in no section");
  // The directory must start the section exactly, so that replacing the whole section replaces
  // only resources.
  Require(section->VirtualAddress == resources.Rva,
          "its resources share the section " + section->Name + " with other data");
  Require(section->RawSize != 0, "its resource section " + section->Name + " has no data in the file");
  Require(uint64_t{resources.Rva} + resources.Size <= uint64_t{section->VirtualAddress} + section->VirtualSize,
          "its resource directory is larger than its section " + section->Name);
  FResourceIndex = static_cast<size_t>(section - FSections.begin());
}

// Whatever lies after the resource section moves when its size changes: only sections the
// running program never addresses may lie there, and nothing may point into the section.
void TPEImage::CheckWhatFollowsTheResources() const {
  // A non-empty certificate directory means the file is signed, and any rewrite would break the
  // signature.
  Require(FDirectoryCount <= PEDirectoryCertificate || FDirectories[PEDirectoryCertificate].Size == 0,
          "it is signed; rewrite the unsigned program and sign the result afterwards");
  const TPESection& resources = ResourceSection();
  // The resource section's file span is rounded up to the file alignment; the sections after it
  // must start past that point.
  const uint64_t resourceFileEnd = uint64_t{resources.RawOffset} + AlignUp(resources.RawSize, FFileAlignment);
  for (size_t i = 0; i < FSections.size(); ++i) {
    const TPESection& section = FSections[i];
    // Sections before the resources in the table must also end before them in the file, because
    // only the later ones are moved.
    if (i < FResourceIndex) {
      Require(section.RawSize == 0 || uint64_t{section.RawOffset} + section.RawSize <= resources.RawOffset,
              "section " + section.Name + " lies after the resources in the file");
    } else if (i > FResourceIndex) {
      Require(section.Characteristics & SectionDiscardable,
              "section " + section.Name + " follows the resources and cannot be moved (it is not discardable)");
      Require(section.RawSize == 0 || section.RawOffset >= resourceFileEnd,
              "section " + section.Name + " overlaps the resources in the file");
    }
  }
  const uint32_t begin = resources.VirtualAddress, end = SectionEnd(resources);
  for (uint32_t i = 0; i < FDirectoryCount; ++i) {
    // The resource entry is the section itself; the certificate entry holds a file offset and was
    // shown empty above; a zero Rva marks an unused entry.
    if (i == PEDirectoryResource || i == PEDirectoryCertificate || FDirectories[i].Rva == 0) continue;
    Require(FDirectories[i].Rva < begin || FDirectories[i].Rva >= end,
            "its data directory " + std::to_string(i) + " lies in the resource section");
  }
  // The entry point must lie before the section, not merely outside it, because everything after
  // the section may move.
  Require(LoadDword(FBytes, FOptionalOffset + AddressOfEntryPoint) < begin,
          "its entry point lies in the resource section or after it");
  const uint32_t symbols = LoadDword(FBytes, FCoffOffset + PointerToSymbolTable);
  // The symbol table pointer is a file offset. It may lie before or after the section's file span,
  // and WithResourceSection shifts it when it lies after.
  Require(symbols == 0 || symbols < resources.RawOffset || symbols >= resourceFileEnd,
          "its symbol table lies in the resource section");
}

// The loader patches the places the base relocations name: none may lie in the resources
// or in a section that moves.
void TPEImage::CheckRelocations() const {
  // Without relocations the loader patches nothing, so there is nothing to check.
  if (FDirectoryCount <= PEDirectoryRelocation || FDirectories[PEDirectoryRelocation].Size == 0) return;
  const TPEDataDirectory directory = FDirectories[PEDirectoryRelocation];
  // Read fails unless the whole relocation block list lies in one section's file data.
  const std::span<const uint8_t> blocks = Read(directory.Rva, directory.Size);
  // Any target at or past the resource section's start fails, which covers both the resources and
  // every section that moves.
  const uint32_t limit = ResourceSection().VirtualAddress;
  for (size_t at = 0; at + kRelocationBlockHeader <= blocks.size();) {
    const uint32_t page = LoadDword(blocks, at);
    const uint32_t size = LoadDword(blocks, at + 4);
    // A block must hold at least its header, an even number of bytes, and no more than remains.
    // The subtraction cannot underflow because the loop condition keeps at + 8 within the blocks.
    if (size < kRelocationBlockHeader || size % 2 != 0 || size > blocks.size() - at)
      Fail("its base relocations are malformed (a block of " + std::to_string(size) + " bytes at " + Hex(at) + ")");
    for (size_t entry = at + kRelocationBlockHeader; entry < at + size; entry += 2) {
      const uint16_t value = LoadWord(blocks, entry);
      if ((value >> 12) == 0) continue;  // padding
      // The low 12 bits are the offset within the page: page 0x2000 with entry 0x3010 patches
      // 0x2010.
      const uint64_t target = uint64_t{page} + (value & 0xFFF);
      if (target >= limit) Fail("a base relocation patches " + Hex(target) + ", in the resources or after them");
    }
    // Since size is at least 8, the walk always advances. Fewer than 8 trailing bytes end the loop
    // without being read.
    at += size;
  }
}

std::span<const uint8_t> TPEImage::Read(uint32_t ARva, uint32_t ASize) const {
  for (const TPESection& section : FSections) {
    // Only bytes both in the file and within the virtual size are readable: file padding past the
    // virtual size is excluded, and memory past the file data has no bytes here.
    const uint64_t mapped = std::min(section.RawSize, section.VirtualSize);
    if (ARva < section.VirtualAddress || ARva >= uint64_t{section.VirtualAddress} + mapped) continue;
    const uint64_t offset = ARva - section.VirtualAddress;
    // The request may not spill into the next section even when that section is contiguous.
    Require(offset + ASize <= mapped,
            std::to_string(ASize) + " bytes at " + Hex(ARva) + " run past the end of section " + section.Name);
    // ReadSections already confirmed that every section's file data lies within the file.
    return std::span<const uint8_t>(FBytes).subspan(section.RawOffset + offset, ASize);
  }
  Fail(std::to_string(ASize) + " bytes at " + Hex(ARva) + " lie outside the file data of every section");
}

std::span<const uint8_t> TPEImage::ResourceBytes() const {
  const TPESection& section = ResourceSection();
  // The whole mapped part of the resource section, starting at its address, which
  // FindResourceSection made equal to the directory's.
  return Read(section.VirtualAddress, std::min(section.RawSize, section.VirtualSize));
}

std::vector<uint8_t> TPEImage::WithResourceSection(std::span<const uint8_t> ASection) const {
  const TPESection& resources = ResourceSection();
  // The 31-bit cap keeps the sizes below within signed 64-bit arithmetic and the 32-bit header
  // fields.
  Require(!ASection.empty() && ASection.size() <= 0x7FFFFFFF, "the new resource section is empty or too large");
  const uint64_t oldFileSpan = AlignUp(resources.RawSize, FFileAlignment);
  const uint64_t newFileSpan = AlignUp(ASection.size(), FFileAlignment);
  // File alignment 0x200: an old size of 0x1800 spans 0x1800 and a new size of 0x1900 spans
  // 0x1A00, so later file data moves by +0x200.
  const int64_t fileShift = static_cast<int64_t>(newFileSpan) - static_cast<int64_t>(oldFileSpan);
  // With a section alignment of 0x1000, both 0x1800 and 0x1900 round up to 0x2000, so the later
  // sections' addresses stay put.
  const int64_t addressShift = static_cast<int64_t>(AlignUp(ASection.size(), FSectionAlignment)) -
                               static_cast<int64_t>(AlignUp(resources.VirtualSize, FSectionAlignment));

  // Headers and the sections before, the new section, then the rest of the file as it was.
  const size_t tail = static_cast<size_t>(std::min<uint64_t>(resources.RawOffset + oldFileSpan, FBytes.size()));
  // The copy keeps the headers and every byte before the resource section's file offset; the
  // header fields are patched in place below.
  std::vector<uint8_t> out(FBytes.begin(), FBytes.begin() + resources.RawOffset);
  out.insert(out.end(), ASection.begin(), ASection.end());
  // Zero padding fills the new section up to its aligned file span, so the copied tail starts on a
  // file-alignment boundary.
  out.resize(resources.RawOffset + newFileSpan, 0);
  out.insert(out.end(), FBytes.begin() + static_cast<std::ptrdiff_t>(tail), FBytes.end());
  // The last section's aligned end, moved by the address shift, must stay addressable in 32 bits.
  Require(out.size() <= 0xFFFFFFFFu && uint64_t{SectionEnd(FSections.back())} + addressShift <= 0xFFFFFFFFu,
          "the rewritten program would exceed 4 GiB");

  // The signed shift is added in 64 bits and truncated; the check above keeps the moved addresses
  // below 4 GiB.
  auto shifted = [](uint32_t AValue, int64_t AShift) { return static_cast<uint32_t>(AValue + AShift); };
  uint64_t imageEnd = 0;
  for (size_t i = 0; i < FSections.size(); ++i) {
    TPESection section = FSections[i];
    const size_t at = FSectionTableOffset + SectionHeaderSize * i;
    // The resource section keeps its address and file offset. Its virtual size becomes the exact
    // new size, and its raw size becomes the aligned span.
    if (i == FResourceIndex) {
      section.VirtualSize = static_cast<uint32_t>(ASection.size());
      StoreDword(out, at + 8, section.VirtualSize);
      StoreDword(out, at + 16, static_cast<uint32_t>(newFileSpan));
    } else if (i > FResourceIndex) {
      section.VirtualAddress = shifted(section.VirtualAddress, addressShift);
      StoreDword(out, at + 12, section.VirtualAddress);
      // A section with no file data keeps its stored raw offset untouched.
      if (section.RawSize != 0) StoreDword(out, at + 20, shifted(section.RawOffset, fileShift));
    }
    // Every section, moved or not, contributes its aligned end, and the largest becomes
    // SizeOfImage.
    imageEnd = std::max(imageEnd, AlignUp(uint64_t{section.VirtualAddress} + section.VirtualSize, FSectionAlignment));
  }

  // Directories at or past the old section's aligned end belong to moved sections; the constructor
  // proved that none lie inside it.
  const uint32_t movedFrom = SectionEnd(resources);
  for (uint32_t i = 0; i < FDirectoryCount; ++i) {
    const size_t at = FOptionalOffset + DataDirectories + 8 * i;
    // The resource directory keeps its address, which is the section's, and takes the new size.
    if (i == PEDirectoryResource)
      StoreDword(out, at + 4, static_cast<uint32_t>(ASection.size()));
    else if (i != PEDirectoryCertificate && FDirectories[i].Rva >= movedFrom)
      StoreDword(out, at, shifted(FDirectories[i].Rva, addressShift));
  }
  const uint32_t symbols = LoadDword(FBytes, FCoffOffset + PointerToSymbolTable);
  // A symbol table in the copied tail moves with it; one before the resource section stays where
  // it was.
  if (symbols != 0 && symbols >= tail) StoreDword(out, FCoffOffset + PointerToSymbolTable, shifted(symbols, fileShift));

  StoreDword(out, FOptionalOffset + SizeOfImage, static_cast<uint32_t>(imageEnd));
  // Initialized data changes by the file shift only when the resource section counts as
  // initialized data; the result is clamped to the 32-bit range.
  if (resources.Characteristics & SectionInitializedData) {
    const int64_t initialized = int64_t{LoadDword(FBytes, FOptionalOffset + SizeOfInitializedData)} + fileShift;
    StoreDword(out, FOptionalOffset + SizeOfInitializedData,
               static_cast<uint32_t>(std::clamp<int64_t>(initialized, 0, 0xFFFFFFFF)));
  }
  // This must come after every other store. The field's own old bytes are counted as zero, so its
  // stale value does not matter.
  StoreDword(out, FOptionalOffset + CheckSum, PEChecksum(out, FOptionalOffset + CheckSum));
  return out;
}

uint32_t PEChecksum(std::span<const uint8_t> AFile, size_t AChecksumOffset) {
  // Bytes past the end, as in the last word of an odd-length file, and the 4 checksum bytes both
  // read as 0.
  auto byte = [&](size_t AIndex) -> uint32_t {
    if (AIndex >= AFile.size() || (AIndex >= AChecksumOffset && AIndex < AChecksumOffset + 4)) return 0;
    return AFile[AIndex];
  };
  uint64_t sum = 0;
  for (size_t i = 0; i < AFile.size(); i += 2) {
    // Words are little-endian: bytes 0x34 and 0x12 add 0x1234.
    sum += byte(i) | byte(i + 1) << 8;
    // Folding the carry back after each word keeps the sum in 16 bits plus a carry: 0x1FFFE
    // becomes 0xFFFE + 1 = 0xFFFF.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  // A final fold absorbs any last carry before the file length is added.
  return static_cast<uint32_t>(sum + AFile.size());
}
