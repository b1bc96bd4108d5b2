// The product information contract: everything particular to the product reaches the
// engine through one object of a class derived from TInstallerProductInfo.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "uInstaller.Engine.Classes.h"

// An argument the operation cannot work with; the message names the operation.
class EInvalidArgument : public Exception {
public:
  using Exception::Exception;
};

using TInstallerAddActionProc = std::function<void(const TInstallerActionClass& AClass)>;

class TInstallerProductInfo : public TInstallerPersistent {
public:
  TInstallerProductInfo() = default;
  TInstallerProductInfo(const TInstallerProductInfo&) = delete;
  TInstallerProductInfo& operator=(const TInstallerProductInfo&) = delete;

  // Runs once after construction; product classes create their own state here.
  virtual void AfterConstruction() {}

  virtual std::u16string DefaultDestPath();
  virtual std::u16string HomePage();
  virtual bool InstalledCanUpdate() = 0;
  virtual bool InstalledPortable() = 0;
  virtual int32_t InstalledVersionId() = 0;
  virtual std::u16string Name();  // raises EInvalidArgument when the script names none
  virtual std::u16string Publisher();
  virtual std::u16string Version();
  virtual int32_t VersionId();
  virtual std::u16string VersionIncludeDate();
  virtual void PopulateActions(const TInstallerAddActionProc& AAddAction) = 0;
  virtual void PopulatePages(TInstallerPageList& AList) = 0;
  virtual void LoadInstalledInfo() = 0;

  // "major.minor" of InstalledVersionId: 4010 gives 4.01.
  std::u16string InstalledVersion();
};

// Version id text: 4010 gives 4.01, 0 gives 0.00.
std::u16string FormatVersionId(int32_t AVersionId);

using TInstallerProductInfoClassRef = TZELClassRef<TInstallerProductInfo>;
// The registered product information class; empty until the product layer sets it.
TInstallerProductInfoClassRef& InstallerProductInfoClass();

template <typename T>
void RegisterInstallerProductInfo(std::u16string AName) {
  InstallerProductInfoClass() = ClassOf<TInstallerProductInfo, T>(std::move(AName));
}
