/*
 * Keeps a font description and caches one system font per style combination in 16 slots. Every
 * setter that alters the face, height, style or quality clears all slots through Changed, and
 * Handle builds a slot's font again on its next use.
 */
#include "ZEL.Graphics.Fonts.h"

#include <algorithm>

namespace {

// Maps the quality setting to the LOGFONT value; any other setting uses the default.
BYTE QualityOf(TZELFontQuality AQuality) {
  switch (AQuality) {
    case fqDraft: return DRAFT_QUALITY;
    case fqProof: return PROOF_QUALITY;
    case fqNonAntialiased: return NONANTIALIASED_QUALITY;
    case fqAntialiased: return ANTIALIASED_QUALITY;
    case fqClearType: return CLEARTYPE_QUALITY;
    case fqClearTypeNatural: return 6;  // CLEARTYPE_NATURAL_QUALITY
    default: return DEFAULT_QUALITY;
  }
}

}  // namespace

void TZELFont::Assign(const TZELFont& ASource) {
  // Copies the description but neither OnChange nor the cached fonts, and always clears the
  // handles, even when the values are equal.
  if (&ASource == this) return;
  FName = ASource.FName;
  FHeight = ASource.FHeight;
  FStyle = ASource.FStyle;
  FColor = ASource.FColor;
  FQuality = ASource.FQuality;
  Changed();
}

void TZELFont::Changed() {
  for (auto& handle : FHandles) handle.Reset();
  if (OnChange) OnChange(*this);
}

void TZELFont::SetName(const std::u16string& AValue) {
  if (FName == AValue) return;
  FName = AValue;
  Changed();
}

void TZELFont::SetHeight(int32_t AValue) {
  if (FHeight == AValue) return;
  FHeight = AValue;
  Changed();
}

void TZELFont::SetStyle(TFontStyles AValue) {
  if (FStyle == AValue) return;
  FStyle = AValue;
  Changed();
}

void TZELFont::SetColor(TZELColor AValue) {
  if (FColor == AValue) return;
  FColor = AValue;
  // The colour is drawn with, not part of the system font: the handles stay.
  if (OnChange) OnChange(*this);
}

void TZELFont::SetQuality(TZELFontQuality AValue) {
  if (FQuality == AValue) return;
  FQuality = AValue;
  Changed();
}

HFONT TZELFont::Handle(TFontStyles AStyle) {
  // The low four style bits choose the slot, one for each combination.
  TZELFontHandle& handle = FHandles[AStyle & 0x0F];
  if (!handle.Valid()) {
    LOGFONTW font{};
    font.lfHeight = FHeight;
    font.lfWeight = (AStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (AStyle & fsItalic) ? TRUE : FALSE;
    font.lfUnderline = (AStyle & fsUnderline) ? TRUE : FALSE;
    font.lfStrikeOut = (AStyle & fsStrikeOut) ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = QualityOf(FQuality);
    // The face name is cut to 31 characters; the zeroed rest of lfFaceName terminates it.
    const size_t n = std::min<size_t>(FName.size(), LF_FACESIZE - 1);
    std::copy_n(FName.begin(), n, font.lfFaceName);
    handle.Reset(::CreateFontIndirectW(&font));
  }
  return handle.Get();
}
