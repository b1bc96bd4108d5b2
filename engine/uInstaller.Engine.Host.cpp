/*
 * Answers the engine's questions about its process from InstallerHost, falling back to Windows for
 * each value left empty, and remembers the starting thread for IsMainThread.
 */
#include "uInstaller.Engine.Host.h"

#include "ZEL.Win32.h"

namespace {

// Static initialisation runs on the thread that starts the process.
const DWORD GMainThreadId = ::GetCurrentThreadId();

}  // namespace

TInstallerHost& InstallerHost() {
  static TInstallerHost host;
  return host;
}

std::u16string HostCommandLine() {
  const TInstallerHost& host = InstallerHost();
  return host.CommandLine.empty() ? U16(::GetCommandLineW()) : host.CommandLine;
}

std::u16string HostProgramFileName() {
  const TInstallerHost& host = InstallerHost();
  if (!host.ProgramFileName.empty()) return host.ProgramFileName;
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD len = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result that fills the buffer may be cut off, so the buffer doubles and the call repeats:
    // 260, 520, 1040 characters.
    if (len < buffer.size()) return U16(std::wstring(buffer.data(), len).c_str());
    buffer.resize(buffer.size() * 2);
  }
}

HMODULE HostModule() {
  const TInstallerHost& host = InstallerHost();
  return host.Module ? host.Module : ::GetModuleHandleW(nullptr);
}

std::u16string HostTempPath() {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD len = ::GetTempPathW(MAX_PATH + 1, buffer);
  // A result above the buffer size is the size needed, and 0 is a failure; both give an empty
  // path.
  std::u16string path = U16(std::wstring(buffer, len <= MAX_PATH + 1 ? len : 0).c_str());
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path;
}

bool IsMainThread() { return ::GetCurrentThreadId() == GMainThreadId; }
