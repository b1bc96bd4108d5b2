// TInstaller: the one installer object of the process, its install mode, attributes and
// destination, and the run of the action list.
#pragma once

#include <windows.h>
#undef LoadString

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZEL.Win32.CriticalSection.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Classes.h"
#include "uInstaller.Engine.Destination.h"

class TZELIniFile;
class TZELStringList;
class TZELThread;
class TInstallerExtractHelper;
class TInstallerProductInfo;
class TInstallerResources;

enum TInstallMode : uint8_t { imInstall, imUninstall };

// Attribute bits; TInstallModeAttributes is a set of them in one byte.
enum TInstallModeAttribute : uint8_t {
  imaAuto = 1,
  imaPortable = 2,
  imaUpdate = 4,
  imaSilent = 8,
  imaRunActions = 16,
};
using TInstallModeAttributes = uint8_t;

enum TInstallerState : uint8_t { isPreparing, isInstalling, isComplete };

class TInstaller {
public:
  // Stores itself in the global reference first; fails with what the resources or the
  // mode decision raise, leaving the global reference cleared.
  TInstaller();
  virtual ~TInstaller();
  TInstaller(const TInstaller&) = delete;
  TInstaller& operator=(const TInstaller&) = delete;

  TZELIniFile& Config() noexcept { return *FConfig; }
  TZELStringList& ErrorLog() noexcept { return *FErrorLog; }
  TInstallerExtractHelper& ExtractHelper() noexcept { return *FExtractHelper; }
  TInstallerProductInfo& ProductInfo() noexcept { return *FProductInfo; }
  TInstallerResources& Resources() noexcept { return *FResources; }
  TInstallMode Mode() const noexcept { return FMode; }
  TInstallerState State() const noexcept { return FState; }
  HWND Handle() const noexcept { return FHandle.Get(); }
  TZELThread* Thread() const noexcept { return FThread.get(); }

  const std::u16string& DestPath() const noexcept { return FDestPath; }
  // Stores AValue's normal form (a literal absolute path with long names, see
  // NormalizeDestination) and re-evaluates the installed product and the attributes.
  void SetDestPath(const std::u16string& AValue);
  // Why nothing may be installed into DestPath (in English, for a message), or empty when
  // it may or when DestPath is empty; follows every assignment.
  const std::u16string& DestPathRefusal() const noexcept { return FDestPathRefusal; }
  bool DestPathIsInProgramFiles();
  TInstallModeAttributes ModeAttributes() const noexcept { return FModeAttributes; }
  void SetModeAttributes(TInstallModeAttributes AValue);
  bool ModePortable() const noexcept { return (FModeAttributes & imaPortable) != 0; }
  void SetModePortable(bool AValue);
  bool ModeUpdate() const noexcept { return (FModeAttributes & imaUpdate) != 0; }
  void SetModeUpdate(bool AValue);
  void ValidateModeAttributes();

  void LogError(const std::u16string& AText);

  // The one run of the process; with AWait, returns when it has ended. A data file still
  // being unpacked is waited for first, on this thread, with its progress reported to the
  // listeners (the progress page); a failure of the data file ends the start-up
  // (FailStartup) and a cancel ends the wait, both without a run.
  void Run(bool AWait);
  // Ends the start-up with AReport, before anything has been touched: shows it once (the
  // error dialog, over whatever window shows), closes the windows (InstallerUI's
  // CloseWindows) and marks the start-up failed. Main thread; only the first report counts.
  void FailStartup(const std::u16string& AReport);
  // Whether the start-up failed (FailStartup): the program ends with the start-up failure's
  // exit code, its report already given.
  bool StartupFailed() const noexcept { return FStartupFailed; }
  // Stops a running worker: its current action stops at its next check (within a second),
  // no further action starts, and event 1 with 1 ends the run. With AWait, returns when the
  // worker has ended and releases it; without, returns at once, so that the caller's
  // window keeps painting and answering while the run winds down.
  void Cancel(bool AWait = true);
  void CreatePages(TInstallerPageList& AList);
  void ListenerAdd(IInstallerNotify* AListener);
  void ListenerRemove(IInstallerNotify* AListener);
  // Delivers an event to the listeners on the main thread; callable from any thread.
  void Notify(int32_t AEvent, intptr_t AData);
  void Notify(int32_t AEvent, const std::u16string& AData);
  // Runs AProc on the main thread and waits for it; an exception it raises is raised
  // again on the calling thread.
  void Synchronize(const std::function<void()>& AProc);
  // Starts the script's final actions chosen for this run.
  void ExecuteFinalActions();

private:
  void DetectMode();
  // Waits for the data file and checks it; false when the start-up failed or a cancel ended
  // the wait.
  bool WaitForProductPackage();
  // The data file has been unpacked in the background (a message posted by its thread).
  void ProductPackageEnded();
  std::u16string CheckDestPath();
  size_t LongestNameBelowDest();
  const TProtectedFolders& ProtectedFolders();
  void DispatchNotification(int32_t AEvent, intptr_t AData);
  // Sends the window a message whose lParam is APayload, which the window acts on only
  // while it is in flight (IsOwnMessage).
  void SendOwnMessage(UINT AMessage, const void* APayload);
  bool IsOwnMessage(LPARAM APayload);
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam);
  static LRESULT CALLBACK StaticWindowProc(HWND AWnd, UINT AMessage, WPARAM AWParam, LPARAM ALParam);
  void CreateHandle();
  void Destroy() noexcept;

  std::unique_ptr<TZELIniFile> FConfig;
  std::u16string FDestPath;
  std::u16string FDestPathRefusal;
  std::unique_ptr<TZELStringList> FErrorLog;
  std::unique_ptr<TInstallerExtractHelper> FExtractHelper;
  TZELWindowHandle FHandle;
  std::vector<IInstallerNotify*> FListeners;
  std::unique_ptr<TZELCriticalSection> FLock;
  std::mutex FOwnMessagesLock;
  std::vector<const void*> FOwnMessages;
  TInstallMode FMode = imInstall;
  TInstallModeAttributes FModeAttributes = 0;
  std::unique_ptr<TInstallerProductInfo> FProductInfo;
  // The folders no installation may go into, gathered when first needed.
  std::unique_ptr<TProtectedFolders> FProtectedFolders;
  std::unique_ptr<TInstallerResources> FResources;
  TInstallerState FState = isPreparing;
  std::unique_ptr<TZELThread> FThread;
  bool FStartupFailed = false;
  // A cancel came while the run waited for the data file.
  bool FWaitCancelled = false;
};

// The installer singleton, or nullptr when none exists.
TInstaller* Installer() noexcept;
// Appends a line to the singleton's error log.
void LogError(const std::u16string& AText);
