/*
 * Paints every texture of the default skin. Each maker fills a TSkinTexture with Describe: size,
 * frame count, layout, margins, content offsets, stretch mode and alpha. It then hands Paint a
 * lambda that draws one frame. Paint points the canvas at each frame in turn, flattens opaque
 * textures over the form's background and stores the pixels. In five-state textures frame i shows
 * part or check value i / 5 in state i % 5. Scroll bars use four states with i % 4.
 * MakeDefaultSkinTextures collects all twenty-five textures.
 */
#include "uSkinTool.Textures.h"

#include "uSkinTool.Canvas.h"

using namespace skinshape;

namespace {

// Frame states of buttons and boxes, in the order the controls number them.
enum TState { stNormal, stHover, stPressed, stDisabled, stActive };
// Indexed by i % 5. Its order must match the enum, because the scroll bar and slider code compare
// plain frame numbers with TState values.
constexpr TState kStates[] = {stNormal, stHover, stPressed, stDisabled, stActive};

// The palette.
const TSkinColor kWhite = TSkinColor::Hex(0xFFFFFF);
// Paint flattens opaque textures over this colour.
const TSkinColor kFormBackground = TSkinColor::Hex(0xF0F0F0);
const TSkinColor kAccent = TSkinColor::Hex(0x2B79D6);
const TSkinColor kAccentLight = TSkinColor::Hex(0x4C92E3);
const TSkinColor kAccentDark = TSkinColor::Hex(0x1B5CAD);
const TSkinColor kAccentSoftBorder = TSkinColor::Hex(0x86B4EA);
const TSkinColor kAccentTint = TSkinColor::Hex(0xE7F0FB);
const TSkinColor kAccentTintStrong = TSkinColor::Hex(0xCCDFF6);
const TSkinColor kBorder = TSkinColor::Hex(0xB6B6B6);
const TSkinColor kBoxBorder = TSkinColor::Hex(0x8C8C8C);
const TSkinColor kDisabledFill = TSkinColor::Hex(0xF5F5F5);
const TSkinColor kDisabledBorder = TSkinColor::Hex(0xD6D6D6);
const TSkinColor kDisabledGlyph = TSkinColor::Hex(0xBDBDBD);
const TSkinColor kGlyph = TSkinColor::Hex(0x656565);
const TSkinColor kGlyphHover = TSkinColor::Hex(0x3A3A3A);
const TSkinColor kTrack = TSkinColor::Hex(0xF3F3F3);
const TSkinColor kTrackLine = TSkinColor::Hex(0xE3E3E3);
// The keyboard focus (the "active" state) inside boxes: a ring just inside the edge.
const TSkinColor kFocusRing = TSkinColor::Hex(0xA9CBF2);
const TSkinColor kFocusTint = TSkinColor::Hex(0xCFE1F7);

TSkinTexture Describe(const char16_t* AStyle, const char16_t* AProperty, int AWidth, int AHeight, int AFrames,
                      bool AVertical, TZELRect AMargins, TZELRect AContent, TZELSkinImageStretch AStretch, bool AAlpha) {
  // Pixels stays empty until Paint fills it, with one TZELRGBQuad per pixel and rows from top to
  // bottom.
  TSkinTexture t;
  t.Style = AStyle;
  t.Property = AProperty;
  t.Width = AWidth;
  t.Height = AHeight;
  t.Frames = AFrames;
  t.Vertical = AVertical;
  t.Margins = AMargins;
  t.ContentOffsets = AContent;
  t.Stretch = AStretch;
  t.Alpha = AAlpha;
  return t;
}

// Runs APaint once per frame with the canvas set to that frame; opaque textures are then
// composed over the form's background colour.
template <typename TPaint>
void Paint(TSkinTexture& ATexture, TPaint APaint) {
  TSkinCanvas canvas(ATexture.Width, ATexture.Height);
  // Frame size comes from integer division along the strip. The button's 20 x 315 strip of 15
  // vertical frames gives 20 x 21 frames. If the frame count does not divide the length, the last
  // rows are left unpainted.
  const int fw = ATexture.Vertical ? ATexture.Width : ATexture.Width / ATexture.Frames;
  const int fh = ATexture.Vertical ? ATexture.Height / ATexture.Frames : ATexture.Height;
  for (int i = 0; i < ATexture.Frames; ++i) {
    canvas.SetFrame(ATexture.Vertical ? 0 : i * fw, ATexture.Vertical ? i * fh : 0, fw, fh);
    // The lambda gets the frame index and the frame size. Shapes it fills are relative to the
    // frame and clipped to it.
    APaint(canvas, i, fw, fh);
  }
  // Textures with alpha keep their transparency; all others lose it here, before the conversion to
  // bytes.
  if (!ATexture.Alpha) canvas.Flatten(kFormBackground);
  ATexture.Pixels = canvas.Pixels();
}

// A box with a 1-pixel border: the border colour over the outer shape, the fill over the
// same shape one pixel smaller.
void BorderedRoundRect(TSkinCanvas& C, double X0, double Y0, double X1, double Y1, double R,
                       const TSkinColor& ABorder, const TSkinPaint& AFill) {
  C.Fill(RoundRect(X0, Y0, X1, Y1, R), ABorder);
  // The inner radius shrinks with the inset and stops at 0, so the border stays about one pixel
  // wide around the corners too.
  C.Fill(RoundRect(X0 + 1, Y0 + 1, X1 - 1, Y1 - 1, std::max(0.0, R - 1)), AFill);
}

void Chevron(TSkinCanvas& C, double CX, double CY, double AHalfWidth, double AHeight, bool ADown,
             const TSkinColor& AColor, double AStroke = 1.5) {
  // For a downward chevron the tip lies half the height below the centre, otherwise above it. Both
  // ends share the base line.
  const double tip = ADown ? CY + AHeight / 2 : CY - AHeight / 2;
  const double base = ADown ? CY - AHeight / 2 : CY + AHeight / 2;
  C.Fill(Polyline({{CX - AHalfWidth, base}, {CX, tip}, {CX + AHalfWidth, base}}, AStroke), AColor);
}

void SideChevron(TSkinCanvas& C, double CX, double CY, double AHalfHeight, double AWidth, bool ARight,
                 const TSkinColor& AColor, double AStroke = 1.5) {
  // Chevron turned on its side: the tip lies right of CX when ARight, otherwise left of it.
  const double tip = ARight ? CX + AWidth / 2 : CX - AWidth / 2;
  const double base = ARight ? CX - AWidth / 2 : CX + AWidth / 2;
  C.Fill(Polyline({{base, CY - AHalfHeight}, {tip, CY}, {base, CY + AHalfHeight}}, AStroke), AColor);
}

// A filled triangle pointing up, down, left or right, centred on (CX, CY).
void Arrow(TSkinCanvas& C, double CX, double CY, double AHalf, char ADirection, const TSkinColor& AColor) {
  // The triangle's depth is 0.62 of its half width. Any direction other than 'u', 'd' or 'l'
  // points right.
  const double h = AHalf * 0.62;
  std::vector<std::pair<double, double>> p;
  switch (ADirection) {
    case 'u': p = {{CX - AHalf, CY + h}, {CX, CY - h}, {CX + AHalf, CY + h}}; break;
    case 'd': p = {{CX - AHalf, CY - h}, {CX, CY + h}, {CX + AHalf, CY - h}}; break;
    case 'l': p = {{CX + h, CY - AHalf}, {CX - h, CY}, {CX + h, CY + AHalf}}; break;
    default: p = {{CX - h, CY - AHalf}, {CX + h, CY}, {CX - h, CY + AHalf}}; break;
  }
  C.Fill(Polygon(p), AColor);
  // Closing the path makes the stroke run along all three edges, which rounds every corner.
  p.push_back(p.front());
  C.Fill(Polyline(p, 0.7), AColor);  // softly rounded corners
}

// --- buttons

struct TButtonLook {
  TSkinColor Border;
  TSkinPaint Fill;
  bool Ring = false;  // a light inner ring inside the border (the default button)
};

// The gradients run from y 1 to AHeight - 1, the inside of the 1-pixel border. Only the active
// state sets Ring.
TButtonLook ButtonLook(TState AState, double AHeight) {
  switch (AState) {
    case stHover:
      return {kAccentSoftBorder, VerticalGradient(TSkinColor::Hex(0xF5F9FF), TSkinColor::Hex(0xE2EDFB), 1, AHeight - 1)};
    case stPressed:
      return {kAccent, VerticalGradient(TSkinColor::Hex(0xCADDF5), TSkinColor::Hex(0xD6E6F9), 1, AHeight - 1)};
    case stDisabled: return {kDisabledBorder, Solid(kDisabledFill)};
    case stActive:
      return {kAccent, VerticalGradient(kWhite, TSkinColor::Hex(0xF1F1F1), 1, AHeight - 1), true};
    default:
      return {kBorder, VerticalGradient(kWhite, TSkinColor::Hex(0xF1F1F1), 1, AHeight - 1)};
  }
}

// Part 0 is a whole button, part 1 the main part of a split button (square on the right,
// with the separator line), part 2 its arrow part (square on the left).
void PaintButton(TSkinCanvas& C, int APart, TState AState, int W, int H) {
  const TButtonLook look = ButtonLook(AState, H);
  // Split-button parts reach 4 pixels past the frame on their joined side. Fill only samples
  // inside the frame, so those rounded corners are cut off and that side stays square. Part 1 then
  // draws its separator in its last column.
  const double x0 = APart == 2 ? -4 : 0;
  const double x1 = APart == 1 ? W + 4 : W;
  BorderedRoundRect(C, x0, 0, x1, H, 3, look.Border, look.Fill);
  // The ring lies between one and two pixels inside the outer edge, just inside the border.
  if (look.Ring) C.Fill(Ring(RoundRect(x0 + 1, 1, x1 - 1, H - 1, 2), RoundRect(x0 + 2, 2, x1 - 2, H - 2, 1)),
                        TSkinColor::Hex(0xC4DBF5));
  if (APart == 1) C.Fill(Rect(W - 1, 0, W, H), look.Border);
}

TSkinTexture Button() {
  TSkinTexture t = Describe(u"StyleButton", u"Texture", 20, 315, 15, true, {4, 4, 4, 4}, {3, 3, 3, 3}, isStretch, false);
  // 15 frames: i / 5 picks the part and i % 5 the state, so frame 7 is the split button's main
  // part, pressed.
  Paint(t, [](TSkinCanvas& C, int i, int w, int h) { PaintButton(C, i / 5, kStates[i % 5], w, h); });
  return t;
}

// --- check and radio boxes

struct TBoxLook {
  TSkinColor Border;
  TSkinColor Fill;       // unchecked
  TSkinColor Mark;       // checked and indeterminate: the filled box
};

TBoxLook BoxLook(TState AState) {
  switch (AState) {
    case stHover: return {kAccent, TSkinColor::Hex(0xEEF5FD), kAccentLight};
    case stPressed: return {kAccentDark, kAccentTintStrong, kAccentDark};
    case stDisabled: return {TSkinColor::Hex(0xC9C9C9), kDisabledFill, TSkinColor::Hex(0xC4C4C4)};
    case stActive: return {kAccent, kWhite, kAccent};
    default: return {kBoxBorder, kWhite, kAccent};
  }
}

// ACheck 0 is the bordered empty box. 1 draws a check mark and any other value a horizontal bar,
// both white on the filled box.
void PaintCheckBox(TSkinCanvas& C, int ACheck, TState AState) {
  const TBoxLook look = BoxLook(AState);
  if (ACheck == 0) {
    BorderedRoundRect(C, 0, 0, 13, 13, 2.5, look.Border, Solid(look.Fill));
    // In the active state the empty box gets a tinted ring inside its border. The filled box
    // instead gets a ring in kFocusRing over the mark.
    if (AState == stActive) C.Fill(Ring(RoundRect(1, 1, 12, 12, 1.5), RoundRect(2, 2, 11, 11, 0.8)), kFocusTint);
    return;
  }
  C.Fill(RoundRect(0, 0, 13, 13, 2.5), look.Mark);
  if (AState == stActive) C.Fill(Ring(RoundRect(1, 1, 12, 12, 1.5), RoundRect(2, 2, 11, 11, 0.8)), kFocusRing);
  if (ACheck == 1) {
    C.Fill(Polyline({{3.3, 6.7}, {5.5, 8.9}, {9.8, 4.2}}, 1.65), kWhite);
  } else {
    C.Fill(RoundRect(3.2, 5.7, 9.8, 7.3, 0.8), kWhite);
  }
}

void PaintRadioBox(TSkinCanvas& C, int ACheck, TState AState) {
  const TBoxLook look = BoxLook(AState);
  if (ACheck == 0) {
    C.Fill(Circle(6.5, 6.5, 6.5), look.Border);
    C.Fill(Circle(6.5, 6.5, 5.5), look.Fill);
    if (AState == stActive) C.Fill(Ring(Circle(6.5, 6.5, 5.5), Circle(6.5, 6.5, 4.5)), kFocusTint);
    return;
  }
  C.Fill(Circle(6.5, 6.5, 6.5), look.Mark);
  if (AState == stActive) C.Fill(Ring(Circle(6.5, 6.5, 5.5), Circle(6.5, 6.5, 4.5)), kFocusRing);
  // The pressed radio button draws a smaller white dot than the other states.
  C.Fill(Circle(6.5, 6.5, AState == stPressed ? 2.2 : 2.7), kWhite);
}

TSkinTexture CheckBox() {
  // 13 x 195 in 15 frames gives 13 x 13 frames: empty, checked and bar, five states each.
  TSkinTexture t = Describe(u"StyleCheckBox", u"Texture", 13, 195, 15, true, {}, {}, isStretch, true);
  Paint(t, [](TSkinCanvas& C, int i, int, int) { PaintCheckBox(C, i / 5, kStates[i % 5]); });
  return t;
}

TSkinTexture RadioBox() {
  // 10 frames of 13 x 13: empty, then checked, five states each.
  TSkinTexture t = Describe(u"StyleRadioBox", u"Texture", 13, 130, 10, true, {}, {}, isStretch, true);
  Paint(t, [](TSkinCanvas& C, int i, int, int) { PaintRadioBox(C, i / 5, kStates[i % 5]); });
  return t;
}

// --- buttons inside editors

TSkinColor GlyphColor(TState AState) {
  switch (AState) {
    case stHover: return kGlyphHover;
    case stPressed: return kAccentDark;
    case stDisabled: return kDisabledGlyph;
    case stActive: return kAccent;
    default: return kGlyph;
  }
}

// The light background of a glyph button that only shows itself under the pointer.
void GlyphButtonBackground(TSkinCanvas& C, TState AState, double X0, double Y0, double X1, double Y1) {
  // Only hover and pressed draw a background. The other states leave the frame transparent behind
  // the glyph.
  if (AState == stHover) C.Fill(RoundRect(X0, Y0, X1, Y1, 2), kAccentTint);
  if (AState == stPressed) C.Fill(RoundRect(X0, Y0, X1, Y1, 2), kAccentTintStrong);
}

TSkinTexture EditorButton() {
  // Frames 0-4: a button inside a text field (the right 2 pixels stay clear); frames 5-9:
  // the drop-down button of a combo box, a chevron that shows its background on hover.
  TSkinTexture t = Describe(u"StyleEditorButton", u"Texture", 19, 190, 10, true, {0, 0, 2, 0}, {}, isStretch, true);
  Paint(t, [](TSkinCanvas& C, int i, int, int) {
    const TState state = kStates[i % 5];
    if (i < 5) {
      const TButtonLook look = ButtonLook(state, 17);
      // The frame is 19 x 19, and the box leaves a 1-pixel gap on the left, top and bottom.
      BorderedRoundRect(C, 1, 1, 17, 18, 2, look.Border, look.Fill);
      return;
    }
    GlyphButtonBackground(C, state, 1, 1, 18, 18);
    Chevron(C, 9.5, 9.8, 3.6, 3.6, true, GlyphColor(state));
  });
  return t;
}

TSkinTexture EditorButtonSearchCancel() {
  // Two 17 x 17 frames that differ only in the circle's colour.
  TSkinTexture t = Describe(u"StyleEditorButtonSearchCancel", u"Texture", 17, 34, 2, true, {}, {}, isCenter, true);
  Paint(t, [](TSkinCanvas& C, int i, int, int) {
    C.Fill(Circle(8.5, 8.5, 6.5), TSkinColor::Hex(i == 0 ? 0xB3B3B3 : 0x6E6E6E));
    C.Fill(Polyline({{6.1, 6.1}, {10.9, 10.9}}, 1.5), kWhite);
    C.Fill(Polyline({{10.9, 6.1}, {6.1, 10.9}}, 1.5), kWhite);
  });
  return t;
}

TSkinTexture EditorButtonSpin() {
  // Frames 0-4: the up button in its five states; frames 5-9: the down button.
  TSkinTexture t = Describe(u"StyleEditorButtonSpin", u"Texture", 15, 170, 10, true, {}, {}, isStretch, true);
  Paint(t, [](TSkinCanvas& C, int i, int, int) {
    const TState state = kStates[i % 5];
    GlyphButtonBackground(C, state, 1, 1, 14, 16);
    // Frames 15 x 17. From frame 5 on the chevron points down.
    Chevron(C, 7.5, 8.5, 3.2, 3.2, i >= 5, GlyphColor(state), 1.4);
  });
  return t;
}

// --- label glyphs

void ExclamationMark(TSkinCanvas& C, double CX, const TSkinColor& AColor) {
  C.Fill(RoundRect(CX - 0.85, 5.2, CX + 0.85, 10.4, 0.8), AColor);
  C.Fill(Circle(CX, 12.3, 1.0), AColor);
}

void WarningTriangle(TSkinCanvas& C, const TSkinColor& AFill) {
  // Filled, then stroked along the closed outline with width 1.6 to round the corners, the way
  // Arrow does.
  const std::vector<std::pair<double, double>> corners = {{8, 1.6}, {14.9, 14.2}, {1.1, 14.2}};
  C.Fill(Polygon(corners), AFill);
  auto closed = corners;
  closed.push_back(corners.front());
  C.Fill(Polyline(closed, 1.6), AFill);
}

TSkinTexture ValidationGlyphs() {
  // Success, warning, error, critical warning.
  TSkinTexture t = Describe(u"StyleLabel", u"ValidationGlyphs", 16, 64, 4, true, {}, {}, isStretch, true);
  Paint(t, [](TSkinCanvas& C, int i, int, int) {
    // Four 16 x 16 frames, each drawn separately. Frame 3 reuses the triangle and exclamation mark
    // of frame 1 with other colours.
    switch (i) {
      case 0:
        C.Fill(Circle(8, 8, 7.5), TSkinColor::Hex(0x2E9E4B));
        C.Fill(Polyline({{4.6, 8.2}, {7.0, 10.6}, {11.5, 5.7}}, 1.8), kWhite);
        break;
      case 1:
        WarningTriangle(C, TSkinColor::Hex(0xF2AA1B));
        ExclamationMark(C, 8, TSkinColor::Hex(0x3D2B00));
        break;
      case 2:
        C.Fill(Circle(8, 8, 7.5), TSkinColor::Hex(0xD83B30));
        C.Fill(Polyline({{5.3, 5.3}, {10.7, 10.7}}, 1.8), kWhite);
        C.Fill(Polyline({{10.7, 5.3}, {5.3, 10.7}}, 1.8), kWhite);
        break;
      default:
        WarningTriangle(C, TSkinColor::Hex(0xD83B30));
        ExclamationMark(C, 8, kWhite);
        break;
    }
  });
  return t;
}

// --- pop-up menus

const TSkinColor kMenuGutter = TSkinColor::Hex(0xF5F5F5);
const TSkinColor kMenuSelection = TSkinColor::Hex(0xE3EEFB);
const TSkinColor kMenuSelectionBorder = TSkinColor::Hex(0xA8C9EF);

TSkinTexture PopupTexture() {
  // Frame 0: an item; frame 1: the selected item, edged on all but the gutter side.
  TSkinTexture t = Describe(u"StylePopup", u"Texture", 50, 40, 2, true, {0, 1, 1, 1}, {}, isStretch, false);
  Paint(t, [](TSkinCanvas& C, int i, int w, int h) {
    if (i == 0) {
      C.Fill(Rect(0, 0, w, h), kWhite);
      return;
    }
    // Frames are 50 x 20. The border colour fills the whole frame, then the selection covers
    // columns 0 to w - 2 and rows 1 to h - 2, leaving the left side open. PopupGutter leaves its
    // right side open instead, so side by side they form one outlined selection.
    C.Fill(Rect(0, 0, w, h), kMenuSelectionBorder);
    C.Fill(Rect(0, 1, w - 1, h - 1), kMenuSelection);
  });
  return t;
}

TSkinTexture PopupGutter() {
  TSkinTexture t = Describe(u"StylePopup", u"TextureGutter", 25, 40, 2, true, {1, 1, 0, 1}, {}, isStretch, false);
  Paint(t, [](TSkinCanvas& C, int i, int w, int h) {
    if (i == 0) {
      C.Fill(Rect(0, 0, w, h), kMenuGutter);
      return;
    }
    C.Fill(Rect(0, 0, w, h), kMenuSelectionBorder);
    C.Fill(Rect(1, 1, w, h - 1), kMenuSelection);
  });
  return t;
}

TSkinTexture PopupSeparator() {
  // One horizontal 84 x 5 frame. The first 36 columns use the gutter colour, and a 1-pixel line
  // runs in row 2 from x 40 to w - 4.
  TSkinTexture t = Describe(u"StylePopup", u"TextureSeparator", 84, 5, 1, false, {36, 0, 10, 0}, {}, isStretch, false);
  Paint(t, [](TSkinCanvas& C, int, int w, int h) {
    C.Fill(Rect(0, 0, 36, h), kMenuGutter);
    C.Fill(Rect(36, 0, w, h), kWhite);
    C.Fill(Rect(40, 2, w - 4, 3), TSkinColor::Hex(0xDDDDDD));
  });
  return t;
}

// --- progress bars

TSkinTexture Progress() {
  // Frame 0: the track; frame 1: the filled part; frame 2: the track when disabled.
  TSkinTexture t = Describe(u"StyleProgress", u"Texture", 25, 54, 3, true, {1, 1, 1, 1}, {}, isStretch, false);
  // Three 25 x 18 frames. The filled part adds a 1-pixel highlight row just under its top border.
  Paint(t, [](TSkinCanvas& C, int i, int w, int h) {
    switch (i) {
      case 0:
        C.Fill(Rect(0, 0, w, h), TSkinColor::Hex(0xBCBCBC));
        C.Fill(Rect(1, 1, w - 1, h - 1), VerticalGradient(TSkinColor::Hex(0xE4E4E4), TSkinColor::Hex(0xEDEDED), 1, h - 1));
        break;
      case 1:
        C.Fill(Rect(0, 0, w, h), TSkinColor::Hex(0x1F63B6));
        C.Fill(Rect(1, 1, w - 1, h - 1), VerticalGradient(TSkinColor::Hex(0x4F98E8), TSkinColor::Hex(0x2870CC), 1, h - 1));
        C.Fill(Rect(1, 1, w - 1, 2), TSkinColor::Hex(0x74AEEE));
        break;
      default:
        C.Fill(Rect(0, 0, w, h), kDisabledBorder);
        C.Fill(Rect(1, 1, w - 1, h - 1), kDisabledFill);
        break;
    }
  });
  return t;
}

// --- scroll bars

TSkinColor ScrollGlyph(int AState) {
  // stActive falls to the default colour; scroll frames only use the first four states.
  switch (AState) {
    case stHover: return TSkinColor::Hex(0x4A4A4A);
    case stPressed: return TSkinColor::Hex(0x262626);
    case stDisabled: return TSkinColor::Hex(0xCCCCCC);
    default: return TSkinColor::Hex(0x8A8A8A);
  }
}

// The track, with its 1-pixel line along the edge that faces the content.
void ScrollTrack(TSkinCanvas& C, bool AVertical, int W, int H) {
  C.Fill(Rect(0, 0, W, H), kTrack);
  // A vertical bar has the line in its left column, a horizontal bar in its top row.
  C.Fill(AVertical ? Rect(0, 0, 1, H) : Rect(0, 0, W, 1), kTrackLine);
}

TSkinTexture ScrollBackground(bool AVertical) {
  TSkinTexture t = Describe(u"StyleScrollBox", AVertical ? u"TextureBackgroundVert" : u"TextureBackgroundHorz", 15, 15,
                            1, false, {}, {}, isStretch, false);
  Paint(t, [AVertical](TSkinCanvas& C, int, int w, int h) { ScrollTrack(C, AVertical, w, h); });
  return t;
}

TSkinTexture ScrollButtons(bool AVertical) {
  // Frames 0-3: up (left) in the states normal, hover, pressed, disabled; 4-7: down (right).
  TSkinTexture t = Describe(u"StyleScrollBox", AVertical ? u"TextureButtonsVert" : u"TextureButtonsHorz", 15, 120, 8,
                            true, {}, {}, isStretch, false);
  Paint(t, [AVertical](TSkinCanvas& C, int i, int w, int h) {
    // Frames are 15 x 15. i % 4 reuses the TState numbers from normal to disabled.
    const int state = i % 4;
    ScrollTrack(C, AVertical, w, h);
    // Across the bar the centre sits at 8 instead of 7.5, half a pixel further from the track
    // line.
    const double cx = AVertical ? 8 : 7.5, cy = AVertical ? 7.5 : 8;
    if (state == stHover) C.Fill(RoundRect(cx - 5.5, cy - 5.5, cx + 5.5, cy + 5.5, 2), TSkinColor::Hex(0xDEDEDE));
    if (state == stPressed) C.Fill(RoundRect(cx - 5.5, cy - 5.5, cx + 5.5, cy + 5.5, 2), TSkinColor::Hex(0xC6C6C6));
    // Frames 0-3 point up or left, frames 4-7 down or right.
    const char direction = AVertical ? (i < 4 ? 'u' : 'd') : (i < 4 ? 'l' : 'r');
    Arrow(C, cx, cy, 3.4, direction, ScrollGlyph(state));
  });
  return t;
}

TSkinTexture ScrollThumb(bool AVertical) {
  // Normal, hover, pressed, disabled. Even along the bar, so that stretching keeps it crisp.
  TSkinTexture t = Describe(u"StyleScrollBox", AVertical ? u"TextureThumbVert" : u"TextureThumbHorz", 15, 60, 4, true,
                            {}, {}, isStretch, false);
  Paint(t, [AVertical](TSkinCanvas& C, int i, int w, int h) {
    static const uint32_t colours[] = {0xC3C3C3, 0xA5A5A5, 0x878787, 0xDDDDDD};
    ScrollTrack(C, AVertical, w, h);
    // The thumb band covers columns (or rows) 4 to 11 across the bar and the whole frame along it.
    // colours[i] holds one colour per state, indexed by frame.
    C.Fill(AVertical ? Rect(4, 0, 12, h) : Rect(0, 4, w, 12), TSkinColor::Hex(colours[i]));
  });
  return t;
}

TSkinTexture ScrollSizeGrip() {
  TSkinTexture t = Describe(u"StyleScrollBox", u"TextureSizeGripArea", 15, 15, 1, false, {}, {}, isStretch, false);
  Paint(t, [](TSkinCanvas& C, int, int w, int h) {
    C.Fill(Rect(0, 0, w, h), kTrack);
    // Six 2 x 2 dots on a 3-pixel grid, forming a triangle. Row 0 has column 2, row 1 columns 1-2
    // and row 2 columns 0-2, so the full row and column meet at the bottom right.
    for (int row = 0; row < 3; ++row)
      for (int col = 2 - row; col < 3; ++col)
        C.Fill(Rect(5 + col * 3, 5 + row * 3, 7 + col * 3, 7 + row * 3), TSkinColor::Hex(0xB4B4B4));
  });
  return t;
}

// --- sliders

TSkinTexture SliderTrack() {
  // Frame 0: the track; frame 1: its selected part.
  TSkinTexture t = Describe(u"StyleSlider", u"Texture", 4, 8, 2, true, {1, 1, 1, 1}, {}, isStretch, true);
  // Two 4 x 4 frames, each a single rounded square; only the colour differs.
  Paint(t, [](TSkinCanvas& C, int i, int, int) {
    C.Fill(RoundRect(0, 0, 4, 4, 1.3), i == 0 ? TSkinColor::Hex(0xC6C6C6) : kAccent);
  });
  return t;
}

TSkinTexture SliderThumb() {
  TSkinTexture t = Describe(u"StyleSlider", u"TextureThumb", 13, 52, 4, true, {3, 2, 3, 3}, {}, isStretch, true);
  Paint(t, [](TSkinCanvas& C, int i, int, int) {
    // Frames are 13 x 13. The switch compares frame numbers with TState values: frame 1 is hover,
    // 2 pressed, 3 disabled, and 0 falls to the default look.
    switch (i) {
      case stHover: BorderedRoundRect(C, 0, 0, 13, 13, 3, kAccent, Solid(TSkinColor::Hex(0xF1F7FE))); break;
      case stPressed: BorderedRoundRect(C, 0, 0, 13, 13, 3, kAccentDark, Solid(kAccentTintStrong)); break;
      case stDisabled: BorderedRoundRect(C, 0, 0, 13, 13, 3, kDisabledBorder, Solid(kDisabledFill)); break;
      default:
        BorderedRoundRect(C, 0, 0, 13, 13, 3, TSkinColor::Hex(0x949494),
                          VerticalGradient(kWhite, TSkinColor::Hex(0xEFEFEF), 1, 12));
        break;
    }
  });
  return t;
}

// --- tabs and lists

TSkinTexture TabHeader() {
  // Normal, hover, selected, disabled. Unselected tabs stand on the page's border line;
  // the selected tab opens into the page and carries the accent along its top.
  TSkinTexture t = Describe(u"StyleTabControl", u"HeaderTexture", 25, 72, 4, true, {2, 2, 2, 2}, {3, 3, 3, 3}, isStretch, true);
  Paint(t, [](TSkinCanvas& C, int i, int w, int h) {
    const TSkinColor borders[] = {TSkinColor::Hex(0xC6C6C6), kAccentSoftBorder, TSkinColor::Hex(0xBCBCBC), kDisabledBorder};
    const TSkinPaint fills[] = {VerticalGradient(TSkinColor::Hex(0xF8F8F8), TSkinColor::Hex(0xEBEBEB), 1, h),
                                VerticalGradient(TSkinColor::Hex(0xF5F9FF), TSkinColor::Hex(0xE4EEFB), 1, h),
                                Solid(kWhite), Solid(kDisabledFill)};
    // Four 25 x 18 frames. TopRoundRect runs to the bottom row, so only the top corners are round.
    // borders[i] and fills[i] are indexed by frame.
    C.Fill(TopRoundRect(0, 0, w, h, 2), borders[i]);
    C.Fill(TopRoundRect(1, 1, w - 1, h, 1), fills[i]);
    // Only frame 2 draws a 2-row accent at its top and skips the bottom border line.
    if (i == 2) {
      C.Fill(TopRoundRect(1, 1, w - 1, 3, 1), kAccent);
    } else {
      C.Fill(Rect(0, h - 1, w, h), TSkinColor::Hex(0xBCBCBC));
    }
  });
  return t;
}

TSkinTexture ColumnHeader() {
  TSkinTexture t = Describe(u"StyleTreeList", u"ColumnHeader", 20, 40, 2, true, {2, 2, 2, 2}, {4, 4, 4, 4}, isStretch, false);
  Paint(t, [](TSkinCanvas& C, int i, int w, int h) {
    if (i == 0) {
      C.Fill(Rect(0, 0, w, h), VerticalGradient(kWhite, TSkinColor::Hex(0xF5F5F5), 0, h));
      C.Fill(Rect(0, h - 1, w, h), TSkinColor::Hex(0xD5D5D5));
    } else {
      C.Fill(Rect(0, 0, w, h), VerticalGradient(TSkinColor::Hex(0xF3F8FE), TSkinColor::Hex(0xE3EEFB), 0, h));
      C.Fill(Rect(0, h - 1, w, h), kMenuSelectionBorder);
    }
    // Both 20 x 20 frames end in a 1-pixel divider in the last column, from row 3 to row h - 5.
    C.Fill(Rect(w - 1, 3, w, h - 4), TSkinColor::Hex(0xDEDEDE));
  });
  return t;
}

TSkinTexture SortingArrow() {
  // Ascending and descending, then both again under the pointer.
  TSkinTexture t = Describe(u"StyleTreeList", u"ColumnHeaderSortingArrow", 11, 60, 4, true, {1, 1, 1, 1}, {}, isCenter, true);
  Paint(t, [](TSkinCanvas& C, int i, int, int) {
    // Frames are 11 x 15. Odd frames point down. The first two use one fixed colour, the last two
    // the accent.
    Chevron(C, 5.5, 7.5, 3.2, 3.2, i % 2 == 1, i < 2 ? TSkinColor::Hex(0x8A8A8A) : kAccent, 1.3);
  });
  return t;
}

TSkinTexture ExpandButton(const char16_t* AProperty, bool ATriangles) {
  // Collapsed, expanded.
  TSkinTexture t = Describe(u"StyleTreeList", AProperty, 10, 20, 2, true, {}, {}, isStretch, true);
  // Two 10 x 10 frames. Without triangles they are chevrons pointing right, then down. With
  // triangles they are a stroked outline pointing right, then a filled corner triangle.
  Paint(t, [ATriangles](TSkinCanvas& C, int i, int, int) {
    if (!ATriangles) {
      if (i == 0) SideChevron(C, 5, 5, 3, 3, true, kGlyph, 1.4);
      else Chevron(C, 5, 5, 3, 3, true, kGlyph, 1.4);
      return;
    }
    if (i == 0) {
      const std::vector<std::pair<double, double>> outline = {{3.5, 1.8}, {7.2, 5}, {3.5, 8.2}, {3.5, 1.8}};
      C.Fill(Polyline(outline, 1.0), TSkinColor::Hex(0x8A8A8A));
    } else {
      C.Fill(Polygon({{7.8, 2.6}, {7.8, 7.8}, {2.6, 7.8}}), TSkinColor::Hex(0x555555));
    }
  });
  return t;
}

}  // namespace

