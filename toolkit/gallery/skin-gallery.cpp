// skin-gallery: shows every texture of the default skin in every frame, the pictures in
// use at control sizes, and sample formatted texts, so that the skin can be looked at.
//   skin-gallery [--seconds N]   closes itself after N seconds (for screenshots)
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ZEL.Graphics.FormattedText.Label.h"
#include "ZEL.Graphics.FormattedText.h"
#include "ZEL.UI.Styles.h"

namespace {

// kWidth and kHeight set both the window's client area and the size of the off-screen bitmap that
// each paint fills.
constexpr int kWidth = 1280;
constexpr int kHeight = 860;
const wchar_t kTitle[] = L"ORVU skin gallery";

// These are the state names in the order of the index that is cast to TZELButtonState. Index 3 is
// compared with msbsDisabled and index 1 with msbsHover.
const char16_t* const kStates[] = {u"normal", u"hover", u"pressed", u"disabled", u"active"};

// Draws everything straight onto whatever DC Paint receives. FDC is valid only during that call,
// and the three fonts and the skin are fixed in the constructor.
class TGallery {
public:
  // The heights are negative, so they are character heights. The small font is grey, and FSkin
  // points at the default style source that every panel reads.
  TGallery() {
    FFont.SetHeight(-12);
    FSmall.SetHeight(-11);
    FSmall.SetColor(0x707070);
    FHeading.SetHeight(-13);
    FHeading.SetStyle(fsBold);
    FSkin = &ZELDefaultStyleSource();
  }

  // The DC is stored first, because every primitive draws through FDC. Transparent background mode
  // stops text from painting boxes over the textures. The three panels are laid out at fixed
  // origins: frames at (16, 12), controls at (560, 12) and texts at (560, 600).
  void Paint(HDC ADC) {
    FDC = ADC;
    FillSolid({0, 0, kWidth, kHeight}, 0xF0F0F0);
    ::SetBkMode(ADC, TRANSPARENT);
    PaintFrames(16, 12);
    PaintControls(560, 12);
    PaintTexts(560, 600);
  }

private:
  // --- primitives

  void FillSolid(const TZELRect& R, TZELColor AColor) {
    // Each fill creates and releases its own brush through the handle wrapper.
    TZELBrushHandle brush(::CreateSolidBrush(ColorToRGB(AColor)));
    const RECT r = ToRECT(R);
    ::FillRect(FDC, &r, brush.Get());
  }

  // Four 1-pixel fills inside R. For R from 0 to 10, the top line is row 0 and the bottom line is
  // row 9.
  void Frame(const TZELRect& R, TZELColor AColor) {
    FillSolid({R.Left, R.Top, R.Right, R.Top + 1}, AColor);
    FillSolid({R.Left, R.Bottom - 1, R.Right, R.Bottom}, AColor);
    FillSolid({R.Left, R.Top, R.Left + 1, R.Bottom}, AColor);
    FillSolid({R.Right - 1, R.Top, R.Right, R.Bottom}, AColor);
  }

  // clDefault means the font's own colour. DT_NOPREFIX shows '&' literally instead of underlining
  // the next letter.
  void Text(TZELFont& AFont, const TZELRect& R, const std::u16string& AText, UINT AFlags, TZELColor AColor) {
    TZELSelectObject select(FDC, AFont.Handle());
    ::SetTextColor(FDC, ColorToRGB(AColor == clDefault ? AFont.Color() : AColor));
    RECT r = ToRECT(R);
    ::DrawTextW(FDC, WStr(AText), static_cast<int>(AText.size()), &r, AFlags | DT_NOPREFIX);
  }
  // This overload draws into a 40-high box at (X, Y), 400 wide unless a width is given.
  void Text(TZELFont& AFont, int X, int Y, const std::u16string& AText, UINT AFlags = 0, int AWidth = 400,
            TZELColor AColor = clDefault) {
    Text(AFont, RectBounds(X, Y, AWidth, 40), AText, AFlags, AColor);
  }

  // Text centred in R, as a control draws its caption inside the content offsets.
  void Caption(const TZELRect& R, const std::u16string& AText, TZELColor AColor) {
    Text(FFont, R, AText, DT_CENTER | DT_VCENTER | DT_SINGLELINE, AColor);
  }

  // --- the textures, every frame at its own size

  struct TEntry {
    TZELStyleKind Kind;
    int32_t Index;
    const char16_t* Name;
  };

