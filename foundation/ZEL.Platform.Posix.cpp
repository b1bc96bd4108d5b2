// Native (Linux) implementation of the platform seam, for tests, fuzzing and tools.
#include "ZEL.Platform.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "ZEL.SysUtils.h"

namespace ZELPlatform {

// Maps each access kind to open flags. OpenReadDenyWrite opens exactly like OpenRead because no
// sharing mode is requested here. The mode 0644 only matters for Create, which makes or truncates
// the file.
TFileHandle OpenFile(const std::u16string& APath, TFileAccess AAccess, std::u16string& AError) {
  int flags = O_RDONLY;
  switch (AAccess) {
    case TFileAccess::OpenRead:
    case TFileAccess::OpenReadDenyWrite: flags = O_RDONLY; break;
    case TFileAccess::OpenReadWrite: flags = O_RDWR; break;
    case TFileAccess::Create: flags = O_RDWR | O_CREAT | O_TRUNC; break;
  }
  // O_CLOEXEC keeps the descriptor out of child processes started with exec.
  const int fd = ::open(U16ToUtf8(APath).c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    AError = Utf8ToU16(std::strerror(errno));
    return InvalidFileHandle;
  }
  struct stat st {};
  // Opening a directory read-only succeeds on this platform, so the descriptor is checked and
  // refused; when fstat itself fails, the descriptor is returned unchecked.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    AError = u"Is a directory";
    return InvalidFileHandle;
  }
  return fd;
}

void CloseFile(TFileHandle AHandle) noexcept { ::close(static_cast<int>(AHandle)); }

