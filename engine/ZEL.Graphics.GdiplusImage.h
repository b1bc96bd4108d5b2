// A picture decoded by GDI+ (PNG, JPEG, BMP ...) from a stream.
#pragma once

#include <cstdint>

#include "ZEL.SysUtils.h"

class TStream;

// The bytes are no picture GDI+ can decode; the message says so.
class EZELImageError : public Exception {
public:
  using Exception::Exception;
};

class TZELGdiplusImage {
public:
  // Decodes the stream from its position to its end; raises EZELImageError.
  explicit TZELGdiplusImage(TStream& AStream);
  ~TZELGdiplusImage();
  TZELGdiplusImage(const TZELGdiplusImage&) = delete;
  TZELGdiplusImage& operator=(const TZELGdiplusImage&) = delete;

  uint32_t Width() const noexcept { return FWidth; }
  uint32_t Height() const noexcept { return FHeight; }
  // The GDI+ image (GpImage*) for drawing.
  void* Handle() const noexcept { return FImage; }

private:
  void* FImage = nullptr;
  uint32_t FWidth = 0;
  uint32_t FHeight = 0;
};
