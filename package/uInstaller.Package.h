// The "IPK4" package: a 12-byte header ("IPK4", checksum of the unpacked body, unpacked
// size) followed by the packed body. Unpacked, the body is the members' bytes one after
// another, then the file table, then the table's length as a 32-bit value.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "uInstaller.Package.Body.h"
#include "uInstaller.Package.Codec.h"

// The build code every package of this program is scrambled with: the reader's built-in
// value and the one the installer passes when it writes the uninstall data.
constexpr int32_t ORVUPackageBuildCode = 0x2CA85C53;

// The longest member name the table can carry, in UTF-16 code units.
constexpr size_t ORVUPackageMaxNameLength = 65535;

// Why AName cannot name a member, or empty when it can. A member name is a relative path
// that stays below the folder it is taken to, whichever separator ("\\" or "/") it uses:
// not empty, no leading separator (so no "\\server\\share"), no ':' (a drive "C:" or a
// file stream "a:s"), no ".." component, and no control character (a NUL would cut the
// name short at the Windows API).
std::u16string MemberNameProblem(const std::u16string& AName);
inline bool IsValidMemberName(const std::u16string& AName) { return MemberNameProblem(AName).empty(); }

// Orders names ignoring case as lookups compare them: names that order equal are one name.
struct TMemberNameLess {
  bool operator()(const std::u16string& A, const std::u16string& B) const;
};

// Every defect the reader detects; the message is always "Package was corrupted".
class EORVUPackageReaderError : public Exception {
public:
  EORVUPackageReaderError();
};

// A builder asked for something the format cannot carry (a too long name or body).
class EORVUPackageBuilderError : public Exception {
public:
  using Exception::Exception;
};

class TORVUPackageFileTableItem {
public:
  int64_t FileOffset() const noexcept { return FFileOffset; }
  void SetFileOffset(int64_t AValue) noexcept { FFileOffset = AValue; }
  int64_t FileSize() const noexcept { return FFileSize; }
  void SetFileSize(int64_t AValue) noexcept { FFileSize = AValue; }
  const std::u16string& Name() const noexcept { return FName; }
  void SetName(const std::u16string& AValue) { FName = AValue; }

  // Entry layout: name length (16 bits), name (UTF-16LE), offset (64 bits), size (64 bits).
  void LoadFromStream(TStream& AStream);
  void SaveToStream(TStream& AStream) const;

private:
  int64_t FFileOffset = 0;
  int64_t FFileSize = 0;
  std::u16string FName;
};

class TORVUPackageFileTable {
public:
  int Count() const noexcept { return static_cast<int>(FList.size()); }
  TORVUPackageFileTableItem& GetItem(int AIndex) const { return *FList.at(static_cast<size_t>(AIndex)); }
  TORVUPackageFileTableItem& Add();
  // The first entry whose whole name equals AName, ignoring case as the user's locale does.
  bool Find(const std::u16string& AName, TORVUPackageFileTableItem*& AItem) const;
  void LoadFromStream(TStream& AStream);  // count, then that many entries
  void SaveToStream(TStream& AStream) const;
  // Each pair of entries (earlier, later) whose names are equal ignoring case as lookups
  // compare them: lookups never find the later one.
  std::vector<std::pair<int, int>> SameNamedEntries() const;

private:
  std::vector<std::unique_ptr<TORVUPackageFileTableItem>> FList;
};

class TORVUCustomPackage {
public:
  TORVUCustomPackage();
  virtual ~TORVUCustomPackage() = default;
  TORVUCustomPackage(const TORVUCustomPackage&) = delete;
  TORVUCustomPackage& operator=(const TORVUCustomPackage&) = delete;

  TORVUPackageFileTable& Table() noexcept { return *FTable; }
  const TORVUPackageFileTable& Table() const noexcept { return *FTable; }
  // The unpacked body: in memory when small, else in a temporary file (uInstaller.Package.Body).
  const TORVUPackageBody& Body() const noexcept { return *FBody; }

protected:
  std::unique_ptr<TORVUPackageFileTable> FTable;
  std::unique_ptr<TORVUPackageBody> FBody;
};

