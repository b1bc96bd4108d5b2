// The true version of Windows, the one query of the program (Windows only).
#pragma once

// True on Windows AMajor.AMinor or later, as the network management interface reports it
// (the run-time's report when that fails: the compatibility layer may lie to it); read once
// per process.
bool IsWindowsVersionOrLater(unsigned AMajor, unsigned AMinor);
