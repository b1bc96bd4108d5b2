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

// The product's wizard pages. Their classes are the wizard's, which registers one for each
// page before the window is made; a page of the product's sequence without a class fails
// the start-up, naming the page.
enum class TORVUPage : uint8_t { Welcome, License, Setup, Yandex, Integration, UninstallParams };
// The page's class name ("TInstallerPageWelcome", …), which also names its language section.
std::u16string ORVUPageClassName(TORVUPage APage);
void RegisterProductPage(TORVUPage APage, TInstallerPageClass APageClass);

// The partner offer: only in an interactive installation in the "Russian" language. The
// offer page and the offer action share this test.
bool YandexOfferAvailable();
