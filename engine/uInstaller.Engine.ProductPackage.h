// The data file beside the program (the product package): read at once when its body is
// small (the uninstall data, a test's product), else on a thread of its own while the
// first windows show, so that the first window never waits for a large product.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TORVUPackageReader;
class TProductPackageThread;

// How the data file is read; tests change the settings and put them back.
struct TProductPackageSettings {
  // Bodies up to this size are read before the start-up goes on (a tenth of a second or so);
  // larger ones in the background. The uninstall data of any real installation is far below
  // it.
  int64_t BackgroundThreshold = int64_t{4} << 20;
  // Called by the reading thread after each block it unpacks (tests hold the reading back).
  std::function<void()> OnBlock;
};
TProductPackageSettings& ProductPackageSettings();

class TInstallerProductPackage {
public:
  // Opens AFileName and reads its header. The file-open error, a header cut short ("Stream
  // read error") and a package that is not one ("Package was corrupted") are raised here, as
  // is every failure of a body read at once.
  explicit TInstallerProductPackage(const std::u16string& AFileName);
  // Stops a reading that still runs and waits for it.
  ~TInstallerProductPackage();
  TInstallerProductPackage(const TInstallerProductPackage&) = delete;
  TInstallerProductPackage& operator=(const TInstallerProductPackage&) = delete;

  const std::u16string& FileName() const noexcept { return FFileName; }
  // Whether the body is read in the background (it was larger than the threshold).
  bool InBackground() const noexcept { return FInBackground; }
  // Whether the reading has ended, well or not; any thread.
  bool Ended() const noexcept { return FEnded.load(); }
  // Waits up to ATimeOut ms for the end; on the main thread, messages sent to its windows
  // are served meanwhile. True when it has ended.
  bool WaitFor(DWORD ATimeOut);
  // Unpacked bytes so far and in all, for progress; any thread.
  int64_t Done() const noexcept { return FDone.load(); }
  int64_t Total() const noexcept { return FTotal; }
  // Once ended: the reader, or the reading's failure raised again.
  TORVUPackageReader& Reader();
  // Posts AMessage to AWindow when the reading ends, at once when it has ended already.
  void NotifyWhenEnded(HWND AWindow, UINT AMessage);

private:
  friend class TProductPackageThread;
  void Read() noexcept;  // the thread's body
  void Ending() noexcept;

  std::u16string FFileName;
  bool FInBackground = false;
  int64_t FTotal = 0;
  std::atomic<int64_t> FDone{0};
  std::atomic<bool> FEnded{false};
  std::atomic<bool> FStop{false};
  std::unique_ptr<TORVUPackageReader> FReader;
  std::exception_ptr FFailure;
  std::mutex FNotifyLock;
  HWND FNotifyWindow = nullptr;
  UINT FNotifyMessage = 0;
  std::unique_ptr<TProductPackageThread> FThread;
};
