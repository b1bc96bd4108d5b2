/*
 * Tests for running the installer's actions on a worker thread and reporting back to the main
 * window. They cover progress, status and completion events, the silent entry point, cancellation,
 * destruction during a run, Synchronize, the order of listeners, and the rejection of window
 * messages the installer did not send itself. The test actions append to the shared Journal, so a
 * test can see which actions ran and in what order. TRecorder collects every notification, along
 * with whether it arrived on the main thread. SetUp clears the Journal, the listener order and
 * GThirdStarted, since these outlive a single test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "ZEL.Classes.StringList.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Thread.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.h"

namespace {

// What the actions of a run did, in order.
std::vector<std::string>& Journal() {
  // One list shared by every action and kept across tests, so SetUp clears it.
  static std::vector<std::string> journal;
  return journal;
}
// TSlowThirdAction sets this on the worker thread while the main thread polls it, which is why it
// is atomic.
std::atomic<bool> GThirdStarted{false};

class TStepAction : public TInstallerAction {
public:
  // Lets the mean-progress test give an action a fixed value without running it.
  void Advance(int32_t AValue) { SetProgress(AValue); }

protected:
  void DoExecute() override {
    Journal().push_back("step");
    SetStatusText(u"working");
    // Half-way, so with two actions the overall figure lands on multiples of 25. The 100 each
    // action reaches at its end comes from the run itself.
    SetProgress(50);
  }
};

class TFailingAction : public TInstallerAction {
protected:
  void DoExecute() override {
    Journal().push_back("fail");
    // Thrown on the worker thread. The run records the message in the error log and starts no
    // later action.
    throw Exception(u"boom");
  }
};

class TSlowThirdAction : public TInstallerAction {
protected:
  void DoExecute() override {
    Journal().push_back("slow");
    // Set before the sleep, so a test waiting on it knows the action is inside its 200 ms window.
    GThirdStarted = true;
    ::Sleep(200);
    Journal().push_back("slow done");
  }
};

class TSyncAction : public TInstallerAction {
protected:
  void DoExecute() override {
    bool onMain = false;
    // Synchronize blocks until the lambda has run on the main thread, so onMain is filled in
    // before it is read.
    Installer()->Synchronize([&] { onMain = IsMainThread(); });
    Journal().push_back(onMain ? "sync on main" : "sync elsewhere");
    try {
      // An exception thrown on the main thread comes back out of Synchronize on the worker, where
      // it is caught. It therefore never reaches the error log.
      Installer()->Synchronize([] { throw Exception(u"raised on main"); });
    } catch (const Exception& E) {
      Journal().push_back("caught " + U8(E.Message()));
    }
  }
};

struct TEvent {
  int32_t Event;
  intptr_t Data;
  std::string Text;
  bool OnMain;
};

class TRecorder : public IInstallerNotify {
public:
  explicit TRecorder(std::string AName = "") : FName(std::move(AName)) {}
  void Notify(int32_t AEvent, intptr_t AData) override {
    // The status text is only reachable during the call, so it is copied now, and Data is stored
    // as 0 for status events instead of keeping the pointer.
    std::string text = AEvent == INSTALLER_EVENT_STATUS ? U8(*reinterpret_cast<const std::u16string*>(AData)) : "";
    Events.push_back(TEvent{AEvent, AEvent == INSTALLER_EVENT_STATUS ? 0 : AData, text, IsMainThread()});
    // Only named recorders are appended to Order, which records the sequence of calls across
    // listeners.
    if (!FName.empty()) Order().push_back(FName);
    if (OnNotify) OnNotify(AEvent);
  }
  static std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
  }
  std::vector<TEvent> Events;
  std::function<void(int32_t)> OnNotify;

private:
  std::string FName;
};

// Packs the overall percentage into the high 16 bits and the current action's percentage into the
// low 16: 25 and 50 give 0x190032.
intptr_t ProgressData(int32_t AOverall, int32_t AAction) { return (AOverall << 16) | AAction; }

class Run_ : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    Journal().clear();
    TRecorder::Order().clear();
    GThirdStarted = false;
  }
  static TInstallerActionClass Step() { return ActionClassOf<TStepAction>(u"TStepAction"); }
};

TEST_F(Run_, ProgressStatusAndCompletionReachTheMainThread) {
  TestProductState().Actions = {Step(), Step()};
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  TRecorder recorder;
  installer->ListenerAdd(&recorder);
  installer->Run(true);
  installer->ListenerRemove(&recorder);

  EXPECT_EQ(installer->State(), isComplete);
  EXPECT_EQ(installer->ErrorLog().Count(), 0);
  std::vector<intptr_t> progress;
  std::vector<std::string> status;
  for (size_t i = 0; i < recorder.Events.size(); ++i) {
    const TEvent& e = recorder.Events[i];
    EXPECT_TRUE(e.OnMain);
    if (e.Event == INSTALLER_EVENT_PROGRESS) {
      progress.push_back(e.Data);
      ASSERT_LT(i + 1, recorder.Events.size());
      EXPECT_EQ(recorder.Events[i + 1].Event, INSTALLER_EVENT_REPAINT);  // right after every progress
    }
    if (e.Event == INSTALLER_EVENT_STATUS) status.push_back(e.Text);
  }
  // The overall figure is the mean over both actions. The second action at 50 after the first
  // finished gives (100 + 50) / 2 = 75. Each action starts at 0 and ends at 100.
  EXPECT_EQ(progress, (std::vector<intptr_t>{ProgressData(0, 0), ProgressData(25, 50), ProgressData(50, 100),
                                             ProgressData(50, 0), ProgressData(75, 50), ProgressData(100, 100)}));
  EXPECT_EQ(status, (std::vector<std::string>{"working", "working"}));
  ASSERT_FALSE(recorder.Events.empty());
  EXPECT_EQ(recorder.Events.back().Event, INSTALLER_EVENT_COMPLETE);
  // Data 0 marks a run that was not cancelled; the cancel test sees 1.
  EXPECT_EQ(recorder.Events.back().Data, 0);

  // The one run of the process: a second Run does nothing.
  installer->Run(true);
  // Still two entries: the second Run started no action.
  EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(Run_, SilentEntryRunsAtOnceAndReportsTheErrorLog) {
  // The error-report callback is global, so the test saves and restores it by hand.
  const auto saved = InstallerUI().ShowErrorReport;
  std::vector<std::string> reports;
  InstallerUI().ShowErrorReport = [&](const std::u16string& AReport, const std::u16string& ACaption) {
    reports.push_back(U8(ACaption) + ": " + U8(AReport));
  };
  TestProductState().Actions = {Step(), ActionClassOf<TFailingAction>(u"TFailingAction")};
  // Releases the installer at once, so InstallerMain can create its own from the same setup.
  MakeInstaller(u"/AUTO=C:\\Player /SILENT").reset();
  // InstallerMain returns 1 when the error log is not empty and reports its text once, captioned
  // Setup. With a clean run, it returns 0 and reports nothing.
  EXPECT_EQ(InstallerMain(), 1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"step", "fail"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"Setup: boom\r\n"}));
  // After InstallerMain returns, the global installer is gone.
  EXPECT_EQ(Installer(), nullptr);

  Journal().clear();
  reports.clear();
  TestProductState().Actions = {Step()};
  EXPECT_EQ(InstallerMain(), 0);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"step"}));
  EXPECT_TRUE(reports.empty());
  InstallerUI().ShowErrorReport = saved;
}

// A list's progress is the integer mean of its actions' progress, rounded down: 250 / 3 gives 83
// and 250 / 6 gives 41. An empty list gives 0.
TEST_F(Run_, OverallProgressIsTheTruncatedMean) {
  struct TCase {
    std::vector<int32_t> Values;
    int32_t Expected;
  };
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  for (const TCase& c : {TCase{{}, 0}, TCase{{100, 0}, 50}, TCase{{100, 100, 50}, 83},
                         TCase{{100, 100, 50, 0, 0, 0}, 41}}) {
    TInstallerActionList list;
    for (int32_t value : c.Values) {
      // Add takes ownership and returns the raw pointer, which is cast back down to reach Advance.
      auto* action = static_cast<TStepAction*>(list.Add(std::make_unique<TStepAction>()));
      action->Advance(value);
    }
    EXPECT_EQ(list.Progress(), c.Expected);
  }
}

TEST_F(Run_, AFailingActionEndsTheRunWithOneLogLine) {
  TestProductState().Actions = {Step(), ActionClassOf<TFailingAction>(u"TFailingAction"), Step()};
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  TRecorder recorder;
  installer->ListenerAdd(&recorder);
  installer->Run(true);
  installer->ListenerRemove(&recorder);
  // The third action never runs. The run still ends complete with Data 0, and the failure shows
  // only in the error log.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"step", "fail"}));
  EXPECT_EQ(U8(installer->ErrorLog().Text()), "boom\r\n");
  EXPECT_EQ(installer->State(), isComplete);
  ASSERT_FALSE(recorder.Events.empty());
  EXPECT_EQ(recorder.Events.back().Event, INSTALLER_EVENT_COMPLETE);
  EXPECT_EQ(recorder.Events.back().Data, 0);
}

TEST_F(Run_, CancelLetsTheCurrentActionFinishAndStartsNoOther) {
  TestProductState().Actions = {Step(), Step(), ActionClassOf<TSlowThirdAction>(u"TSlowThirdAction"), Step(),
                                Step()};
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  TRecorder recorder;
  installer->ListenerAdd(&recorder);
  // Run(false) returns while the worker is still running, leaving the state at isInstalling.
  installer->Run(false);
  EXPECT_EQ(installer->State(), isInstalling);
  while (!GThirdStarted) Pause(10);  // serves the notifications meanwhile
  // Cancel returns only after the worker has ended. By then the slow action has finished, the
  // thread is gone and no fourth action has started.
  installer->Cancel();
  installer->ListenerRemove(&recorder);
  EXPECT_EQ(installer->Thread(), nullptr);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"step", "step", "slow", "slow done"}));
  EXPECT_EQ(installer->State(), isComplete);
  ASSERT_GT(installer->ErrorLog().Count(), 0);
  // A cancelled run logs "Installation cancelled" last and completes with Data 1.
  EXPECT_EQ(U8(installer->ErrorLog().Strings(installer->ErrorLog().Count() - 1)), "Installation cancelled");
  ASSERT_FALSE(recorder.Events.empty());
  EXPECT_EQ(recorder.Events.back().Event, INSTALLER_EVENT_COMPLETE);
  EXPECT_EQ(recorder.Events.back().Data, 1);
}

TEST_F(Run_, DestroyingTheInstallerStopsARunningThread) {
  TestProductState().Actions = {Step(), Step(), ActionClassOf<TSlowThirdAction>(u"TSlowThirdAction"), Step()};
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  installer->Run(false);
  while (!GThirdStarted) Pause(10);
  // Destruction waits for the current action to finish and clears the global Installer().
  installer.reset();
  EXPECT_EQ(Journal().back(), "slow done");
  EXPECT_EQ(Installer(), nullptr);
}

TEST_F(Run_, RunChecksTheDestinationAndTheAttributes) {
  // With no /AUTO folder the destination is empty, so Run throws and the state stays at
  // isPreparing.
  auto uninstaller = MakeInstaller(u"", {{u"Uninstall.ini", "[Uninstall]\r\n"}});
  try {
    uninstaller->Run(true);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(U8(E.Message()), "DestPath is empty");
  }
  EXPECT_EQ(uninstaller->State(), isPreparing);
  uninstaller.reset();

  TestProductState().Actions = {Step()};
  auto installer = MakeInstaller(u"/AUTO /PORTABLE");  // the default folder is in Program Files
  EXPECT_TRUE(installer->ModePortable());
  installer->Run(true);
  // Run clears portable mode because the destination lies in Program Files.
  EXPECT_FALSE(installer->ModePortable());
}

TEST_F(Run_, SynchronizeRunsOnTheMainThreadAndRaisesThere) {
  TestProductState().Actions = {ActionClassOf<TSyncAction>(u"TSyncAction")};
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  installer->Run(true);
  // No error is logged because the exception was caught inside the action.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"sync on main", "caught raised on main"}));
  EXPECT_EQ(installer->ErrorLog().Count(), 0);
}

// Listeners are called newest first. A change made during a delivery takes effect from the next
// one: second removes itself and adds late, yet first is still called this time and late is not.
TEST_F(Run_, ListenersRunLastAddedFirstAndMayChangeTheList) {
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  TRecorder first("first"), second("second"), late("late");
  second.OnNotify = [&](int32_t) {
    installer->ListenerAdd(&late);  // not called in this delivery
    installer->ListenerRemove(&second);
  };
  installer->ListenerAdd(&first);
  installer->ListenerAdd(&second);
  installer->Notify(INSTALLER_EVENT_NAVIGATION, 0);
  EXPECT_EQ(TRecorder::Order(), (std::vector<std::string>{"second", "first"}));
  installer->Notify(INSTALLER_EVENT_NAVIGATION, 0);
  EXPECT_EQ(TRecorder::Order(), (std::vector<std::string>{"second", "first", "late", "first"}));
  installer->ListenerRemove(&first);
  installer->ListenerRemove(&late);
}

TEST_F(Run_, ForeignCopyDataIsIgnored) {
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  TRecorder recorder;
  installer->ListenerAdd(&recorder);
  std::u16string text = u"from elsewhere";
  // A status message whose wParam is not the installer's window is dropped. So is one whose wParam
  // is the window but whose data pointer is null.
  COPYDATASTRUCT data{INSTALLER_EVENT_STATUS, static_cast<DWORD>(text.size() * 2), text.data()};
  ::SendMessageW(installer->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  ::SendMessageW(installer->Handle(), WM_COPYDATA, reinterpret_cast<WPARAM>(installer->Handle()), 0);
  EXPECT_TRUE(recorder.Events.empty());
  // A direct Notify does reach the listener, so the listener itself works.
  installer->Notify(INSTALLER_EVENT_STATUS, u"own text");
  ASSERT_EQ(recorder.Events.size(), 1u);
  EXPECT_EQ(recorder.Events[0].Text, "own text");
  installer->ListenerRemove(&recorder);
}

// Runs AProc on a thread of its own while this one serves the messages it sends.
void RunOnOtherThread(const std::function<void()>& AProc) {
  std::atomic<bool> done{false};
  std::thread thread([&] {
    AProc();
    done = true;
  });
  while (!done) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    MSG message;
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  thread.join();
}

// Another program can send the window anything: messages that would make it read a
// pointer or call through one are acted on only when the installer's own threads sent them.
TEST_F(Run_, ForeignNotificationsAndSynchronisationsAreIgnored) {
  auto installer = MakeInstaller(u"/AUTO=C:\\Player");
  TRecorder recorder;
  installer->ListenerAdd(&recorder);
  const std::u16string text = u"from elsewhere";
  // Laid out as the installer's own messages are, with valid pointers: still ignored.
  struct {
    int32_t Event;
    intptr_t Data;
  } notification{INSTALLER_EVENT_STATUS, reinterpret_cast<intptr_t>(&text)};
  bool called = false;
  const std::function<void()> proc = [&] { called = true; };
  struct {
    const std::function<void()>* Proc;
    std::exception_ptr Failure;
  } request{&proc, nullptr};
  const HWND window = installer->Handle();
  // Raw WM_USER and WM_USER + 1 messages from a plain thread are each dropped. The same messages
  // are then sent from the main thread, with the same result.
  RunOnOtherThread([&] {
    ::SendMessageW(window, WM_USER, INSTALLER_EVENT_STATUS, reinterpret_cast<LPARAM>(&text));
    ::SendMessageW(window, WM_USER, 0, reinterpret_cast<LPARAM>(&notification));
    ::SendMessageW(window, WM_USER + 1, 0, reinterpret_cast<LPARAM>(&request));
  });
  ::SendMessageW(window, WM_USER, 0, reinterpret_cast<LPARAM>(&notification));
  ::SendMessageW(window, WM_USER + 1, 0, reinterpret_cast<LPARAM>(&request));
  EXPECT_TRUE(recorder.Events.empty());
  EXPECT_FALSE(called);
  // Notify and Synchronize called from a thread other than the main one are acted on, so what
  // matters is whether the message came from the installer's own calls, not which thread sent it.
  RunOnOtherThread([&] {
    installer->Notify(INSTALLER_EVENT_STATUS, u"own text");
    installer->Synchronize(proc);
  });
  ASSERT_EQ(recorder.Events.size(), 1u);
  EXPECT_EQ(recorder.Events[0].Text, "own text");
  EXPECT_TRUE(called);
  installer->ListenerRemove(&recorder);
}

}  // namespace

// The wizard's page base, which this test binary does not link.
class TInstallerCustomPage {
public:
  virtual ~TInstallerCustomPage() = default;
};

namespace {

// Pages: the engine's own come last; the product's only without automatic mode.
class TPageRecorder : public TInstallerPageList {
public:
  // Records only the class name; no page is created.
  void Add(const TInstallerPageClass& APageClass) override { Names.push_back(U8(APageClass.ClassName)); }
  std::vector<std::string> Names;
};

// The factory returns nullptr and is never called by the recorder.
TInstallerPageClass PageClass(const char16_t* AName) { return {AName, [] { return nullptr; }}; }

// Each case lists the expected pages in order. /AUTO drops the product's pages, and an
// Uninstall.ini in the product package switches to the uninstall pair of engine pages.
TEST_F(Run_, CreatePagesAppendsTheEnginePages) {
  RegisterInstallerEnginePage(TInstallerEnginePage::Install, PageClass(u"TInstallerPageInstall"));
  RegisterInstallerEnginePage(TInstallerEnginePage::Finish, PageClass(u"TInstallerPageFinish"));
  RegisterInstallerEnginePage(TInstallerEnginePage::Uninstall, PageClass(u"TInstallerPageUninstall"));
  RegisterInstallerEnginePage(TInstallerEnginePage::UninstallFinish, PageClass(u"TInstallerPageUninstallFinish"));
  TestProductState().Pages = {PageClass(u"TProductPage")};
  struct TCase {
    const char16_t* Arguments;
    TPackageFiles Product;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {u"", {}, {"TProductPage", "TInstallerPageInstall", "TInstallerPageFinish"}},
      {u"/AUTO", {}, {"TInstallerPageInstall", "TInstallerPageFinish"}},
      {u"", {{u"Uninstall.ini", ""}}, {"TProductPage", "TInstallerPageUninstall", "TInstallerPageUninstallFinish"}},
  };
  for (const TCase& c : cases) {
    auto installer = MakeInstaller(c.Arguments, c.Product);
    TPageRecorder pages;
    installer->CreatePages(pages);
    EXPECT_EQ(pages.Names, c.Expected) << U8(c.Arguments);
  }
}

}  // namespace
