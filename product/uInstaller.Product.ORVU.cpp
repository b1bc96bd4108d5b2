/*
 * Supplies the player's product information to the setup engine, which creates it through the
 * registration made when the program starts. The wizard fills a table of page classes indexed by
 * `TORVUPage` through `RegisterProductPage`, and `PopulatePages` then adds them in order. That
 * table must be filled first, or `AddPage` throws. `LoadInstalledInfo` reads the installed
 * player's ini from the destination; the version and portable queries answer from that ini.
 * `YandexOfferAvailable` gates both the offer page and the offer action.
 */
#include "uInstaller.Product.ORVU.h"

#include <array>
#include <iterator>

#include "ZEL.FileFormats.INI.h"
#include "ZEL.Platform.h"
#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Uninstall.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Actions.h"

using ZELPlatform::SameTextIgnoreCase;

namespace {

// Indexed by the enum's numeric value, so the order must follow `TORVUPage`; the `static_assert`
// checks only the count.
constexpr const char16_t* kPageClassNames[] = {u"TInstallerPageWelcome",     u"TInstallerPageLicense",
                                                u"TInstallerPageSetup",       u"TInstallerPageYandex",
                                                u"TInstallerPageIntegration", u"TInstallerPageUninstallParams"};
constexpr size_t kPageCount = std::size(kPageClassNames);
static_assert(static_cast<size_t>(TORVUPage::UninstallParams) + 1 == kPageCount, "a class name for every page");

// A function-local static is built on first call, so registrations made from other files' static
// initialisers find the table ready.
std::array<TInstallerPageClass, kPageCount>& ProductPages() {
  static std::array<TInstallerPageClass, kPageCount> pages;
  return pages;
}

void AddPage(TInstallerPageList& AList, TORVUPage APage) {
  const TInstallerPageClass& page = ProductPages()[static_cast<size_t>(APage)];
  // An entry still default-constructed means no class was registered for that page.
  if (!page)
    throw EInvalidOperation(u"The wizard has registered no class for the page \"" + ORVUPageClassName(APage) +
                            u"\"");
  AList.Add(page);
}

// The engine creates the product information through this registration.
const bool ProductRegistered = (RegisterInstallerProductInfo<TProductInfoORVU>(u"TProductInfoORVU"), true);

}  // namespace

std::u16string ORVUPageClassName(TORVUPage APage) { return kPageClassNames[static_cast<size_t>(APage)]; }

void RegisterProductPage(TORVUPage APage, TInstallerPageClass APageClass) {
  ProductPages()[static_cast<size_t>(APage)] = std::move(APageClass);
}

bool YandexOfferAvailable() {
  TInstaller* installer = Installer();
  if (!installer || installer->Mode() != imInstall) return false;
  // Automatic and silent runs have no user to answer the offer.
  if (installer->ModeAttributes() & (imaAuto | imaSilent)) return false;
  return SameTextIgnoreCase(installer->Resources().LangID(), u"Russian");
}

TProductInfoORVU::TProductInfoORVU() = default;
TProductInfoORVU::~TProductInfoORVU() = default;

void TProductInfoORVU::AfterConstruction() {
  (void)ProductRegistered;
  FInstalledInfo = std::make_unique<TZELIniFile>();
}

bool TProductInfoORVU::GetPathOfInstalledVersion(std::u16string& APath) {
  APath.clear();
  // The "ORVU" entry wins over "ORVU3" when both exist.
  if (TInstallerProgramsRepository::GetApplicationPath(u"ORVU", APath)) return true;
  return TInstallerProgramsRepository::GetApplicationPath(u"ORVU3", APath);
}

std::u16string TProductInfoORVU::DefaultDestPath() {
  std::u16string path;
  if (GetPathOfInstalledVersion(path)) return IncludeTrailingBackslash(path);
  return TInstallerProductInfo::DefaultDestPath();
}

