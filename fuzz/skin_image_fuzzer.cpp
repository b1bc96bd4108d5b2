// Fuzzes the skin image loader ("ZELIMG32", the two older forms, bitmap files), then what
// a loaded picture is used for: preparing its pixels, frame analysis, drawing geometry,
// hit tests and saving. A picture saved in drawing form and loaded again must save to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Graphics.SkinImage.Custom.h"
#include "ZEL.Graphics.SkinImage.Format.h"

namespace {

std::vector<uint8_t> Saved(TZELCustomSkinImage& AImage) {
  TMemoryStream stream;
  TZELSkinImageFormat(AImage).SaveToStream(stream, icmDraw);
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

void Exercise(TZELCustomSkinImage& AImage) {
  AImage.HasAlpha();
  for (int32_t i = 0; i < AImage.FrameCount(); ++i) AImage.HasFrame(i);
  TZELRGBQuad pixel;
  AImage.GetPixel(AImage.Width() - 1, AImage.Height() - 1, pixel);
  const TZELRect dests[] = {{0, 0, 37, 23}, {5, 5, 6, 6}, {0, 0, AImage.FrameWidth(), AImage.FrameHeight()}};
  for (const TZELRect& dest : dests) {
    for (int32_t frame : {0, AImage.FrameCount() - 1}) {
      const auto parts = TZELSkinImageGeometry::Parts(AImage.FrameRect(frame), dest, AImage.DrawOptions());
      TZELSkinImageGeometry::ForEachBlit(parts, [&](const TZELRect& S, const TZELRect& D) {
        // Every copy reads inside the picture and writes inside the destination.
        if (S.Left < 0 || S.Top < 0 || S.Right > AImage.Width() || S.Bottom > AImage.Height()) std::abort();
        if (D.Left < dest.Left || D.Top < dest.Top || D.Right > dest.Right || D.Bottom > dest.Bottom) std::abort();
      });
      AImage.HitTest(dest, {dest.Left + 1, dest.Top + 1});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  for (const auto mode : {icmDraw, icmDrawAndEdit}) {
    TZELCustomSkinImage image(mode);
    try {
      TMemoryStream input;
      input.WriteBuffer(AData, static_cast<int64_t>(ASize));
      input.SetPosition(0);
      image.LoadFromStream(input);
    } catch (const Exception&) {
      if (!image.Empty()) std::abort();  // a failed load leaves no pixels behind
      continue;
    }
    Exercise(image);
    const std::vector<uint8_t> first = Saved(image);
    TZELCustomSkinImage again(icmDraw);
    TMemoryStream stream;
    stream.WriteBuffer(first.data(), static_cast<int64_t>(first.size()));
    stream.SetPosition(0);
    again.LoadFromStream(stream);
    if (Saved(again) != first) std::abort();
    TMemoryStream bitmap;
    image.SaveToBitmapStream(bitmap);
  }
  return 0;
}
