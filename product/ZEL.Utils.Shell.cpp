/*
 * Wraps the Windows shell for the product layer: it resolves a CSIDL folder to a
 * backslash-terminated path, falling back to the host's temporary folder, and writes or reads .lnk
 * files through the COM ShellLink object. Both link functions get an IShellLinkW with its
 * IPersistFile from MakeShellLink. IShellLinkW sets or reads the target, and IPersistFile saves or
 * loads the file. Every failure or exception becomes false or an empty string.
 */
#include "ZEL.Utils.Shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "ZEL.SysUtils.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Host.h"

namespace {

// A new shell link object and its file interface; false when COM cannot make them.
bool MakeShellLink(TZELComPtr<IShellLinkW>& ALink, TZELComPtr<IPersistFile>& AFile) {
  ::CoInitialize(nullptr);  // kept for the thread's life
  // The && chain stops at the first failure, so AFile is only queried once ALink holds an object.
  return SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(ALink.Put()))) &&
         SUCCEEDED(ALink.Get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(AFile.Put())));
}

}  // namespace

std::u16string GetSpecialFolderPath(int ACsidl) {
  wchar_t buffer[261] = {};
  // FALSE asks the shell not to create a missing folder. A success that yields an empty string
  // also falls through to the temporary folder.
  if (::SHGetSpecialFolderPathW(nullptr, buffer, ACsidl, FALSE) && buffer[0]) {
    std::u16string path = U16(buffer);
    if (path.back() != u'\\') path.push_back(u'\\');
    return path;
  }
  // The error code is read right after HostTempPath, so it reflects that call's failure.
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
    // A missing target or a directory is refused before COM is touched.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    TZELComPtr<IShellLinkW> link;
    TZELComPtr<IPersistFile> file;
    if (!MakeShellLink(link, file) || FAILED(link.Get()->SetPath(WStr(ATarget)))) return false;
    // TRUE makes the saved file the link object's current file.
    return SUCCEEDED(file.Get()->Save(WStr(ALinkFileName), TRUE));
  } catch (...) {
    return false;
  }
}

std::u16string GetShellLinkTarget(const std::u16string& ALinkFileName) {
  try {
    TZELComPtr<IShellLinkW> link;
    TZELComPtr<IPersistFile> file;
    if (!MakeShellLink(link, file) || FAILED(file.Get()->Load(WStr(LongPathName(ALinkFileName)), STGM_READ))) return {};
    std::u16string target(32767, u'\0');
    if (FAILED(link.Get()->GetPath(reinterpret_cast<wchar_t*>(target.data()), 32767, nullptr, 0))) return {};
    // GetPath writes a NUL-terminated path into the fixed buffer, so the string is cut at the
    // first NUL.
    target.resize(std::char_traits<char16_t>::length(target.c_str()));
    return target;
  } catch (...) {
    return {};
  }
}
