#include "uInstaller.Engine.Thread.h"

#include <algorithm>

#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.RunLog.h"

namespace {

// Set by the thread's entry for the time its body runs.
thread_local TZELThread* GCurrentThread = nullptr;

}  // namespace

bool RunCancelled() noexcept {
  const TZELThread* thread = GCurrentThread;
  return thread && thread->Terminated();
}

void CheckRunCancelled() {
  if (RunCancelled()) throw ERunCancelled();
}

TZELThread* TZELThread::Current() noexcept { return GCurrentThread; }

TZELThread::TZELThread() {
  FHandle.Reset(::CreateThread(nullptr, 0, &TZELThread::ThreadProc, this, CREATE_SUSPENDED, nullptr));
  if (!FHandle) {
    const DWORD code = ::GetLastError();
    throw EOSError(SysErrorMessage(code), code);
  }
}

TZELThread::~TZELThread() { TerminateAndWait(); }

void TZELThread::TerminateAndWait() noexcept {
  if (!FHandle) return;
  Terminate();
  WaitFor(INFINITE_WAIT);
  FHandle.Reset();
}

void TZELThread::Start() {
  if (FStarted) return;
  FStarted = true;
  ::ResumeThread(FHandle.Get());
}

void TZELThread::Terminate() {
  FTerminated = true;
  Start();  // a thread never started runs its body once and sees the flag
}

bool TZELThread::WaitFor(DWORD ATimeOut) {
  if (!FHandle) return true;
  const HANDLE handle = FHandle.Get();
  if (!IsMainThread()) return ::WaitForSingleObject(handle, ATimeOut) == WAIT_OBJECT_0;
  // Serve sent messages (notifications, synchronisation requests) in slices of 100 ms.
  const DWORD start = ::GetTickCount();
  for (;;) {
    DWORD slice = 100;
    if (ATimeOut != INFINITE_WAIT) {
      const DWORD elapsed = ::GetTickCount() - start;
      if (elapsed >= ATimeOut) return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
      slice = std::min<DWORD>(slice, ATimeOut - elapsed);
    }
    const DWORD result = ::MsgWaitForMultipleObjects(1, &handle, FALSE, slice, QS_SENDMESSAGE);
    if (result == WAIT_OBJECT_0) return true;
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

DWORD WINAPI TZELThread::ThreadProc(void* AParam) noexcept {
  auto* self = static_cast<TZELThread*>(AParam);
  GCurrentThread = self;
  try {
    self->Execute();
  } catch (...) {
    // Nothing may leave a thread's entry; bodies report their own failures.
  }
  GCurrentThread = nullptr;
  return 0;
}

TInstallerThread::TInstallerThread() = default;

TInstallerThread::~TInstallerThread() { TerminateAndWait(); }

TInstallerAction* TInstallerThread::CurrentAction() {
  TZELLockGuard guard(FCurrenActionLock);
  return FCurrenAction;
}

void TInstallerThread::SetCurrentAction(TInstallerAction* AValue) {
  {
    TZELLockGuard guard(FCurrenActionLock);
    FCurrenAction = AValue;
  }
  // Outside the lock: the main thread takes it in Terminate while a notification waits
  // for the main thread.
  if (AValue) DoActionProgress();
}

void TInstallerThread::Terminate() {
  TZELThread::Terminate();
  TZELLockGuard guard(FCurrenActionLock);
  if (FCurrenAction) FCurrenAction->Terminate();
}

void TInstallerThread::PopulateActions() {
  Installer()->ProductInfo().PopulateActions(
      [this](const TInstallerActionClass& AClass) { AddAction(AClass); });
}

void TInstallerThread::AddAction(const TInstallerActionClass& AClass) {
  std::unique_ptr<TInstallerAction> action = AClass.Create();
  action->SetOnProgress([this](TZELUnknownObject*) { DoActionProgress(); });
  FActions.Add(std::move(action));
  FActionNames.push_back(AClass.ClassName);
}

void TInstallerThread::DoActionProgress() {
  TInstallerAction* action = CurrentAction();
  const int32_t own = action ? action->Progress() : 0;
  const int32_t overall = FActions.Progress();
  TInstaller& installer = *Installer();
  installer.Notify(INSTALLER_EVENT_PROGRESS,
                   static_cast<intptr_t>((static_cast<uint32_t>(overall) << 16) | (static_cast<uint32_t>(own) & 0xFFFF)));
  installer.Notify(INSTALLER_EVENT_REPAINT, 0);
}

void TInstallerThread::Execute() {
  try {
    PopulateActions();
    const int count = FActions.Count();
    for (int i = 0; i < count && !Terminated(); ++i) {
      TInstallerAction* action = FActions.GetItem(i);
      SetCurrentAction(action);
      RunLog(u"Action " + FActionNames[static_cast<size_t>(i)] + u" begins");
      action->Execute();
      RunLog(u"Action " + FActionNames[static_cast<size_t>(i)] + u" ended");
    }
  } catch (const ERunCancelled&) {
    // Work stopped short for the cancel: the run ends as cancelled, with no line of its own.
  } catch (const Exception& E) {
    LogError(E.Message());
  } catch (const std::exception& E) {
    // Not of the system's own family (memory, a library): still one line, never silence.
    LogError(Utf8ToU16(E.what()));
  }
  RunLog(Terminated() ? u"Run cancelled" : u"Run ended");
  Installer()->Notify(INSTALLER_EVENT_COMPLETE, Terminated() ? 1 : 0);
}
