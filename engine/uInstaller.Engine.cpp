/*
 * Implements the single installer object: its construction, its choice of mode and destination,
 * and the start of a run. Construction builds the configuration, error log, product info,
 * resources and extract helper, then a hidden helper window, and finally decides the mode from the
 * product's files and the command line. Worker threads reach the main thread by sending messages
 * to that window, and each payload pointer is registered while it is in flight so that the window
 * acts only on its own messages. Every destination assignment recomputes the refusal, the
 * installed product and the attribute bits. Run checks the destination again, waits on the main
 * thread for the background unpacking, and only then starts the worker thread.
 */
#include "uInstaller.Engine.h"

#include <shellapi.h>

#include <algorithm>

#include "uInstaller.Package.h"

#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Utils.WindowsVersion.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.CommandLine.h"
#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.ProductPackage.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Engine.Thread.h"
#include "uInstaller.Engine.UI.h"

namespace {

// Set by the constructor and cleared by Destroy only while it still points at that instance;
// Installer() and the free LogError read it.
TInstaller* GInstaller = nullptr;

// Carries a TSyncRequest pointer from Synchronize, while plain WM_USER carries a TNotification
// pointer.
constexpr UINT WM_INSTALLER_SYNCHRONIZE = WM_USER + 1;
// Posted by the thread that unpacks the data file when it has ended.
constexpr UINT WM_INSTALLER_PACKAGE_ENDED = WM_USER + 2;
// How often a wait for the data file reports its progress.
constexpr DWORD kPackageWaitSlice = 100;

// An event for the listeners, handed to the main thread.
struct TNotification {
  int32_t Event;
  // Either a plain value or, from the string overload of Notify, the address of the caller's
  // string, which stays valid only during the synchronous send.
  intptr_t Data;
};

// A procedure handed to the main thread, and what it raised.
struct TSyncRequest {
  // The caller's function stays alive because SendMessageW returns only after the window procedure
  // has run it.
  const std::function<void()>* Proc;
  // Filled when Proc throws, so that Synchronize can raise the exception again on the calling
  // thread rather than inside the window procedure.
  std::exception_ptr Failure;
};

// What an installation writes below its folder besides the script's files: the uninstaller
// and its data, backup archives, the profile of a portable copy.
constexpr size_t kReservedNameLength = 128;

// The run for the log: "install (automatic, silent)", "uninstall".
std::u16string DescribeRun(TInstallMode AMode, TInstallModeAttributes AAttributes) {
  // The table order decides the text: imaAuto|imaPortable|imaUpdate gives "install (automatic,
  // portable, update)", and no bits gives just "install".
  static const std::pair<TInstallModeAttribute, const char16_t*> names[] = {
      {imaAuto, u"automatic"}, {imaSilent, u"silent"}, {imaPortable, u"portable"},
      {imaUpdate, u"update"},  {imaRunActions, u"final actions"}};
  std::u16string attributes;
  for (const auto& [attribute, name] : names)
    if (AAttributes & attribute) attributes += (attributes.empty() ? u"" : u", ") + std::u16string(name);
  return (AMode == imUninstall ? u"uninstall" : u"install") + (attributes.empty() ? u"" : u" (" + attributes + u")");
}

}  // namespace

TInstaller* Installer() noexcept { return GInstaller; }

void LogError(const std::u16string& AText) {
  // Does nothing when no installer exists, before construction or after destruction.
  if (GInstaller) GInstaller->LogError(AText);
}

