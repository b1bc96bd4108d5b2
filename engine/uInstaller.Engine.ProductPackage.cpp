#include "uInstaller.Engine.ProductPackage.h"

#include <cstring>

#include "ZEL.Classes.Streams.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.Thread.h"
#include "uInstaller.Package.h"

namespace {

// Raised from the progress report to stop a reading that is no longer wanted.
struct TReadingStopped {};

}  // namespace

// The thread that reads a large body. It ends before the run's worker starts (the run waits
// for the package), so that no more than one worker runs beside the main thread.
class TProductPackageThread : public TZELThread {
public:
  explicit TProductPackageThread(TInstallerProductPackage& APackage) : FPackage(APackage) {}
  ~TProductPackageThread() override { TerminateAndWait(); }

protected:
  void Execute() override { FPackage.Read(); }

private:
  TInstallerProductPackage& FPackage;
};

TProductPackageSettings& ProductPackageSettings() {
  static TProductPackageSettings settings;
  return settings;
}

TInstallerProductPackage::TInstallerProductPackage(const std::u16string& AFileName) : FFileName(AFileName) {
  uint8_t header[12];
  {
    TZELFileStream file(AFileName, TZELFileStream::TFileAccess::OpenRead);
    const bool whole = file.Read(header, sizeof header) == sizeof header;
    FTotal = whole ? static_cast<int64_t>(header[8] | (header[9] << 8) | (header[10] << 16) |
                                          (static_cast<uint32_t>(header[11]) << 24))
                   : 0;
    // Only a body that the header promises goes to the background: every other package
    // fails at once, as it always did.
    FInBackground = whole && std::memcmp(header, "IPK4", 4) == 0 && FTotal > ProductPackageSettings().BackgroundThreshold;
  }
  if (!FInBackground) {
    FReader = std::make_unique<TORVUPackageReader>(AFileName);
    FDone = FReader->Body().Size();
    FEnded = true;
    return;
  }
  RunLog(u"Data file \"" + AFileName + u"\": unpacking " + IntToStr(FTotal) + u" bytes in the background");
  FThread = std::make_unique<TProductPackageThread>(*this);
  FThread->Start();
}

TInstallerProductPackage::~TInstallerProductPackage() {
  FStop = true;
  FThread.reset();  // waits for the reading to stop
}

void TInstallerProductPackage::Read() noexcept {
  try {
    TORVUPackageReadOptions options;
    const std::function<void()> onBlock = ProductPackageSettings().OnBlock;
    options.Progress = [this, &onBlock](int64_t ADone, int64_t) {
      FDone = ADone;
      if (onBlock) onBlock();
      if (FStop.load()) throw TReadingStopped{};
    };
    FReader = std::make_unique<TORVUPackageReader>(FFileName, ORVUPackageBuildCode, options);
    RunLog(u"Data file \"" + FFileName + u"\" unpacked and checked");
  } catch (const TReadingStopped&) {
    FFailure = std::make_exception_ptr(EInvalidOperation(u"The reading of \"" + FFileName + u"\" was stopped"));
  } catch (...) {
    FFailure = std::current_exception();
  }
  Ending();
}

void TInstallerProductPackage::Ending() noexcept {
  std::lock_guard<std::mutex> guard(FNotifyLock);
  FEnded = true;
  if (FNotifyWindow) ::PostMessageW(FNotifyWindow, FNotifyMessage, 0, 0);
}

void TInstallerProductPackage::NotifyWhenEnded(HWND AWindow, UINT AMessage) {
  std::lock_guard<std::mutex> guard(FNotifyLock);
  if (FEnded.load()) {
    ::PostMessageW(AWindow, AMessage, 0, 0);
    return;
  }
  FNotifyWindow = AWindow;
  FNotifyMessage = AMessage;
}

bool TInstallerProductPackage::WaitFor(DWORD ATimeOut) {
  if (FEnded.load()) return true;
  return FThread->WaitFor(ATimeOut) || FEnded.load();
}

TORVUPackageReader& TInstallerProductPackage::Reader() {
  if (!FEnded.load()) throw EInvalidOperation(u"The data file \"" + FFileName + u"\" is still being unpacked");
  if (FFailure) std::rethrow_exception(FFailure);
  return *FReader;
}
