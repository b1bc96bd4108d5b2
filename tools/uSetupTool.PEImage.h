// A 32-bit Windows program or library (PE32) as the setup builder rewrites it. Reading it
// checks the headers, the section table and the data directories; its resource section can
// then be given new contents of any size: the sections after it (the base relocations,
// usually) move with it, and the fields that describe the layout follow.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ZEL.SysUtils.h"

// The bytes are not a program whose resources the builder can rewrite; the message says why.
class EPEImageError : public Exception {
public:
  using Exception::Exception;
};

struct TPESection {
  std::string Name;
  uint32_t VirtualAddress = 0;
  uint32_t VirtualSize = 0;  // as mapped: the header's value, or the size in the file when that is 0
  uint32_t RawOffset = 0;
  uint32_t RawSize = 0;
  uint32_t Characteristics = 0;
};

enum TPEDirectory : unsigned {
  PEDirectoryResource = 2,
  PEDirectoryCertificate = 4,  // the only one that holds a file offset instead of an address
  PEDirectoryRelocation = 5,
  PEDirectoryCount = 16
};

struct TPEDataDirectory {
  uint32_t Rva = 0;
  uint32_t Size = 0;
};

class TPEImage {
public:
  // Raises EPEImageError when the bytes are no PE32 image, are cut short, have no resource
  // section of their own, are signed, or have something after the resource section that
  // cannot move (a section that is not discardable, an address that points into it).
  explicit TPEImage(std::vector<uint8_t> ABytes);

  const std::vector<uint8_t>& Bytes() const noexcept { return FBytes; }
  const std::vector<TPESection>& Sections() const noexcept { return FSections; }
  const TPESection& ResourceSection() const noexcept { return FSections[FResourceIndex]; }
  TPEDataDirectory Directory(unsigned AIndex) const noexcept { return FDirectories.at(AIndex); }

  // The bytes at ARva inside the file data of one section; raises EPEImageError otherwise.
  std::span<const uint8_t> Read(uint32_t ARva, uint32_t ASize) const;
  // The resource section's bytes as they are mapped (file data up to the virtual size).
  std::span<const uint8_t> ResourceBytes() const;

  // The whole file with ASection as its resource section's contents, laid out for the
  // section's address. The sections after it and any data after the last section move by
  // the change in size; the data directories, the image size, the size of initialized data
  // and the checksum are set to match.
  std::vector<uint8_t> WithResourceSection(std::span<const uint8_t> ASection) const;

private:
  void ReadHeaders();
  void ReadSections();
  void FindResourceSection();
  void CheckWhatFollowsTheResources() const;
  void CheckRelocations() const;
  uint32_t SectionEnd(const TPESection& ASection) const;

  std::vector<uint8_t> FBytes;
  uint32_t FCoffOffset = 0;
  uint32_t FOptionalOffset = 0;
  uint32_t FSectionTableOffset = 0;
  uint32_t FSectionAlignment = 0;
  uint32_t FFileAlignment = 0;
  uint32_t FDirectoryCount = 0;
  std::array<TPEDataDirectory, PEDirectoryCount> FDirectories{};
  std::vector<TPESection> FSections;
  size_t FResourceIndex = 0;
};

// The checksum of a PE file as the optional header holds it: the 16-bit one's complement sum
// of the file with the checksum field itself counted as zero, plus the file's length.
uint32_t PEChecksum(std::span<const uint8_t> AFile, size_t AChecksumOffset);

// Field offsets the builder and its tests share.
namespace PEHeader {
constexpr uint32_t CoffSize = 20;
constexpr uint32_t SectionHeaderSize = 40;
// In the COFF header.
constexpr uint32_t NumberOfSections = 2, PointerToSymbolTable = 8, SizeOfOptionalHeader = 16;
// In the optional header.
constexpr uint32_t Magic = 0, SizeOfInitializedData = 8, AddressOfEntryPoint = 16, SectionAlignment = 32,
                   FileAlignment = 36, SizeOfImage = 56, SizeOfHeaders = 60, CheckSum = 64, NumberOfRvaAndSizes = 92,
                   DataDirectories = 96;
constexpr uint16_t MagicPE32 = 0x10B, MagicPE32Plus = 0x20B;
constexpr uint32_t SectionInitializedData = 0x00000040, SectionDiscardable = 0x02000000;
}  // namespace PEHeader