TInstaller::TInstaller() {
  // Set first, so anything the construction calls that uses Installer() already sees this object.
  GInstaller = this;
  try {
    FLock = std::make_unique<TZELCriticalSection>();
    FConfig = std::make_unique<TZELIniFile>();
    FErrorLog = std::make_unique<TZELStringList>();
    const TInstallerProductInfoClassRef& productClass = InstallerProductInfoClass();
    if (!productClass) throw EInvalidArgument(u"InstallerProductInfoClass is nil");
    FProductInfo = productClass.Create();
    // Called once the factory has created the object, before anything else uses it.
    FProductInfo->AfterConstruction();
    FResources = std::make_unique<TInstallerResources>();
    FExtractHelper = std::make_unique<TInstallerExtractHelper>();
    // The window must exist before NotifyWhenEnded is given its handle below.
    CreateHandle();
    // A damaged data file unpacked in the background is reported as soon as it is known.
    if (!FResources->ProductPackageChecked())
      FResources->ProductPackage().NotifyWhenEnded(FHandle.Get(), WM_INSTALLER_PACKAGE_ENDED);
    // Last, because it needs the resources and the product info; it can throw for an automatic run
    // whose destination is refused, which runs Destroy and rethrows.
    DetectMode();
  } catch (...) {
    // Destroy tolerates members that were never created, since resetting an empty pointer does
    // nothing.
    Destroy();
    throw;
  }
}

TInstaller::~TInstaller() { Destroy(); }

void TInstaller::Destroy() noexcept {
  FThread.reset();  // terminates and waits, serving its last notifications
  FConfig.reset();
  FErrorLog.reset();
  FListeners.clear();
  FProductInfo.reset();
  FExtractHelper.reset();
  FResources.reset();
  // The window goes after the thread, so the notifications that the ending thread sends still have
  // a target.
  FHandle.Reset();
  FLock.reset();
  // A later instance keeps its own global reference.
  if (GInstaller == this) GInstaller = nullptr;
}

void TInstaller::CreateHandle() {
  // The window belongs to the creating thread, so messages that workers send to it run on the main
  // thread.
  if (!IsMainThread()) throw EInvalidOperation(u"Cannot create window in non-main thread");
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW existing{};
  // The class is registered once per process; later instances reuse it.
  if (!::GetClassInfoW(instance, L"TInstaller", &existing)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TInstaller::StaticWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"TInstaller";
    if (!::RegisterClassW(&wc)) {
      const DWORD code = ::GetLastError();
      throw EOSError(SysErrorMessage(code), code);
    }
  }
  // A zero-sized popup without WS_VISIBLE serves only as a message target; this object goes in as
  // lpCreateParams.
  HWND handle = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"TInstaller", L"Helper", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, instance, this);
  if (!handle) {
    const DWORD code = ::GetLastError();
    throw EOSError(SysErrorMessage(code), code);
  }
  FHandle.Reset(handle);
}

LRESULT CALLBACK TInstaller::StaticWindowProc(HWND AWnd, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  // WM_NCCREATE is the first message that carries the CREATESTRUCTW, so the object pointer is
  // stored in GWLP_USERDATA then.
  if (AMessage == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(ALParam);
    ::SetWindowLongPtrW(AWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TInstaller*>(::GetWindowLongPtrW(AWnd, GWLP_USERDATA));
  // FHandle is set only after CreateWindowExW returns, so the creation messages, WM_NCCREATE among
  // them, go to the default procedure.
  if (!self || !self->FHandle || self->FHandle.Get() != AWnd) return ::DefWindowProcW(AWnd, AMessage, AWParam, ALParam);
  try {
    return self->WindowProc(AMessage, AWParam, ALParam);
  } catch (const Exception& E) {
    // A listener failed; the run goes on and the failure is kept for the final page.
    self->LogError(E.Message());
  } catch (...) {
  }
  // Reached only after a caught exception.
  return 0;
}

LRESULT TInstaller::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    // Both carry a pointer: acted on only when one of the installer's own threads sent it,
    // never for a message another program sends to the window.
    case WM_USER: {
      if (!IsOwnMessage(ALParam)) return 0;
      const auto* notification = reinterpret_cast<const TNotification*>(ALParam);
      DispatchNotification(notification->Event, notification->Data);
      return 0;
    }
    // Carries no payload, so it needs no ownership check; a repeated post does no harm because
    // ProductPackageEnded returns early once the check is done or the start-up has failed.
    case WM_INSTALLER_PACKAGE_ENDED:
      ProductPackageEnded();
      return 0;
    case WM_INSTALLER_SYNCHRONIZE: {
      if (!IsOwnMessage(ALParam)) return 0;
      auto* request = reinterpret_cast<TSyncRequest*>(ALParam);
      try {
        (*request->Proc)();
      } catch (...) {
        request->Failure = std::current_exception();
      }
      return 0;
    }
    default:
      return ::DefWindowProcW(FHandle.Get(), AMessage, AWParam, ALParam);
  }
}

