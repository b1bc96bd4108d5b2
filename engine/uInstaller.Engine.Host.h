// What the engine asks of the process it runs in: the command line, the program's own
// file and module, the temporary folder. Tests point these at a setup program they built.
#pragma once

#include <windows.h>

#include <string>

struct TInstallerHost {
  std::u16string CommandLine;  // empty: GetCommandLineW
  std::u16string ProgramFileName;  // empty: GetModuleFileNameW of the process
  HMODULE Module = nullptr;  // holds the "SETUP" resource; nullptr: the process's module
};

// The process-wide host settings (defaults until a test changes them).
TInstallerHost& InstallerHost();

std::u16string HostCommandLine();
std::u16string HostProgramFileName();
HMODULE HostModule();
// The temporary folder with its trailing backslash.
std::u16string HostTempPath();
// True on the thread that started the process.
bool IsMainThread();
