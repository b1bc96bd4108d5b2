// The partner offer page: four optional items of the partner, recorded as switches of the
// configuration's section "Common" that the partner offer action reads, with the partner's
// logo and links to its download page and licence agreements. Windows only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uInstaller.Engine.Pages.h"

class TZELBBLabelControl;
class TZELGdiplusImage;

class TInstallerPageYandex : public TInstallerPage {
public:
  // The partner's pages that the page's texts link to.
  static constexpr const char16_t* InfoAddress = u"https://yandex.example/browser/";
  static constexpr const char16_t* BrowserLicenseAddress = u"https://yandex.example/legal/browser/";
  static constexpr const char16_t* SoftwareLicenseAddress = u"https://yandex.example/legal/software/";

  // Loads the logo; a missing picture raises the resources' error.
  TInstallerPageYandex();
  ~TInstallerPageYandex() override;

  // Only in an interactive installation in the language "Russian" (any letter case).
  static bool Available();

  void Prepare() override;

  TZELCheckBox& InstallBrowser() const noexcept { return *FInstallBrowser; }
  TZELCheckBox& InstallExtensions() const noexcept { return *FInstallExtensions; }
  TZELCheckBox& InstallManager() const noexcept { return *FInstallManager; }
  TZELCheckBox& InstallShortcuts() const noexcept { return *FInstallShortcuts; }
  TZELBBLabelControl& LabelInfo() const noexcept { return *FLabelInfo; }
  TZELBBLabelControl& LabelLicense() const noexcept { return *FLabelLicense; }
  const TZELGdiplusImage& Image() const noexcept { return *FImage; }
  // Where the logo is drawn: the top-right corner, 10 pixels from the right edge.
  TZELRect ImageRect() const;

protected:
  void CreateControls() override;
  void LoadTexts() override;
  void Paint(HDC ADC) override;

private:
  void SaveOptions();

  std::unique_ptr<TZELGdiplusImage> FImage;
  TZELCheckBox* FInstallBrowser = nullptr;
  TZELCheckBox* FInstallExtensions = nullptr;
  TZELCheckBox* FInstallManager = nullptr;
  TZELCheckBox* FInstallShortcuts = nullptr;
  TZELBBLabelControl* FLabelInfo = nullptr;
  TZELBBLabelControl* FLabelLicense = nullptr;
};

// AFormat with its string specifiers replaced by AArguments, as the usual format function
// reads them: "%" [index ":"] ["-"] [width] ["." precision] "s". "%s" takes the next
// argument, "%1:s" the argument at that index (and the ones after it continue from there);
// a width pads the text with spaces on the left, or with "-" on the right; a precision
// takes at most that many characters; "*" in place of a number takes the next argument as
// the number. "%%" is a percent sign. A specifier that is malformed, has no argument, or is
// of another kind stays as written.
std::u16string FormatStringArguments(const std::u16string& AFormat, const std::vector<std::u16string>& AArguments);