void TInstaller::DispatchNotification(int32_t AEvent, intptr_t AData) {
  // The lock stays held while every listener runs.
  TZELLockGuard guard(*FLock);
  // A completion event with non-zero data, a cancelled run, also records the resource string as an
  // error.
  if (AEvent == INSTALLER_EVENT_COMPLETE) {
    FState = isComplete;
    if (AData != 0) LogError(FResources->LoadString(u"Common", u"E4"));
  }
  // Last added first; a listener may add or remove listeners meanwhile.
  for (size_t i = FListeners.size(); i-- > 0;)
    if (i < FListeners.size()) FListeners[i]->Notify(AEvent, AData);
}

void TInstaller::SendOwnMessage(UINT AMessage, const void* APayload) {
  {
    std::lock_guard<std::mutex> guard(FOwnMessagesLock);
    // Registered before the send, so IsOwnMessage accepts the payload while the window procedure
    // handles it.
    FOwnMessages.push_back(APayload);
  }
  ::SendMessageW(FHandle.Get(), AMessage, 0, reinterpret_cast<LPARAM>(APayload));
  std::lock_guard<std::mutex> guard(FOwnMessagesLock);
  // The entry pushed above is always found; erasing it closes the window of acceptance.
  FOwnMessages.erase(std::find(FOwnMessages.begin(), FOwnMessages.end(), APayload));
}

bool TInstaller::IsOwnMessage(LPARAM APayload) {
  std::lock_guard<std::mutex> guard(FOwnMessagesLock);
  // A zero lParam is never accepted.
  return APayload != 0 && std::find(FOwnMessages.begin(), FOwnMessages.end(),
                                    reinterpret_cast<const void*>(APayload)) != FOwnMessages.end();
}

void TInstaller::Notify(int32_t AEvent, intptr_t AData) {
  const TNotification notification{AEvent, AData};
  SendOwnMessage(WM_USER, &notification);
}

void TInstaller::Notify(int32_t AEvent, const std::u16string& AData) {
  // Listeners receive the address of AData, which is valid only for the duration of this call.
  Notify(AEvent, reinterpret_cast<intptr_t>(&AData));
}

void TInstaller::Synchronize(const std::function<void()>& AProc) {
  // On the main thread the procedure runs directly and its exceptions propagate as usual.
  if (IsMainThread()) {
    AProc();
    return;
  }
  TSyncRequest request{&AProc, nullptr};
  SendOwnMessage(WM_INSTALLER_SYNCHRONIZE, &request);
  if (request.Failure) std::rethrow_exception(request.Failure);
}

void TInstaller::ListenerAdd(IInstallerNotify* AListener) {
  TZELLockGuard guard(*FLock);
  // A null listener is ignored; a duplicate is kept and then notified twice.
  if (AListener) FListeners.push_back(AListener);
}

void TInstaller::ListenerRemove(IInstallerNotify* AListener) {
  TZELLockGuard guard(*FLock);
  // Removes only the first match.
  for (auto it = FListeners.begin(); it != FListeners.end(); ++it)
    if (*it == AListener) {
      FListeners.erase(it);
      return;
    }
}

void TInstaller::LogError(const std::u16string& AText) {
  RunLog(u"Error: " + AText);
  // The error log keeps the plain text; its count later blocks the final actions.
  FErrorLog->Add(AText);
}

