/*
 * Implements styles that resolve their values through a chain. A style keeps its own colours,
 * fonts, margins and textures in maps keyed by index. For anything it lacks it asks the style of
 * the same kind in its actual source: its own source, one offered by its owner, or the default
 * source. Textures, margins and fonts report edits to their style, whose Changed notifies the
 * owner and OnChanged, or only records a pending change while FUpdateCount is above 0 until
 * EndUpdate. Styles owned by a style source follow no other style and hold their own texture
 * pictures.
 */
#include "ZEL.UI.Styles.Core.h"

#include "ZEL.UI.Styles.h"
#include "ZEL.Utils.ScopeExit.h"

// --- TZELStylePersistent

void TZELStylePersistent::Changed() { FOwner.Changed(); }

// --- TZELTexture

TZELTexture::TZELTexture(TZELStyle& AOwner, int32_t AIndex) : TZELStylePersistent(AOwner, AIndex) {
  // A style source's textures always hold their own picture.
  if (AOwner.IsSourceStyle()) OwnImage();
}

TZELSkinImage& TZELTexture::OwnImage() {
  // Made on first need; its change callback forwards image edits to the owning style.
  if (!FHandle) FHandle = std::make_unique<TZELSkinImage>(icmDefault, [this](TZELCustomSkinImage&) { Changed(); });
  return *FHandle;
}

TZELSkinImage* TZELTexture::Image() const {
  // An own picture wins; otherwise the followed style's texture of the same index is asked, and
  // GetTexture creates that entry if it is missing.
  if (FHandle) return FHandle.get();
  TZELStyle* followed = Owner().FollowedStyle();
  return followed ? followed->GetTexture(Index()).Image() : nullptr;
}

void TZELTexture::Assign(const TZELCustomSkinImage& AImage) { OwnImage().Assign(AImage); }

void TZELTexture::LoadFromStream(TStream& AStream) { OwnImage().LoadFromStream(AStream); }

void TZELTexture::Reset() {
  if (!FHandle) return;
  // A source style keeps its image object and only clears it, while other styles drop theirs so
  // the texture falls back to the followed style.
  if (Owner().IsSourceStyle()) {
    FHandle->Clear();
  } else {
    FHandle.reset();
    Changed();
  }
}

void TZELTexture::AssignTexture(const TZELTexture& ASource) {
  if (&ASource == this) return;
  // A source texture without its own picture resets this one, so it follows again instead of
  // keeping a stale copy.
  if (ASource.FHandle) {
    Assign(*ASource.FHandle);
  } else {
    Reset();
  }
}

bool TZELTexture::Empty() const {
  const TZELSkinImage* image = Image();
  return !image || image->Empty();
}

TZELSize TZELTexture::FrameSize() const {
  const TZELSkinImage* image = Image();
  // An empty image reports a zero size, like no image at all.
  return image && !image->Empty() ? image->FrameSize() : TZELSize{};
}

TZELRect TZELTexture::ContentOffsets() const {
  const TZELSkinImage* image = Image();
  return image ? image->ContentOffsets() : TZELRect{};
}

TZELRect TZELTexture::Margins() const {
  const TZELSkinImage* image = Image();
  return image ? image->Margins() : TZELRect{};
}

bool TZELTexture::HasAlpha() const {
  TZELSkinImage* image = Image();
  return image && !image->Empty() && image->HasAlpha();
}

void TZELTexture::Draw(HDC ADC, const TZELRect& ADest, int32_t AFrameIndex, uint8_t AAlpha) const {
  if (TZELSkinImage* image = Image()) image->Draw(ADC, ADest, AFrameIndex, AAlpha);
}

// --- TZELMargins

void TZELMargins::SetValue(const TZELRect& AValue) {
  // Equal values are skipped only once assigned, so a first assignment of an empty rectangle still
  // marks the margins assigned.
  if (FAssigned && FValue == AValue) return;
  FValue = AValue;
  FAssigned = true;
  Changed();
}

