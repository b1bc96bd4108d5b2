// Windows implementation of the platform seam.
#include "ZEL.Platform.h"

#include <algorithm>

#include "ZEL.SysUtils.h"
#include "ZEL.Win32.h"

// Asks the system for the message text of ACode and lets it allocate the buffer, which LocalFree
// releases. Trailing line breaks and spaces are stripped, and a code with no text gives "System
// error " plus the number.
std::u16string SysErrorMessage(DWORD ACode) {
  wchar_t* buffer = nullptr;
  const DWORD len = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, ACode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text = len ? std::u16string(reinterpret_cast<char16_t*>(buffer), len) : std::u16string();
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' '))
    text.pop_back();
  if (text.empty()) text = u"System error " + IntToStr(ACode);
  return text;
}

std::u16string LongPathName(const std::u16string& APath) {
  if (APath.size() < 260 || APath.rfind(u"\\\\?\\", 0) == 0) return APath;
  if (APath.rfind(u"\\\\", 0) == 0) return u"\\\\?\\UNC\\" + APath.substr(2);
  return u"\\\\?\\" + APath;
}

namespace ZELPlatform {

// Share flags say what other openers may do: OpenRead lets them read and write, OpenReadDenyWrite
// and OpenReadWrite let them only read, and Create shares nothing and makes or truncates the file.
TFileHandle OpenFile(const std::u16string& APath, TFileAccess AAccess, std::u16string& AError) {
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD disposition = OPEN_EXISTING;
  switch (AAccess) {
    case TFileAccess::OpenRead: break;
    case TFileAccess::OpenReadDenyWrite: share = FILE_SHARE_READ; break;
    case TFileAccess::OpenReadWrite:
      access = GENERIC_READ | GENERIC_WRITE;
      share = FILE_SHARE_READ;
      break;
    case TFileAccess::Create:
      access = GENERIC_READ | GENERIC_WRITE;
      share = 0;
      disposition = CREATE_ALWAYS;
      break;
  }
  // The path goes through LongPathName so long paths open; a failure reports the system's text for
  // GetLastError.
  const HANDLE h = ::CreateFileW(WStr(LongPathName(APath)), access, share, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    AError = SysErrorMessage(::GetLastError());
    return InvalidFileHandle;
  }
  return reinterpret_cast<TFileHandle>(h);
}

void CloseFile(TFileHandle AHandle) noexcept { ::CloseHandle(reinterpret_cast<HANDLE>(AHandle)); }

// Makes a single ReadFile call and returns 0 when it fails, otherwise the bytes it reports, which
// can be fewer than ACount at end of file.
uint32_t ReadFile(TFileHandle AHandle, void* ABuffer, uint32_t ACount) noexcept {
  DWORD done = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(AHandle), ABuffer, ACount, &done, nullptr)) return 0;
  return done;
}

// Makes a single WriteFile call and returns the count written, or 0 on failure.
uint32_t WriteFile(TFileHandle AHandle, const void* ABuffer, uint32_t ACount) noexcept {
  DWORD done = 0;
  if (!::WriteFile(reinterpret_cast<HANDLE>(AHandle), ABuffer, ACount, &done, nullptr)) return 0;
  return done;
}

// Returns the new position from the file's start, or -1 when SetFilePointerEx fails.
int64_t SeekFile(TFileHandle AHandle, int64_t AOffset, TSeekOrigin AOrigin) noexcept {
  LARGE_INTEGER distance;
  distance.QuadPart = AOffset;
  LARGE_INTEGER result;
  const DWORD method = AOrigin == TSeekOrigin::Beginning ? FILE_BEGIN
                       : AOrigin == TSeekOrigin::Current ? FILE_CURRENT
                                                         : FILE_END;
  if (!::SetFilePointerEx(reinterpret_cast<HANDLE>(AHandle), distance, &result, method)) return -1;
  return result.QuadPart;
}