void TInstaller::DetectMode() {
  const std::u16string commandLine = HostCommandLine();
  // The presence of an uninstall file decides the mode, whatever the command line says.
  if (FResources->ProductHasFile(u"Uninstall.ini")) {
    FMode = imUninstall;
    FModeAttributes = 0;
    return;
  }
  std::u16string dest;
  // The value of /AUTO is the destination; an empty value means the product's default folder.
  if (FindCmdLineSwitch(commandLine, u"AUTO", dest)) {
    FMode = imInstall;
    FModeAttributes = imaAuto;
    SetDestPath(dest.empty() ? FProductInfo->DefaultDestPath() : dest);
    // An automatic run has no page on which to pick another folder, so a refused destination ends
    // construction.
    if (!FDestPathRefusal.empty()) throw Exception(DestinationRefusalMessage(FDestPath, FDestPathRefusal));
    if (FindCmdLineSwitch(commandLine, u"RUN")) FModeAttributes |= imaRunActions;
    // SetDestPath has already set imaUpdate when the installed product can be updated; here an
    // impossible update fails, and PORTABLE and SILENT are read only without UPDATE.
    if (FindCmdLineSwitch(commandLine, u"UPDATE")) {
      if (!FProductInfo->InstalledCanUpdate())
        throw Exception(u"Cannot install update on v" + FProductInfo->InstalledVersion());
    } else {
      if (FindCmdLineSwitch(commandLine, u"PORTABLE")) FModeAttributes |= imaPortable;
      if (FindCmdLineSwitch(commandLine, u"SILENT")) FModeAttributes |= imaSilent;
    }
    return;
  }
  FMode = imInstall;
  // A wizard run starts with the update bit, which SetDestPath keeps or clears according to the
  // installed product.
  FModeAttributes = imaUpdate;
  SetDestPath(FProductInfo->DefaultDestPath());
}

void TInstaller::SetDestPath(const std::u16string& AValue) {
  // Compared with the normalized stored value, so another spelling of the same folder is still
  // processed again.
  if (AValue == FDestPath) return;
  FDestPath = NormalizeDestination(AValue);
  FDestPathRefusal = CheckDestPath();
  // Reloaded for the new folder before the update bit is decided from it.
  FProductInfo->LoadInstalledInfo();
  if (FProductInfo->InstalledCanUpdate())
    FModeAttributes |= imaUpdate;
  else
    FModeAttributes &= ~imaUpdate;
  // Updating a portable installation stays portable.
  if ((FModeAttributes & imaUpdate) && FProductInfo->InstalledPortable()) FModeAttributes |= imaPortable;
  // May clear portable again: an update of a portable copy inside Program Files ends up not
  // portable.
  ValidateModeAttributes();
}

std::u16string TInstaller::CheckDestPath() {
  if (FDestPath.empty()) return {};
  const std::u16string refusal = ProtectedFolderRefusal(FDestPath, ProtectedFolders());
  // A protected-folder refusal wins; the length is checked only when there is none.
  return refusal.empty() ? DestinationLengthRefusal(FDestPath, LongestNameBelowDest()) : refusal;
}

size_t TInstaller::LongestNameBelowDest() {
  size_t longest = kReservedNameLength;
  TInstallerScriptGroup& components = FResources->Script().Components();
  const std::u16string dest = u"$DEST";
  for (int i = 0; i < components.FilesCount(); ++i) {
    const std::u16string& name = components.GetFile(i)->DestFileName();
    // Names outside $DEST are ignored; a name that is just "$DEST" gives npos and is skipped as
    // well.
    if (name.compare(0, dest.size(), dest) != 0) continue;
    const size_t start = name.find_first_not_of(u"\\/", dest.size());
    // Example: "$DEST\bin\app.exe" has 17 characters and start is 6, giving 11, so 128 remains the
    // result.
    if (start != std::u16string::npos) longest = std::max(longest, name.size() - start);
  }
  return longest;
}