  void PaintFrames(int X, int Y) {
    // Each entry names a style kind and a texture index within that style. The name is only the
    // label drawn beside it.
    const TEntry entries[] = {
        {skButton, 0, u"Button"},
        {skCheckBox, 0, u"CheckBox"},
        {skRadioBox, 0, u"RadioBox"},
        {skEditorButton, 0, u"EditorButton"},
        {skEditorButtonSpin, 0, u"EditorButtonSpin"},
        {skEditorButtonSearchCancel, 0, u"SearchCancel"},
        {skLabel, 0, u"ValidationGlyphs"},
        {skProgress, 0, u"Progress"},
        {skPopup, 0, u"Popup.Texture"},
        {skPopup, 1, u"Popup.Gutter"},
        {skPopup, 2, u"Popup.Separator"},
        {skScrollBox, 0, u"Scroll.BackgroundHorz"},
        {skScrollBox, 1, u"Scroll.BackgroundVert"},
        {skScrollBox, 2, u"Scroll.ButtonsHorz"},
        {skScrollBox, 3, u"Scroll.ButtonsVert"},
        {skScrollBox, 4, u"Scroll.ThumbHorz"},
        {skScrollBox, 5, u"Scroll.ThumbVert"},
        {skScrollBox, 6, u"Scroll.SizeGrip"},
        {skSlider, 0, u"Slider.Texture"},
        {skSlider, 1, u"Slider.Thumb"},
        {skTabControl, 0, u"Tab.HeaderTexture"},
        {skTreeList, 0, u"Tree.ColumnHeader"},
        {skTreeList, 1, u"Tree.SortingArrow"},
        {skTreeList, 2, u"Tree.GroupExpand"},
        {skTreeList, 3, u"Tree.RowExpand"},
    };
    Text(FHeading, X, Y, u"Every texture, every frame (natural size)");
    int y = Y + 24;
    for (const auto& entry : entries) {
      TZELSkinImage* image = FSkin->StyleByKind(entry.Kind).GetTexture(entry.Index).Image();
      Text(FSmall, X, y + 2, entry.Name);
      // A vertical image stacks its frames, so its height is divided by the frame count; otherwise
      // its width is. For example, a vertical image 60 high with 4 frames gives frames 15 high.
      const int fw = image->Layout() == ilVertical ? image->Width() : image->Width() / image->FrameCount();
      const int fh = image->Layout() == ilVertical ? image->Height() / image->FrameCount() : image->Height();
      int x = X + 150;
      for (int i = 0; i < image->FrameCount(); ++i) {
        image->Draw(FDC, RectBounds(x, y, fw, fh), i);
        x += fw + 4;
      }
      // Each row is at least 14 high so the name text fits, plus 8 pixels of spacing.
      y += std::max(fh, 14) + 8;
    }
  }

  // --- the pictures at the sizes controls draw them

