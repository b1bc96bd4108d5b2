/*
 * Keeps a skin image's pixels and options, and turns loaded pixels into drawing form when they are
 * first needed. SetSize allocates the drawing array through the overridable AllocateBits. In the
 * draw-and-edit mode it also allocates a second array for the pixels as loaded. CheckBits then
 * runs once per load to decide alpha and premultiply, and Bits, HasAlpha, GetPixel, hit testing
 * and saving call it before reading pixels. Each setter that changes a value runs Changed, which
 * drops the cached frame states unless told to keep them and calls listeners only outside
 * BeginUpdate/EndUpdate.
 */
#include "ZEL.Graphics.SkinImage.Custom.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "ZEL.Graphics.Bitmap.h"
#include "ZEL.Graphics.SkinImage.Analyzer.h"
#include "ZEL.Graphics.SkinImage.Format.h"
#include "ZEL.Utils.ScopeExit.h"

namespace {

// The largest pixel count an image takes: its bytes must be countable in 32 bits.
constexpr int64_t kMaxPixels = std::numeric_limits<int32_t>::max() / 4;

// Shared error for sizes that are negative, too large or cannot be allocated; e.g. SetSize(-1, 5)
// raises "Cannot create image handle (-1 x 5)".
EZELSkinImageException SizeError(int32_t AWidth, int32_t AHeight) {
  return EZELSkinImageException(u"Cannot create image handle (" + IntToStr(AWidth) + u" x " +
                                IntToStr(AHeight) + u")");
}

// Rounds to nearest: 33 pixels scaled from 96 to 144 DPI is (33 * 144 + 48) / 96 = 4800 / 96 = 50.
// A zero or negative resolution, or two equal ones, returns the value unchanged, so the default
// TargetDPI of 0 means no scaling. The 64-bit product keeps large values from overflowing.
int32_t ScaleDPI(int32_t AValue, int32_t ATarget, int32_t ASource) {
  if (ASource <= 0 || ATarget <= 0 || ATarget == ASource) return AValue;
  return static_cast<int32_t>((static_cast<int64_t>(AValue) * ATarget + ASource / 2) / ASource);
}

}  // namespace

// icmDefault is resolved here to icmDrawAndEdit, so a new image keeps its loaded pixels unless
// another mode is asked for.
TZELCustomSkinImage::TZELCustomSkinImage(TZELSkinImageCompatibilityMode ACompatibilityMode)
    : FCompatibilityMode(ACompatibilityMode == icmDefault ? icmDrawAndEdit : ACompatibilityMode) {}

TZELCustomSkinImage::TZELCustomSkinImage(TZELSkinImageCompatibilityMode ACompatibilityMode,
                                         TZELSkinImageChangeEvent AChangeEvent)
    : TZELCustomSkinImage(ACompatibilityMode) {
  // The listener is registered through the normal list; the id it gets (1 on a new image) is not
  // returned here.
  ListenerAdd(std::move(AChangeEvent));
}

TZELCustomSkinImage::~TZELCustomSkinImage() = default;

TZELRGBQuad* TZELCustomSkinImage::AllocateBits(int32_t AWidth, int32_t AHeight) {
  // Allocation uses std::nothrow, so failure comes back as nullptr for SetSize to turn into
  // SizeError; SetSize has already bounded AWidth * AHeight by kMaxPixels.
  FHeapBits.reset(new (std::nothrow) TZELRGBQuad[static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight)]);
  return FHeapBits.get();
}

void TZELCustomSkinImage::ReleaseBits() noexcept { FHeapBits.reset(); }