const TProtectedFolders& TInstaller::ProtectedFolders() {
  // Gathered on the first call and kept for the object's lifetime.
  if (!FProtectedFolders) FProtectedFolders = std::make_unique<TProtectedFolders>(GatherProtectedFolders());
  return *FProtectedFolders;
}

bool TInstaller::DestPathIsInProgramFiles() {
  if (FDestPath.empty()) return false;
  return ZELPaths::IsPathInside(FResources->PathProgramFiles(), FDestPath) ||
         ZELPaths::IsPathInside(FResources->PathProgramFiles2(), FDestPath);
}

void TInstaller::ValidateModeAttributes() {
  // Update is dropped when the installed product cannot be updated, and portable is dropped inside
  // either Program Files folder.
  if (!FProductInfo->InstalledCanUpdate()) FModeAttributes &= ~imaUpdate;
  if (DestPathIsInProgramFiles()) FModeAttributes &= ~imaPortable;
}

void TInstaller::SetModeAttributes(TInstallModeAttributes AValue) {
  if (AValue == FModeAttributes) return;
  // Auto and silent come from the command line and cannot change afterwards. Example: with imaAuto
  // set, adding imaPortable gives an XOR of imaPortable only, which is allowed.
  if ((AValue ^ FModeAttributes) & (imaAuto | imaSilent)) throw Exception(u"Invalid Arguments");
  FModeAttributes = AValue;
  // May undo bits just set, so a caller should read ModeAttributes back.
  ValidateModeAttributes();
}

void TInstaller::SetModePortable(bool AValue) {
  SetModeAttributes(AValue ? (FModeAttributes | imaPortable) : (FModeAttributes & ~imaPortable));
}

void TInstaller::SetModeUpdate(bool AValue) {
  SetModeAttributes(AValue ? (FModeAttributes | imaUpdate) : (FModeAttributes & ~imaUpdate));
}

void TInstaller::Run(bool AWait) {
  // Only the first call in the preparing state does anything.
  if (FState != isPreparing) return;
  if (FDestPath.empty()) throw Exception(u"DestPath is empty");
  // The guard for every way a destination comes in, checked again now that the run starts
  // (a folder may have become a link meanwhile). An uninstaller removes only what its
  // installation recorded, wherever that went.
  if (FMode == imInstall) {
    FDestPathRefusal = CheckDestPath();
    if (!FDestPathRefusal.empty()) throw Exception(DestinationRefusalMessage(FDestPath, FDestPathRefusal));
    // A failed or cancelled wait returns without throwing and leaves the state at preparing.
    if (!WaitForProductPackage()) return;
    // Every file to install is in a package: found now, before anything is touched.
    FResources->CheckComponents();
  } else if (!WaitForProductPackage()) {
    return;
  }
  // The attributes are fixed here; the worker thread and the log use this set.
  ValidateModeAttributes();
  RunLog(u"Run begins: " + DescribeRun(FMode, FModeAttributes) + u", destination \"" + FDestPath + u"\"");
  FState = isInstalling;
  FThread = std::make_unique<TInstallerThread>();
  FThread->Start();
  if (AWait) FThread->WaitFor(TZELThread::INFINITE_WAIT);
}

void TInstaller::Cancel(bool AWait) {
  if (FThread) RunLog(u"Cancel requested");
  // Set even without a thread, so the wait in WaitForProductPackage on the main thread ends at its
  // next slice.
  FWaitCancelled = true;
  if (!AWait) {
    if (FThread) FThread->Terminate();
    return;
  }
  // Moving the thread out first leaves Thread() empty while the thread's destruction waits for it
  // to end.
  std::unique_ptr<TZELThread> thread = std::move(FThread);
  thread.reset();
}

void TInstaller::CreatePages(TInstallerPageList& AList) {
  // Automatic runs get only the engine's own pages.
  if (!(FModeAttributes & imaAuto)) FProductInfo->PopulatePages(AList);
  if (FMode == imUninstall) {
    AList.Add(InstallerEnginePage(TInstallerEnginePage::Uninstall));
    AList.Add(InstallerEnginePage(TInstallerEnginePage::UninstallFinish));
  } else {
    AList.Add(InstallerEnginePage(TInstallerEnginePage::Install));
    AList.Add(InstallerEnginePage(TInstallerEnginePage::Finish));
  }
}

