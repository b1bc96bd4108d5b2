/*
 * Writes and removes the product's entry under HKLM's Uninstall key, calls a library's
 * self-registration exports, and builds the uninstaller. CreateUninstaller is the main path. It
 * copies the installer's configuration into an INI, adds a numbered [Uninstall] list of the
 * installed files, and packs that INI as Uninstall.ini into a ".dat" package beside the
 * uninstaller. It then copies the running program to the uninstaller's name and, outside portable
 * mode, registers it through UninstallRegister. GetApplicationPath reads back the values
 * UninstallRegister writes, and every registry write or key removal leaves a RunLog line.
 */
#include "uInstaller.Engine.Uninstall.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Package.h"

namespace {

// True for an empty name as well as for one made only of spaces, so both are refused before a key
// name is built from them.
bool IsBlankName(const std::u16string& AName) {
  return AName.find_first_not_of(u' ') == std::u16string::npos;
}

// "Registry value written: HKLM\<key>\<name> = <value>", or why it was not.
void LogRegistryValue(const std::u16string& AKeyName, const wchar_t* AName, const std::u16string& AValue,
                      LSTATUS AResult) {
  const std::u16string value = u"HKLM\\" + AKeyName + u"\\" + U16(AName);
  RunLog(AResult == ERROR_SUCCESS ? u"Registry value written: " + value + u" = " + AValue
                                  : u"Registry value not written: " + value + u": " + SysErrorMessage(AResult));
}

// A failed write is only logged; the caller goes on with the next value.
void WriteDWord(HKEY AKey, const std::u16string& AKeyName, const wchar_t* AName, DWORD AValue) {
  LogRegistryValue(AKeyName, AName, IntToStr(AValue),
                   ::RegSetValueExW(AKey, AName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&AValue), sizeof(AValue)));
}

// The byte count includes the terminating null: "1.0" is 3 characters plus 1, times 2, giving 8
// bytes.
void WriteText(HKEY AKey, const std::u16string& AKeyName, const wchar_t* AName, const std::u16string& AValue) {
  LogRegistryValue(AKeyName, AName, AValue,
                   ::RegSetValueExW(AKey, AName, 0, REG_SZ, reinterpret_cast<const BYTE*>(AValue.c_str()),
                                    static_cast<DWORD>((AValue.size() + 1) * sizeof(char16_t))));
}