// SetEndOfFile cuts the file at the current file pointer, so callers seek first.
bool TruncateFile(TFileHandle AHandle) noexcept {
  return ::SetEndOfFile(reinterpret_cast<HANDLE>(AHandle)) != FALSE;
}

bool EraseFile(const std::u16string& APath) noexcept {
  return ::DeleteFileW(WStr(LongPathName(APath))) != FALSE;
}

// Creates a fresh file with CREATE_NEW under a generated name. FILE_FLAG_DELETE_ON_CLOSE removes
// the file when its handle closes, and FILE_ATTRIBUTE_TEMPORARY asks the system to keep it in
// cache where it can.
TFileHandle CreateTemporaryFile(const std::u16string& AFolder, std::u16string& AError) {
  std::u16string folder = AFolder;
  // A separator is added unless the folder is empty, in which case the name is relative to the
  // current directory.
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  // A name of its own: the process, the time and a counter; taken only if no file has it.
  static LONG counter = 0;
  DWORD code = ERROR_FILE_EXISTS;
  // Only a name clash leads to another try, up to 100; any other error ends the loop at once and
  // is reported.
  for (int attempt = 0; attempt < 100 && code == ERROR_FILE_EXISTS; ++attempt) {
    // The name is the process id, tick count and a counter, all in hex; InterlockedIncrement keeps
    // the names of two threads in the same tick apart.
    wchar_t name[64];
    ::wsprintfW(name, L"orvu-%lx-%lx-%lx.tmp", ::GetCurrentProcessId(), ::GetTickCount(),
                static_cast<unsigned long>(::InterlockedIncrement(&counter)));
    const HANDLE h = ::CreateFileW(WStr(LongPathName(folder + U16(name))), GENERIC_READ | GENERIC_WRITE, 0,
                                   nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                   nullptr);
    if (h != INVALID_HANDLE_VALUE) return reinterpret_cast<TFileHandle>(h);
    code = ::GetLastError();
  }
  AError = SysErrorMessage(code);
  return InvalidFileHandle;
}

// Reads at an absolute offset by splitting the 64-bit position into the low and high halves of an
// OVERLAPPED structure.
uint32_t ReadFileAt(TFileHandle AHandle, int64_t AOffset, void* ABuffer, uint32_t ACount) noexcept {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(AOffset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(AOffset) >> 32);
  DWORD done = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(AHandle), ABuffer, ACount, &done, &at)) return 0;
  return done;
}

// Reports the bytes free to the calling user, which quotas can make smaller than the disk's total
// free space; returns -1 on failure and clamps to INT64_MAX.
int64_t FreeDiskSpace(const std::u16string& AFolder) noexcept {
  ULARGE_INTEGER available;
  if (!::GetDiskFreeSpaceExW(WStr(AFolder), &available, nullptr, nullptr)) return -1;
  return available.QuadPart > static_cast<ULONGLONG>(INT64_MAX) ? INT64_MAX
                                                                 : static_cast<int64_t>(available.QuadPart);
}

// GetTempPathW returns the length copied, or the size it needs when the buffer is too small; 0 or
// a larger value falls back to ".\", and a trailing backslash is ensured.
std::u16string TempFolder() {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD len = ::GetTempPathW(MAX_PATH + 1, buffer);
  std::u16string folder = len > 0 && len <= MAX_PATH + 1 ? U16(buffer) : std::u16string(u".\\");
  if (folder.back() != u'\\') folder += u'\\';
  return folder;
}

// Converts the creation time to local time and then to DOS date and time words, with the date in
// the upper 16 bits; any failed step gives 0.
uint32_t FileCreationDosTime(const std::u16string& APath) noexcept {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WStr(LongPathName(APath)), GetFileExInfoStandard, &data)) return 0;
  FILETIME local;
  WORD date = 0, time = 0;
  if (!::FileTimeToLocalFileTime(&data.ftCreationTime, &local) ||
      !::FileTimeToDosDateTime(&local, &date, &time))
    return 0;
  return (static_cast<uint32_t>(date) << 16) | time;
}