void TInstaller::ExecuteFinalActions() {
  if (FErrorLog->Count() != 0 || FMode != imInstall || FStartupFailed) return;
  const TInstallModeAttributes all = imaAuto | imaUpdate | imaRunActions;
  // Example: /AUTO /RUN on an update gives a default of true; otherwise each action runs only when
  // the configuration, keyed by its destination name, turns it on.
  const bool byDefault = (FModeAttributes & all) == all;
  TInstallerScriptGroup& actions = FResources->Script().Actions();
  for (int i = 0; i < actions.FilesCount(); ++i) {
    const TInstallerScriptFile& file = *actions.GetFile(i);
    if (!FConfig->ReadBool(u"Actions", file.DestFileName(), byDefault)) continue;
    const std::u16string command = FResources->ExpandPath(file.DestFileName());
    // From Windows version 6.0 the quoted command goes through explorer.exe; earlier versions open
    // it directly; the results are not checked.
    if (IsWindowsVersionOrLater(6, 0))
      ::ShellExecuteW(nullptr, L"open", L"explorer.exe", WStr(u"\"" + command + u"\""), nullptr, SW_SHOWNORMAL);
    else
      ::ShellExecuteW(nullptr, L"open", WStr(command), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

bool TInstaller::WaitForProductPackage() {
  TInstallerProductPackage& package = FResources->ProductPackage();
  // When the unpacking has already ended, the wait is skipped and the check follows at once.
  if (!package.Ended()) {
    RunLog(u"Waiting for the data file to be unpacked");
    // A cancel from before this wait does not count.
    FWaitCancelled = false;
    // The progress page shows the unpacking as the extraction's first part.
    Notify(INSTALLER_EVENT_STATUS, FResources->LoadString(u"Common", u"A4"));
    int32_t shown = -1;
    // Waits in 100 ms slices, so cancellation and progress are looked at between them.
    while (!package.WaitFor(kPackageWaitSlice)) {
      if (FWaitCancelled || FStartupFailed) return false;
      // The windows stay drawn; input waits for the progress page, which takes it whenever
      // the progress moves on.
      MSG paint;
      while (::PeekMessageW(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&paint);
      const int64_t total = package.Total();
      // Multiplies before dividing: 250 done of 1000 gives 25, and a total of 0 gives 0.
      const auto percent = static_cast<int32_t>(total > 0 ? package.Done() * 100 / total : 0);
      if (percent != shown) {
        shown = percent;
        // Only the low 16 bits of the percentage are sent.
        Notify(INSTALLER_EVENT_PROGRESS, static_cast<intptr_t>(static_cast<uint32_t>(percent) & 0xFFFF));
        Notify(INSTALLER_EVENT_REPAINT, 0);
      }
    }
  }
  // Runs even if the posted message already did the check; the guards there make the second call
  // return at once.
  ProductPackageEnded();
  return !FStartupFailed;
}

void TInstaller::ProductPackageEnded() {
  // These guards let the posted message and Run's own call come in either order.
  if (FStartupFailed || FResources->ProductPackageChecked()) return;
  try {
    FResources->CheckProductPackage();
  } catch (const Exception& E) {
    // Exceptions other than Exception and bad_alloc propagate to the caller.
    FailStartup(E.Message());
  } catch (const std::bad_alloc&) {
    FailStartup(u"The setup program failed unexpectedly: out of memory.");
  }
}

void TInstaller::FailStartup(const std::u16string& AReport) {
  // Only the first report is logged and shown.
  if (FStartupFailed) return;
  FStartupFailed = true;
  RunLog(u"Error: " + AReport);
  ShowErrorReportSafely(AReport, u"Setup");
  InstallerUI().CloseWindows();
}
