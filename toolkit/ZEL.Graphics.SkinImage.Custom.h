// The picture model of a skin image: a 32-bit top-down BGRA bitmap cut into equal frames,
// with margins, content offsets, tile points and drawing options, the preparation of the
// pixels for drawing, frame analysis and change notification. Everything but the drawing
// surface is here, so that it builds natively; TZELSkinImage (Windows) keeps its pixels in a
// section bitmap and draws them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Graphics.SkinImage.Geometry.h"
#include "ZEL.Graphics.SkinImage.Types.h"
#include "ZEL.Graphics.Types.h"

class TZELCustomSkinImage;
using TZELSkinImageChangeEvent = std::function<void(TZELCustomSkinImage& AImage)>;

class TZELCustomSkinImage {
public:
  explicit TZELCustomSkinImage(TZELSkinImageCompatibilityMode ACompatibilityMode = icmDefault);
  TZELCustomSkinImage(TZELSkinImageCompatibilityMode ACompatibilityMode, TZELSkinImageChangeEvent AChangeEvent);
  virtual ~TZELCustomSkinImage();
  TZELCustomSkinImage(const TZELCustomSkinImage&) = delete;
  TZELCustomSkinImage& operator=(const TZELCustomSkinImage&) = delete;

  // Every field and both pixel arrays of ASource. Raises "FOriginalBits = nil" when
  // ASource keeps its loaded pixels (editing mode) but they are missing.
  void Assign(const TZELCustomSkinImage& ASource);
  void BeginUpdate() noexcept { ++FUpdateCount; }
  void EndUpdate();
  // Back to a new image's state (no pixels, one frame, options reset), listeners kept.
  void Clear();
  void ChangeHue(int32_t AHueValue, int32_t AHueIntensity);
  // The frame exists and is not fully transparent.
  bool HasFrame(int32_t AIndex);
  // The drawing form of a pixel; false when X + Y * Width lies outside the pixels.
  bool GetPixel(int32_t X, int32_t Y, TZELRGBQuad& APixel);
  // Whether APoint, inside ADest into which the image is drawn, hits the image: always
  // for ihtmOpaque, never for ihtmTransparent, else where the mask frame's pixel is not
  // fully transparent.
  bool HitTest(const TZELRect& ADest, const TZELPoint& APoint);

  // Takes AWidth x AHeight pixels of the given bits (rows top to bottom); AHasAlpha < 0
  // leaves the alpha to be decided by analysis.
  void LoadFromBits(const TZELRGBQuad* ABits, int32_t AWidth, int32_t AHeight, int AHasAlpha = -1);
  void LoadFromBitmapStream(TStream& AStream);
  void LoadFromBitmapFile(const std::u16string& AFileName);
  void LoadFromStream(TStream& AStream);
  void LoadFromFile(const std::u16string& AFileName);
  // A 32-bit bitmap file of the pixels as loaded (straight alpha).
  void SaveToBitmapFile(const std::u16string& AFileName);
  void SaveToBitmapStream(TStream& AStream);
  // "ZELIMG32" in the image's own compatibility mode.
  void SaveToStream(TStream& AStream);
  void SaveToFile(const std::u16string& AFileName);

  int ListenerAdd(TZELSkinImageChangeEvent AEvent);
  void ListenerRemove(int AListener);