// CompareStringW returns 1, 2 or 3 for less, equal or greater, so subtracting CSTR_EQUAL gives -1,
// 0 or 1; when it fails (0), the ordinal std::u16string comparison decides.
int CompareTextIgnoreCase(const std::u16string& A, const std::u16string& B) {
  const int r = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, WStr(A),
                                 static_cast<int>(A.size()), WStr(B), static_cast<int>(B.size()));
  return r == 0 ? (A < B ? -1 : (A == B ? 0 : 1)) : r - CSTR_EQUAL;
}

// Converts in two passes: the first call measures the output and the second fills it.
// WC_NO_BEST_FIT_CHARS keeps characters without an exact OEM byte from being swapped for
// look-alikes.
std::string UnicodeToOem(const std::u16string& AText) {
  if (AText.empty()) return {};
  const int len = ::WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, WStr(AText),
                                        static_cast<int>(AText.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(len > 0 ? len : 0), '\0');
  if (len > 0)
    ::WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, WStr(AText), static_cast<int>(AText.size()),
                          result.data(), len, nullptr, nullptr);
  return result;
}

namespace {

HANDLE StdHandle(TStdStream AStream) noexcept {
  return ::GetStdHandle(AStream == TStdStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

// GetConsoleMode succeeds only on console handles, so a redirected stream reads as no terminal.
bool StdStreamIsTerminal(TStdStream AStream) noexcept {
  DWORD mode = 0;
  return ::GetConsoleMode(StdHandle(AStream), &mode) != FALSE;
}

// Console handles take the text as UTF-16 through WriteConsoleW. Files and pipes get UTF-8 bytes
// through WriteFile, and conversion exceptions are swallowed to keep noexcept.
void WriteStdStream(TStdStream AStream, const std::u16string& AText) noexcept {
  const HANDLE h = StdHandle(AStream);
  if (h == nullptr || h == INVALID_HANDLE_VALUE || AText.empty()) return;
  DWORD mode = 0;
  if (::GetConsoleMode(h, &mode)) {
    // Older consoles fail on very long writes: hand the text over in pieces.
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < AText.size(); at += kPiece) {
      DWORD done = 0;
      // Each piece is at most 8192 code units, and the last one is the remainder; a failed piece
      // stops the whole write.
      const auto n = static_cast<DWORD>(std::min(kPiece, AText.size() - at));
      if (!::WriteConsoleW(h, WStr(AText) + at, n, &done, nullptr)) return;
    }
    return;
  }
  try {
    const std::string text = U16ToUtf8(AText);
    DWORD done = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  } catch (...) {
  }
}

namespace {

// Measures and then converts like UnicodeToOem, for any code page.
std::string WideToCodePage(UINT ACodePage, const std::u16string& AText) {
  if (AText.empty()) return {};
  const int n = static_cast<int>(AText.size());
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int len = ::WideCharToMultiByte(ACodePage, flags, WStr(AText), n, nullptr, 0, nullptr, nullptr);
  // Some code pages reject WC_NO_BEST_FIT_CHARS with ERROR_INVALID_FLAGS, so measuring is retried
  // without it, and the same flags are kept for the real conversion.
  if (len == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;  // code pages such as UTF-8 take no flags
    len = ::WideCharToMultiByte(ACodePage, flags, WStr(AText), n, nullptr, 0, nullptr, nullptr);
  }
  std::string result(static_cast<size_t>(len > 0 ? len : 0), '\0');
  if (len > 0)
    ::WideCharToMultiByte(ACodePage, flags, WStr(AText), n, result.data(), len, nullptr, nullptr);
  return result;
}

// Measures, then converts; an empty text or a failed measure gives an empty result.
std::u16string CodePageToWide(UINT ACodePage, const std::string& AText) {
  if (AText.empty()) return {};
  const int n = static_cast<int>(AText.size());
  const int len = ::MultiByteToWideChar(ACodePage, 0, AText.data(), n, nullptr, 0);
  std::u16string result(static_cast<size_t>(len > 0 ? len : 0), u'\0');
  if (len > 0)
    ::MultiByteToWideChar(ACodePage, 0, AText.data(), n, reinterpret_cast<wchar_t*>(result.data()), len);
  return result;
}

}  // namespace

// Upper-cases with the user's locale. LCMapStringW may change the length, so the result is sized
// from its measuring call, and a failure returns the text unchanged.
std::u16string UpperCase(const std::u16string& AText) {
  if (AText.empty()) return {};
  const int n = static_cast<int>(AText.size());
  const int len = ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, WStr(AText), n, nullptr, 0);
  if (len <= 0) return AText;
  std::u16string result(static_cast<size_t>(len), u'\0');
  ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, WStr(AText), n,
                 reinterpret_cast<wchar_t*>(result.data()), len);
  return result;
}

