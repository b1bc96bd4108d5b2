// The Win32 boundary: string conversion and RAII owners of system handles. Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "ZEL.Utils.UniqueHandle.h"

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

// The owners of the system's handles. Each closes its handle once, when it goes.

// Traits for the handles whose "none" is INVALID_HANDLE_VALUE, which is no constant
// expression and so cannot be a template argument itself.
template <auto ACloseFunction>
struct TZELInvalidHandleValueTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type AHandle) noexcept { ACloseFunction(AHandle); }
};

// Files, as CreateFileW opens them.
using TZELFileHandle = TZELUniqueHandle<TZELInvalidHandleValueTraits<::CloseHandle>>;
// Searches, as FindFirstFileW starts them.
using TZELFindHandle = TZELUniqueHandle<TZELInvalidHandleValueTraits<::FindClose>>;
// Processes, threads, events and the other kernel objects whose "none" is nullptr.
using TZELKernelHandle = TZELUniqueHandle<TZELHandleTraits<HANDLE, ::CloseHandle>>;
using TZELRegKey = TZELUniqueHandle<TZELHandleTraits<HKEY, ::RegCloseKey>>;
using TZELModuleHandle = TZELUniqueHandle<TZELHandleTraits<HMODULE, ::FreeLibrary>>;
using TZELIconHandle = TZELUniqueHandle<TZELHandleTraits<HICON, ::DestroyIcon>>;
// A window its creator destroys with it.
using TZELWindowHandle = TZELUniqueHandle<TZELHandleTraits<HWND, ::DestroyWindow>>;

template <typename T>
void ReleaseInterface(T* AInterface) noexcept {
  AInterface->Release();
}
// A COM interface pointer, released when its owner goes.
template <typename T>
using TZELComPtr = TZELUniqueHandle<TZELHandleTraits<T*, ReleaseInterface<T>>>;