void TZELMargins::Reset() {
  if (!FAssigned) return;
  FValue = TZELRect{};
  FAssigned = false;
  Changed();
}

// --- TZELStyleFont

void TZELStyleFont::Set(uint8_t AFlag) {
  // Each setter sets its flag, and only flagged values are later applied to a font.
  FAssignedValues |= AFlag;
  Changed();
}

void TZELStyleFont::SetColor(TZELColor AValue) {
  FColor = AValue;
  Set(favColor);
}

void TZELStyleFont::SetHeight(int32_t AValue) {
  FHeight = AValue;
  Set(favHeight);
}

void TZELStyleFont::SetName(const std::u16string& AValue) {
  FName = AValue;
  Set(favName);
}

void TZELStyleFont::SetQuality(TZELFontQuality AValue) {
  FQuality = AValue;
  Set(favQuality);
}

void TZELStyleFont::SetStyle(TFontStyles AValue) {
  FStyle = AValue;
  Set(favStyle);
}

void TZELStyleFont::Reset() {
  if (FAssignedValues == 0) return;
  FAssignedValues = 0;
  Changed();
}

void TZELStyleFont::AssignFont(const TZELStyleFont& ASource) {
  // Copies the flags and every value, flagged or not.
  FAssignedValues = ASource.FAssignedValues;
  FColor = ASource.FColor;
  FHeight = ASource.FHeight;
  FName = ASource.FName;
  FQuality = ASource.FQuality;
  FStyle = ASource.FStyle;
  Changed();
}

void TZELStyleFont::ApplyTo(TZELFont& AFont) const {
  // Unflagged values leave the font as it is, so values applied earlier in the chain stay.
  if (FAssignedValues & favColor) AFont.SetColor(FColor);
  if (FAssignedValues & favName) AFont.SetName(FName);
  if (FAssignedValues & favHeight) AFont.SetHeight(FHeight);
  if (FAssignedValues & favStyle) AFont.SetStyle(FStyle);
  if (FAssignedValues & favQuality) AFont.SetQuality(FQuality);
}

// --- TZELStyle

TZELStyle::TZELStyle(IZELStyleOwner* AOwner) : FOwner(AOwner) {}

TZELStyle::~TZELStyle() {
  // Unregisters so the source does not notify a freed style.
  if (FStyleSource) FStyleSource->ListenerRemove(this);
}

// Whether this is a source style depends only on the owner's type.
bool TZELStyle::IsSourceStyle() const { return dynamic_cast<TZELStyleSource*>(FOwner) != nullptr; }

TZELStyleSource* TZELStyle::ActualStyleSource() const {
  if (IsSourceStyle()) return nullptr;
  if (FStyleSource) return FStyleSource;
  if (FOwner) {
    if (TZELStyleSource* offered = FOwner->GetStyleSource()) return offered;
  }
  // With no source of its own or from the owner, the default source is followed.
  return &ZELDefaultStyleSource();
}

TZELStyle* TZELStyle::FollowedStyle() const {
  TZELStyleSource* source = ActualStyleSource();
  if (!source) return nullptr;
  TZELStyle* style = &source->StyleByKind(Kind());
  // A style that is itself the source's style of its kind follows nothing; otherwise the lookups
  // would call themselves forever.
  return style == this ? nullptr : style;
}

TZELColor TZELStyle::GetColor(int32_t AIndex) const {
  if (const auto it = FColors.find(AIndex); it != FColors.end()) return it->second;
  const TZELStyle* followed = FollowedStyle();
  // clDefault when no style in the chain holds the colour.
  return followed ? followed->GetColor(AIndex) : clDefault;
}

void TZELStyle::SetColor(int32_t AIndex, TZELColor AValue) {
  const auto it = FColors.find(AIndex);
  // Setting clDefault removes the entry, so the colour is inherited again.
  if (AValue == clDefault) {
    if (it == FColors.end()) return;
    FColors.erase(it);
  } else {
    if (it != FColors.end() && it->second == AValue) return;
    FColors[AIndex] = AValue;
  }
  Changed();
}

