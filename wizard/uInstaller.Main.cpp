#include "uInstaller.Main.h"

#include "ZEL.UI.Application.h"
#include "ZEL.UI.Dialogs.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Pages.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"

namespace {

constexpr int32_t kFooterControlsTop = 447;
constexpr int32_t kFooterControlsHeight = 25;
constexpr TZELColor kVersionTextColor = 0x282828;

std::u16string CommonString(const std::u16string& AKey) { return Installer()->Resources().LoadString(u"Common", AKey); }

// Whether APage is the page of that class the engine appends; false when none is registered.
bool IsEnginePage(const TInstallerCustomPage& APage, TInstallerEnginePage AEnginePage) {
  try {
    return APage.ClassName() == InstallerEnginePage(AEnginePage).ClassName;
  } catch (const Exception&) {
    return false;
  }
}

bool AskWithMessageBox(HWND AOwner, const std::u16string& AText, const std::u16string& ACaption) {
  return ::MessageBoxW(AOwner, WStr(AText), WStr(ACaption), MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
}

// A translation replaces a dialog string; a language file without it keeps the default.
void ReplaceDialogString(std::u16string& AValue, const std::u16string& AKey) {
  std::u16string text = CommonString(AKey);
  if (!text.empty()) AValue = std::move(text);
}

}  // namespace

bool IsFullScreenPage(const TInstallerCustomPage& APage) { return APage.FullScreen(); }

TInstallerForm::TInstallerForm(TZELComponent* AOwner) : TZELForm(AOwner), bBack(this), bNext(this), lbVerInfo(this) {
  SetName(u"InstallerForm");
  SetCaption(u"InstallerForm");
  SetBorderStyle(bsSingle);
  Font().SetName(u"Segoe UI");
  Font().SetHeight(-11);
  Font().SetColor(static_cast<TZELColor>(::GetSysColor(COLOR_WINDOWTEXT)));
  SetShowOnTaskBar(true);
  SetClientSize(kInstallerFormWidth, kInstallerFormHeight);
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetBounds(work.left + (work.right - work.left - Width()) / 2, work.top + (work.bottom - work.top - Height()) / 2,
            Width(), Height());

  lbVerInfo.SetName(u"lbVerInfo");
  lbVerInfo.SetParent(this);
  lbVerInfo.SetBounds(12, kFooterControlsTop, 257, kFooterControlsHeight);
  lbVerInfo.SetAnchors(akLeft | akBottom);
  lbVerInfo.Font().SetColor(kVersionTextColor);

  bBack.SetName(u"bBack");
  bBack.SetParent(this);
  bBack.SetBounds(384, kFooterControlsTop, 121, kFooterControlsHeight);
  bBack.SetAnchors(akRight | akBottom);
  bBack.SetTabOrder(0);
  bBack.OnClick = [this](TZELControl&) { bBackClick(); };

  bNext.SetName(u"bNext");
  bNext.SetParent(this);
  bNext.SetBounds(511, kFooterControlsTop, 121, kFooterControlsHeight);
  bNext.SetAnchors(akRight | akBottom);
  bNext.SetTabOrder(1);
  bNext.SetDefault(true);
  bNext.OnClick = [this](TZELControl&) { bNextClick(); };

  ConfirmClose = [this](const std::u16string& AText, const std::u16string& ACaption) {
    return AskWithMessageBox(HandleAllocated() ? Handle() : nullptr, AText, ACaption);
  };

  FPages = std::make_unique<TInstallerWizardPageList>();
  FProgress = std::make_unique<TInstallerProgressViewInfo>(*this);
  FViewInfo = std::make_unique<TInstallerFormViewInfo>(*this);

  TInstaller& installer = *Installer();
  installer.ListenerAdd(this);
  FListening = true;
  try {
    installer.CreatePages(*FPages);
    LoadCaptions();
    UpdateButtons();
    SetPage(FPages->First());
  } catch (...) {
    installer.ListenerRemove(this);
    FListening = false;
    FPage = nullptr;
    DestroyHandle();
    FPages.reset();
    throw;
  }
}

TInstallerForm::~TInstallerForm() {
  if (TInstaller* installer = Installer()) {
    try {
      installer->ExecuteFinalActions();
    } catch (const std::exception& E) {
      ZELHandleException(E);
    }
    if (FListening) installer->ListenerRemove(this);
  }
  FPage = nullptr;
  // The windows go first, so that no page is freed while its window can still paint.
  DestroyHandle();
  FPages.reset();
  FViewInfo.reset();
  FProgress.reset();
}

DWORD TInstallerForm::WindowStyle() const {
  // A fixed frame with the system menu only: no minimise or maximise box.
  DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  if (!Enabled()) style |= WS_DISABLED;
  return style;
}

LRESULT TInstallerForm::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_CLOSE:
      CloseWizard();
      return 0;
    case WM_INITMENUPOPUP: {
      // The close box stays disabled once the run is complete, whatever the system does.
      const LRESULT r = TZELForm::WindowProc(AMessage, AWParam, ALParam);
      UpdateButtons();
      return r;
    }
    default:
      break;
  }
  return TZELForm::WindowProc(AMessage, AWParam, ALParam);
}

