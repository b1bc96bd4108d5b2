// Hands the wizard's page classes to the layers below, which only know them by reference:
// the engine's progress and final pages, and the product's pages. Linked into every program
// that carries the wizard, so the registration runs before the program's entry.
#include "uInstaller.Engine.Classes.h"
#include "uInstaller.Engine.Pages.Standard.h"
#include "uInstaller.Product.ORVU.Pages.Yandex.h"
#include "uInstaller.Product.ORVU.Pages.h"
#include "uInstaller.Product.ORVU.h"

namespace {

template <typename T>
void RegisterProduct(TORVUPage APage) {
  RegisterProductPage(APage, PageClassOf<T>(ORVUPageClassName(APage)));
}

const bool kPagesRegistered = [] {
  RegisterInstallerEnginePage(TInstallerEnginePage::Install,
                              PageClassOf<TInstallerPageInstall>(u"TInstallerPageInstall"));
  RegisterInstallerEnginePage(TInstallerEnginePage::Finish, PageClassOf<TInstallerPageFinish>(u"TInstallerPageFinish"));
  RegisterInstallerEnginePage(TInstallerEnginePage::Uninstall,
                              PageClassOf<TInstallerPageUninstall>(u"TInstallerPageUninstall"));
  RegisterInstallerEnginePage(TInstallerEnginePage::UninstallFinish,
                              PageClassOf<TInstallerPageUninstallFinish>(u"TInstallerPageUninstallFinish"));
  RegisterProduct<TInstallerPageWelcome>(TORVUPage::Welcome);
  RegisterProduct<TInstallerPageLicense>(TORVUPage::License);
  RegisterProduct<TInstallerPageSetup>(TORVUPage::Setup);
  RegisterProduct<TInstallerPageYandex>(TORVUPage::Yandex);
  RegisterProduct<TInstallerPageIntegration>(TORVUPage::Integration);
  RegisterProduct<TInstallerPageUninstallParams>(TORVUPage::UninstallParams);
  return true;
}();

}  // namespace
