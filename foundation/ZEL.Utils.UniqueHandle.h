// TZELUniqueHandle: the one owner of every system handle. What the handle is, which value
// means "none" and how it is closed are the traits' business, so a new kind of handle is an
// alias, not a hand-written owner:
//   using TZELRegKey = TZELUniqueHandle<TZELHandleTraits<HKEY, ::RegCloseKey>>;
// Portable: the Windows handles' traits are in ZEL.Win32.h.
#pragma once

#include <utility>

// Traits for a handle whose "none" value is a constant (nullptr, 0) and whose close function
// takes the handle alone.
template <typename T, auto ACloseFunction, T AInvalid = T{}>
struct TZELHandleTraits {
  using Type = T;
  static constexpr Type Invalid() noexcept { return AInvalid; }
  static void Close(Type AHandle) noexcept { ACloseFunction(AHandle); }
};

// TTraits gives Type, a static Invalid() and a static, non-throwing Close(Type).
template <typename TTraits>
class TZELUniqueHandle {
public:
  using Type = typename TTraits::Type;

  TZELUniqueHandle() noexcept = default;
  explicit TZELUniqueHandle(Type AValue) noexcept : FValue(AValue) {}
  TZELUniqueHandle(TZELUniqueHandle&& A) noexcept : FValue(A.Release()) {}
  TZELUniqueHandle& operator=(TZELUniqueHandle&& A) noexcept {
    if (this != &A) Reset(A.Release());
    return *this;
  }
  TZELUniqueHandle(const TZELUniqueHandle&) = delete;
  TZELUniqueHandle& operator=(const TZELUniqueHandle&) = delete;
  ~TZELUniqueHandle() { Reset(); }

  Type Get() const noexcept { return FValue; }
  bool Valid() const noexcept { return FValue != TTraits::Invalid(); }
  explicit operator bool() const noexcept { return Valid(); }
  // Gives the handle up without closing it.
  Type Release() noexcept { return std::exchange(FValue, TTraits::Invalid()); }
  // Closes the handle held, if any, and holds AValue.
  void Reset(Type AValue = TTraits::Invalid()) noexcept {
    const Type old = std::exchange(FValue, AValue);
    if (old != TTraits::Invalid()) TTraits::Close(old);
  }
  // For a function that returns a new handle through a pointer: the handle held is closed
  // first, so nothing leaks when the owner is filled again.
  Type* Put() noexcept {
    Reset();
    return &FValue;
  }

private:
  Type FValue = TTraits::Invalid();
};
