// The standard pages of every wizard: welcome, licence (with a read-only rich text viewer),
// the progress pages that start and follow the run, and the final pages that report errors
// or offer the install script's final actions. Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.UI.Editors.Text.h"
#include "uInstaller.Engine.Pages.h"

class TMemoryStream;
class TStream;
class TZELGdiplusImage;
class TZELProgressBar;
class TInstallerScriptGroup;

// Draws a picture of the setup data (the window's header, the pages' pictures), fully
// opaque, smoothly stretched into ARect.
void DrawSetupImage(HDC ADC, const TZELGdiplusImage& AImage, const TZELRect& ARect);
// What a click on a link opens: the target unchanged when it contains "//" or names an
// existing folder, else the target with the plain web scheme in front.
std::u16string LinkTargetToOpen(const std::u16string& ATarget);
// Opens LinkTargetToOpen(ATarget) through LinkOpener; empty targets open nothing.
void OpenLinkTarget(const std::u16string& ATarget);
// What opens a link target: the shell's open verb unless replaced.
std::function<void(const std::u16string& ATarget)>& LinkOpener();

// A read-only memo that shows Rich Text Format in the system's rich edit control
// "RICHEDIT20W", with addresses in the text detected as links that a click opens.
class TZELRichViewer : public TZELMemo {
public:
  explicit TZELRichViewer(TZELComponent* AOwner = nullptr);
  ~TZELRichViewer() override;

  // Replaces the content with the Rich Text Format read from AStream's position to its
  // end; without a stream the content stays. A viewer not yet on a form keeps the text
  // until its window is made.
  void LoadText(TStream* AStream);
  // The content as plain text.
  std::u16string PlainText();

protected:
  HWND CreateInnerMemo(HWND AParent, DWORD AStyle) override;
  void HandleCreated() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
  static LRESULT CALLBACK ViewerProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept;
  void ApplyViewerSettings();
  void LinkClicked(HWND AViewer, LONG AFirst, LONG ALast);
  void StreamIn(TStream& AStream);

  std::unique_ptr<TMemoryStream> FPendingText;
};

// The system stacks a later control's window below an earlier one's, so a text label
// whose bounds reach over a control made after it would hide that control. Pages with
// such overlaps put their plain labels at the bottom of the window order: in Prepare,
// and again (through a posted message) whenever the windows are made.
class TInstallerPageLabelsBehind : public TInstallerPage {
protected:
  void SendLabelsToBack();
  void HandleCreated() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
};

// A page that covers the window's header and step strip: the picture "wizard.png" in a
// band down the left side, a large title and a body text.
class TInstallerPageFullScreen : public TInstallerPageLabelsBehind {
public:
  TInstallerPageFullScreen();
  ~TInstallerPageFullScreen() override;
  bool FullScreen() const override { return true; }
  void Prepare() override;

  TZELLabel& TitleLabel() const noexcept { return *FTitleLabel; }
  TZELLabel& DescriptionLabel() const noexcept { return *FDescriptionLabel; }
  // Where the picture is drawn.
  static constexpr TZELRect ImageRect{0, 0, 188, 435};

protected:
  void CreateControls() override;
  void Paint(HDC ADC) override;

private:
  std::unique_ptr<TZELGdiplusImage> FImage;
  // Named apart from the page's title and description strings, which the header shows.
  TZELLabel* FDescriptionLabel = nullptr;
  TZELLabel* FTitleLabel = nullptr;
};

class TInstallerPageWelcome : public TInstallerPageFullScreen {};

class TInstallerPageLicense : public TInstallerPage {
public:
  bool CanBack() override { return false; }
  bool CanNext() override;
  void Prepare() override;

  TZELCheckBox& AcceptBox() const noexcept { return *FAcceptBox; }
  TZELRichViewer& Viewer() const noexcept { return *FViewer; }

protected:
  void CreateControls() override;
  void VisibleChanged() override;

private:
  TZELCheckBox* FAcceptBox = nullptr;
  TZELRichViewer* FViewer = nullptr;
};

// The progress page: starts the run when shown and follows it as a listener of the engine
// from construction to destruction.
class TInstallerPageInstall : public TInstallerPage, public IInstallerNotify {
public:
  TInstallerPageInstall();
  ~TInstallerPageInstall() override;

  int32_t GetProgress() override;
  bool CanBack() override { return false; }
  bool CanNext() override { return FComplete; }
  // Starts the run. While the data file is still being unpacked, the run (which waits for it
  // with its progress on this page) starts once the page shows, through a message to itself.
  void Prepare() override;
  void Notify(int32_t AEvent, intptr_t AData) override;

  TZELLabel& ActionLabel() const noexcept { return *FActionLabel; }
  TZELProgressBar& ActionProgress() const noexcept { return *FProgress; }
  TZELProgressBar& TotalProgress() const noexcept { return *FTotalProgress; }
  bool Complete() const noexcept { return FComplete; }

protected:
  void CreateControls() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

private:
  TZELLabel* FActionLabel = nullptr;
  bool FComplete = false;
  TZELProgressBar* FProgress = nullptr;
  TZELProgressBar* FTotalProgress = nullptr;
};

class TInstallerPageUninstall : public TInstallerPageInstall {};

// The final pages: after a run with errors, a red title, the error text and the error log.
class TInstallerPageCustomFinish : public TInstallerPageFullScreen {
public:
  bool CanBack() override { return false; }
  void Prepare() override;

  TZELMemo& ErrorLog() const noexcept { return *FErrorLog; }

protected:
  void CreateControls() override;

private:
  TZELMemo* FErrorLog = nullptr;
};

// The final page of an install: a check box per final action of the install script (the
// engine runs the checked ones when the window goes) and the link to the home page.
class TInstallerPageFinish : public TInstallerPageCustomFinish {
public:
  void Prepare() override;

  // The install script's final actions, in script order.
  TInstallerScriptGroup& Actions() const;
  int32_t CheckBoxCount() const noexcept { return static_cast<int32_t>(FChecksList.size()); }
  TZELCheckBox& GetCheckBox(int32_t AIndex) const { return *FChecksList.at(static_cast<size_t>(AIndex)); }
  TZELLabel& LinkLabel() const noexcept { return *FLinkLabel; }

protected:
  void CreateControls() override;

private:
  // Writes every box's state to the configuration's section "Actions".
  void SaveActions();

  std::vector<TZELCheckBox*> FChecksList;  // the page frees them with its other controls
  TZELLabel* FLinkLabel = nullptr;
};

class TInstallerPageUninstallFinish : public TInstallerPageCustomFinish {};
