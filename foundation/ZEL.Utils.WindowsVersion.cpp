/*
 * Finds the running Windows version once, preferring the workstation service's report over
 * GetVersionExW's, and compares it with a requested major and minor version.
 */
#include "ZEL.Utils.WindowsVersion.h"

#include <windows.h>
#include <lm.h>

namespace {

struct TWindowsVersion {
  unsigned Major = 0;
  unsigned Minor = 0;
};

TWindowsVersion QueryWindowsVersion() {
  TWindowsVersion version;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (::GetVersionExW(&info)) version = {info.dwMajorVersion, info.dwMinorVersion};
#pragma GCC diagnostic pop
  // The compatibility layer may lie to GetVersionEx; the workstation service does not.
  LPBYTE buffer = nullptr;
  if (::NetWkstaGetInfo(nullptr, 100, &buffer) == NERR_Success && buffer) {
    const auto* wksta = reinterpret_cast<const WKSTA_INFO_100*>(buffer);
    version = {wksta->wki100_ver_major, wksta->wki100_ver_minor};
  }
  // The buffer is freed whenever one was returned, whether or not the call succeeded.
  if (buffer) ::NetApiBufferFree(buffer);
  return version;
}

}  // namespace

bool IsWindowsVersionOrLater(unsigned AMajor, unsigned AMinor) {
  static const TWindowsVersion version = QueryWindowsVersion();
  // For 6.1, asking (6, 0) gives true and (6, 2) false.
  return version.Major > AMajor || (version.Major == AMajor && version.Minor >= AMinor);
}
