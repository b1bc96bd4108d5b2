/*
 * Decodes a picture held in a stream through the flat GDI+ functions declared below. The
 * constructor starts GDI+ once for the process, copies the stream's remaining bytes into a COM
 * memory stream, has GDI+ load the image from it, and reads its width and height. The destructor
 * disposes the image.
 */
#include "ZEL.Graphics.GdiplusImage.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Win32.h"

// The flat GDI+ interface: the few functions used here, declared as the system exports them.
extern "C" {
struct GdiplusStartupInputFlat {
  UINT32 GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};
int WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInputFlat* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
int WINAPI GdipLoadImageFromStream(IStream* stream, void** image);
int WINAPI GdipDisposeImage(void* image);
int WINAPI GdipGetImageWidth(void* image, UINT* width);
int WINAPI GdipGetImageHeight(void* image, UINT* height);
}

namespace {

// GDI+ is started once for the process and shut down at its end.
class TGdiplusSession {
public:
  TGdiplusSession() {
    GdiplusStartupInputFlat input{1, nullptr, FALSE, FALSE};
    // GDI+ reports success as status 0; the token is only passed to GdiplusShutdown when startup
    // succeeded.
    FStarted = GdiplusStartup(&FToken, &input, nullptr) == 0;
  }
  ~TGdiplusSession() {
    if (FStarted) GdiplusShutdown(FToken);
  }
  bool Started() const noexcept { return FStarted; }

private:
  ULONG_PTR FToken = 0;
  bool FStarted = false;
};

}  // namespace

TZELGdiplusImage::TZELGdiplusImage(TStream& AStream) {
  // A function-local static: it is built on the first construction only, and destroyed, shutting
  // GDI+ down, at process exit.
  static TGdiplusSession session;
  if (!session.Started()) throw EZELImageError(u"GDI+ is not available");
  // A position past the end gives a negative size, which is clamped to an empty buffer; the decode
  // then fails and the message reports the size.
  const int64_t size = AStream.Size() - AStream.Position();
  std::vector<BYTE> bytes(static_cast<size_t>(size > 0 ? size : 0));
  if (!bytes.empty()) AStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // SHCreateMemStream copies the bytes, so the stream outlives the local vector safely.
  const TZELComPtr<IStream> stream(::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
  if (!stream || GdipLoadImageFromStream(stream.Get(), &FImage) != 0 || !FImage)
    throw EZELImageError(u"The picture cannot be decoded (" + IntToStr(size) + u" bytes)");
  UINT width = 0, height = 0;
  // The return statuses are not checked; on failure a dimension stays 0.
  GdipGetImageWidth(FImage, &width);
  GdipGetImageHeight(FImage, &height);
  FWidth = width;
  FHeight = height;
}

TZELGdiplusImage::~TZELGdiplusImage() {
  if (FImage) GdipDisposeImage(FImage);
}