// How a reader unpacks.
struct TORVUPackageReadOptions {
  // Where the body goes: in memory up to a limit, else a temporary file.
  TORVUPackageStorage Storage = ORVUPackageDefaultStorage();
  // Told after each block of unpacked bytes how many of how many are done. It may raise to
  // stop: the exception leaves the constructor, and nothing of the body stays behind.
  std::function<void(int64_t ADone, int64_t ATotal)> Progress;
};

class TORVUPackageReader : public TORVUCustomPackage {
public:
  // Reads the named file (others may read and write it meanwhile) and closes it again. A
  // body that goes to a temporary file goes beside the package file when the temporary
  // folder's drive lacks room.
  explicit TORVUPackageReader(const std::u16string& AFileName, int32_t ABuildCode = ORVUPackageBuildCode,
                              const TORVUPackageReadOptions& AOptions = {});
  // Reads the header and packed body from the stream's position to its end.
  explicit TORVUPackageReader(TStream& AStream, int32_t ABuildCode = ORVUPackageBuildCode,
                              const TORVUPackageReadOptions& AOptions = {});

  bool Exists(const std::u16string& AName) const;
  bool Find(const std::u16string& AName, TORVUPackageFileTableItem*& AItem) const;
  // A new stream holding a copy of the member, positioned at 0; nullptr when not found. For
  // small members (scripts, language files, pictures): the copy is held in memory whole.
  bool ExtractFile(const std::u16string& AName, std::unique_ptr<TMemoryStream>& AMemStream);
  // The member as a read-only stream over the body, positioned at 0, reading through a
  // buffer of a fixed size: for members of any size. False, with AStream left alone, when
  // not found. The stream must not outlive the reader; several may be read at once, from
  // several threads.
  bool OpenFile(const std::u16string& AName, std::unique_ptr<TStream>& AStream) const;
  std::unique_ptr<TStream> OpenMember(const TORVUPackageFileTableItem& AItem) const;

  // Reads the file table at the end of an unpacked body; "Stream read error" when cut short.
  static void ReadFileTable(TStream& ABody, TORVUPackageFileTable& ATable);
  // Raises EORVUPackageReaderError unless every entry lies inside a body of ABodySize bytes
  // and every name is valid (IsValidMemberName) and unique ignoring case.
  static void CheckFileTable(const TORVUPackageFileTable& ATable, int64_t ABodySize);

private:
  void Load(TStream& AStream, int32_t ABuildCode, const TORVUPackageReadOptions& AOptions, const std::u16string& AWhat);
};

class TORVUPackageBuilder : public TORVUCustomPackage {
public:
  // The body is held in memory up to the storage's limit, beyond it in a temporary file (by
  // default beside AFileName when the temporary folder cannot take it).
  TORVUPackageBuilder(const std::u16string& AFileName, int32_t ABuildCode,
                      const TORVUPackageStorage& AStorage = ORVUPackageDefaultStorage());

  // Appends the stream's bytes from its position; it holds Size() bytes from there. A name
  // that the reader would refuse (invalid, or already added ignoring case) is refused here,
  // with EORVUPackageBuilderError, and nothing is added.
  void AddFile(TStream& AStream, const std::u16string& AName);
  void AddFile(const std::u16string& AFileName, const std::u16string& AName);
  // Writes the package file. Raises, and leaves no file behind, when writing or encoding
  // fails. Called once, after the last AddFile.
  void Commit();
  // The bytes of the members added so far (the table is added by Commit).
  int64_t BodySize() const noexcept { return FBody->Size(); }

private:
  void WriteFileTable();

  std::u16string FFileName;
  TPackageKey FKey;
  bool FCommitted = false;
  // The names added so far, for the check against repeated names.
  std::set<std::u16string, TMemberNameLess> FNames;
};
