// TInstallerForm: the wizard's main window. It owns the pages, shows one at a time inside
// a common frame (header with the page's title and description, step strip, footer with
// the version text and the Back and Next buttons), follows the engine's events and asks
// before the user abandons an unfinished run. Windows only.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Forms.h"
#include "ZEL.UI.Labels.h"
#include "uInstaller.Engine.Classes.h"
#include "uInstaller.Main.ViewInfo.h"

class TInstallerCustomPage;
class TInstallerWizardPageList;

// Client area of the design, in pixels at 96 dots per inch.
constexpr int32_t kInstallerFormWidth = 640;
constexpr int32_t kInstallerFormHeight = 480;

class TInstallerForm : public TZELForm, public IInstallerNotify {
 public:
  // Builds the window, lets the engine fill the page list and shows the first page
  // (which, for a progress page, starts the run at once).
  explicit TInstallerForm(TZELComponent* AOwner = nullptr);
  // Runs the final actions chosen for this run, then frees the pages.
  ~TInstallerForm() override;

  void bNextClick();
  void bBackClick();
  void SetPage(TInstallerCustomPage* APage);
  void UpdateButtons();
  void LoadCaptions();
  // Whether the window may close now; asks the user while the run is not complete. A
  // running run that the user leaves is cancelled without waiting: the window stays,
  // painting and answering, until the run has wound down, and then closes.
  bool FormCloseQuery();
  // Closes the window when FormCloseQuery allows it.
  void CloseWizard();
  // Closes the window without asking: the start-up has failed before any run.
  void Abandon() { CloseNow(); }
  // The window has been closed: the message loop of the wizard ends.
  bool Closed() const noexcept { return FClosed; }

  void Notify(int32_t AEvent, intptr_t AData) override;

  TZELButton& BackButton() noexcept { return bBack; }
  TZELButton& NextButton() noexcept { return bNext; }
  TZELLabel& VersionLabel() noexcept { return lbVerInfo; }
  TInstallerCustomPage* Page() const noexcept { return FPage; }
  TInstallerWizardPageList& Pages() const noexcept { return *FPages; }
  TInstallerFormViewInfo& ViewInfo() const noexcept { return *FViewInfo; }
  TInstallerProgressViewInfo& Progress() const noexcept { return *FProgress; }

  // The close question: text and caption in, true for OK. A system message box with the
  // question icon, OK and Cancel, Cancel the default, unless replaced.
  std::function<bool(const std::u16string& AText, const std::u16string& ACaption)> ConfirmClose;

 protected:
  void Paint(HDC ADC) override;
  DWORD WindowStyle() const override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

 private:
  // The key in "Common" of the Next button's caption for the page Next would show.
  std::u16string NextCaptionKey() const;
  void CloseNow();

  TZELButton bBack;
  TZELButton bNext;
  TZELLabel lbVerInfo;
  TInstallerCustomPage* FPage = nullptr;
  std::unique_ptr<TInstallerWizardPageList> FPages;
  std::unique_ptr<TInstallerProgressViewInfo> FProgress;
  std::unique_ptr<TInstallerFormViewInfo> FViewInfo;
  bool FListening = false;
  bool FClosed = false;
  // The user has left a running run: the window closes when the run has ended.
  bool FCancelling = false;
};

// Whether a page covers the window's header and strip.
bool IsFullScreenPage(const TInstallerCustomPage& APage);
