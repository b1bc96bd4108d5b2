// ZEL.UI.Animation: the fade that runs when the pointer leaves a hovered part of a control
// (a button, an arrow or the thumb of a scroll bar): two pictures of the part, the old look
// and the new one, mixed over 200 ms with linear progress. One process-wide timer of 1 ms
// advances every running fade and repaints its part; a finished fade is removed. A fade
// belongs to an owner key (the part's address) and is painted by the owner in place of the
// part's picture. Windows only.
#pragma once

#include <windows.h>

#include <functional>

#include "ZEL.Graphics.Types.h"

// How long a fade runs, in milliseconds.
constexpr DWORD ZELFadeDuration = 200;

// Draws one picture of a part into a device context at the rectangle given.
using TZELFadeFrameProc = std::function<void(HDC ADC, const TZELRect& ARect)>;

// Starts a fade for AOwner from the picture ADrawOld draws to the one ADrawNew draws, both
// of ASize; AInvalidate repaints the part at every step. A fade of the owner that runs
// already ends first; nothing starts for an empty size.
void ZELStartFade(const void* AOwner, TZELSize ASize, const TZELFadeFrameProc& ADrawOld,
                  const TZELFadeFrameProc& ADrawNew, std::function<void()> AInvalidate);
bool ZELIsFading(const void* AOwner);
void ZELEndFade(const void* AOwner);
// Paints the owner's running fade into ARect, alpha-blended onto what is there: per pixel
// and channel (p x new + (255 - p) x old) div 256 with p the progress x 255, the new
// picture itself at the end. False when no fade runs, or when its pictures no longer fit
// ARect (the fade then ends): the owner paints the part itself.
bool ZELPaintFade(const void* AOwner, HDC ADC, const TZELRect& ARect);
