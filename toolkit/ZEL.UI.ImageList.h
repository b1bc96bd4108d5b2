// ZEL.UI.ImageList: TZELImageList, pictures of one size with alpha, drawn enabled or
// greyed; buttons take their pictures from one. Windows only.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ZEL.Graphics.SkinImage.h"

class TZELImageList {
public:
  TZELImageList(int32_t AWidth, int32_t AHeight) : FWidth(AWidth), FHeight(AHeight) {}

  int32_t Width() const noexcept { return FWidth; }
  int32_t Height() const noexcept { return FHeight; }
  int32_t Count() const noexcept { return static_cast<int32_t>(FImages.size()); }
  // Adds a picture of the list's size from 32-bit pixels (top row first); its index.
  int32_t Add(const TZELRGBQuad* ABits);
  void Clear();
  // Draws picture AIndex with its top left at (X, Y); greyed (faded) when not enabled. An
  // index outside the list draws nothing.
  void Draw(HDC ADC, int32_t X, int32_t Y, int32_t AIndex, bool AEnabled = true) const;

  // Called after every change, so that controls showing the pictures repaint.
  std::function<void(TZELImageList&)> OnChange;
  // Change links: every control showing the pictures registers its own (one per owner),
  // so that several controls can share one list.
  void AddChangeLink(const void* AOwner, std::function<void()> AProc);
  void RemoveChangeLink(const void* AOwner);

private:
  void Changed();
  std::vector<std::pair<const void*, std::function<void()>>> FChangeLinks;
  int32_t FWidth, FHeight;
  std::vector<std::unique_ptr<TZELSkinImage>> FImages;
};
