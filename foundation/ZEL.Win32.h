// The Win32 boundary: string conversion and RAII owners of system handles. Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected");

// The one place where the system's UTF-16 strings meet ours.
inline const wchar_t* WStr(const std::u16string& AText) {
  return reinterpret_cast<const wchar_t*>(AText.c_str());
}
inline std::u16string U16(const wchar_t* AText) {
  return AText ? std::u16string(reinterpret_cast<const char16_t*>(AText)) : std::u16string();
}

// The system's text for an error number, without the trailing line break.
std::u16string SysErrorMessage(DWORD ACode);

// A path as the file functions take it: 260 characters or more get the long-path prefix.
std::u16string LongPathName(const std::u16string& APath);

// Owner of a handle whose invalid value and close function are part of its type.
template <typename T, T Invalid, auto Close>
class TZELUniqueHandle {
public:
  TZELUniqueHandle() = default;
  explicit TZELUniqueHandle(T AValue) : FValue(AValue) {}
  TZELUniqueHandle(TZELUniqueHandle&& A) noexcept : FValue(std::exchange(A.FValue, Invalid)) {}
  TZELUniqueHandle& operator=(TZELUniqueHandle&& A) noexcept {
    if (this != &A) Reset(std::exchange(A.FValue, Invalid));
    return *this;
  }
  TZELUniqueHandle(const TZELUniqueHandle&) = delete;
  TZELUniqueHandle& operator=(const TZELUniqueHandle&) = delete;
  ~TZELUniqueHandle() { Reset(); }

  T Get() const noexcept { return FValue; }
  bool Valid() const noexcept { return FValue != Invalid; }
  explicit operator bool() const noexcept { return Valid(); }
  T Release() noexcept { return std::exchange(FValue, Invalid); }
  void Reset(T AValue = Invalid) noexcept {
    if (FValue != Invalid) Close(FValue);
    FValue = AValue;
  }

private:
  T FValue = Invalid;
};

inline void CloseHandleNoThrow(HANDLE AHandle) noexcept { ::CloseHandle(AHandle); }
inline void RegCloseKeyNoThrow(HKEY AKey) noexcept { ::RegCloseKey(AKey); }

// INVALID_HANDLE_VALUE is not a constant expression, hence two owners for kernel handles.
struct TZELFileHandle {
  HANDLE FValue = INVALID_HANDLE_VALUE;
  TZELFileHandle() = default;
  explicit TZELFileHandle(HANDLE AValue) : FValue(AValue) {}
  TZELFileHandle(TZELFileHandle&& A) noexcept : FValue(std::exchange(A.FValue, INVALID_HANDLE_VALUE)) {}
  TZELFileHandle& operator=(TZELFileHandle&& A) noexcept {
    if (this != &A) { Reset(); FValue = std::exchange(A.FValue, INVALID_HANDLE_VALUE); }
    return *this;
  }
  TZELFileHandle(const TZELFileHandle&) = delete;
  TZELFileHandle& operator=(const TZELFileHandle&) = delete;
  ~TZELFileHandle() { Reset(); }
  HANDLE Get() const noexcept { return FValue; }
  bool Valid() const noexcept { return FValue != INVALID_HANDLE_VALUE && FValue != nullptr; }
  void Reset() noexcept {
    if (Valid()) ::CloseHandle(FValue);
    FValue = INVALID_HANDLE_VALUE;
  }
};
using TZELKernelHandle = TZELUniqueHandle<HANDLE, nullptr, CloseHandleNoThrow>;
using TZELRegKey = TZELUniqueHandle<HKEY, nullptr, RegCloseKeyNoThrow>;