// Resets every pixel field before validating, so a throw leaves an empty image. Zero in one axis
// is allowed: 0 x 5 stores Width 0, Height 5 and no pixels, and Empty() is then true. FChecked is
// cleared, so CheckBits prepares the new pixels again.
void TZELCustomSkinImage::SetSize(int32_t AWidth, int32_t AHeight) {
  ReleaseBits();
  FOriginalBits.reset();
  FBits = nullptr;
  FBitsCount = FWidth = FHeight = 0;
  FChecked = FBitsAnalysed = FHasAlpha = false;
  FFramesInfoIsValid = false;
  // Computed in 64 bits so that 100000 x 100000 is seen as too large instead of wrapping;
  // kMaxPixels keeps count * 4 bytes within int32.
  const int64_t count = static_cast<int64_t>(AWidth) * AHeight;
  if (AWidth < 0 || AHeight < 0 || count > kMaxPixels) throw SizeError(AWidth, AHeight);
  if (count > 0) {
    TZELRGBQuad* bits = AllocateBits(AWidth, AHeight);
    if (!bits) throw SizeError(AWidth, AHeight);
    // Only the draw-and-edit mode keeps a copy of the pixels as loaded. If that copy cannot be
    // allocated, the drawing storage is released too, so neither array outlives the failure.
    if (FCompatibilityMode == icmDrawAndEdit) {
      FOriginalBits.reset(new (std::nothrow) TZELRGBQuad[static_cast<size_t>(count)]);
      if (!FOriginalBits) {
        ReleaseBits();
        throw SizeError(AWidth, AHeight);
      }
    }
    // FBits and the sizes are set only after every allocation has succeeded.
    FBits = bits;
  }
  FWidth = AWidth;
  FHeight = AHeight;
  FBitsCount = static_cast<int32_t>(count);
}

// PixelsChanged and the frame-table invalidation run on every call, even inside an update; only
// the listener calls wait until FUpdateCount is back to 0.
void TZELCustomSkinImage::Changed() {
  PixelsChanged();
  if (!FKeepFramesInfo) FFramesInfoIsValid = false;
  if (FUpdateCount > 0) return;
  // A listener may remove itself (or others) while it is called.
  const auto listeners = FChangeListeners;
  // Listeners run in the order they were added; an empty function entry is skipped.
  for (const auto& [id, event] : listeners) {
    if (event) event(*this);
  }
}

// Every EndUpdate runs a change step, nested or not. An EndUpdate without a matching BeginUpdate
// leaves the count at 0 and notifies listeners at once.
void TZELCustomSkinImage::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

int TZELCustomSkinImage::ListenerAdd(TZELSkinImageChangeEvent AEvent) {
  // Ids count up from 1 and are not reused, so removing a stale id removes nothing.
  const int id = FNextListener++;
  FChangeListeners.emplace_back(id, std::move(AEvent));
  return id;
}

void TZELCustomSkinImage::ListenerRemove(int AListener) {
  // Removes every entry with that id; an unknown id is ignored.
  std::erase_if(FChangeListeners, [AListener](const auto& entry) { return entry.first == AListener; });
}

void TZELCustomSkinImage::Clear() {
  // The reset runs inside an update, so listeners hear of it once, when the guard ends the update.
  const TZELUpdateGuard update(*this);
  SetSize(0, 0);
  FAllowColoration = true;
  FContentOffsets = FMargins = TZELRect{};
  FFramesInfo.clear();
  // Set directly rather than through SetFrameCount, since the guard's change step follows anyway.
  FFramesCount = 1;
  FHitTestMask = ihtmOpaque;
  FHitTestMaskFrameIndex = 0;
  FLayout = ilHorizontal;
  FSourceDPI = 0;
  FStretchMode = isStretch;
  FTilePoint = TZELSkinImageTilePoint{};
  FTilePointMode = tpmHorizontal;
}

