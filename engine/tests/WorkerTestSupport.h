// A worker thread for tests of work that must stop when the run is cancelled: it runs a
// body on a TZELThread, as the installer's worker runs actions, and notes how the body
// ended. Cancel is what the main thread's cancel does to the worker (its Terminated flag).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "ZEL.Classes.h"
#include "uInstaller.Engine.Classes.h"
#include "uInstaller.Engine.Thread.h"

class TTestWorker : public TZELThread {
public:
  explicit TTestWorker(std::function<void()> ABody) : FBody(std::move(ABody)) {}
  ~TTestWorker() override { TerminateAndWait(); }

  // Starts the body; the main thread serves the body's notifications while it waits.
  void Run() { Start(); }
  // Sets the worker's Terminated flag. Callable from the body itself, too.
  void Cancel() { TZELThread::Terminate(); }
  // Waits for the end (serving notifications) and returns how the body ended: "done",
  // "cancelled" (ERunCancelled) or the message of what it raised.
  std::string Wait(DWORD ATimeOut = INFINITE_WAIT) {
    if (!WaitFor(ATimeOut)) return "still running";
    return FOutcome;
  }

protected:
  void Execute() override {
    try {
      FBody();
      FOutcome = "done";
    } catch (const ERunCancelled&) {
      FOutcome = "cancelled";
    } catch (const Exception& E) {
      FOutcome = std::string("failed: ") + E.what();
    }
  }

private:
  std::function<void()> FBody;
  std::string FOutcome = "not run";
};