  void PaintControls(int X, int Y) {
    Text(FHeading, X, Y, u"In use");
    int y = Y + 26;
    // Buttons in each state, then the two parts of a split button.
    TZELStyleButton& button = FSkin->StyleButton();
    // The fifth state, "active", reuses the normal text colour.
    const TZELColor textColors[] = {button.TextColor(), button.TextColorHover(), button.TextColorPressed(),
                                    button.TextColorDisabled(), button.TextColor()};
    for (int state = 0; state < 5; ++state) {
      const TZELRect r = RectBounds(X + state * 122, y, 115, 25);
      button.DrawTexture(FDC, r, msbpButton, static_cast<TZELButtonState>(state));
      Caption(r, kStates[state], textColors[state]);
    }
    y += 33;
    // Each split button is a 95-wide main part plus a 20-wide right part that starts at
    // main.Right. The arrow is centred at main.Right + 10, the middle of that part, and at y + 12,
    // the middle of the 25-pixel height.
    for (int state = 0; state < 5; ++state) {
      const TZELRect main = RectBounds(X + state * 122, y, 95, 25);
      button.DrawTexture(FDC, main, msbpDropMain, static_cast<TZELButtonState>(state));
      button.DrawTexture(FDC, RectBounds(main.Right, y, 20, 25), msbpDropRight, static_cast<TZELButtonState>(state));
      Caption(main, u"Split", textColors[state]);
      DrawArrow(main.Right + 10, y + 12, textColors[state]);
    }
    y += 37;

    // Check boxes and radio boxes: every check state in every frame state.
    const char16_t* const checks[] = {u"Unchecked", u"Checked", u"Mixed"};
    // The check value 0 to 2 is passed as the glyph's check index. The 13 x 13 glyph sits 3 pixels
    // below the row top, and its text starts 18 pixels right of the glyph.
    for (int check = 0; check < 3; ++check) {
      for (int state = 0; state < 5; ++state) {
        const int x = X + state * 122;
        FSkin->StyleCheckBox().DrawTexture(FDC, RectBounds(x, y + 3, 13, 13), check, static_cast<TZELButtonState>(state));
        Text(FFont, x + 18, y + 1, checks[check], 0, 100, state == msbsDisabled ? clGray : clBlack);
      }
      y += 22;
    }
    for (int check = 0; check < 2; ++check) {
      for (int state = 0; state < 5; ++state) {
        const int x = X + state * 122;
        FSkin->StyleRadioBox().DrawTexture(FDC, RectBounds(x, y + 3, 13, 13), check, static_cast<TZELButtonState>(state));
        Text(FFont, x + 18, y + 1, check ? u"Selected" : u"Option", 0, 100, state == msbsDisabled ? clGray : clBlack);
      }
      y += 22;
    }
    y += 8;

    // Progress bars: 60 % filled, waiting, disabled.
    TZELTexture& progress = FSkin->StyleProgress().Texture();
    for (int i = 0; i < 3; ++i) {
      const TZELRect r = RectBounds(X + i * 205, y, 195, 18);
      // Frame 0 is the background of the first two bars and frame 2 the background of the third.
      // Frame 1 is the fill drawn on top.
      progress.Draw(FDC, r, i == 2 ? 2 : 0);
      // The fill starts 1 pixel in and covers 60 % of the inner width. For a width of 195, that is
      // 193 * 6 / 10 = 115 pixels.
      if (i == 0) progress.Draw(FDC, {r.Left + 1, r.Top, r.Left + 1 + (RectWidth(r) - 2) * 6 / 10, r.Bottom}, 1);
      // The waiting bar shows a 58-pixel fill segment from x + 70 to x + 128.
      if (i == 1) progress.Draw(FDC, {r.Left + 70, r.Top, r.Left + 128, r.Bottom}, 1);
    }
    y += 30;

    // A text field with an edit button, a combo box in every state of its drop button.
    TZELStyleEditor& editor = FSkin->StyleEditor();
    for (int state = 0; state < 5; ++state) {
      const TZELRect field = RectBounds(X + state * 122, y, 115, 21);
      const bool disabled = state == msbsDisabled;
      FillSolid(field, disabled ? editor.ColorContentDisabled() : editor.ColorContent());
      Frame(field, editor.ColorBorder());
      // In this row the combo's drop button uses editor-button frames 5 to 9, one per state. It is
      // 19 x 19 and sits 1 pixel inside the field's right and top edges.
      FSkin->StyleEditorButton().Texture().Draw(FDC, RectBounds(field.Right - 20, field.Top + 1, 19, 19), 5 + state);
      Text(FFont, field.Left + 4, field.Top + 3, u"Combo", 0, 80, disabled ? editor.ColorTextDisabled() : editor.ColorText());
    }
    y += 29;
    for (int state = 0; state < 5; ++state) {
      const TZELRect field = RectBounds(X + state * 122, y, 115, 23);
      FillSolid(field, editor.ColorContent());
      Frame(field, editor.ColorBorder());
      // The edit button is 18 x 21 and is placed 1 pixel in from the right and top. Frames 0 to 4
      // are its states, and the caption is drawn 1 pixel to the left.
      const TZELRect b = RectBounds(field.Right - 1 - 18, field.Top + 1, 18, 21);
      FSkin->StyleEditorButton().Texture().Draw(FDC, b, state);
      Caption(RectOffset(b, -1, 0), u"...", state == msbsDisabled ? clGray : clBlack);
      FSkin->StyleEditorButtonSpin().Texture().Draw(FDC, RectBounds(field.Left + 40, field.Top + 3, 15, 17), state);
      // The second spin button takes the frame 5 past the first, one for each state.
      FSkin->StyleEditorButtonSpin().Texture().Draw(FDC, RectBounds(field.Left + 56, field.Top + 3, 15, 17), state + 5);
      // The search-cancel glyph has two frames: 1 is used on hover, 0 otherwise.
      FSkin->StyleEditorButtonSearchCancel().Texture().Draw(FDC, RectBounds(field.Left + 72, field.Top + 3, 17, 17),
                                                             state == msbsHover ? 1 : 0);
    }
    y += 33;

    // Validation labels.
    const char16_t* const glyphs[] = {u"Saved", u"Low disk space", u"Folder not found", u"Cannot write here"};
    for (int i = 0; i < 4; ++i) {
      const int x = X + i * 155;
      // Frames 0 to 3 of the glyph texture are drawn in the order of the sample texts.
      FSkin->StyleLabel().ValidationGlyphs().Draw(FDC, RectBounds(x, y, 16, 16), i);
      Text(FFont, x + 21, y + 1, glyphs[i], 0, 130);
    }
    y += 28;

    // Scroll bars, a pop-up menu, tabs, a list header, a slider.
    PaintScrollBars(X, y);
    PaintMenu(X + 200, y);
    PaintTabsAndList(X + 380, y);
  }