// A REG_SZ value; anything else reads as empty.
std::u16string ReadText(HKEY AKey, const wchar_t* AName) {
  // The first query only learns the type and size; a value that is missing or not REG_SZ stops
  // here.
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(AKey, AName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return std::u16string();
  // One character more than the byte count needs, so that an odd byte count still fits in the
  // buffer.
  std::u16string value(size / 2 + 1, u'\0');
  // If the value grew since the first query, this call fails and the result is empty.
  if (::RegQueryValueExW(AKey, AName, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
    return std::u16string();
  // The size from the second call decides the length. "abc" stored with its null is 8 bytes,
  // giving 4 characters; the null is then stripped, leaving "abc".
  value.resize(size / 2);
  while (!value.empty() && value.back() == u'\0') value.pop_back();
  return value;
}

bool DeleteKeyTree(HKEY ARoot, const std::u16string& AKey) {
  TZELRegKey key;
  // A key that cannot be opened counts as already removed.
  if (::RegOpenKeyExW(ARoot, WStr(AKey), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return true;
  DWORD count = 0;
  ::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
  // Subkeys are visited from the last index down, so deleting one does not shift the indices still
  // to visit. A failure in a subtree shows only as the parent's delete failing.
  for (DWORD i = count; i-- > 0;) {
    wchar_t name[256];
    DWORD len = 256;
    if (::RegEnumKeyExW(key.Get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
      DeleteKeyTree(ARoot, AKey + u'\\' + U16(name));
  }
  // The handle is closed before the key itself is deleted.
  key.Reset();
  const LSTATUS result = ::RegDeleteKeyW(ARoot, WStr(AKey));
  RunLog(result == ERROR_SUCCESS ? u"Registry key removed: HKLM\\" + AKey
                                 : u"Registry key not removed: HKLM\\" + AKey + u": " + SysErrorMessage(result));
  return result == ERROR_SUCCESS;
}

std::u16string LocalDateText() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  wchar_t text[16];
  ::wsprintfW(text, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return U16(text);
}

void CallEntryPoint(const std::u16string& AFileName, const char* AEntry) {
  // Suppresses the system's error boxes while the library loads.
  const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  wchar_t oldFolder[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryW(MAX_PATH + 1, oldFolder);
  // The library's folder becomes the current directory during the load, so that files next to it
  // can be found. Directory and error mode are restored before the entry runs.
  const std::u16string folder = ExtractFilePath(AFileName);
  if (!folder.empty()) ::SetCurrentDirectoryW(WStr(folder));
  const TZELModuleHandle library(::LoadLibraryW(WStr(AFileName)));
  ::SetCurrentDirectoryW(oldFolder);
  ::SetErrorMode(oldMode);
  // A library that fails to load, or has no such export, is skipped without a report. The entry's
  // HRESULT is ignored.
  if (!library) return;
  using TEntry = HRESULT(WINAPI*)();
  if (auto entry = reinterpret_cast<TEntry>(reinterpret_cast<void*>(::GetProcAddress(library.Get(), AEntry)))) entry();
}

}  // namespace

std::u16string UninstallKeyName(const std::u16string& AName) {
  return u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + AName;
}

// Tries three sources in turn: InstallPath (given a trailing backslash), then the folder of
// UninstallString, then the folder of DisplayIcon. The result is true only if the last path tried
// exists.
bool TInstallerProgramsRepository::GetApplicationPath(const std::u16string& AName, std::u16string& APath) {
  APath.clear();
  TZELRegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WStr(UninstallKeyName(AName)), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
    return false;
  APath = ReadText(key.Get(), L"InstallPath");
  if (!APath.empty()) APath = IncludeTrailingBackslash(APath);
  if (!DirectoryExists(APath)) APath = ExtractFilePath(ReadText(key.Get(), L"UninstallString"));
  if (!DirectoryExists(APath)) APath = ExtractFilePath(ReadText(key.Get(), L"DisplayIcon"));
  return DirectoryExists(APath);
}

bool TInstallerProgramsRepository::UninstallRegister(const std::u16string& AName, const std::u16string& AFileName,
                                                     const std::u16string& AFullVersion,
                                                     const std::u16string& APublisher,
                                                     const std::u16string& AHomePage) {
  // Returns false for a blank name, or for a key that can neither be opened nor created. Once the
  // key is open it returns true, even if single values fail.
  if (IsBlankName(AName)) return false;
  const std::u16string keyName = UninstallKeyName(AName);
  TZELRegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WStr(keyName), 0, KEY_READ | KEY_WRITE, key.Put()) != ERROR_SUCCESS) {
    const LSTATUS result = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, WStr(keyName), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, key.Put(), nullptr);
    if (result != ERROR_SUCCESS) {
      RunLog(u"Registry key not written: HKLM\\" + keyName + u": " + SysErrorMessage(result));
      return false;
    }
  }
  // These values mark the entry as having no modify and no repair action.
  WriteDWord(key.Get(), keyName, L"NoModify", 1);
  WriteDWord(key.Get(), keyName, L"NoRepair", 1);
  WriteText(key.Get(), keyName, L"DisplayIcon", AFileName);
  WriteText(key.Get(), keyName, L"DisplayName", AName);
  WriteText(key.Get(), keyName, L"DisplayVersion", AFullVersion);
  WriteText(key.Get(), keyName, L"InstallDate", LocalDateText());
  // InstallPath, UninstallString and DisplayIcon all derive from AFileName, so GetApplicationPath
  // finds the same folder through any of them.
  WriteText(key.Get(), keyName, L"InstallPath", ExtractFilePath(AFileName));
  WriteText(key.Get(), keyName, L"Publisher", APublisher);
  WriteText(key.Get(), keyName, L"UninstallString", AFileName);
  WriteText(key.Get(), keyName, L"URLInfoAbout", AHomePage);
  return true;
}

bool TInstallerProgramsRepository::UninstallUnregister(const std::u16string& AName) {
  // The same key name as UninstallRegister, spaces kept, so that no entry is orphaned.
  if (IsBlankName(AName)) return false;
  return DeleteKeyTree(HKEY_LOCAL_MACHINE, UninstallKeyName(AName));
}

// Runs the library's DllRegisterServer export, as described at CallEntryPoint.
void TInstallerActiveX::Register(const std::u16string& AFileName) { CallEntryPoint(AFileName, "DllRegisterServer"); }
void TInstallerActiveX::Unregister(const std::u16string& AFileName) {
  CallEntryPoint(AFileName, "DllUnregisterServer");
}

// Appends the path under the next number, starting at 0, and raises Count by one. A path inside
// the destination folder is stored with that folder's prefix cut off; any other path is stored
// whole.
void TInstallerActionExtract::AddUninstallEntry(TZELIniFile& AIni, const std::u16string& APath) {
  std::u16string path = APath;
  const int32_t n = AIni.ReadInteger(u"Uninstall", u"Count", 0);
  const std::u16string& dest = Installer()->DestPath();
  if (!dest.empty() && ZELPaths::IsPathInside(dest, path))
    path = ZELPaths::NormalizePath(path).substr(std::min(path.size(), ZELPaths::NormalizeFolderPath(dest).size()));
  AIni.WriteString(u"Uninstall", IntToStr(n), path);
  AIni.WriteInteger(u"Uninstall", u"Count", n + 1);
}

void TInstallerActionExtract::SaveUninstallPackage(TZELIniFile& AIni, const std::u16string& AFileName) {
  TORVUPackageBuilder builder(AFileName, ORVUPackageBuildCode);
  TMemoryStream stream;
  AIni.SaveToStream(stream);
  // Rewinds the stream so that AddFile reads the INI from its start.
  stream.SetPosition(0);
  builder.AddFile(stream, u"Uninstall.ini");
  builder.Commit();
}

void TInstallerActionExtract::CreateUninstaller(const std::u16string& AFileName, const TInstallerWorkList& AFiles) {
  TInstaller& installer = *Installer();
  // A product whose files all lie elsewhere (or none) has no destination folder yet.
  installer.ExtractHelper().MakePath(ExtractFilePath(AFileName));
  {
    TZELIniFile ini;
    ini.Assign(&installer.Config());
    // Drops any earlier list, so the package lists only this run's files. The uninstaller itself
    // is the last entry.
    ini.DeleteSection(u"Uninstall");
    for (const TInstallerScriptFile* file : AFiles)
      AddUninstallEntry(ini, installer.Resources().ExpandPath(file->DestFileName()));
    AddUninstallEntry(ini, AFileName);
    SaveUninstallPackage(ini, ChangeFileExt(AFileName, u".dat"));
    RunLog(u"File written: " + ChangeFileExt(AFileName, u".dat"));
  }
  // Overwrites an existing file at AFileName; a failed copy raises EOSError naming the file.
  if (!::CopyFileW(WStr(HostProgramFileName()), WStr(AFileName), FALSE)) {
    const DWORD code = ::GetLastError();
    throw EOSError(u"Cannot write the uninstaller \"" + AFileName + u"\": " + SysErrorMessage(code), code);
  }
  RunLog(u"File written: " + AFileName);
  // In portable mode nothing is written to the registry. Otherwise the result of UninstallRegister
  // is not checked.
  if (!installer.ModePortable()) {
    TInstallerProductInfo& product = installer.ProductInfo();
    TInstallerProgramsRepository::UninstallRegister(product.Name(), AFileName, product.VersionIncludeDate(),
                                                    product.Publisher(), product.HomePage());
  }
}
