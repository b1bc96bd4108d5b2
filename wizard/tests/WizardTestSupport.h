// Fixtures for the wizard's tests: an installer over a small setup package whose language
// file has sections for the test pages, pages whose navigation answers the test sets, and
// a progress page that runs the engine as the real one does.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "EngineTestSupport.h"
#include "uInstaller.Engine.Pages.h"

// What a test page answers, by page name.
struct TTestPageRights {
  bool Back = true;
  bool Next = true;
  bool Show = true;
  bool FullScreen = false;
};
std::map<std::u16string, TTestPageRights>& TestPageRights();

// A page with a heading, a wrapped label, a check box, a radio box and a button, all named,
// plus a label without a name that keeps its text.
class TTestPage : public TInstallerPage {
 public:
  bool CanBack() override { return Rights().Back; }
  bool CanNext() override { return Rights().Next; }
  bool CanShow() override { return Rights().Show; }
  bool FullScreen() const override { return const_cast<TTestPage*>(this)->Rights().FullScreen; }
  void Prepare() override { ++PrepareCount; }
  int PrepareCount = 0;
  TZELLabel* Unnamed = nullptr;

 protected:
  void CreateControls() override;

 private:
  TTestPageRights& Rights() { return TestPageRights()[Name()]; }
};

// The progress page: starts the run when it becomes current and allows Next once the
// engine has reported the end.
class TTestInstallPage : public TInstallerPage, public IInstallerNotify {
 public:
  TTestInstallPage();
  ~TTestInstallPage() override;
  bool CanBack() override { return false; }
  bool CanNext() override { return FComplete; }
  int32_t GetProgress() override { return FComplete ? 100 : 0; }
  void Prepare() override;
  void Notify(int32_t AEvent, intptr_t AData) override;

 private:
  bool FComplete = false;
};

// The test product's pages are set per test; the engine's are the test pages above.
class TWizardTest : public TEngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The installer over the wizard's setup data, with the language loaded.
  std::unique_ptr<TInstaller> MakeWizardInstaller(const std::u16string& AArguments = u"");
  // Handles waiting messages until ADone or about ten seconds have passed.
  static bool PumpUntil(const std::function<bool()>& ADone);
};

// The language file of the wizard tests.
std::string WizardTestLanguage();