int32_t TProductInfoORVU::InstalledVersionId() {
  // A missing key or ini gives 0, which is below 3600, so such an installation counts as not
  // updatable.
  return FInstalledInfo ? FInstalledInfo->ReadInteger(u"System", u"Version", 0) : 0;
}

bool TProductInfoORVU::InstalledCanUpdate() {
  const int32_t id = InstalledVersionId();
  // The range is half-open: 4120 and 3600 pass, while 3599 and 4200 fail.
  return id >= ORVUVersionOldestUpdatable && id < ORVUVersionNotUpdatable;
}

bool TProductInfoORVU::InstalledPortable() {
  // `UserMode` defaults to true, so only an explicit false in a loaded ini marks the installation
  // portable.
  return FInstalledInfo && !FInstalledInfo->ReadBool(u"System", u"UserMode", true);
}

void TProductInfoORVU::LoadInstalledInfo() {
  if (!FInstalledInfo) FInstalledInfo = std::make_unique<TZELIniFile>();
  // Clearing first keeps values from an earlier destination from surviving when the new one has no
  // ini.
  FInstalledInfo->Clear();
  const std::u16string dest = Installer()->DestPath();
  if (!dest.empty()) {
    // ORVU.ini is preferred; ORVU3.ini is read only when it is absent.
    if (FileExists(dest + u"ORVU.ini"))
      FInstalledInfo->LoadFromFile(dest + u"ORVU.ini");
    else if (FileExists(dest + u"ORVU3.ini"))
      FInstalledInfo->LoadFromFile(dest + u"ORVU3.ini");
  }
  TZELIniFile& config = Installer()->Config();
  // The section is deleted before copying, so a destination without an Integration section leaves
  // none in the config.
  config.DeleteSection(u"Integration");
  const std::u16string integration = FInstalledInfo->GetSectionData(u"Integration");
  if (!integration.empty()) config.SetSectionData(u"Integration", integration);
}

void TProductInfoORVU::PopulateActions(const TInstallerAddActionProc& AAddAction) {
  // Closing running applications comes first in both install and uninstall.
  AAddAction(ActionClassOf<TInstallerActionCloseApplications>(u"TInstallerActionCloseApplications"));
  TInstaller& installer = *Installer();
  if (installer.Mode() == imUninstall) {
    AAddAction(ActionClassOf<TInstallerActionUninstallIntegration>(u"TInstallerActionUninstallIntegration"));
    AAddAction(ActionClassOf<TInstallerActionUninstallFiles>(u"TInstallerActionUninstallFiles"));
    return;
  }
  AAddAction(ActionClassOf<TInstallerActionPrepare>(u"TInstallerActionPrepare"));
  if (YandexOfferAvailable())
    AAddAction(ActionClassOf<TInstallerActionYandexBarInstall>(u"TInstallerActionYandexBarInstall"));
  AAddAction(ActionClassOf<TInstallerActionExtract>(u"TInstallerActionExtract"));
  AAddAction(ActionClassOf<TInstallerActionConfig>(u"TInstallerActionConfig"));
  // Portable installations get no integration or shortcuts.
  if (!installer.ModePortable()) {
    AAddAction(ActionClassOf<TInstallerActionIntegrate>(u"TInstallerActionIntegrate"));
    AAddAction(ActionClassOf<TInstallerActionShortcuts>(u"TInstallerActionShortcuts"));
  }
}

void TProductInfoORVU::PopulatePages(TInstallerPageList& AList) {
  // Uninstall shows only the parameters page.
  if (Installer()->Mode() == imUninstall) {
    AddPage(AList, TORVUPage::UninstallParams);
    return;
  }
  AddPage(AList, TORVUPage::Welcome);
  AddPage(AList, TORVUPage::License);
  AddPage(AList, TORVUPage::Setup);
  if (YandexOfferAvailable()) AddPage(AList, TORVUPage::Yandex);
  AddPage(AList, TORVUPage::Integration);
}