void TZELCustomSkinImage::Assign(const TZELCustomSkinImage& ASource) {
  // On self-assignment, SetSize would release the source's own pixels before they were copied.
  if (&ASource == this) return;
  // Checked before anything changes, so a refused source leaves this image as it was.
  if (ASource.FCompatibilityMode == icmDrawAndEdit && ASource.FBitsCount > 0 && !ASource.FOriginalBits)
    throw EZELSkinImageException(u"FOriginalBits = nil");
  // The copied frame table survives the change step that ends the update, and only that.
  const auto keepNoLonger = ScopeExit([this] { FKeepFramesInfo = false; });
  // Declared after keepNoLonger, the guard is destroyed first, so its change step still sees
  // FKeepFramesInfo set to true; only afterwards does the scope exit clear it.
  const TZELUpdateGuard update(*this);
  // The mode is copied before SetSize, so the kept-original array is allocated exactly when the
  // source's mode asks for one.
  FCompatibilityMode = ASource.FCompatibilityMode;
  SetSize(ASource.FWidth, ASource.FHeight);
  const size_t bytes = static_cast<size_t>(FBitsCount) * sizeof(TZELRGBQuad);
  // Drawing pixels are copied in whatever form the source holds them. Copying FChecked and
  // FBitsAnalysed below stops CheckBits from premultiplying already prepared pixels a second time.
  if (bytes > 0) std::memcpy(FBits, ASource.FBits, bytes);
  // Both arrays exist or neither does, because the mode was copied before SetSize.
  if (bytes > 0 && FOriginalBits && ASource.FOriginalBits)
    std::memcpy(FOriginalBits.get(), ASource.FOriginalBits.get(), bytes);
  FAllowColoration = ASource.FAllowColoration;
  FBitsAnalysed = ASource.FBitsAnalysed;
  FChecked = ASource.FChecked;
  FContentOffsets = ASource.FContentOffsets;
  FFramesInfo = ASource.FFramesInfo;
  FFramesInfoIsValid = ASource.FFramesInfoIsValid;
  FHasAlpha = ASource.FHasAlpha;
  FFramesCount = ASource.FFramesCount;
  FHitTestMask = ASource.FHitTestMask;
  FHitTestMaskFrameIndex = ASource.FHitTestMaskFrameIndex;
  FLayout = ASource.FLayout;
  FMargins = ASource.FMargins;
  FSourceDPI = ASource.FSourceDPI;
  FStretchMode = ASource.FStretchMode;
  FTilePoint = ASource.FTilePoint;
  FTilePointMode = ASource.FTilePointMode;
  FKeepFramesInfo = true;
}

void TZELCustomSkinImage::CopyBitsToOriginal() {
  if (FOriginalBits && FBitsCount > 0)
    std::memcpy(FOriginalBits.get(), FBits, static_cast<size_t>(FBitsCount) * sizeof(TZELRGBQuad));
}

// Runs once per pixel load: FChecked is set first, and only SetSize or a loader clears it. The
// analysis is skipped when a loader has already stated the alpha.
void TZELCustomSkinImage::CheckBits() {
  if (FChecked) return;
  FChecked = true;
  if (!FBitsAnalysed) {
    FHasAlpha = TZELSkinImageAnalyzer::Analyze(FBits, FBitsCount) == ibsSemiTransparent;
    FBitsAnalysed = true;
  }
  // With real alpha, the loaded pixels are kept before Premultiply, so FOriginalBits holds
  // straight alpha and FBits the drawing form.
  if (FHasAlpha) {
    CopyBitsToOriginal();
    TZELSkinImageAnalyzer::Premultiply(FBits, FBitsCount);
  } else {
    // Without alpha, RecoveryAlphaChannel may report keyed pixels through keyed, which turns alpha
    // on. The copy is taken after it, so the kept pixels include its result.
    bool keyed = false;
    TZELSkinImageAnalyzer::RecoveryAlphaChannel(FBits, FBitsCount, keyed);
    if (keyed) FHasAlpha = true;
    CopyBitsToOriginal();
  }
}

const TZELRGBQuad* TZELCustomSkinImage::Bits() {
  CheckBits();
  return FBits;
}

bool TZELCustomSkinImage::HasAlpha() {
  CheckBits();
  return FHasAlpha;
}

bool TZELCustomSkinImage::GetPixel(int32_t X, int32_t Y, TZELRGBQuad& APixel) {
  // The bound check comes before CheckBits, so a miss never prepares the pixels; with Width 10,
  // (3, 2) reads index 23.
  const int64_t index = X + static_cast<int64_t>(Y) * FWidth;
  if (index < 0 || index >= FBitsCount) return false;
  CheckBits();
  APixel = FBits[index];
  return true;
}

void TZELCustomSkinImage::ChangeHue(int32_t AHueValue, int32_t AHueIntensity) {
  // A hue of 0, or a locked coloration, returns without a change step.
  if (AHueValue == 0 || !FAllowColoration) return;
  CheckBits();
  TZELSkinImageAnalyzer::ChangeHue(FBits, FBitsCount, AHueValue, AHueIntensity);
  // The kept pixels get the same shift, so saving keeps the coloured image.
  if (FOriginalBits) TZELSkinImageAnalyzer::ChangeHue(FOriginalBits.get(), FBitsCount, AHueValue, AHueIntensity);
  Changed();
}

TZELRect TZELCustomSkinImage::FrameRect(int32_t AIndex) const {
  return TZELSkinImageGeometry::FrameRect(FWidth, FHeight, FFramesCount, FLayout, AIndex);
}