void TInstallerForm::Paint(HDC ADC) {
  TZELSelectObject font(ADC, Font().Handle());
  FViewInfo->Draw(ADC);
  FProgress->Draw(ADC, FPage);
}

void TInstallerForm::LoadCaptions() {
  SetCaption(CommonString(u"Caption"));
  bBack.SetCaption(CommonString(bBack.Name()));
  bNext.SetCaption(CommonString(bNext.Name()));
  TZELDialogStrings& strings = ZELDialogStrings();
  ReplaceDialogString(strings.BrowseTitle, u"lBrowse");
  ReplaceDialogString(strings.Cancel, u"lCancel");
  ReplaceDialogString(strings.NewFolder, u"lNewFolder");
  ReplaceDialogString(strings.Ok, u"lOk");
  lbVerInfo.SetCaption(Installer()->ProductInfo().VersionIncludeDate());
}

std::u16string TInstallerForm::NextCaptionKey() const {
  TInstallerCustomPage* next = FPages->Next(FPage);
  if (!next) return u"bFinish";
  // The uninstall page is a kind of install page: it is asked for first.
  if (IsEnginePage(*next, TInstallerEnginePage::Uninstall)) return u"bUninstall";
  if (IsEnginePage(*next, TInstallerEnginePage::Install)) return u"bInstall";
  return bNext.Name();
}

void TInstallerForm::UpdateButtons() {
  bBack.SetVisible(FPages->CanPrev(FPage));
  bNext.SetEnabled(FPages->CanNext(FPage) || (FPage && FPage == FPages->Last()));
  bNext.SetCaption(CommonString(NextCaptionKey()));
  if (Installer()->State() == isComplete && HandleAllocated())
    ::EnableMenuItem(::GetSystemMenu(Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  FProgress->Calculate(FViewInfo->RectProgress());
}

void TInstallerForm::SetPage(TInstallerCustomPage* APage) {
  if (APage == FPage) return;
  if (FPage) FPage->Hide();
  FPage = nullptr;
  if (APage) {
    FPage = APage;
    if (APage->Parent() != this) APage->SetParent(this);
    APage->SetBoundsRect(FViewInfo->GetPageArea(IsFullScreenPage(*APage)));
    try {
      APage->Prepare();
    } catch (...) {
      // The page is current all the same: the wizard never shows an empty frame.
      APage->Show();
      UpdateButtons();
      Invalidate();
      throw;
    }
    APage->Show();
  }
  UpdateButtons();
  if (HandleAllocated()) {
    // A control of a page that was just hidden does not count as having the focus.
    const HWND focus = ::GetFocus();
    const bool focusInside = focus && ::IsWindowVisible(focus) && (focus == Handle() || ::IsChild(Handle(), focus));
    if (!focusInside && bNext.CanFocus()) bNext.SetFocus();
  } else if (bNext.Enabled()) {
    SetActiveControl(&bNext);
  }
  Invalidate();
}

void TInstallerForm::bNextClick() {
  if (FPages->CanNext(FPage))
    SetPage(FPages->Next(FPage));
  else if (FPage && FPage == FPages->Last())
    CloseWizard();
}

void TInstallerForm::bBackClick() {
  if (FPages->CanPrev(FPage)) SetPage(FPages->Prev(FPage));
}

bool TInstallerForm::FormCloseQuery() {
  TInstaller& installer = *Installer();
  if (installer.State() == isComplete) return true;
  if (FCancelling) return false;  // asked already; the window closes when the run has ended
  if (!ConfirmClose || !ConfirmClose(CommonString(u"QM"), Caption())) return false;
  // No run yet, or it ended while the question was open: nothing to wait for.
  if (installer.State() != isInstalling) {
    installer.Cancel();
    return true;
  }
  // The worker winds down while this thread goes on serving the window; the end of the
  // run (event 1) closes it.
  FCancelling = true;
  installer.Cancel(false);
  return false;
}

void TInstallerForm::CloseWizard() {
  if (FClosed || !FormCloseQuery()) return;
  CloseNow();
}

void TInstallerForm::CloseNow() {
  if (FClosed) return;
  FClosed = true;
  Hide();
  // Wakes the wizard's message loop, which ends when it sees the window closed.
  if (HandleAllocated()) ::PostMessageW(Handle(), WM_NULL, 0, 0);
}

void TInstallerForm::Notify(int32_t AEvent, intptr_t /*AData*/) {
  switch (AEvent) {
    case INSTALLER_EVENT_COMPLETE: {
      TInstaller& installer = *Installer();
      if ((installer.ModeAttributes() & imaAuto) && installer.ErrorLog().Count() == 0) {
        CloseNow();
      } else {
        bNextClick();
        if (FCancelling) CloseNow();
      }
      break;
    }
    case INSTALLER_EVENT_NAVIGATION:
      UpdateButtons();
      break;
    case INSTALLER_EVENT_REPAINT:
      Invalidate();
      break;
    default:
      break;
  }
}
