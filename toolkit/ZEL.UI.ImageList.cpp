/*
 * Keeps one skin image per added picture, each FWidth by FHeight, and after Add or Clear calls
 * OnChange and then every registered change link. Draw passes full opacity for an enabled picture
 * and kDisabledAlpha for a greyed one.
 */
#include "ZEL.UI.ImageList.h"

namespace {

// A greyed picture is drawn at this opacity over what lies below.
constexpr uint8_t kDisabledAlpha = 96;

}  // namespace

int32_t TZELImageList::Add(const TZELRGBQuad* ABits) {
  auto image = std::make_unique<TZELSkinImage>();
  image->LoadFromBits(ABits, FWidth, FHeight);
  FImages.push_back(std::move(image));
  Changed();
  // The new picture sits in the last slot: the first Add returns 0.
  return Count() - 1;
}

void TZELImageList::Clear() {
  FImages.clear();
  Changed();
}

void TZELImageList::Draw(HDC ADC, int32_t X, int32_t Y, int32_t AIndex, bool AEnabled) const {
  if (AIndex < 0 || AIndex >= Count()) return;
  FImages[static_cast<size_t>(AIndex)]->Draw(ADC, RectBounds(X, Y, FWidth, FHeight), 0,
                                             AEnabled ? 255 : kDisabledAlpha);
}

void TZELImageList::AddChangeLink(const void* AOwner, std::function<void()> AProc) {
  // Removing first keeps one link per owner; registering again replaces the old procedure.
  RemoveChangeLink(AOwner);
  FChangeLinks.emplace_back(AOwner, std::move(AProc));
}

void TZELImageList::RemoveChangeLink(const void* AOwner) {
  std::erase_if(FChangeLinks, [&](const auto& ALink) { return ALink.first == AOwner; });
}

void TZELImageList::Changed() {
  if (OnChange) OnChange(*this);
  // A copy: a link may remove itself.
  const auto links = FChangeLinks;
  for (const auto& link : links) link.second();
}