int32_t TZELCustomSkinImage::FrameWidth() const {
  // FFramesCount is at least 1 here because SetFrameCount and Clear keep it so. E.g. an image 300
  // wide in 3 horizontal frames gives 100, scaled to 150 when drawing at 144 DPI from 96.
  const int32_t w = FLayout == ilHorizontal ? FWidth / FFramesCount : FWidth;
  return ScaleDPI(w, TargetDPI(), FSourceDPI);
}

int32_t TZELCustomSkinImage::FrameHeight() const {
  const int32_t h = FLayout == ilVertical ? FHeight / FFramesCount : FHeight;
  return ScaleDPI(h, TargetDPI(), FSourceDPI);
}

void TZELCustomSkinImage::UpdateFramesInfo() {
  // Cached while valid and sized to the frame count, so a changed count is recomputed even if the
  // flag was kept.
  if (FFramesInfoIsValid && FFramesInfo.size() == static_cast<size_t>(FFramesCount)) return;
  // CheckBits first settles FHasAlpha and the drawing form, both of which the analysis reads.
  CheckBits();
  FFramesInfo.assign(static_cast<size_t>(FFramesCount), ibsNull);
  for (int32_t i = 0; i < FFramesCount; ++i)
    FFramesInfo[static_cast<size_t>(i)] = TZELSkinImageAnalyzer::AnalyzeFrame(FBits, FrameRect(i), FWidth, FHasAlpha);
  FFramesInfoIsValid = true;
}

TZELSkinImageBitsState TZELCustomSkinImage::FrameInfo(int32_t AIndex) {
  UpdateFramesInfo();
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FFramesInfo.size())
    throw EZELSkinImageException(u"Invalid FrameInfo Index");
  return FFramesInfo[static_cast<size_t>(AIndex)];
}

bool TZELCustomSkinImage::HasFrame(int32_t AIndex) {
  // Range and emptiness are tested first, so FrameInfo never throws from here and an empty image
  // skips analysis.
  return AIndex >= 0 && AIndex < FFramesCount && !Empty() && FrameInfo(AIndex) != ibsNull;
}

TZELSkinImageDrawOptions TZELCustomSkinImage::DrawOptions() const {
  return {FMargins, FStretchMode, FTilePoint, FTilePointMode};
}

bool TZELCustomSkinImage::HitTest(const TZELRect& ADest, const TZELPoint& APoint) {
  // The mode and bounds tests come first; ihtmOpaque answers without touching pixels.
  if (FHitTestMask == ihtmTransparent || !RectContains(ADest, APoint)) return false;
  if (FHitTestMask == ihtmOpaque) return true;
  if (Empty()) return false;
  // Maps APoint from the drawn rectangle back through the mask frame's parts (margins, stretch and
  // tile points) to a source pixel, whose alpha then decides the hit.
  const auto parts = TZELSkinImageGeometry::Parts(FrameRect(FHitTestMaskFrameIndex), ADest, DrawOptions());
  TZELPoint source;
  if (!TZELSkinImageGeometry::MapPoint(parts, APoint, source)) return false;
  TZELRGBQuad pixel;
  return GetPixel(source.X, source.Y, pixel) && pixel.A != 0;
}

void TZELCustomSkinImage::LoadFromBits(const TZELRGBQuad* ABits, int32_t AWidth, int32_t AHeight, int AHasAlpha) {
  // ABits must hold AWidth * AHeight pixels. FChecked stays cleared from SetSize, so drawing
  // preparation still runs later; a given AHasAlpha only skips the analysis.
  const TZELUpdateGuard update(*this);
  SetSize(AWidth, AHeight);
  if (FBitsCount > 0) std::memcpy(FBits, ABits, static_cast<size_t>(FBitsCount) * sizeof(TZELRGBQuad));
  if (AHasAlpha >= 0) {
    FHasAlpha = AHasAlpha != 0;
    FBitsAnalysed = true;
  }
}

void TZELCustomSkinImage::LoadFromBitmapStream(TStream& AStream) {
  TZELBitmapData bitmap;
  ReadBitmapFile(AStream, bitmap);
  // A bitmap with an alpha channel is analysed (-1); one without is marked as having no alpha (0),
  // though CheckBits may still find keyed pixels.
  LoadFromBits(bitmap.Pixels.data(), bitmap.Width, bitmap.Height, bitmap.HasAlphaChannel ? -1 : 0);
}

