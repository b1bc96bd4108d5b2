/*
 * Lays out and paints the wizard window's frame and its step strip. TInstallerFormViewInfo
 * computes each band from the form's client rectangle on every call: a 53-pixel header, a 10-pixel
 * strip under it, a 44-pixel footer at the bottom, and the page area between them. Its Draw paints
 * the background, the footer, the header picture and the current page's title and description.
 * TInstallerProgressViewInfo caches the strip's rectangles and part width in Calculate, which must
 * run before GetPartRect or Draw; the form calls it from UpdateButtons.
 */
#include "uInstaller.Main.ViewInfo.h"

#include <algorithm>

#include "ZEL.Graphics.GdiplusImage.h"
#include "ZEL.Graphics.Win32.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Pages.Standard.h"
#include "uInstaller.Engine.Pages.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Main.h"

namespace {

constexpr int32_t kHeaderHeight = 53;
constexpr int32_t kStripHeight = 10;
constexpr int32_t kFooterHeight = 44;
constexpr int32_t kPageGap = 4;
// 11 and 8 points at 96 dots per inch, as character heights.
constexpr int32_t kTitleFontHeight = -15;
constexpr int32_t kDescriptionFontHeight = -11;

// An empty rectangle returns before any brush is created.
void FillSolid(HDC ADC, const TZELRect& R, COLORREF AColor) {
  if (RectIsEmpty(R)) return;
  TZELBrushHandle brush(::CreateSolidBrush(AColor));
  const RECT r = ToRECT(R);
  ::FillRect(ADC, &r, brush.Get());
}

TZELSize MeasureText(HDC ADC, const std::u16string& AText, UINT AFlags, int32_t AWidth) {
  // With DT_CALCRECT, DrawTextW only measures: it widens r to the text's extent and wraps at
  // AWidth when the flags include DT_WORDBREAK, so the result is the text's width and height.
  RECT r{0, 0, AWidth, 0};
  ::DrawTextW(ADC, WStr(AText), static_cast<int>(AText.size()), &r, AFlags | DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

// ---- TInstallerFormViewInfo

TInstallerFormViewInfo::TInstallerFormViewInfo(TInstallerForm& AForm)
    : FForm(AForm), FHeader(Installer()->Resources().SetupImage(u"header.png")) {
  FTitleFont.SetName(u"Segoe UI Semibold");
  FTitleFont.SetHeight(kTitleFontHeight);
  FTitleFont.SetQuality(fqClearType);
  FDescriptionFont.SetName(u"Segoe UI Semibold");
  FDescriptionFont.SetHeight(kDescriptionFontHeight);
  FDescriptionFont.SetQuality(fqClearType);
}

TInstallerFormViewInfo::~TInstallerFormViewInfo() = default;

TZELRect TInstallerFormViewInfo::ClientRect() const { return FForm.ClientRect(); }

TZELRect TInstallerFormViewInfo::RectHeader() const {
  TZELRect r = ClientRect();
  r.Bottom = r.Top + kHeaderHeight;
  return r;
}

TZELRect TInstallerFormViewInfo::RectProgress() const {
  TZELRect r = ClientRect();
  r.Top = RectHeader().Bottom;
  r.Bottom = r.Top + kStripHeight;
  return r;
}

TZELRect TInstallerFormViewInfo::RectFooter() const {
  TZELRect r = ClientRect();
  r.Top = r.Bottom - kFooterHeight;
  return r;
}

TZELRect TInstallerFormViewInfo::RectTextArea() const {
  const TZELRect h = RectHeader();
  // The text area sits 192 pixels in from the header's left, 6 from its top and right, and 12 from
  // its bottom; a header {0, 0, 640, 53} gives {192, 6, 634, 41}.
  return {h.Left + 192, h.Top + 6, h.Right - 6, h.Bottom - 12};
}

TInstallerCustomPage* TInstallerFormViewInfo::CurrentPage() const { return FForm.Page(); }

// With a 640 by 480 client starting at 0: header 0 to 53, strip 53 to 63, page 67 to 436 (436 to
// 480 for a full-screen page, which starts at 0), footer 436 to 480.
TZELRect TInstallerFormViewInfo::GetPageArea(bool AFullScreen) const {
  TZELRect r = ClientRect();
  if (!AFullScreen) r.Top = RectProgress().Bottom + kPageGap;
  r.Bottom = RectFooter().Top;
  return r;
}

void TInstallerFormViewInfo::Draw(HDC ADC) {
  FillSolid(ADC, ClientRect(), RGB(255, 255, 255));
  ::SetBkMode(ADC, TRANSPARENT);

  const TZELRect footer = RectFooter();
  FillSolid(ADC, footer, kInstallerFooterColor);
  // A one-pixel line in the footer colour, then a white one below it, mark the footer's top edge.
  FillSolid(ADC, {footer.Left, footer.Top, footer.Right, footer.Top + 1}, kInstallerFooterColor);
  FillSolid(ADC, {footer.Left, footer.Top + 1, footer.Right, footer.Top + 2}, RGB(255, 255, 255));

  DrawSetupImage(ADC, *FHeader, RectHeader());

  TInstallerCustomPage* page = CurrentPage();
  // Without a current page, only the background, footer and header picture are painted.
  if (!page) return;
  const TZELRect area = RectTextArea();
  ::SetTextColor(ADC, ColorToRGB(FForm.Font().Color(), ::GetSysColor(COLOR_WINDOWTEXT)));
  {
    TZELSelectObject font(ADC, FTitleFont.Handle());
    constexpr UINT flags = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    const TZELSize size = MeasureText(ADC, page->Title(), flags, RectWidth(area));
    // The title is one line at the top of the text area, its height measured in the title font.
    RECT r{area.Left, area.Top, area.Right, area.Top + size.Height};
    ::DrawTextW(ADC, WStr(page->Title()), static_cast<int>(page->Title().size()), &r, flags);
  }
  {
    TZELSelectObject font(ADC, FDescriptionFont.Handle());
    constexpr UINT flags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
    const TZELSize size = MeasureText(ADC, page->Description(), flags, RectWidth(area));
    // The description is anchored to the text area's bottom, and its measured, word-wrapped height
    // decides how far up it starts.
    RECT r{area.Left, area.Bottom - size.Height, area.Right, area.Bottom};
    ::DrawTextW(ADC, WStr(page->Description()), static_cast<int>(page->Description().size()), &r, flags);
  }
}

// ---- TInstallerProgressViewInfo

void TInstallerProgressViewInfo::Calculate(const TZELRect& R) {
  FBounds = R;
  // The parts are laid out inside the strip, inset by 2 pixels on each side.
  FProgressArea = RectInflate(R, -2, -2);
  const int32_t count = FForm.Pages().Count();
  // There are count minus one parts: with 5 pages and a 400-pixel area, each part is 100 wide.
  // With two pages or fewer, FPartWidth keeps its earlier value, which is 0 at first.
  if (count > 2) FPartWidth = RectWidth(FProgressArea) / (count - 1);
}

TZELRect TInstallerProgressViewInfo::GetPartRect(int32_t AIndex) const {
  const int32_t left = FProgressArea.Left + AIndex * FPartWidth;
  return {left, FProgressArea.Top, left + FPartWidth, FProgressArea.Bottom};
}

void TInstallerProgressViewInfo::Draw(HDC ADC, TInstallerCustomPage* APage) {
  // The whole strip is whitened first, so a page that is not in the list leaves it blank.
  FillSolid(ADC, FBounds, RGB(255, 255, 255));
  const int32_t index = FForm.Pages().IndexOf(APage);
  if (index < 0) return;
  // The last page's part starts at the strip's end: nothing may spill over the edge.
  TZELSaveDC save(ADC);
  ::IntersectClipRect(ADC, FProgressArea.Left, FProgressArea.Top, FProgressArea.Right, FProgressArea.Bottom);
  const TZELRect r = GetPartRect(index);
  // The dashes are 3-pixel bars every 6 pixels: a 100-wide part gives 16 of them.
  const int32_t bars = RectWidth(r) / 6;
  for (int32_t i = 0; i < bars; ++i)
    FillSolid(ADC, {r.Left + i * 6, r.Top, r.Left + i * 6 + 3, r.Bottom}, kInstallerAccentColor);
  // GetProgress is used as a percentage: index 2, part width 100 and progress 50 give a right edge
  // 250 past the area's left. The solid fill from the area's left to that edge covers all earlier
  // parts.
  const int32_t right = r.Left + ::MulDiv(RectWidth(r), APage->GetProgress(), 100);
  FillSolid(ADC, {FProgressArea.Left, r.Top, right, r.Bottom}, kInstallerAccentColor);
}
