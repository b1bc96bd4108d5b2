/*
 * Cross-fades an owner's picture from an old look to a new one. ZELStartFade draws both into
 * transparent bitmaps and files a fade under the owner's pointer. One thread timer, FadeTick,
 * advances every fade over ZELFadeDuration and calls its repaint. ZELPaintFade mixes the two
 * pictures pixel by pixel at the current progress and alpha-blends the result. Starting a fade
 * ends the owner's earlier one, so each owner has at most one. The timer exists only while some
 * fade does.
 */
#include "ZEL.UI.Animation.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "ZEL.Graphics.Win32.h"
#include "ZEL.UI.Application.h"

namespace {

struct TFadeFrame {
  TZELBitmapHandle Bitmap;
  // Points into the section owned by Bitmap; it is nullptr when the bitmap could not be made.
  RGBQUAD* Bits = nullptr;
  TZELSize Size;
};

// A top-down 32-bit picture, fully transparent.
TFadeFrame MakeFrame(TZELSize ASize) {
  TFadeFrame f;
  void* bits = nullptr;
  f.Bitmap = CreateTopDownBitmap(ASize.Width, ASize.Height, bits);
  f.Bits = static_cast<RGBQUAD*>(bits);
  f.Size = ASize;
  if (f.Bits) std::fill_n(f.Bits, ASize.Width * ASize.Height, RGBQUAD{0, 0, 0, 0});
  return f;
}

void DrawFrame(TFadeFrame& AFrame, const TZELFadeFrameProc& ADraw) {
  // A frame without pixels stays blank; ZELPaintFade then ends the fade.
  if (!AFrame.Bits) return;
  TZELMemoryDC dc(::CreateCompatibleDC(nullptr));
  TZELSelectObject select(dc.Get(), AFrame.Bitmap.Get());
  ADraw(dc.Get(), {0, 0, AFrame.Size.Width, AFrame.Size.Height});
  ::GdiFlush();
}

struct TFade {
  const void* Owner;
  TFadeFrame Old, New;
  // DWORD subtraction is modular, so now - Start still gives the elapsed time when GetTickCount
  // wraps around.
  DWORD Start;
  double Progress = 0;
  std::function<void()> Invalidate;
};

std::vector<std::unique_ptr<TFade>>& Fades() {
  static std::vector<std::unique_ptr<TFade>> fades;
  return fades;
}

UINT_PTR& FadeTimer() {
  static UINT_PTR timer = 0;
  return timer;
}

void StopTimerWhenIdle() {
  if (Fades().empty() && FadeTimer()) {
    ::KillTimer(nullptr, FadeTimer());
    FadeTimer() = 0;
  }
}

// noexcept with a catch-all for std::exception, so exceptions from repaints go to
// ZELHandleException instead of escaping into the system's timer call.
void CALLBACK FadeTick(HWND, UINT, UINT_PTR, DWORD) noexcept {
  try {
    const DWORD now = ::GetTickCount();
    auto& fades = Fades();
    for (size_t i = 0; i < fades.size();) {
      TFade& fade = *fades[i];
      fade.Progress = std::min(1.0, static_cast<double>(now - fade.Start) / ZELFadeDuration);
      // Repainting may end fades, so the step keeps its own copy of the repaint.
      const std::function<void()> invalidate = fade.Invalidate;
      // A finished fade is removed before its repaint, so that repaint finds no fade and draws
      // normally. The index only moves on when nothing was erased.
      if (fade.Progress >= 1.0)
        fades.erase(fades.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
      if (invalidate) invalidate();
    }
    StopTimerWhenIdle();
  } catch (const std::exception& E) {
    ZELHandleException(E);
  }
}

TFade* FadeOf(const void* AOwner) {
  for (auto& f : Fades())
    if (f->Owner == AOwner) return f.get();
  return nullptr;
}

}  // namespace

void ZELStartFade(const void* AOwner, TZELSize ASize, const TZELFadeFrameProc& ADrawOld,
                  const TZELFadeFrameProc& ADrawNew, std::function<void()> AInvalidate) {
  // Ends any earlier fade of this owner first. A size with no area then starts no fade.
  ZELEndFade(AOwner);
  if (ASize.Width <= 0 || ASize.Height <= 0) return;
  auto fade = std::make_unique<TFade>();
  fade->Owner = AOwner;
  fade->Old = MakeFrame(ASize);
  fade->New = MakeFrame(ASize);
  DrawFrame(fade->Old, ADrawOld);
  DrawFrame(fade->New, ADrawNew);
  fade->Start = ::GetTickCount();
  fade->Invalidate = std::move(AInvalidate);
  Fades().push_back(std::move(fade));
  // One timer serves all fades, and its id is kept so StopTimerWhenIdle can kill it.
  if (!FadeTimer()) FadeTimer() = ::SetTimer(nullptr, 0, 1, &FadeTick);
}

bool ZELIsFading(const void* AOwner) { return FadeOf(AOwner) != nullptr; }

void ZELEndFade(const void* AOwner) {
  std::erase_if(Fades(), [AOwner](const std::unique_ptr<TFade>& f) { return f->Owner == AOwner; });
  StopTimerWhenIdle();
}

bool ZELPaintFade(const void* AOwner, HDC ADC, const TZELRect& ARect) {
  TFade* fade = FadeOf(AOwner);
  if (!fade) return false;
  const TZELSize size = RectSize(ARect);
  // Mixing needs the target size to match the frames and both pictures to exist. Otherwise the
  // fade ends and false tells the caller to paint normally.
  TFadeFrame mix = size == fade->Old.Size && fade->Old.Bits && fade->New.Bits ? MakeFrame(size) : TFadeFrame{};
  if (!mix.Bits) {
    ZELEndFade(AOwner);
    return false;
  }
  const int p = static_cast<int>(fade->Progress * 255);
  const size_t count = static_cast<size_t>(size.Width) * static_cast<size_t>(size.Height);
  for (size_t i = 0; i < count; ++i) {
    const RGBQUAD o = fade->Old.Bits[i], n = fade->New.Bits[i];
    // At full progress the new picture is copied exactly, because the division by 256 would shave
    // up to one step off each channel. For example, p = 128 with old 200 and new 0 gives
    // 127*200/256 = 99.
    if (p >= 255) {
      mix.Bits[i] = n;
      continue;
    }
    const auto blend = [p](BYTE AOld, BYTE ANew) { return static_cast<BYTE>((p * ANew + (255 - p) * AOld) / 256); };
    mix.Bits[i] = {blend(o.rgbBlue, n.rgbBlue), blend(o.rgbGreen, n.rgbGreen), blend(o.rgbRed, n.rgbRed),
                   blend(o.rgbReserved, n.rgbReserved)};
  }
  // The mix bitmap is selected into a context compatible with ADC only for this blend, and is
  // freed when the function returns.
  TZELMemoryDC dc(::CreateCompatibleDC(ADC));
  TZELSelectObject select(dc.Get(), mix.Bitmap.Get());
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(ADC, ARect.Left, ARect.Top, size.Width, size.Height, dc.Get(), 0, 0, size.Width, size.Height, blend);
  return true;
}