// Loops until ACount bytes are read and retries calls interrupted by a signal; a short result
// means end of file or an error, and the caller cannot tell which.
uint32_t ReadFile(TFileHandle AHandle, void* ABuffer, uint32_t ACount) noexcept {
  auto* p = static_cast<char*>(ABuffer);
  uint32_t done = 0;
  while (done < ACount) {
    const ssize_t n = ::read(static_cast<int>(AHandle), p + done, ACount - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// Uses the same loop as ReadFile, for writing: it returns the bytes written, fewer than ACount
// only when write fails or writes nothing.
uint32_t WriteFile(TFileHandle AHandle, const void* ABuffer, uint32_t ACount) noexcept {
  const auto* p = static_cast<const char*>(ABuffer);
  uint32_t done = 0;
  while (done < ACount) {
    const ssize_t n = ::write(static_cast<int>(AHandle), p + done, ACount - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// Returns the new position from the start of the file, or -1 when lseek fails.
int64_t SeekFile(TFileHandle AHandle, int64_t AOffset, TSeekOrigin AOrigin) noexcept {
  const int whence = AOrigin == TSeekOrigin::Beginning ? SEEK_SET
                     : AOrigin == TSeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
  return ::lseek(static_cast<int>(AHandle), AOffset, whence);
}

// Cuts the file at the current position: seeking by 0 from the current position reads it, then
// ftruncate drops everything after it.
bool TruncateFile(TFileHandle AHandle) noexcept {
  const off_t pos = ::lseek(static_cast<int>(AHandle), 0, SEEK_CUR);
  return pos >= 0 && ::ftruncate(static_cast<int>(AHandle), pos) == 0;
}

bool EraseFile(const std::u16string& APath) noexcept {
  return ::unlink(U16ToUtf8(APath).c_str()) == 0;
}

// Prefers an unnamed file opened with O_TMPFILE, which disappears once its last descriptor closes;
// an empty folder means the current directory.
TFileHandle CreateTemporaryFile(const std::u16string& AFolder, std::u16string& AError) {
  std::string folder = U16ToUtf8(AFolder);
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files on this file system: a named one, its name removed at once.
    std::string name = folder + (folder.back() == '/' ? "" : "/") + "orvu-XXXXXX";
    // mkostemp replaces the six X with a unique suffix and creates the file exclusively; unlinking
    // it at once leaves only the open descriptor, so the file goes away on close just as with
    // O_TMPFILE.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  // errno here comes from whichever call failed last, the O_TMPFILE open or mkostemp.
  if (fd < 0) {
    AError = Utf8ToU16(std::strerror(errno));
    return InvalidFileHandle;
  }
  return fd;
}

// Reads at an absolute offset with pread, which leaves the descriptor's file position untouched;
// AOffset + done moves forward as partial reads arrive.
uint32_t ReadFileAt(TFileHandle AHandle, int64_t AOffset, void* ABuffer, uint32_t ACount) noexcept {
  auto* p = static_cast<char*>(ABuffer);
  uint32_t done = 0;
  while (done < ACount) {
    const ssize_t n = ::pread(static_cast<int>(AHandle), p + done, ACount - done, AOffset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

int64_t FreeDiskSpace(const std::u16string& AFolder) noexcept {
  struct statvfs st {};
  if (::statvfs(U16ToUtf8(AFolder).c_str(), &st) != 0) return -1;
  // Available blocks times fragment size is multiplied in 128 bits so it cannot overflow, then
  // clamped to INT64_MAX; -1 means the folder could not be queried.
  const unsigned __int128 bytes = static_cast<unsigned __int128>(st.f_bavail) * st.f_frsize;
  return bytes > static_cast<unsigned __int128>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bytes);
}

std::u16string TempFolder() {
  // An unset or empty TMPDIR falls back to /tmp; the result always ends in a slash, so callers can
  // append a file name directly.
  const char* env = std::getenv("TMPDIR");
  std::string folder = env && *env ? env : "/tmp";
  if (folder.back() != '/') folder += '/';
  return Utf8ToU16(folder);
}

uint32_t FileCreationDosTime(const std::u16string& APath) noexcept {
  time_t when = 0;
  struct statx sx {};
  const std::string path = U16ToUtf8(APath);
  // Asks for both birth time and modification time; file systems that do not record birth time
  // leave STATX_BTIME out of stx_mask, and the modification time is used instead.
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
    when = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
  } else {
    return 0;
  }
  struct tm lt {};
  if (!::localtime_r(&when, &lt)) return 0;
  const int year = lt.tm_year + 1900;
  // The DOS date keeps the year as an offset from 1980 in 7 bits, so only 1980 to 2107 fit; other
  // years give 0, as do statx and localtime failures.
  if (year < 1980 || year > 2107) return 0;
  // Year offset goes in bits 9 to 15, month 1 to 12 in bits 5 to 8, and day in bits 0 to 4.
  const uint32_t date = ((year - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday;
  // Hours go in bits 11 to 15, minutes in bits 5 to 10 and halved seconds in bits 0 to 4, e.g.
  // 13:45:30 gives (13 << 11) | (45 << 5) | 15 = 0x6DAF.
  const uint32_t time = (lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2);
  return (date << 16) | time;
}

namespace {

// Folds one UTF-16 code unit for comparison by fixed offsets and pairings, not locale tables;
// units outside the handled ranges come back unchanged.
char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // In 0x100 to 0x17F the two forms sit side by side. Mostly the upper form is even (0x100 folds
  // to 0x101), but in 0x139 to 0x148 and 0x179 to 0x17E it is odd (0x139 folds to 0x13A). 0x178
  // pairs with 0xFF, and the five listed units stay as they are.
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x178) return 0xFF;
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return (c & 1) ? c + 1 : c;
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c & 1) ? c : c + 1;
  }
  // Two more ranges fold by +32 (the first skips 0x3A2), and 0x400 to 0x40F folds by +80 to 0x450
  // to 0x45F.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Code page 437, bytes 128 to 255.
const char16_t kOem437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

// Compares code unit by code unit after FoldCase, so the order follows folded code values, not any
// locale; on a common prefix the shorter text sorts first, e.g. "ab" against "ABC" gives -1.
int CompareTextIgnoreCase(const std::u16string& A, const std::u16string& B) {
  const size_t n = A.size() < B.size() ? A.size() : B.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t a = FoldCase(A[i]);
    const char16_t b = FoldCase(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Bytes below 0x80 pass through. Any other unit is found by linear search in the 128-entry code
// page 437 table and becomes byte 0x80 plus its index, or '?' when absent, so each UTF-16 code
// unit yields exactly one byte.
std::string UnicodeToOem(const std::u16string& AText) {
  std::string result;
  result.reserve(AText.size());
  for (const char16_t c : AText) {
    if (c < 0x80) {
      result.push_back(static_cast<char>(c));
      continue;
    }
    char out = '?';
    for (int i = 0; i < 128; ++i) {
      if (kOem437High[i] == c) {
        out = static_cast<char>(0x80 + i);
        break;
      }
    }
    result.push_back(out);
  }
  return result;
}

bool StdStreamIsTerminal(TStdStream AStream) noexcept {
  // Anything other than Output checks standard error.
  return ::isatty(AStream == TStdStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

// Writes the text as UTF-8 through the looping WriteFile above; the catch keeps the noexcept
// promise if the conversion throws, and a failed or short write is not reported.
void WriteStdStream(TStdStream AStream, const std::u16string& AText) noexcept {
  try {
    const std::string text = U16ToUtf8(AText);
    WriteFile(AStream == TStdStream::Output ? STDOUT_FILENO : STDERR_FILENO, text.data(),
              static_cast<uint32_t>(text.size()));
  } catch (...) {
  }
}

namespace {

// The inverse of FoldCase: the upper-case member of each pair that FoldCase joins.
char16_t UpperCaseOf(char16_t c) {
  // Mirrors FoldCase range by range: 'a' (0x61) gives 0x41, 0xE0 to 0xFE except 0xF7 drop by 32,
  // and 0xFF goes to 0x178.
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  // Within 0x100 to 0x17F the partner is stepped down instead of up, e.g. 0x101 gives 0x100 and
  // 0x13A gives 0x139; units without a partner stay.
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x178 || c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return (c & 1) ? c : c - 1;
    return (c & 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  // 0x450 to 0x45F drop by 80 to 0x400 to 0x40F, undoing the +80 of FoldCase.
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// Windows-1252, bytes 128 to 159; the five unassigned bytes map to the control characters
// of the same value, as Windows maps them.
const char16_t kAnsi1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// True when position i starts a high-then-low surrogate pair; the bound check keeps a lone high
// surrogate at the end from reading past the text.
bool IsHighSurrogatePair(const std::u16string& AText, size_t i) {
  return AText[i] >= 0xD800 && AText[i] <= 0xDBFF && i + 1 < AText.size() &&
         AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF;
}

}  // namespace

// Maps each code unit on its own through UpperCaseOf, so the length never changes and no locale is
// consulted.
std::u16string UpperCase(const std::u16string& AText) {
  std::u16string result(AText);
  for (char16_t& c : result) c = UpperCaseOf(c);
  return result;
}

// Code units below 0x80 and from 0xA0 to 0xFF equal their Windows-1252 bytes. 0x80 to 0x9F and
// everything above 0xFF are searched in the 32-entry table, e.g. 0x20AC sits at index 0 and is
// written as byte 0x80.
std::string UnicodeToAnsi(const std::u16string& AText) {
  std::string result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      result.push_back(static_cast<char>(c));
      continue;
    }
    char out = '?';
    for (int k = 0; k < 32; ++k) {
      if (kAnsi1252High[k] == c) {
        out = static_cast<char>(0x80 + k);
        break;
      }
    }
    if (IsHighSurrogatePair(AText, i)) ++i;  // one character, one replacement
    result.push_back(out);
  }
  return result;
}

std::u16string AnsiToUnicode(const std::string& AText) {
  std::u16string result;
  result.reserve(AText.size());
  for (const char ch : AText) {
    const auto b = static_cast<unsigned char>(ch);
    // Only bytes 0x80 to 0x9F need the table; all others equal their code unit, so every byte
    // becomes exactly one UTF-16 unit.
    result.push_back(b >= 0x80 && b < 0xA0 ? kAnsi1252High[b - 0x80] : static_cast<char16_t>(b));
  }
  return result;
}

std::u16string OemToUnicode(const std::string& AText) {
  std::u16string result;
  result.reserve(AText.size());
  for (const char ch : AText) {
    const auto b = static_cast<unsigned char>(ch);
    // Every byte from 0x80 up is taken from the code page 437 table; lower bytes pass through
    // unchanged.
    result.push_back(b >= 0x80 ? kOem437High[b - 0x80] : static_cast<char16_t>(b));
  }
  return result;
}

// Always a full stop here, whatever the locale.
std::u16string LocaleDecimalSeparator() { return u"."; }

// rename replaces an existing target in one step; the catch turns any exception from the path
// conversions into false so the function stays noexcept.
bool ReplaceFileWith(const std::u16string& ASource, const std::u16string& ATarget) noexcept {
  try {
    return ::rename(U16ToUtf8(ASource).c_str(), U16ToUtf8(ATarget).c_str()) == 0;
  } catch (...) {
    return false;
  }
}

// Only regular files qualify; the call adds the owner's write permission when it is missing, and
// succeeds at once when the owner can already write.
bool SetFileAttributesNormal(const std::u16string& APath) noexcept {
  try {
    const std::string path = U16ToUtf8(APath);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & S_IWUSR) || ::chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
  } catch (...) {
    return false;
  }
}

namespace {

// The iconv name of a Windows code page; empty for those iconv does not know by number.
std::string IconvName(uint32_t ACodePage) {
  // Maps a few numbers to iconv names directly and refuses 1200 and 1201 with an empty name. 28591
  // to 28599 become "ISO-8859-1" to "ISO-8859-9", e.g. 28592 gives "ISO-8859-2". Every other
  // number becomes "CP" plus the number, e.g. 1251 gives "CP1251", which iconv_open may still
  // reject.
  switch (ACodePage) {
    case 65001: return "UTF-8";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 1200:
    case 1201: return {};  // UTF-16 is no byte code page
    default: break;
  }
  if (ACodePage >= 28591 && ACodePage <= 28599) return "ISO-8859-" + std::to_string(ACodePage - 28590);
  return "CP" + std::to_string(ACodePage);
}

// Converts ALength bytes from AFrom to ATo. Input that does not convert becomes
// AReplacement; AUnit(pointer, bytes left) tells how many input bytes it skips. False when
// iconv does not know one of the encodings.
template <typename TUnit>
bool IconvConvert(const std::string& ATo, const std::string& AFrom, const char* AData, size_t ALength,
                  std::string_view AReplacement, TUnit AUnit, std::string& AResult) {
  // Closes the iconv handle on every exit once it has been opened, including exceptions thrown
  // while appending.
  struct TConverter {
    iconv_t Handle;
    ~TConverter() {
      if (Handle != reinterpret_cast<iconv_t>(-1)) ::iconv_close(Handle);
    }
  } converter{::iconv_open(ATo.c_str(), AFrom.c_str())};
  const iconv_t cd = converter.Handle;
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  AResult.clear();
  char* in = const_cast<char*>(AData);
  size_t inLeft = ALength;
  char buffer[1024];
  // Each round converts as much as fits into the 1024-byte buffer and appends what was produced
  // before it looks at the error.
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t r = ::iconv(cd, &in, &inLeft, &out, &outLeft);
    // errno is saved at once because the append below may change it.
    const int error = errno;
    AResult.append(buffer, static_cast<size_t>(out - buffer));
    // Success, or E2BIG (which only means the buffer filled), starts another round with the buffer
    // emptied; any other error puts AReplacement into the result.
    if (r != static_cast<size_t>(-1) || error == E2BIG) continue;
    AResult += AReplacement;
    if (error != EILSEQ) break;  // an incomplete sequence at the end
    // For EILSEQ, skips the unconvertible unit as AUnit measures it, clamped to the bytes left so
    // the pointer never passes the end, and carries on.
    const size_t skip = std::min(inLeft, AUnit(in, inLeft));
    in += skip;
    inLeft -= skip;
  }
  return true;
}

}  // namespace

// 1252 and 437 use the built-in tables. Every other code page goes through iconv into UTF-16LE
// with one replacement per bad input byte; false comes only when no iconv name exists or
// iconv_open fails.
bool CodePageToUnicode(const std::string& AText, uint32_t ACodePage, std::u16string& AResult) {
  if (ACodePage == 1252) {
    AResult = AnsiToUnicode(AText);
    return true;
  }
  if (ACodePage == 437) {
    AResult = OemToUnicode(AText);
    return true;
  }
  const std::string name = IconvName(ACodePage);
  std::string utf16;
  if (name.empty() ||
      !IconvConvert("UTF-16LE", name, AText.data(), AText.size(), std::string_view("\xFD\xFF", 2),
                    [](const char*, size_t) -> size_t { return 1; }, utf16))
    return false;
  // iconv wrote little-endian pairs, so each two bytes are joined, low byte first, into one code
  // unit.
  AResult.resize(utf16.size() / 2);
  for (size_t i = 0; i < AResult.size(); ++i)
    AResult[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                       (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
  return true;
}

// Works as the reverse of CodePageToUnicode: the text is laid out as UTF-16LE bytes by hand and
// handed to iconv, with "?" for each character that does not convert.
bool UnicodeToCodePage(const std::u16string& AText, uint32_t ACodePage, std::string& AResult) {
  if (ACodePage == 1252) {
    AResult = UnicodeToAnsi(AText);
    return true;
  }
  if (ACodePage == 437) {
    AResult = UnicodeToOem(AText);
    return true;
  }
  const std::string name = IconvName(ACodePage);
  if (name.empty()) return false;
  std::string utf16(AText.size() * 2, '\0');
  for (size_t i = 0; i < AText.size(); ++i) {
    utf16[2 * i] = static_cast<char>(AText[i] & 0xFF);
    utf16[2 * i + 1] = static_cast<char>(AText[i] >> 8);
  }
  // A character that does not convert is one code unit, or two for a surrogate pair.
  const auto unit = [](const char* AAt, size_t ALeft) -> size_t {
    // AAt[1] is the high byte of the little-endian unit, so 0xD8 to 0xDB marks a high surrogate;
    // with at least 4 bytes left, the whole pair is skipped as one character.
    const auto high = static_cast<unsigned char>(AAt[1]);
    return (ALeft >= 4 && high >= 0xD8 && high <= 0xDB) ? 4 : 2;
  };
  return IconvConvert(name, "UTF-16LE", utf16.data(), utf16.size(), "?", unit, AResult);
}

// This platform has no module resources, so the outputs are cleared and the call always fails.
bool FindModuleResource(const void*, const std::u16string&, const std::u16string&, const void*& AData,
                        uint32_t& ASize) noexcept {
  AData = nullptr;
  ASize = 0;
  return false;
}

}  // namespace ZELPlatform
