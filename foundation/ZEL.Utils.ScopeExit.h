// Clean-up bound to a scope: ScopeExit for a one-off action, TZELUpdateGuard for the
// BeginUpdate/EndUpdate pair of an object that reports its changes once. Portable.
#pragma once

#include <exception>
#include <utility>

// Runs its action when the scope ends, however it ends, unless released. The action must
// not throw: it may run while an exception leaves the scope.
template <typename F>
class [[nodiscard]] TZELScopeExit {
public:
  explicit TZELScopeExit(F AAction) noexcept(noexcept(F(std::move(AAction)))) : FAction(std::move(AAction)) {}
  TZELScopeExit(const TZELScopeExit&) = delete;
  TZELScopeExit& operator=(const TZELScopeExit&) = delete;
  ~TZELScopeExit() {
    if (FArmed) FAction();
  }
  // The action will not run.
  void Release() noexcept { FArmed = false; }

private:
  F FAction;
  bool FArmed = true;
};

template <typename F>
[[nodiscard]] TZELScopeExit<F> ScopeExit(F AAction) {
  return TZELScopeExit<F>(std::move(AAction));
}

// BeginUpdate now, EndUpdate when the scope ends, so the object reports the changes made
// inside as one and never stays updating. A change handler that throws from EndUpdate
// reaches the caller; while another exception already leaves the scope, that first
// failure is the one reported and the handler's is dropped (two cannot travel at once).
template <typename T>
class [[nodiscard]] TZELUpdateGuard {
public:
  explicit TZELUpdateGuard(T& AObject) : FObject(AObject) { FObject.BeginUpdate(); }
  TZELUpdateGuard(const TZELUpdateGuard&) = delete;
  TZELUpdateGuard& operator=(const TZELUpdateGuard&) = delete;
  ~TZELUpdateGuard() noexcept(false) {
    if (std::uncaught_exceptions() == FExceptionsAtStart) {
      FObject.EndUpdate();
      return;
    }
    try {
      FObject.EndUpdate();
    } catch (...) {
    }
  }

private:
  T& FObject;
  int FExceptionsAtStart = std::uncaught_exceptions();
};
