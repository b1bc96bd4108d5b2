// Fixtures of the setup builder's tests, made in the tests: a small PE32 image laid out as
// the linker lays out the setup program (code, data, resources, base relocations), a
// resource section built by hand, icon files, and a reader of version resources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// How the test image is made. The defaults give a sound image.
struct TTestImageOptions {
  std::vector<uint8_t> Resources;           // the resource section's bytes; empty: HandMadeResources()
  bool WithResources = true;                // false: no resource section at all
  bool RelocationsDiscardable = true;       // the section after the resources
  bool Signed = false;                      // a certificate table
  bool RelocationIntoResources = false;     // a base relocation that patches the resources
  bool ResourcesShareTheirSection = false;  // the directory starts inside the section
  std::vector<uint8_t> Trailing;            // bytes after the last section (a symbol table)
};

// Addresses and offsets of the test image.
namespace TestImage {
constexpr uint32_t Code = 0x1000, Data = 0x2000, Resources = 0x3000;
constexpr uint32_t FileAlignment = 0x200, SectionAlignment = 0x1000;
constexpr uint32_t PEOffset = 0x80;
constexpr uint32_t OptionalHeader = PEOffset + 4 + 20;
constexpr uint32_t SectionTable = OptionalHeader + 224;
// The two places the base relocations patch, in the code section.
constexpr uint32_t Patched[] = {0x1010, 0x1024};
}  // namespace TestImage

std::vector<uint8_t> MakeTestImage(const TTestImageOptions& AOptions = {});
// The sound image with one change: ImageWith([](TTestImageOptions& A) { A.Signed = true; }).
template <typename TChange>
std::vector<uint8_t> ImageWith(TChange AChange) {
  TTestImageOptions options;
  AChange(options);
  return MakeTestImage(options);
}

// A copy of ABytes with the little-endian value of ASize bytes stored at AOffset: a sound
// input made malformed in one place.
inline std::vector<uint8_t> BytesWith(std::vector<uint8_t> ABytes, size_t AOffset, uint32_t AValue, int ASize = 4) {
  for (int i = 0; i < ASize; ++i) ABytes[AOffset + i] = static_cast<uint8_t>(AValue >> (8 * i));
  return ABytes;
}

// A resource section for the address ARva holding one RCDATA "SETUP" (language 0x409) with
// the bytes "setup data" and a manifest 1 (type 24, language 0x409) with "<manifest/>",
// laid out by hand rather than by the writer under test.
std::vector<uint8_t> HandMadeResources(uint32_t ARva);

// An icon file of square 32-bit images of the given sizes (256 as a PNG-like blob, others
// as bitmaps with an AND mask), each filled with its own colour.
std::vector<uint8_t> MakeIconFile(const std::vector<int>& ASizes);

// The version resource as Windows reads it: the fixed part's numbers and the strings of
// each table, by "table\name".
struct TVersionTree {
  uint32_t Signature = 0;
  uint32_t FileVersionMS = 0, FileVersionLS = 0, ProductVersionMS = 0, ProductVersionLS = 0;
  uint32_t FileType = 0, FileOS = 0;
  std::map<std::u16string, std::u16string> Strings;
  std::vector<uint16_t> Translation;
  bool WellFormed = true;  // every length and alignment as the format wants it
};
TVersionTree ReadVersionTree(const std::vector<uint8_t>& ABytes);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& APath);
void WriteBytes(const std::filesystem::path& APath, const std::vector<uint8_t>& ABytes);
void WriteText(const std::filesystem::path& APath, const std::string& AText);

// A fresh, empty folder for the running test, in a folder of this process's own below the
// system's temporary folder (removed when the process ends).
std::filesystem::path TestFolder(const std::string& ASuite);