  // The downward arrow a split button's arrow part shows (7 wide, 3 high).
  void DrawArrow(int CX, int CY, TZELColor AColor) {
    // The arrow is three shrinking rows: 7 pixels wide at CY - 1, 5 at CY, and 3 at CY + 1.
    for (int row = 0; row < 3; ++row) FillSolid({CX - 3 + row, CY - 1 + row, CX + 4 - row, CY + row}, AColor);
  }

  void PaintScrollBars(int X, int Y) {
    TZELStyleScrollBox& scroll = FSkin->StyleScrollBox();
    // Vertical bars: normal, hover on the thumb, pressed down arrow.
    for (int bar = 0; bar < 3; ++bar) {
      // Three vertical bars, 150 high and 22 apart.
      const TZELRect r = RectBounds(X + bar * 22, Y, 15, 150);
      scroll.TextureBackgroundVert().Draw(FDC, r, 0);
      scroll.TextureButtonsVert().Draw(FDC, RectBounds(r.Left, r.Top, 15, 15), bar == 1 ? msbsHover : msbsNormal);
      // The bottom button's frames come 4 after the top button's. Only bar 2 uses the pressed
      // frame there, and each thumb takes frame bar and moves 20 pixels lower.
      scroll.TextureButtonsVert().Draw(FDC, RectBounds(r.Left, r.Bottom - 15, 15, 15), (bar == 2 ? msbsPressed : msbsNormal) + 4);
      scroll.TextureThumbVert().Draw(FDC, RectBounds(r.Left, r.Top + 30 + bar * 20, 15, 50), bar);
    }
    // A horizontal bar, disabled buttons, and the size grip.
    const TZELRect h = RectBounds(X, Y + 158, 140, 15);
    scroll.TextureBackgroundHorz().Draw(FDC, h, 0);
    scroll.TextureButtonsHorz().Draw(FDC, RectBounds(h.Left, h.Top, 15, 15), msbsDisabled);
    scroll.TextureButtonsHorz().Draw(FDC, RectBounds(h.Right - 15, h.Top, 15, 15), msbsNormal + 4);
    scroll.TextureThumbHorz().Draw(FDC, RectBounds(h.Left + 40, h.Top, 50, 15), msbsNormal);
    // The size grip is drawn just past h.Right, outside the bar's own rectangle.
    scroll.TextureSizeGripArea().Draw(FDC, RectBounds(h.Right, h.Top, 15, 15), 0);
    // Slider: track, selected part, thumbs.
    TZELStyleSlider& slider = FSkin->StyleSlider();
    for (int i = 0; i < 2; ++i) {
      const int y = Y + 190 + i * 26;
      // The 4-pixel track sits from y + 5 to y + 9, the middle of the 13-pixel thumb. The thumb's
      // left edge is 6 pixels before the end of the selected part (54 against 60), so its centre
      // falls on that end.
      slider.Texture().Draw(FDC, RectBounds(X, y + 5, 150, 4), 0);
      slider.Texture().Draw(FDC, RectBounds(X, y + 5, 60 + i * 40, 4), 1);
      slider.TextureThumb().Draw(FDC, RectBounds(X + 54 + i * 40, y, 13, 13), i == 0 ? msbsNormal : msbsPressed);
    }
  }

