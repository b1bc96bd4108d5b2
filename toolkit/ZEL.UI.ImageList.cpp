#include "ZEL.UI.ImageList.h"

namespace {

// A greyed picture is drawn at this opacity over what lies below.
constexpr uint8_t kDisabledAlpha = 96;

}  // namespace

int32_t TZELImageList::Add(const TZELRGBQuad* ABits) {
  auto image = std::make_unique<TZELSkinImage>();
  image->LoadFromBits(ABits, FWidth, FHeight);
  FImages.push_back(std::move(image));
  if (OnChange) OnChange(*this);
  return Count() - 1;
}

void TZELImageList::Clear() {
  FImages.clear();
  if (OnChange) OnChange(*this);
}

void TZELImageList::Draw(HDC ADC, int32_t X, int32_t Y, int32_t AIndex, bool AEnabled) const {
  if (AIndex < 0 || AIndex >= Count()) return;
  FImages[static_cast<size_t>(AIndex)]->Draw(ADC, RectBounds(X, Y, FWidth, FHeight), 0,
                                             AEnabled ? 255 : kDisabledAlpha);
}