  // Properties.
  bool AllowColoration() const noexcept { return FAllowColoration; }
  void SetAllowColoration(bool AValue);
  TZELRect ClientRect() const noexcept { return {0, 0, FWidth, FHeight}; }
  TZELSkinImageCompatibilityMode CompatibilityMode() const noexcept { return FCompatibilityMode; }
  const TZELRect& ContentOffsets() const noexcept { return FContentOffsets; }
  void SetContentOffsets(const TZELRect& AValue);
  bool Empty() const noexcept { return FBitsCount <= 0; }
  int32_t FrameCount() const noexcept { return FFramesCount; }
  void SetFrameCount(int32_t AValue);
  // The frame size scaled from SourceDPI to the target resolution.
  int32_t FrameWidth() const;
  int32_t FrameHeight() const;
  TZELSize FrameSize() const { return {FrameWidth(), FrameHeight()}; }
  // The frame rectangle in image pixels (unscaled); an index outside the frames means 0.
  TZELRect FrameRect(int32_t AIndex) const;
  // The transparency class of a frame; "Invalid FrameInfo Index" outside the frames.
  TZELSkinImageBitsState FrameInfo(int32_t AIndex);
  bool HasAlpha();
  int32_t Height() const noexcept { return FHeight; }
  int32_t Width() const noexcept { return FWidth; }
  TZELSkinImageHitTestMode HitTestMask() const noexcept { return FHitTestMask; }
  void SetHitTestMask(TZELSkinImageHitTestMode AValue);
  int32_t HitTestMaskFrameIndex() const noexcept { return FHitTestMaskFrameIndex; }
  void SetHitTestMaskFrameIndex(int32_t AValue);
  TZELSkinImageLayout Layout() const noexcept { return FLayout; }
  void SetLayout(TZELSkinImageLayout AValue);
  const TZELRect& Margins() const noexcept { return FMargins; }
  void SetMargins(const TZELRect& AValue);
  uint16_t SourceDPI() const noexcept { return FSourceDPI; }
  void SetSourceDPI(uint16_t AValue);
  TZELSkinImageStretch StretchMode() const noexcept { return FStretchMode; }
  void SetStretchMode(TZELSkinImageStretch AValue);
  const TZELSkinImageTilePoint& TilePoint() const noexcept { return FTilePoint; }
  void SetTilePoint(const TZELSkinImageTilePoint& AValue);
  TZELSkinImageTilePointMode TilePointMode() const noexcept { return FTilePointMode; }
  void SetTilePointMode(TZELSkinImageTilePointMode AValue);

  // The pixels in drawing form (prepared on first use), FWidth * FHeight of them.
  const TZELRGBQuad* Bits();
  // The pixels as loaded; nullptr unless the image keeps them (editing mode).
  const TZELRGBQuad* OriginalBits() const noexcept { return FOriginalBits.get(); }
  // The drawing options of a frame, as the geometry takes them.
  TZELSkinImageDrawOptions DrawOptions() const;

protected:
  // Storage of the drawing pixels; the Windows image keeps them in a section bitmap.
  // AllocateBits returns zero-filled storage for ACount pixels or nullptr on failure.
  virtual TZELRGBQuad* AllocateBits(int32_t AWidth, int32_t AHeight);
  virtual void ReleaseBits() noexcept;
  // The resolution frame sizes are scaled to; 0 means no scaling.
  virtual int32_t TargetDPI() const { return 0; }
  // Runs first in every change step: the pixels may have changed.
  virtual void PixelsChanged() {}
  // Sets the pixels in drawing form before first use.
  void CheckBits();
  int32_t BitsCount() const noexcept { return FBitsCount; }

private:
  friend class TZELSkinImageFormat;

  // Releases the old pixels and allocates AWidth x AHeight new ones (zero-filled).
  void SetSize(int32_t AWidth, int32_t AHeight);
  void Changed();
  void UpdateFramesInfo();
  // Copies the drawing pixels over the kept original pixels, when there are any.
  void CopyBitsToOriginal();

  bool FAllowColoration = true;
  bool FBitsAnalysed = false;
  bool FChecked = false;
  TZELSkinImageCompatibilityMode FCompatibilityMode;
  TZELRect FContentOffsets;
  std::vector<TZELSkinImageBitsState> FFramesInfo;
  bool FFramesInfoIsValid = false;
  bool FHasAlpha = false;
  std::unique_ptr<TZELRGBQuad[]> FOriginalBits;
  TZELRGBQuad* FBits = nullptr;
  int32_t FBitsCount = 0;
  int32_t FFramesCount = 1;
  int32_t FHeight = 0;
  TZELSkinImageHitTestMode FHitTestMask = ihtmOpaque;
  int32_t FHitTestMaskFrameIndex = 0;
  TZELSkinImageLayout FLayout = ilHorizontal;
  TZELRect FMargins;
  uint16_t FSourceDPI = 0;
  TZELSkinImageStretch FStretchMode = isStretch;
  TZELSkinImageTilePoint FTilePoint;
  TZELSkinImageTilePointMode FTilePointMode = tpmHorizontal;
  int32_t FUpdateCount = 0;
  int32_t FWidth = 0;
  std::vector<std::pair<int, TZELSkinImageChangeEvent>> FChangeListeners;
  int FNextListener = 1;
  // The frame states read from a file survive the change step that ends the load.
  bool FKeepFramesInfo = false;
  std::unique_ptr<TZELRGBQuad[]> FHeapBits;  // the native storage of FBits
};
