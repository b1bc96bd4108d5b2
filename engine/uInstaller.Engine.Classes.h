// Class references, the persistent base of actions, actions and the action list, the
// notification interface, and the page classes that the wizard registers with the engine.
#pragma once

// windows.h maps LoadString to LoadStringW; the engine's LoadString is its own.
#include <windows.h>
#undef LoadString

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZEL.Classes.h"

class TZELIniFile;
class TInstallerProductInfo;
class TInstallerResources;
class TInstallerScript;
class TInstallerScriptFile;

// A class reference with a virtual constructor: the class name and a factory.
template <typename TBase>
struct TZELClassRef {
  std::u16string ClassName;
  std::function<std::unique_ptr<TBase>()> Create;
  explicit operator bool() const noexcept { return static_cast<bool>(Create); }
};

template <typename TBase, typename T>
TZELClassRef<TBase> ClassOf(std::u16string AName) {
  return {std::move(AName), [] { return std::unique_ptr<TBase>(new T()); }};
}

// Reaches the installer singleton's shared objects; stores none of them.
class TInstallerPersistent : public TZELUnknownObject {
public:
  static TZELIniFile& Config();
  static TInstallerProductInfo& ProductInfo();
  static TInstallerResources& Resources();
  static TInstallerScript& Script();
};

// Raised by work on the worker thread that stops because the run was cancelled. It is not a
// failure: the worker ends the run as a cancelled one (event 1 with 1, whose delivery adds
// the cancel line to the error log) and adds no line of its own.
class ERunCancelled : public Exception {
public:
  ERunCancelled() : Exception(u"The run was cancelled") {}
};

// Whether the run was cancelled: the Terminated flag of the worker thread the caller runs
// on; false on any other thread. Cheap enough to ask for every file and every buffer.
bool RunCancelled() noexcept;
// Raises ERunCancelled when RunCancelled() is true.
void CheckRunCancelled();

// One step of a run. DoExecute runs on the worker thread; Terminate on the main thread.
// Long work asks RunCancelled (or calls CheckRunCancelled) between its pieces, so that a
// cancel is seen within a second.
class TInstallerAction : public TInstallerPersistent {
public:
  TInstallerAction() = default;
  TInstallerAction(const TInstallerAction&) = delete;
  TInstallerAction& operator=(const TInstallerAction&) = delete;

  void Execute();
  virtual void Terminate() {}
  int32_t Progress() const noexcept { return FProgress; }
  void SetOnProgress(TZELNotifyEvent AValue) { FOnProgress = std::move(AValue); }

protected:
  virtual void DoExecute() = 0;
  static std::u16string ExpandString(const std::u16string& AText);
  static std::u16string ExpandPath(const std::u16string& APath);
  static void ExtractFile(const TInstallerScriptFile& AFile);
  static std::u16string LoadString(const std::u16string& AKey);  // section "Common"
  static void MakePath(const std::u16string& APath);
  static void SetStatusText(const std::u16string& AText);
  void SetProgress(int32_t AValue);

private:
  TZELNotifyEvent FOnProgress;
  int32_t FProgress = 0;
};

using TInstallerActionClass = TZELClassRef<TInstallerAction>;
template <typename T>
TInstallerActionClass ActionClassOf(std::u16string AName) {
  return ClassOf<TInstallerAction, T>(std::move(AName));
}

class TInstallerActionList : public TZELObjectList<TInstallerAction> {
public:
  // The truncated mean of the actions' progress; 0 for an empty list.
  int32_t Progress() const;
};

// Notification events of a run.
constexpr int32_t INSTALLER_EVENT_COMPLETE = 1;  // data: 1 when cancelled
constexpr int32_t INSTALLER_EVENT_PROGRESS = 2;  // data: overall << 16 | action
constexpr int32_t INSTALLER_EVENT_STATUS = 4;    // data: const std::u16string* during the call
constexpr int32_t INSTALLER_EVENT_NAVIGATION = 5;
constexpr int32_t INSTALLER_EVENT_REPAINT = 6;

// Listeners run on the main thread. The listener removes itself before it goes away.
class IInstallerNotify {
public:
  virtual ~IInstallerNotify() = default;
  virtual void Notify(int32_t AEvent, intptr_t AData) = 0;
};

// Wizard pages are the wizard's classes; the engine only hands their class references on.
class TInstallerCustomPage;
using TInstallerPageClass = TZELClassRef<TInstallerCustomPage>;

// The wizard's page list as the engine and the product see it.
class TInstallerPageList {
public:
  virtual ~TInstallerPageList() = default;
  virtual void Add(const TInstallerPageClass& APageClass) = 0;
};

// The engine's own pages, which the wizard registers before the window is created.
enum class TInstallerEnginePage : uint8_t { Install, Finish, Uninstall, UninstallFinish };
void RegisterInstallerEnginePage(TInstallerEnginePage APage, TInstallerPageClass APageClass);
const TInstallerPageClass& InstallerEnginePage(TInstallerEnginePage APage);
