// Helpers shared by the package tests: temporary files and packages built in a test.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ZEL.Utils.Hashing.h"
#include "uInstaller.Package.h"

namespace packagetest {

using Bytes = std::vector<uint8_t>;

inline std::u16string TempFile(const std::string& AName) {
  const auto dir = std::filesystem::temp_directory_path() / "orvu_package_tests";
  std::filesystem::create_directories(dir);
  return (dir / AName).u16string();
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

inline Bytes ToBytes(const std::string& AText) { return Bytes(AText.begin(), AText.end()); }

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
  Bytes body(APackage.begin() + 12, APackage.end());
  int32_t counter = 0;
  ScramblePackageBytes(MakePackageKey(ABuildCode), body.data(), body.size(), counter);
  return body;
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
  TMemoryStream body, tableBytes, file;
  Fill(body, AData).Seek(0, TSeekOrigin::End);
  table.SaveToStream(tableBytes);
  tableBytes.SaveToStream(body);
  body.WriteInt32(static_cast<int32_t>(tableBytes.Size()));
  body.SetPosition(0);
  file.WriteBuffer("IPK4", 4);
  file.WriteUInt32(CalcStreamCRC32(body));
  file.WriteUInt32(static_cast<uint32_t>(body.Size()));
  body.SetPosition(0);
  const TPackageKey key = MakePackageKey(ORVUPackageBuildCode);
  int32_t counter = 0;
  LZMAEncodeStream(body, file, 9, [&key, &counter](uint8_t* ABuffer, size_t ACount) {
    ScramblePackageBytes(key, ABuffer, ACount, counter);
  });
  return Bytes(file.Memory(), file.Memory() + file.Size());
}

inline std::unique_ptr<TORVUPackageReader> ReadPackage(const Bytes& APackage,
                                                       int32_t ABuildCode = ORVUPackageBuildCode) {
  TMemoryStream s;
  return std::make_unique<TORVUPackageReader>(Fill(s, APackage), ABuildCode);
}

}  // namespace packagetest