TZELStyleFont& TZELStyle::GetFont(int32_t AIndex) {
  auto& entry = FFonts[AIndex];
  if (!entry) entry = std::make_unique<TZELStyleFont>(*this, AIndex);
  return *entry;
}

TZELMargins& TZELStyle::GetMargins(int32_t AIndex) {
  auto& entry = FMargins[AIndex];
  if (!entry) entry = std::make_unique<TZELMargins>(*this, AIndex);
  return *entry;
}

TZELTexture& TZELStyle::GetTexture(int32_t AIndex) {
  auto& entry = FTextures[AIndex];
  if (!entry) entry = std::make_unique<TZELTexture>(*this, AIndex);
  return *entry;
}

void TZELStyle::ApplyFont(int32_t AIndex, TZELFont& AFont) {
  // The followed style's fonts are applied first, so this style's flagged values override them.
  if (TZELStyle* followed = FollowedStyle()) followed->ApplyFont(AIndex, AFont);
  if (const auto it = FFonts.find(AIndex); it != FFonts.end()) it->second->ApplyTo(AFont);
}

TZELRect TZELStyle::ResolveMargins(int32_t AIndex) {
  // An entry without an assigned value falls through to the followed style.
  if (const auto it = FMargins.find(AIndex); it != FMargins.end() && it->second->Assigned()) return it->second->Value();
  TZELStyle* followed = FollowedStyle();
  return followed ? followed->ResolveMargins(AIndex) : TZELRect{};
}

void TZELStyle::SetStyleSource(TZELStyleSource* AValue) {
  if (FStyleSource == AValue) return;
  if (FStyleSource) FStyleSource->ListenerRemove(this);
  FStyleSource = AValue;
  if (FStyleSource) FStyleSource->ListenerAdd(this);
  Changed();
}

void TZELStyle::StyleSourceChanged(TZELStyleSource&) { Changed(); }

void TZELStyle::StyleSourceFreed(TZELStyleSource& ASource) {
  // Notices from a source other than the current one are ignored.
  if (FStyleSource != &ASource) return;
  FStyleSource = nullptr;
  Changed();
}

// The base style accepts no value properties.
bool TZELStyle::SetValueProperty(int32_t, const std::u16string&, const std::vector<std::u16string>&) { return false; }

void TZELStyle::Changed() {
  // While updating, only a pending change is recorded; EndUpdate sends it once.
  if (FUpdateCount > 0) {
    FHasChanges = true;
    return;
  }
  FHasChanges = false;
  if (FOwner) FOwner->StyleChanged(*this);
  if (OnChanged) OnChanged(*this);
}

void TZELStyle::EndUpdate() {
  // An extra EndUpdate leaves the count at 0.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FHasChanges) Changed();
}

void TZELStyle::Assign(const TZELStyle& ASource) {
  if (&ASource == this) return;
  const TZELUpdateGuard update(*this);
  SetStyleSource(ASource.FStyleSource);
  FColors = ASource.FColors;
  FFonts.clear();
  // Maps are cleared and rebuilt through the getters so every entry is owned by this style.
  for (const auto& [index, font] : ASource.FFonts) GetFont(index).AssignFont(*font);
  FMargins.clear();
  for (const auto& [index, margins] : ASource.FMargins) {
    // Only assigned margins are copied; the others stay inherited.
    if (margins->Assigned()) GetMargins(index).SetValue(margins->Value());
  }
  FTextures.clear();
  for (const auto& [index, texture] : ASource.FTextures) GetTexture(index).AssignTexture(*texture);
  // Kind-specific values are copied only between styles of the same kind.
  if (ASource.Kind() == Kind()) AssignValues(ASource);
  // Marked last so a notification is pending even when nothing above called Changed.
  FHasChanges = true;
}
