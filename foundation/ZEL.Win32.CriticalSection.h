// TZELCriticalSection, the system's lock that the owning thread may enter again, and the
// guard that holds it for a scope. Windows only.
#pragma once

#include <windows.h>

class TZELCriticalSection {
public:
  TZELCriticalSection() noexcept { ::InitializeCriticalSection(&FSection); }
  ~TZELCriticalSection() { ::DeleteCriticalSection(&FSection); }
  TZELCriticalSection(const TZELCriticalSection&) = delete;
  TZELCriticalSection& operator=(const TZELCriticalSection&) = delete;
  void Enter() noexcept { ::EnterCriticalSection(&FSection); }
  void Leave() noexcept { ::LeaveCriticalSection(&FSection); }

private:
  CRITICAL_SECTION FSection;
};

class [[nodiscard]] TZELLockGuard {
public:
  explicit TZELLockGuard(TZELCriticalSection& ALock) noexcept : FLock(ALock) { FLock.Enter(); }
  ~TZELLockGuard() { FLock.Leave(); }
  TZELLockGuard(const TZELLockGuard&) = delete;
  TZELLockGuard& operator=(const TZELLockGuard&) = delete;

private:
  TZELCriticalSection& FLock;
};