void TZELCustomSkinImage::LoadFromBitmapFile(const std::u16string& AFileName) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::OpenRead);
  LoadFromBitmapStream(file);
}

void TZELCustomSkinImage::SaveToBitmapStream(TStream& AStream) {
  CheckBits();
  std::vector<TZELRGBQuad> pixels;
  // The kept pixels are already straight. Otherwise a copy of the drawing form is unpremultiplied,
  // which leaves FBits untouched.
  if (FOriginalBits) {
    pixels.assign(FOriginalBits.get(), FOriginalBits.get() + FBitsCount);
  } else {
    pixels.assign(FBits, FBits + FBitsCount);
    TZELSkinImageAnalyzer::Unpremultiply(pixels.data(), FBitsCount);
  }
  WriteBitmapFile(AStream, FWidth, FHeight, pixels.data());
}

void TZELCustomSkinImage::SaveToBitmapFile(const std::u16string& AFileName) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::Create);
  SaveToBitmapStream(file);
}

// The format object reads and sets this image's fields directly, as a friend.
void TZELCustomSkinImage::LoadFromStream(TStream& AStream) { TZELSkinImageFormat(*this).LoadFromStream(AStream); }

void TZELCustomSkinImage::LoadFromFile(const std::u16string& AFileName) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::OpenRead);
  LoadFromStream(file);
}

void TZELCustomSkinImage::SaveToStream(TStream& AStream) {
  TZELSkinImageFormat(*this).SaveToStream(AStream, FCompatibilityMode);
}

void TZELCustomSkinImage::SaveToFile(const std::u16string& AFileName) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::Create);
  SaveToStream(file);
}

void TZELCustomSkinImage::SetAllowColoration(bool AValue) {
  // Each setter returns early on an equal value, so only real changes reach Changed and its
  // listeners.
  if (FAllowColoration == AValue) return;
  FAllowColoration = AValue;
  Changed();
}

void TZELCustomSkinImage::SetContentOffsets(const TZELRect& AValue) {
  if (FContentOffsets == AValue) return;
  FContentOffsets = AValue;
  Changed();
}

void TZELCustomSkinImage::SetFrameCount(int32_t AValue) {
  // Counts below 1 become 1 (0 or -5 both set 1), so dividing the width among frames never divides
  // by zero.
  AValue = std::max(1, AValue);
  if (FFramesCount == AValue) return;
  FFramesCount = AValue;
  // Invalidated regardless of FKeepFramesInfo, since stored states describe the old frame split.
  FFramesInfoIsValid = false;
  Changed();
}

void TZELCustomSkinImage::SetHitTestMask(TZELSkinImageHitTestMode AValue) {
  if (FHitTestMask == AValue) return;
  FHitTestMask = AValue;
  Changed();
}

void TZELCustomSkinImage::SetHitTestMaskFrameIndex(int32_t AValue) {
  if (FHitTestMaskFrameIndex == AValue) return;
  FHitTestMaskFrameIndex = AValue;
  Changed();
}

void TZELCustomSkinImage::SetLayout(TZELSkinImageLayout AValue) {
  if (FLayout == AValue) return;
  FLayout = AValue;
  FFramesInfoIsValid = false;
  Changed();
}

void TZELCustomSkinImage::SetMargins(const TZELRect& AValue) {
  if (FMargins == AValue) return;
  FMargins = AValue;
  Changed();
}

void TZELCustomSkinImage::SetSourceDPI(uint16_t AValue) {
  if (FSourceDPI == AValue) return;
  FSourceDPI = AValue;
  Changed();
}

void TZELCustomSkinImage::SetStretchMode(TZELSkinImageStretch AValue) {
  if (FStretchMode == AValue) return;
  FStretchMode = AValue;
  Changed();
}

void TZELCustomSkinImage::SetTilePoint(const TZELSkinImageTilePoint& AValue) {
  if (FTilePoint == AValue) return;
  FTilePoint = AValue;
  Changed();
}

void TZELCustomSkinImage::SetTilePointMode(TZELSkinImageTilePointMode AValue) {
  if (FTilePointMode == AValue) return;
  FTilePointMode = AValue;
  Changed();
}
