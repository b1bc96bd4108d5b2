// TZELThread, the in-house thread, and TInstallerThread, which builds and runs the action
// list of the one run.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ZEL.Win32.h"
#include "uInstaller.Engine.Classes.h"
#include "uInstaller.Engine.h"

class TZELThread {
public:
  static constexpr DWORD INFINITE_WAIT = 0xFFFFFFFF;

  TZELThread();  // suspended until Start
  // Terminates and waits for the end.
  virtual ~TZELThread();
  TZELThread(const TZELThread&) = delete;
  TZELThread& operator=(const TZELThread&) = delete;

  void Start();
  // Sets Terminated and lets a suspended thread run to its end.
  virtual void Terminate();
  bool Terminated() const noexcept { return FTerminated.load(); }
  // True when the thread ended within ATimeOut ms. On the main thread, messages sent to
  // the main thread's windows are served while waiting.
  bool WaitFor(DWORD ATimeOut = INFINITE_WAIT);
  // The TZELThread whose body runs on the calling thread, or nullptr on any other thread.
  static TZELThread* Current() noexcept;

protected:
  // The thread body. An exception that leaves it is swallowed at the thread's entry.
  virtual void Execute() = 0;
  // Derived destructors call this first, so that the body never runs on a half-destroyed
  // object.
  void TerminateAndWait() noexcept;

private:
  static DWORD WINAPI ThreadProc(void* AParam) noexcept;

  TZELKernelHandle FHandle;
  std::atomic<bool> FTerminated{false};
  bool FStarted = false;
};

class TInstallerThread : public TZELThread {
public:
  TInstallerThread();
  ~TInstallerThread() override;

  TInstallerActionList& Actions() noexcept { return FActions; }
  TInstallerAction* CurrentAction();
  void SetCurrentAction(TInstallerAction* AValue);
  void Terminate() override;

protected:
  void Execute() override;
  virtual void PopulateActions();

private:
  void AddAction(const TInstallerActionClass& AClass);
  void DoActionProgress();

  TInstallerActionList FActions;
  std::vector<std::u16string> FActionNames;  // for the log, by index of FActions
  TInstallerAction* FCurrenAction = nullptr;
  TZELCriticalSection FCurrenActionLock;
};