  void PaintMenu(int X, int Y) {
    TZELStyleMenu& menu = FSkin->StylePopup();
    // The menu is 165 x 118. Four items of 20 plus a 5-pixel separator end 86 pixels down, and the
    // loop below fills the rest.
    const TZELRect box = RectBounds(X, Y, 165, 118);
    Frame(box, menu.ColorBorder1());
    const char16_t* const items[] = {u"Open", u"Open folder", u"", u"Properties", u"Disabled item"};
    int y = Y + 1;
    for (int i = 0; i < 5; ++i) {
      // An empty name marks the separator row.
      if (items[i][0] == 0) {
        menu.TextureSeparator().Draw(FDC, RectBounds(X + 1, y, 163, 5), 0);
        y += 5;
        continue;
      }
      // The gutter is as wide as the separator's fixed left part.
      const int frame = i == 1 ? 1 : 0;
      menu.TextureGutter().Draw(FDC, RectBounds(X + 1, y, 36, 20), frame);
      menu.Texture().Draw(FDC, RectBounds(X + 37, y, 127, 20), frame);
      // Item 4 takes the disabled font's colour.
      Text(FFont, X + 43, y + 3, items[i], 0, 120, i == 4 ? menu.FontDisabled().Color() : clBlack);
      y += 20;
    }
    // Filler rows continue down to the inner bottom edge, and min trims the last one. For the 118
    // height, this gives one row of 20 and then one of 11.
    for (; y < box.Bottom - 1; y += 20) {
      menu.TextureGutter().Draw(FDC, RectBounds(X + 1, y, 36, std::min(20, box.Bottom - 1 - y)), 0);
      menu.Texture().Draw(FDC, RectBounds(X + 37, y, 127, std::min(20, box.Bottom - 1 - y)), 0);
    }
  }

  void PaintTabsAndList(int X, int Y) {
    TZELStyleTabControl& tabs = FSkin->StyleTabControl();
    const char16_t* const names[] = {u"General", u"Hover", u"Selected", u"Off"};
    const TZELRect page = RectBounds(X, Y + 22, 320, 60);
    FillSolid(page, tabs.ColorContent());
    Frame(page, 0xBCBCBC);
    for (int i = 0; i < 4; ++i) {
      // The selected tab starts at Y and is 23 high, so it reaches 1 pixel into the page that
      // starts at Y + 22. The others start at Y + 2 and end exactly at the page.
      const TZELRect r = RectBounds(X + 2 + i * 78, Y + (i == 2 ? 0 : 2), 76, i == 2 ? 23 : 20);
      tabs.HeaderTexture().Draw(FDC, r, i);
      Caption(RectBounds(r.Left, r.Top + 2, RectWidth(r), RectHeight(r) - 2), names[i], i == 3 ? clGray : clBlack);
    }
    TZELStyleTreeList& list = FSkin->StyleTreeList();
    const int y = Y + 96;
    const char16_t* const columns[] = {u"Name", u"Size", u"Type"};
    for (int i = 0; i < 3; ++i) {
      const TZELRect r = RectBounds(X + i * 106, y, 106, 22);
      list.ColumnHeader().Draw(FDC, r, i == 1 ? 1 : 0);
      Text(FFont, r.Left + 6, r.Top + 4, columns[i], 0, 80);
      // Only the first two columns get a sorting arrow: frame 0 on the first and frame 3 on the
      // second. The middle header uses frame 1.
      if (i < 2) list.ColumnHeaderSortingArrow().Draw(FDC, RectBounds(r.Right - 18, r.Top + 4, 11, 15), i == 0 ? 0 : 3);
    }
    const TZELColor rows[] = {list.RowColor1(), list.RowColorSelected(), list.RowColor1(), list.RowColorHovered()};
    const char16_t* const labels[] = {u"Player", u"Skins (selected)", u"Languages", u"Plugins (hovered)"};
    for (int i = 0; i < 4; ++i) {
      const TZELRect r = RectBounds(X, y + 22 + i * 20, 318, 20);
      FillSolid(r, rows[i]);
      // Odd rows use the group expand button and even rows the row expand button. Frame 1 is used
      // on the first two rows and frame 0 on the rest.
      TZELTexture& expand = i % 2 ? list.GroupHeaderExpandButton() : list.RowExpandButton();
      expand.Draw(FDC, RectBounds(r.Left + 5, r.Top + 5, 10, 10), i < 2 ? 1 : 0);
      Text(FFont, r.Left + 22, r.Top + 3, labels[i], 0, 200);
    }
  }

  // --- formatted text

