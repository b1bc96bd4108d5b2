// The player's product information: where and which version is installed, whether it can
// be updated in place or is portable, and which pages and actions make up each run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "uInstaller.Engine.ProductInfo.h"

class TZELIniFile;

class TProductInfoORVU : public TInstallerProductInfo {
public:
  TProductInfoORVU();
  ~TProductInfoORVU() override;

  void AfterConstruction() override;
  std::u16string DefaultDestPath() override;
  bool InstalledCanUpdate() override;
  bool InstalledPortable() override;
  int32_t InstalledVersionId() override;
  void PopulateActions(const TInstallerAddActionProc& AAddAction) override;
  void PopulatePages(TInstallerPageList& AList) override;
  void LoadInstalledInfo() override;

  // The folder of an installed player, from the uninstall entries "ORVU", then "ORVU3".
  static bool GetPathOfInstalledVersion(std::u16string& APath);
  TZELIniFile& InstalledInfo() noexcept { return *FInstalledInfo; }

private:
  std::unique_ptr<TZELIniFile> FInstalledInfo;
};

// Version id thresholds of the player's generations.
constexpr int32_t ORVUVersionOldestUpdatable = 3600;
constexpr int32_t ORVUVersionCurrentMajor = 4000;
constexpr int32_t ORVUVersionWithoutObsoletePlugins = 4002;
constexpr int32_t ORVUVersionNotUpdatable = 4200;

// The product's wizard pages are the wizard's classes: the wizard registers them by class
// name ("TInstallerPageWelcome", "TInstallerPageLicense", "TInstallerPageSetup",
// "TInstallerPageYandex", "TInstallerPageIntegration", "TInstallerPageUninstallParams").
// Pages not registered are left out.
void RegisterProductPage(const std::u16string& AClassName, TInstallerPageClass APageClass);

// The partner offer: only in an interactive installation in the "Russian" language. The
// offer page and the offer action share this test.
bool YandexOfferAvailable();