std::vector<TSkinTexture> MakeDefaultSkinTextures() {
  // This order becomes the order of the textures within each style in the skin description,
  // because AddTextures keeps it while filtering.
  std::vector<TSkinTexture> textures;
  textures.push_back(Button());
  textures.push_back(CheckBox());
  textures.push_back(EditorButton());
  textures.push_back(EditorButtonSearchCancel());
  textures.push_back(EditorButtonSpin());
  textures.push_back(ValidationGlyphs());
  textures.push_back(PopupTexture());
  textures.push_back(PopupGutter());
  textures.push_back(PopupSeparator());
  textures.push_back(Progress());
  textures.push_back(RadioBox());
  textures.push_back(ScrollBackground(false));
  textures.push_back(ScrollBackground(true));
  textures.push_back(ScrollButtons(false));
  textures.push_back(ScrollButtons(true));
  textures.push_back(ScrollThumb(false));
  textures.push_back(ScrollThumb(true));
  textures.push_back(ScrollSizeGrip());
  textures.push_back(SliderTrack());
  textures.push_back(SliderThumb());
  textures.push_back(TabHeader());
  textures.push_back(ColumnHeader());
  textures.push_back(SortingArrow());
  textures.push_back(ExpandButton(u"GroupHeaderExpandButton", false));
  textures.push_back(ExpandButton(u"RowExpandButton", true));
  return textures;
}
