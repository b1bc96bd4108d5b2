// The few system services the portable core needs. ZEL.Platform.Windows.cpp implements them
// with the Windows API; ZEL.Platform.Posix.cpp gives the native build documented
// approximations. No other portable unit includes a system header.
#pragma once

#include <cstdint>
#include <string>

#include "ZEL.Utils.UniqueHandle.h"

namespace ZELPlatform {

// How a file is opened. The share rules are those of Windows; the native build has no
// mandatory locks and only honours the create/open distinction.
enum class TFileAccess : uint8_t {
  OpenRead,           // existing file, read; others may read and write it meanwhile
  OpenReadDenyWrite,  // existing file, read; others may read it but not write it
  OpenReadWrite,      // existing file, read and write; others may read it
  Create,             // new or replaced file, read and write; held exclusively
};

enum class TSeekOrigin : uint8_t { Beginning, Current, End };

using TFileHandle = intptr_t;
constexpr TFileHandle InvalidFileHandle = -1;

// Opens APath; on failure returns InvalidFileHandle and sets AError to the system's text.
TFileHandle OpenFile(const std::u16string& APath, TFileAccess AAccess, std::u16string& AError);
void CloseFile(TFileHandle AHandle) noexcept;
struct TFileHandleTraits {
  using Type = TFileHandle;
  static constexpr Type Invalid() noexcept { return InvalidFileHandle; }
  static void Close(Type AHandle) noexcept { CloseFile(AHandle); }
};
// An open file, closed when its owner goes.
using TFile = TZELUniqueHandle<TFileHandleTraits>;
// Each returns the number of bytes moved; 0 at the end of the file or on failure.
uint32_t ReadFile(TFileHandle AHandle, void* ABuffer, uint32_t ACount) noexcept;
uint32_t WriteFile(TFileHandle AHandle, const void* ABuffer, uint32_t ACount) noexcept;
// Returns the new position, or -1 on failure.
int64_t SeekFile(TFileHandle AHandle, int64_t AOffset, TSeekOrigin AOrigin) noexcept;
bool TruncateFile(TFileHandle AHandle) noexcept;  // the end becomes the current position
bool EraseFile(const std::u16string& APath) noexcept;

// A new, empty file in AFolder for this process alone, read and write, which the system
// deletes once it is closed, also when the process ends abruptly: Windows creates it with
// FILE_FLAG_DELETE_ON_CLOSE and FILE_ATTRIBUTE_TEMPORARY under a name of its own; the
// native build makes it without a name (O_TMPFILE) or removes the name at once. On failure
// returns InvalidFileHandle and sets AError to the system's text.
TFileHandle CreateTemporaryFile(const std::u16string& AFolder, std::u16string& AError);
// Reads up to ACount bytes at AOffset, whatever the handle's position: several threads may
// read one handle at once this way while nothing writes to it (Windows leaves the position
// after the bytes read). Returns the count read; 0 at the end of the file or on failure.
uint32_t ReadFileAt(TFileHandle AHandle, int64_t AOffset, void* ABuffer, uint32_t ACount) noexcept;
// The bytes this user may still write on the volume of AFolder; -1 when unknown.
int64_t FreeDiskSpace(const std::u16string& AFolder) noexcept;
// The system's folder for temporary files, with a trailing separator (Windows: GetTempPathW;
// native: $TMPDIR, else /tmp/).
std::u16string TempFolder();

// The file's creation time as an MS-DOS date (high 16 bits) and time (low 16 bits) in
// local time; 0 when it is unknown or outside 1980 to 2107. The native build uses the
// birth time where the file system records one, else the last change of content.
uint32_t FileCreationDosTime(const std::u16string& APath) noexcept;

// Locale-aware comparison with case ignored: <0, 0, >0. Windows compares with the user's
// default locale; the native build folds case for Latin, Greek and Cyrillic letters and
// then compares code units.
int CompareTextIgnoreCase(const std::u16string& A, const std::u16string& B);
inline bool SameTextIgnoreCase(const std::u16string& A, const std::u16string& B) {
  return CompareTextIgnoreCase(A, B) == 0;
}

// Conversion to the system's OEM code page, unmappable characters becoming the code
// page's replacement character. The native build uses code page 437.
std::string UnicodeToOem(const std::u16string& AText);

// The process's standard output and error, for console tools.
enum class TStdStream : uint8_t { Output, Error };
// True when the stream is an interactive console (a terminal on the native build).
bool StdStreamIsTerminal(TStdStream AStream) noexcept;
// Writes text as it stands (no line break added): UTF-16 to a Windows console, UTF-8 to
// anything else. Failures are ignored.
void WriteStdStream(TStdStream AStream, const std::u16string& AText) noexcept;

// Upper-casing with the user's locale (Windows: LCMapStringW with the user default
// locale). The native build upper-cases the same Latin, Greek and Cyrillic letters that
// CompareTextIgnoreCase folds, so that texts that compare equal upper-case equally.
std::u16string UpperCase(const std::u16string& AText);

// The system's ANSI and OEM code pages, both ways. Unmappable characters become the code
// page's replacement character. The native build uses Windows-1252 as the ANSI and 437 as
// the OEM code page.
std::string UnicodeToAnsi(const std::u16string& AText);
std::u16string AnsiToUnicode(const std::string& AText);
std::u16string OemToUnicode(const std::string& AText);

// The user's decimal separator ("." on the native build).
std::u16string LocaleDecimalSeparator();

// Clears the read-only and hidden attributes of an existing file (native: gives the owner
// write permission). False when the file is missing or the change fails.
bool SetFileAttributesNormal(const std::u16string& APath) noexcept;
// Moves ASource over ATarget in one step, replacing ATarget; false when that fails.
bool ReplaceFileWith(const std::u16string& ASource, const std::u16string& ATarget) noexcept;

// The bytes of a resource of a module: AModule is the module's handle (nullptr: the
// program's own), AName and AType the resource's name and type as the system reads them
// ("#10" for a numeric identifier such as RCDATA's). False when the module holds no such
// resource; the bytes live as long as the module. The native build has no module
// resources: always false.
bool FindModuleResource(const void* AModule, const std::u16string& AName, const std::u16string& AType,
                        const void*& AData, uint32_t& ASize) noexcept;

// Conversion with a given Windows code page, both ways; false when the system does not
// know the code page. Characters the code page cannot hold become its replacement
// character. The native build converts with iconv (its own tables for 1252 and 437,
// which serve as the ANSI and OEM code pages there).
bool CodePageToUnicode(const std::string& AText, uint32_t ACodePage, std::u16string& AResult);
bool UnicodeToCodePage(const std::u16string& AText, uint32_t ACodePage, std::string& AResult);

}  // namespace ZELPlatform
