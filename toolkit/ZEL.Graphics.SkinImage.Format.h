// The skin image stream format "ZELIMG32" (version 1: a chunk list), the two older forms
// "VXEIMG32" and "MySknImg" (a fixed header), and Windows bitmap files, read into one
// image; "ZELIMG32" written from it. Portable.
#pragma once

#include "ZEL.Classes.Streams.h"
#include "ZEL.Graphics.SkinImage.Custom.h"

class TZELSkinImageFormat {
public:
  explicit TZELSkinImageFormat(TZELCustomSkinImage& AImage) : FImage(AImage) {}

  // Replaces the image with the stream's picture. A stream of fewer than 12 bytes leaves
  // the image empty; an unknown signature raises "Unsupported Image Format"; data cut
  // short raises the stream read error; impossible sizes raise "Cannot create image
  // handle (w x h)". Nothing is allocated for pixels that the stream does not hold.
  void LoadFromStream(TStream& AStream);
  // Writes "ZELIMG32" with the five chunks "bits", "draw", "layt", "fram", "DPI ". In
  // compatibility mode (icmDrawAndEdit; icmDefault takes the image's own mode) the pixels
  // are written as loaded, so that the image read back can be edited; otherwise in
  // drawing form (premultiplied), flagged so that they are not prepared again.
  void SaveToStream(TStream& AStream, TZELSkinImageCompatibilityMode ACompatibilityMode);

private:
  void LoadChunks(TStream& AStream);
  void LoadOldForm(TStream& AStream, bool AFormOne);
  void ReadBits(TStream& AStream);
  void ReadFrameStates(TStream& AStream);
  void ReadPixels(TStream& AStream, int32_t AWidth, int32_t AHeight, int64_t AByteCount);

  TZELCustomSkinImage& FImage;
};