  void PaintTexts(int X, int Y) {
    Text(FHeading, X, Y, u"Formatted text");
    const char16_t* const samples[] = {
        u"[b]Bold[/b], [i]italic[/i], [u]underlined[/u] and [s]struck out[/s] text; "
        u"[color=red]red[/color], [color=#2B79D6]accent[/color] and [color=0a0]green[/color] runs.",
        u"Links: read the [url=https://orvu.example/terms]terms of use[/url], or visit "
        u"https://orvu.example/help for help.\\nA second line after a line break, "
        u"long enough to wrap at the edge of its box.",
        u"[b][color=maroon]Partner offer:[/color][/b] install the [url]optional toolbar[/url] "
        u"(you can remove it later).",
    };
    int y = Y + 24;
    for (const auto* sample : samples) {
      TZELFormatedText text(FFont);
      text.SetWordWrap(true);
      text.SetText(sample);
      // The text is laid out 330 wide, the 340-wide box minus the 5-pixel inset on each side. The
      // box height is the laid-out content height plus those two insets.
      text.Calculate(330);
      const TZELRect box = RectBounds(X, y, 340, text.ViewInfo().ContentHeight() + 10);
      FillSolid(box, clWhite);
      Frame(box, 0xBCBCBC);
      text.DrawTo(FDC, RectInflate(box, -5, -5), taAlignTop, taLeftJustify);
      y += RectHeight(box) + 8;
    }
    // The same link text in a label, enabled and disabled.
    for (int i = 0; i < 2; ++i) {
      // Each label is built, painted and dropped within one iteration. The first is enabled and
      // the second, 22 pixels lower, is disabled.
      TZELBBLabel label;
      label.Font().SetHeight(-12);
      label.SetEnabled(i == 0);
      label.SetText(i == 0 ? u"Label: [url=x]link[/url] and text" : u"Disabled label: [url=x]link[/url] and text");
      label.SetBoundsRect(RectBounds(X + 360, Y + 24 + i * 22, 330, 20));
      label.Paint(FDC);
    }
  }

  HDC FDC = nullptr;
  TZELFont FFont, FSmall, FHeading;
  TZELStyleSource* FSkin = nullptr;
};

// Set in wWinMain before the window exists and cleared after the message loop, so WindowProc reads
// it only while the gallery object is alive.
TGallery* GGallery = nullptr;

// Exceptions are caught and written to the debugger output, so none leaves a noexcept window
// procedure. Control then falls through to DefWindowProcW.
LRESULT CALLBACK WindowProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept {
  try {
    switch (AMessage) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(AWindow, &ps);
        // Drawn off screen, then copied, so that the window never shows a half-drawn state.
        TZELMemoryDC buffer(::CreateCompatibleDC(dc));
        TZELBitmapHandle bitmap(::CreateCompatibleBitmap(dc, kWidth, kHeight));
        {
          // The selection lives in an inner scope, so the bitmap is deselected before the bitmap
          // and memory DC handles declared above it are released.
          TZELSelectObject select(buffer.Get(), bitmap.Get());
          GGallery->Paint(buffer.Get());
          ::BitBlt(dc, 0, 0, kWidth, kHeight, buffer.Get(), 0, 0, SRCCOPY);
        }
        ::EndPaint(AWindow, &ps);
        return 0;
      }
      // The only timer is the --seconds one; destroying the window leads to WM_DESTROY and then
      // the quit message.
      case WM_TIMER:
        ::DestroyWindow(AWindow);
        return 0;
      case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
      default:
        break;
    }
  } catch (const std::exception& e) {
    ::OutputDebugStringA(e.what());
  }
  return ::DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE AInstance, HINSTANCE, LPWSTR, int AShow) {
  int seconds = 0;
  // Arguments are parsed as in the controls gallery: the value must follow the switch, and 0 or
  // non-numeric input sets no timer.
  for (int i = 1; i + 1 < __argc; ++i)
    if (std::wstring(__wargv[i]) == L"--seconds") seconds = _wtoi(__wargv[i + 1]);
  try {
    TGallery gallery;
    GGallery = &gallery;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = AInstance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"ORVUSkinGallery";
    ::RegisterClassExW(&wc);
    // AdjustWindowRect grows the rectangle by the caption and borders, so the client area comes
    // out at exactly kWidth x kHeight.
    RECT frame{0, 0, kWidth, kHeight};
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = ::CreateWindowExW(0, wc.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                                    frame.bottom - frame.top, nullptr, nullptr, AInstance, nullptr);
    if (!window) return 1;
    if (seconds > 0) ::SetTimer(window, 1, static_cast<UINT>(seconds) * 1000, nullptr);
    ::ShowWindow(window, AShow);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // The global is cleared before gallery leaves scope; the window is already destroyed by then,
    // because the loop ended on its quit message.
    GGallery = nullptr;
  } catch (const Exception& e) {
    ::MessageBoxW(nullptr, WStr(e.Message()), kTitle, MB_ICONERROR);
    return 1;
  }
  return 0;
}
