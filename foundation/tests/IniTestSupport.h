// Helpers shared by the INI tests: INI files from bytes, saved bytes, scratch folders.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"

// WriteBuffer leaves the position at the end, so it is reset to 0; LoadFromStream starts reading
// at the stream's position.
inline void LoadBytes(TZELIniFile& AIni, const std::string& ABytes) {
  TMemoryStream stream;
  stream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  stream.SetPosition(0);
  AIni.LoadFromStream(stream);
}

// Copies the whole stream, preamble included; by default it asks for UTF-16LE, whatever encoding
// the ini loaded.
inline std::string SavedBytes(const TZELIniFile& AIni, TZELTextEncoding AEncoding = TZELTextEncoding::UTF16LE) {
  TMemoryStream stream;
  AIni.SaveToStream(stream, AEncoding);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Bytes without a preamble; tests prepend the preamble themselves where a file carries one.
inline std::string Utf16Le(const std::u16string& AText) { return EncodeText(AText, TZELTextEncoding::UTF16LE); }

// A folder of its own under the temporary folder, removed with the object.
class TScratchFolder {
public:
  // Anything left under the same name is removed first, so each test needs its own name and starts
  // with an empty folder.
  explicit TScratchFolder(const std::string& AName)
      : FPath(std::filesystem::temp_directory_path() / ("orvu-found-" + AName)) {
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TScratchFolder() {
    std::error_code ec;
    // Owner rights are added back first so that removal still works after a test has limited
    // permissions; the error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
  }
  std::filesystem::path Path(const std::string& AName) const { return FPath / AName; }
  std::u16string File(const std::string& AName) const { return Path(AName).u16string(); }

private:
  std::filesystem::path FPath;
};

// A file that cannot be opened reads as empty.
inline std::string FileBytes(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& APath, const std::string& ABytes) {
  // trunc replaces any earlier contents.
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  out.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}
