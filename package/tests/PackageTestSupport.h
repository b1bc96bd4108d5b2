// Helpers shared by the package tests, the package tool's tests and the package reader's
// fuzzer: temporary files, packages built in a test, and contents whose coded body ends
// just past one of the decoder's input blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ZEL.Utils.Hashing.h"
#include "uInstaller.Package.h"

namespace packagetest {

using Bytes = std::vector<uint8_t>;

// A file in a folder of this process's own: the test programs that share these helpers run
// at the same time and must not write over each other's files.
// The folder goes when the process ends.
inline std::u16string TempFile(const std::string& AName) {
  struct TFolder {
    std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                 ("orvu_package_tests-" +
                                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                                  std::to_string(std::random_device{}()));
    ~TFolder() {
      std::error_code ignored;
      std::filesystem::remove_all(Path, ignored);
    }
  };
  static const TFolder folder;
  std::filesystem::create_directories(folder.Path);
  return (folder.Path / AName).u16string();
}

inline Bytes ReadAll(const std::u16string& APath) {
  TMemoryStream s;
  s.LoadFromFile(APath);
  return Bytes(s.Memory(), s.Memory() + s.Size());
}

inline void WriteAll(const std::u16string& APath, const Bytes& ABytes) {
  TZELFileStream f(APath, TZELFileStream::TFileAccess::Create);
  f.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
}

inline TMemoryStream& Fill(TMemoryStream& AStream, const Bytes& ABytes) {
  AStream.Clear();
  AStream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  AStream.SetPosition(0);
  return AStream;
}

// Every byte of an unpacked body, wherever it is kept.
inline Bytes BodyBytes(const TORVUPackageBody& ABody) {
  Bytes bytes(static_cast<size_t>(ABody.Size()));
  ABody.ReadAt(0, bytes.data(), ABody.Size());
  return bytes;
}

inline Bytes ToBytes(const std::string& AText) { return Bytes(AText.begin(), AText.end()); }

// A package file starts with "IPK4", the checksum and the size of the unpacked body; the
// coded body follows.
constexpr int64_t kPackageHeaderSize = 12;

// Builds a package of the given members and returns the file's bytes.
inline Bytes BuildPackage(const std::vector<std::pair<std::u16string, Bytes>>& AMembers,
                          int32_t ABuildCode = ORVUPackageBuildCode, const std::string& AName = "built.ipk") {
  const auto path = TempFile(AName);
  TORVUPackageBuilder builder(path, ABuildCode);
  for (const auto& [name, data] : AMembers) {
    TMemoryStream s;
    builder.AddFile(Fill(s, data), name);
  }
  builder.Commit();
  return ReadAll(path);
}

// The packed body after the header, with the scrambling undone.
inline Bytes Unscrambled(const Bytes& APackage, int32_t ABuildCode = ORVUPackageBuildCode) {
  Bytes body(APackage.begin() + kPackageHeaderSize, APackage.end());
  int32_t counter = 0;
  ScramblePackageBytes(MakePackageKey(ABuildCode), body.data(), body.size(), counter);
  return body;
}

// A package file around any unpacked body (member data, table, table size), packed and
// scrambled as the builder does it.
inline Bytes PackBody(const Bytes& ABody, int32_t ABuildCode = ORVUPackageBuildCode) {
  TMemoryStream body, file;
  Fill(body, ABody);
  file.WriteBuffer("IPK4", 4);
  file.WriteUInt32(CalcStreamCRC32(body));
  file.WriteUInt32(static_cast<uint32_t>(body.Size()));
  body.SetPosition(0);
  const TPackageKey key = MakePackageKey(ABuildCode);
  int32_t counter = 0;
  LZMAEncodeStream(body, file, 9, [&key, &counter](uint8_t* ABuffer, size_t ACount) {
    ScramblePackageBytes(key, ABuffer, ACount, counter);
  });
  return Bytes(file.Memory(), file.Memory() + file.Size());
}

// One table entry as it is stored, whatever it says.
struct TRawEntry {
  std::u16string Name;
  int64_t Offset;
  int64_t Size;
};

// A package of the given member data and table entries, packed and scrambled as the builder
// does it, but with names and ranges that no builder writes.
inline Bytes BuildRawPackage(const Bytes& AData, const std::vector<TRawEntry>& AEntries) {
  TORVUPackageFileTable table;
  for (const auto& entry : AEntries) {
    TORVUPackageFileTableItem& item = table.Add();
    item.SetName(entry.Name);
    item.SetFileOffset(entry.Offset);
    item.SetFileSize(entry.Size);
  }
  TMemoryStream body, tableBytes;
  Fill(body, AData).Seek(0, TSeekOrigin::End);
  table.SaveToStream(tableBytes);
  tableBytes.SaveToStream(body);
  body.WriteInt32(static_cast<int32_t>(tableBytes.Size()));
  return PackBody(Bytes(body.Memory(), body.Memory() + body.Size()));
}

inline std::unique_ptr<TORVUPackageReader> ReadPackage(const Bytes& APackage,
                                                       int32_t ABuildCode = ORVUPackageBuildCode) {
  TMemoryStream s;
  return std::make_unique<TORVUPackageReader>(Fill(s, APackage), ABuildCode);
}

// Random content: it does not compress, so its coded length follows its size closely.
inline Bytes RandomBytes(size_t ASize, uint32_t ASeed) {
  std::mt19937 rng(ASeed);
  Bytes data(ASize);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  return data;
}

// The decoder takes the coded data after its 5 property bytes in blocks of this size.
constexpr int64_t kDecoderInputBlock = 65536;

// Content whose coded data ends a few bytes into the decoder's second input block: when
// the first block holds all the coded data but the range coder's last byte (or an end
// marker), the output is complete before the rest of the data has been read.
struct TBlockEndCase {
  uint32_t Seed;
  Bytes Content;
  Bytes Coded;   // what the caller's coder made of Content
  int64_t Past;  // coded bytes in the second input block

  std::string What() const {
    return "seed " + std::to_string(Seed) + ", " + std::to_string(Content.size()) + " bytes, coded data ending " +
           std::to_string(Past) + " past the block";
  }
};

// For each seed from 1 to ASeeds, a sweep over random contents from just below one input
// block up that keeps every content whose coded data ends 1 to 3 bytes past the block.
// ACode turns a content into bytes that hold AHeaderSize bytes of their own, then the coded
// stream with its 5 property bytes; an empty result ends the seed's sweep. The coded
// length grows by about one byte per content byte, so each seed gives about one case of
// each distance.
inline std::vector<TBlockEndCase> ContentsEndingJustPastAnInputBlock(uint32_t ASeeds, int64_t AHeaderSize,
                                                                     const std::function<Bytes(const Bytes&)>& ACode) {
  std::vector<TBlockEndCase> found;
  for (uint32_t seed = 1; seed <= ASeeds; ++seed) {
    size_t size = kDecoderInputBlock - 1024;
    for (;;) {
      Bytes content = RandomBytes(size, seed);
      Bytes coded = ACode(content);
      const int64_t past = static_cast<int64_t>(coded.size()) - AHeaderSize - 5 - kDecoderInputBlock;
      if (coded.empty() || past > 3) break;
      if (past >= 1) found.push_back({seed, std::move(content), std::move(coded), past});
      // Far below the boundary, close most of the gap at once.
      size += past < 0 ? std::max<size_t>(1, static_cast<size_t>(-past) * 63 / 64) : 1;
    }
  }
  return found;
}

}  // namespace packagetest
