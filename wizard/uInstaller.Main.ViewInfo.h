// The painting of the main window: the frame (header picture with the current page's
// title and description, footer) and the step strip under the header. Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "ZEL.Graphics.Fonts.h"
#include "ZEL.Graphics.Types.h"

class TZELGdiplusImage;
class TInstallerCustomPage;
class TInstallerForm;

// Colours as 0x00BBGGRR.
constexpr COLORREF kInstallerFooterColor = 0x888888;
constexpr COLORREF kInstallerAccentColor = 0x2886DC;

class TInstallerFormViewInfo {
 public:
  // Loads "header.png" from the setup resources; raises what the resources raise.
  explicit TInstallerFormViewInfo(TInstallerForm& AForm);
  ~TInstallerFormViewInfo();
  TInstallerFormViewInfo(const TInstallerFormViewInfo&) = delete;
  TInstallerFormViewInfo& operator=(const TInstallerFormViewInfo&) = delete;

  // All computed from the window's client rectangle on each use.
  TZELRect RectHeader() const;
  TZELRect RectProgress() const;
  TZELRect RectFooter() const;
  TZELRect RectTextArea() const;
  TInstallerCustomPage* CurrentPage() const;
  // Where a page lies: below the strip, or over the header too for a full-screen page.
  TZELRect GetPageArea(bool AFullScreen) const;

  void Draw(HDC ADC);

 private:
  TZELRect ClientRect() const;

  TInstallerForm& FForm;
  std::unique_ptr<TZELGdiplusImage> FHeader;
  TZELFont FTitleFont;
  TZELFont FDescriptionFont;
};

// The strip: one equal part per page except the last; solid up to the current page's
// part (plus its own progress), dashed over that part, white beyond.
class TInstallerProgressViewInfo {
 public:
  explicit TInstallerProgressViewInfo(TInstallerForm& AForm) : FForm(AForm) {}

  void Calculate(const TZELRect& R);
  TZELRect GetPartRect(int32_t AIndex) const;
  void Draw(HDC ADC, TInstallerCustomPage* APage);

  const TZELRect& Bounds() const noexcept { return FBounds; }
  int32_t PartWidth() const noexcept { return FPartWidth; }
  const TZELRect& ProgressArea() const noexcept { return FProgressArea; }

 private:
  TZELRect FBounds{};
  TInstallerForm& FForm;
  int32_t FPartWidth = 0;
  TZELRect FProgressArea{};
};