// CP_ACP and CP_OEMCP are the system's current ANSI and OEM code pages, so results depend on the
// machine's settings.
std::string UnicodeToAnsi(const std::u16string& AText) { return WideToCodePage(CP_ACP, AText); }
std::u16string AnsiToUnicode(const std::string& AText) { return CodePageToWide(CP_ACP, AText); }
std::u16string OemToUnicode(const std::string& AText) { return CodePageToWide(CP_OEMCP, AText); }

std::u16string LocaleDecimalSeparator() {
  wchar_t buffer[8] = {};
  // A result of 1 or less means failure or only the terminating null, and the full stop is used
  // instead.
  if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) <= 1) return u".";
  return U16(buffer);
}

// MOVEFILE_REPLACE_EXISTING overwrites the target, and MOVEFILE_WRITE_THROUGH makes the call
// return only after the move is flushed to disk.
bool ReplaceFileWith(const std::u16string& ASource, const std::u16string& ATarget) noexcept {
  try {
    return ::MoveFileExW(WStr(LongPathName(ASource)), WStr(LongPathName(ATarget)),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  } catch (...) {
    return false;
  }
}

// FILE_ATTRIBUTE_NORMAL clears read-only, hidden and similar attributes; directories and missing
// paths give false.
bool SetFileAttributesNormal(const std::u16string& APath) noexcept {
  try {
    const std::u16string path = LongPathName(APath);
    const DWORD attributes = ::GetFileAttributesW(WStr(path));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    return ::SetFileAttributesW(WStr(path), FILE_ATTRIBUTE_NORMAL) != FALSE;
  } catch (...) {
    return false;
  }
}

bool CodePageToUnicode(const std::string& AText, uint32_t ACodePage, std::u16string& AResult) {
  // Code pages the system does not support give false; otherwise the result is true even when the
  // conversion produced nothing.
  if (!::IsValidCodePage(ACodePage)) return false;
  AResult = CodePageToWide(ACodePage, AText);
  return true;
}

bool UnicodeToCodePage(const std::u16string& AText, uint32_t ACodePage, std::string& AResult) {
  if (!::IsValidCodePage(ACodePage)) return false;
  AResult = WideToCodePage(ACodePage, AText);
  return true;
}

// The data points into the loaded module's memory, so the caller must not free it, and it stays
// valid while the module stays loaded; any failed step leaves AData null and ASize 0 and returns
// false.
bool FindModuleResource(const void* AModule, const std::u16string& AName, const std::u16string& AType,
                        const void*& AData, uint32_t& ASize) noexcept {
  AData = nullptr;
  ASize = 0;
  // "#10" and the like name numeric identifiers: the system reads them so.
  const auto module = static_cast<HMODULE>(const_cast<void*>(AModule));
  const HRSRC info = ::FindResourceW(module, WStr(AName), WStr(AType));
  const HGLOBAL loaded = info ? ::LoadResource(module, info) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return false;
  AData = data;
  ASize = ::SizeofResource(module, info);
  return true;
}

}  // namespace ZELPlatform
