#include "uInstaller.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Platform.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.CommandLine.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Engine.h"

namespace {

// Thrown when the process must end at once without a message.
struct TEndProcess {};

// The temporary folder may be given in 8.3 form while the program's path is long.
std::u16string LongFolder(const std::u16string& AFolder) {
  wchar_t buffer[32768];
  const DWORD len = ::GetLongPathNameW(WStr(AFolder), buffer, 32768);
  return IncludeTrailingBackslash(len > 0 && len < 32768 ? U16(buffer) : AFolder);
}

void RunInstaller(std::unique_ptr<TInstaller>& AInstaller) {
  if (!InstallerProductInfoClass()) throw EInvalidArgument(u"InstallerProductInfoClass is nil");
  AInstaller = std::make_unique<TInstaller>();
  TInstaller& installer = *AInstaller;
  if (installer.Mode() == imUninstall) {
    std::u16string path;
    if (FindCmdLineSwitch(HostCommandLine(), u"Path", path) && !path.empty() && DirectoryExists(path)) {
      installer.SetDestPath(path);
    } else {
      const std::u16string folder = ExtractFilePath(HostProgramFileName());
      if (ZELPlatform::SameTextIgnoreCase(LongFolder(HostTempPath()), LongFolder(folder)))
        throw EInvalidOperation(u"Cannot Start the Uninstaller");
      RestartUninstallerFromTemp();
      throw TEndProcess{};
    }
  }
  installer.Resources().InitializeLanguages();
  if (installer.ModeAttributes() & imaSilent) {
    installer.Run(true);
    if (installer.ErrorLog().Count() > 0) InstallerUI().ShowErrorReport(installer.ErrorLog().Text(), u"Setup");
    installer.ExecuteFinalActions();
  } else {
    InstallerUI().RunWizard();
  }
}

}  // namespace

std::u16string CopyToTempFolder(const std::u16string& AFileName) {
  const std::u16string copy = HostTempPath() + ExtractFileName(AFileName);
  if (!::CopyFileW(WStr(AFileName), WStr(copy), FALSE)) {
    const DWORD code = ::GetLastError();
    throw EOSError(SysErrorMessage(code), code);
  }
  DeleteFileOnRestart(copy);
  return copy;
}

void RestartUninstallerFromTemp() {
  const std::u16string program = HostProgramFileName();
  const std::u16string copy = CopyToTempFolder(program);
  CopyToTempFolder(ChangeFileExt(program, u".dat"));
  ::SetCurrentDirectoryW(WStr(HostTempPath()));
  const std::u16string parameters = u"/PATH=\"" + IncludeTrailingBackslash(ExtractFilePath(program)) + u"\"";
  ::ShellExecuteW(nullptr, L"open", WStr(copy), WStr(parameters), nullptr, SW_SHOWNORMAL);
}

int InstallerMain() {
  // The installer lives until the wizard has gone; its destruction stops a running thread.
  std::unique_ptr<TInstaller> installer;
  int exitCode = 0;
  try {
    RunInstaller(installer);
    if (installer && installer->ErrorLog().Count() > 0) exitCode = 1;
  } catch (const TEndProcess&) {
  } catch (const Exception& E) {
    InstallerUI().ShowErrorReport(E.Message(), u"Setup");
    exitCode = 1;
  }
  installer.reset();
  return exitCode;
}
