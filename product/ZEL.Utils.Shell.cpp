#include "ZEL.Utils.Shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "ZEL.SysUtils.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Host.h"

namespace {

// A COM interface pointer released with its owner.
template <typename T>
class TComPtr {
public:
  TComPtr() = default;
  ~TComPtr() {
    if (FPtr) FPtr->Release();
  }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  T** Out() noexcept { return &FPtr; }
  T* operator->() const noexcept { return FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

private:
  T* FPtr = nullptr;
};

}  // namespace

std::u16string GetSpecialFolderPath(int ACsidl) {
  wchar_t buffer[261] = {};
  if (::SHGetSpecialFolderPathW(nullptr, buffer, ACsidl, FALSE) && buffer[0]) {
    std::u16string path = U16(buffer);
    if (path.back() != u'\\') path.push_back(u'\\');
    return path;
  }
  const std::u16string temp = HostTempPath();
  if (temp.empty()) {
    const DWORD code = ::GetLastError();
    throw EOSError(u"Cannot find the temporary folder: " + SysErrorMessage(code), code);
  }
  return temp;
}

bool CreateShellLink(const std::u16string& ALinkFileName, const std::u16string& ATarget) {
  try {
    const DWORD attributes = ::GetFileAttributesW(WStr(ATarget));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    ::CoInitialize(nullptr);  // kept for the thread's life
    TComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(link.Out()))))
      return false;
    if (FAILED(link->SetPath(WStr(ATarget)))) return false;
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())))) return false;
    return SUCCEEDED(file->Save(WStr(ALinkFileName), TRUE));
  } catch (...) {
    return false;
  }
}

std::u16string GetShellLinkTarget(const std::u16string& ALinkFileName) {
  try {
    ::CoInitialize(nullptr);
    TComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(link.Out()))))
      return {};
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())))) return {};
    if (FAILED(file->Load(WStr(LongPathName(ALinkFileName)), STGM_READ))) return {};
    std::u16string target(32767, u'\0');
    if (FAILED(link->GetPath(reinterpret_cast<wchar_t*>(target.data()), 32767, nullptr, 0))) return {};
    target.resize(std::char_traits<char16_t>::length(target.c_str()));
    return target;
  } catch (...) {
    return {};
  }
}
