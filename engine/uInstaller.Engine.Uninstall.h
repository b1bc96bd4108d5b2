// The system's list of installed programs, the registration of COM libraries.
#pragma once

#include <string>

// The uninstall entries under HKEY_LOCAL_MACHINE, in the program's default registry view.
class TInstallerProgramsRepository {
public:
  // The folder of the program registered under AName; true when that folder exists.
  static bool GetApplicationPath(const std::u16string& AName, std::u16string& APath);
  // Writes the entry; false (and nothing written) when the name is blank or the key
  // cannot be opened or created.
  static bool UninstallRegister(const std::u16string& AName, const std::u16string& AFileName,
                                const std::u16string& AFullVersion, const std::u16string& APublisher,
                                const std::u16string& AHomePage);
  // Deletes the entry with its sub-keys; true when there was none.
  static bool UninstallUnregister(const std::u16string& AName);
};

// Calls a library's "DllRegisterServer" / "DllUnregisterServer"; failures are ignored.
class TInstallerActiveX {
public:
  static void Register(const std::u16string& AFileName);
  static void Unregister(const std::u16string& AFileName);
};

// The registry key of the uninstall entry named AName.
std::u16string UninstallKeyName(const std::u16string& AName);
