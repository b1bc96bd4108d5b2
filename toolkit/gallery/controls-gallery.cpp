// The controls gallery: every toolkit control of the default skin in each of its states,
// on one toolkit form (scripts/gallery-screenshot.sh saves docs/images/controls.png).
//   controls-gallery.exe [--seconds N]   closes itself after N seconds
//   controls-gallery.exe --folder-browser PATH   shows the folder browser at PATH instead
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ZEL.UI.Application.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Dialogs.ShellFolderBrowser.h"
#include "ZEL.UI.Editors.ComboBox.Image.h"
#include "ZEL.UI.Editors.Text.h"
#include "ZEL.UI.Forms.h"
#include "ZEL.UI.ImageList.h"
#include "ZEL.UI.Labels.h"
#include "ZEL.UI.ProgressBars.h"
#include "ZEL.UI.ScrollBar.h"

namespace {

constexpr wchar_t kTitle[] = L"ORVU controls gallery";

class TGalleryForm : public TZELForm {
public:
  // The client size is set before Build, which places every control at fixed client coordinates
  // inside this 900 x 880 area.
  TGalleryForm() {
    SetCaption(U16(kTitle));
    SetBorderStyle(bsSingle);
    SetClientSize(900, 880);
    Build();
  }
  // Clearing here destroys every owned control in the destructor body, while the image lists they
  // point at and the combo pointer are still alive.
  ~TGalleryForm() override {
    // The controls go before the form's window.
    FControlsOwned.clear();
  }

private:
  // Creates a control owned by the form as its component and by FControlsOwned, parents it, then
  // sets its bounds. The caption is set only when one is given, so an empty argument keeps the
  // control's own caption. The returned reference stays valid as the vector grows, because the
  // vector moves only the unique_ptr and not the control it points to.
  template <typename T>
  T& Add(TZELControl& AParent, int ALeft, int ATop, int AWidth, int AHeight, const std::u16string& ACaption = u"") {
    auto control = std::make_unique<T>(this);
    T& ref = *control;
    ref.SetParent(&AParent);
    ref.SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!ACaption.empty()) ref.SetCaption(ACaption);
    FControlsOwned.push_back(std::move(control));
    return ref;
  }

  // A small grey caption under a control.
  void Note(int ALeft, int ATop, int AWidth, const std::u16string& AText) {
    // The note is 16 high and grey, and is placed just below the control it describes.
    auto& label = Add<TZELLabel>(*this, ALeft, ATop, AWidth, 16, AText);
    label.Style().SetColorText(clGray);
  }

  // A negative font height asks GDI for a character height of 14 rather than a cell height.
  // AutoSize lets the label shrink or grow from its 400 starting width. The label is returned for
  // callers that want to change it further.
  TZELLabel& Heading(int ALeft, int ATop, const std::u16string& AText) {
    auto& label = Add<TZELLabel>(*this, ALeft, ATop, 400, 20, AText);
    label.Font().SetName(u"Segoe UI Semibold");
    label.Font().SetHeight(-14);
    label.SetAutoSize(true);
    return label;
  }

  void Build() {
    // The index of each name is the state number that Force takes, from 0 normal to 4 disabled.
    // For example, i = 2 labels the third button "Pressed", and Force then calls SetPressed on it.
    const std::u16string states[] = {u"Normal", u"Hover", u"Pressed", u"Focused", u"Disabled"};
    // Buttons in each state, the default button, and the drop-down kinds.
    Heading(20, 14, u"Buttons");
    // The buttons are 115 wide and 125 apart, so the fifth one, "Disabled", starts at x = 520.
    for (int i = 0; i < 5; ++i) {
      auto& b = Add<TZELButton>(*this, 20 + i * 125, 44, 115, 25, states[i]);
      // Without a tab stop the forced states are not joined by a real keyboard focus.
      b.SetTabStop(false);
      Force(b.SubControl(), i, b);
    }
    auto& def = Add<TZELButton>(*this, 20, 78, 115, 25, u"&Next >");
    def.SetDefault(true);
    def.SetTabStop(false);
    Add<TZELButton>(*this, 145, 78, 115, 25, u"< &Back").SetTabStop(false);
    auto& drop = Add<TZELButton>(*this, 270, 78, 115, 25, u"Drop-down");
    drop.SetKind(sbkDropDown);
    drop.SetTabStop(false);
    auto& split = Add<TZELButton>(*this, 395, 78, 115, 25, u"Split");
    split.SetKind(sbkDropDownButton);
    split.SetTabStop(false);
    Add<TZELButton>(*this, 520, 78, 115, 25, u"Отмена").SetTabStop(false);
    // Buttons with a picture: with a caption, and the picture alone.
    FImages.Add(PlayPicture().data());
    FImages.Add(FolderPicture().data());
    FImages.Add(CrossPicture().data());
    auto& play = Add<TZELButton>(*this, 660, 44, 115, 25, u"Play");
    play.SetImages(&FImages);
    play.SetImageIndex(0);
    play.SetTabStop(false);
    // The 40-wide button has no caption, so only its picture shows.
    auto& icon = Add<TZELButton>(*this, 660, 78, 40, 25);
    icon.SetImages(&FImages);
    icon.SetImageIndex(0);
    icon.SetTabStop(false);

    // Check and radio boxes: one row per check state, one column per interaction state.
    Heading(20, 118, u"Check boxes and radio boxes");
    // The first three rows are check boxes, and the row number is cast directly to TCheckBoxState
    // (0, 1, 2). Rows 3 and 4 are radio boxes, unchecked and then checked.
    const std::u16string rows[] = {u"Unchecked", u"Checked", u"Grayed", u"Radio", u"Radio, on"};
    for (int row = 0; row < 5; ++row) {
      auto& name = Add<TZELLabel>(*this, 20, 148 + row * 24, 85, 20, rows[row]);
      name.Style().SetColorText(clGray);
      for (int i = 0; i < 5; ++i) {
        TZELCustomCheckBox* box;
        if (row < 3) {
          auto& c = Add<TZELCheckBox>(*this, 110 + i * 120, 148 + row * 24, 115, 20, states[i]);
          c.SetState(static_cast<TCheckBoxState>(row));
          box = &c;
        } else {
          auto& r = Add<TZELRadioBox>(*this, 110 + i * 120, 148 + row * 24, 115, 20, states[i]);
          r.CheckSubControl().SetChecked(row == 4);
          box = &r;
        }
        box->SetTabStop(false);
        Force(box->SubControl(), i, *box);
        // This runs for every box, so the grey row name takes the height of the last box in the
        // row.
        name.SetHeight(box->Height());  // the boxes take their automatic height
      }
    }
    Add<TZELCheckBox>(*this, 730, 148, 160, 20, u"Запускать при входе").SetTabStop(false);
    // The 40-pixel height leaves room for the second line that SetWordWrap produces.
    auto& wrapped = Add<TZELCheckBox>(*this, 730, 172, 160, 40,
                                      u"A longer option whose caption wraps onto a second line");
    wrapped.SetWordWrap(true);
    wrapped.SetTabStop(false);

    // Labels.
    Heading(20, 284, u"Labels");
    Add<TZELLabel>(*this, 20, 312, 200, 18, u"Plain label");
    auto& disabled = Add<TZELLabel>(*this, 20, 334, 200, 18, u"Disabled label");
    disabled.SetEnabled(false);
    auto& link = Add<TZELLabel>(*this, 20, 356, 200, 18, u"www.orvu.example");
    link.SetURL(u"http://www.orvu.example/");
    auto& shadow = Add<TZELLabel>(*this, 230, 312, 200, 20, u"Shadow effect");
    shadow.Style().SetEffect(sleShadow);
    shadow.Style().SetColorShadow(RGBToColor(0xB4, 0xB4, 0xB4));
    auto& contour = Add<TZELLabel>(*this, 230, 336, 200, 22, u"Contour effect");
    contour.Style().SetEffect(sleContour);
    contour.Style().SetColorShadow(RGBToColor(0xBE, 0xD7, 0xF5));
    Add<TZELLabel>(*this, 230, 360, 200, 18, u"Установка завершена");
    auto& line = Add<TZELLabel>(*this, 440, 312, 440, 20, u"Separator");
    line.Style().SetShowLine(true);
    line.SetAlignment(taCenter);
    auto& bb = Add<TZELBBLabelControl>(*this, 440, 340, 440, 40);
    bb.SetText(u"[b]Formatted[/b] text with a [url=http://www.orvu.example/]link[/url] and [i]italics[/i].");

    // Validation labels, one per glyph.
    const std::u16string notes[] = {u"Success", u"Warning", u"Error", u"Critical warning"};
    // Each index 0 to 3 is cast to TZELValidationLabelIcon, in the same order as the notes.
    for (int i = 0; i < 4; ++i) {
      auto& v = Add<TZELValidationLabel>(*this, 20 + i * 150, 392, 140, 18, notes[i]);
      v.SetIcon(static_cast<TZELValidationLabelIcon>(i));
    }

    // Progress bars.
    Heading(20, 424, u"Progress bars");
    // The three bars sit at x = 20, 230 and 440 and show 0, 35 and 100.
    const float values[] = {0, 35, 100};
    for (int i = 0; i < 3; ++i) {
      auto& p = Add<TZELProgressBar>(*this, 20 + i * 210, 454, 200, 18);
      p.SetProgress(values[i]);
    }
    auto& offBar = Add<TZELProgressBar>(*this, 20, 484, 200, 18);
    offBar.SetProgress(60);
    offBar.SetEnabled(false);
    auto& waiting = Add<TZELProgressBar>(*this, 230, 484, 200, 18);
    waiting.SetWaitingMode(true);

    // Scroll bars: normal, hover on an arrow, thumb pressed, disabled; vertical ones too.
    Heading(20, 520, u"Scroll bars");
    const std::u16string barStates[] = {u"Normal", u"Hover on an arrow", u"Thumb pressed", u"Disabled"};
    for (int i = 0; i < 4; ++i) {
      // ForceScroll runs after SetScrollParams, so the view info it reads already reflects these
      // parameters. Each bar gets a different fifth argument: 30, 40, 50 and 60.
      auto& bar = Add<TZELScrollBar>(*this, 20 + i * 210, 552, 200, 15);
      bar.SetScrollParams(0, 99, 25, 30 + i * 10, true);
      ForceScroll(bar, i);
      Note(20 + i * 210, 570, 200, barStates[i]);
    }
    for (int i = 0; i < 4; ++i) {
      auto& bar = Add<TZELScrollBar>(*this, 680 + i * 40, 424, 15, 110);
      bar.SetKind(sbVertical);
      // The bounds are set again after SetKind, so the 15 x 110 shape is the last one set on the
      // vertical bar.
      bar.SetBounds(680 + i * 40, 424, 15, 110);
      bar.SetScrollParams(0, 99, 40, 20 + i * 15, true);
      ForceScroll(bar, i);
    }

    // Text fields: with text, with a hint, with a button, disabled; buttons with pictures,
    // a password, a number.
    Heading(20, 598, u"Text fields");
    auto& path = Add<TZELEdit>(*this, 20, 626, 200, 21);
    path.SetText(u"C:\\Program Files\\ORVU");
    auto& hint = Add<TZELEdit>(*this, 230, 626, 200, 21);
    hint.SetTextHint(u"Search");
    auto& browse = Add<TZELEdit>(*this, 440, 626, 200, 21);
    browse.SetText(u"D:\\Музыка");
    // AddButton returns the new button, so its width can be set in the same expression.
    browse.AddButton(u"...").SetWidth(24);
    auto& off = Add<TZELEdit>(*this, 650, 626, 200, 21);
    off.SetText(u"Disabled");
    off.SetEnabled(false);
    auto& pictures = Add<TZELEdit>(*this, 20, 656, 200, 21);
    pictures.SetText(u"C:\\Users\\Public\\Music");
    // The image list is given to the edit before its buttons pick image indices from it.
    pictures.SetButtonsImages(&FImages);
    auto& folder = pictures.AddButton(u"Browse");
    folder.SetImageIndex(kFolderPicture);
    folder.SetWidth(22);
    folder.SetHint(u"Choose a folder");
    auto& clear = pictures.AddButton(u"Clear");
    clear.SetImageIndex(kCrossPicture);
    clear.SetHint(u"Clear the field");
    auto& password = Add<TZELEdit>(*this, 230, 656, 200, 21);
    password.SetText(u"secret");
    password.SetPasswordChar(true);
    auto& number = Add<TZELEdit>(*this, 440, 656, 200, 21);
    number.SetInputMask(eimInteger);
    // int32_t{42} selects the 32-bit integer overload of SetValue.
    number.SetValue(int32_t{42});
    // A combo box whose edit button (a picture) stands beside its drop-down button.
    auto& search = Add<TZELImageComboBox>(*this, 650, 656, 200, 21);
    search.SetTextHint(u"Recent folders");
    search.SetButtonsImages(&FImages);
    search.AddButton(u"Clear").SetImageIndex(kCrossPicture);
    search.Items().Add(u"C:\\Music");
    search.SetTabStop(false);

    // Memos: a read-only log that has grown past its box, one with both bars, and a report
    // that fits, its bar shown disabled.
    Heading(20, 694, u"Memos and combo boxes");
    // The log gets two lines here and ten from the array, twelve in all. That is more than a
    // 130-high box shows, which is why its note says the bar is enabled.
    auto& log = Add<TZELMemo>(*this, 20, 722, 250, 130);
    log.SetScrollBars(ssVertical);
    log.SetReadOnly(true);
    const char16_t* lines[] = {u"Extracting ORVU.exe", u"Extracting Languages\\Русский.lng", u"Extracting Skins\\Default.skin",
                               u"Registering file types", u"Creating shortcuts", u"Создание ярлыков на рабочем столе",
                               u"Writing the uninstall information", u"Registering the uninstaller",
                               u"Starting ORVU after the installation", u"Installation complete"};
    log.AppendLine(u"Preparing the installation");
    log.AppendLine(u"Closing running copies of ORVU");
    for (const char16_t* line : lines) log.AppendLine(line);
    Note(20, 854, 250, u"Scrolled: the bar is enabled");
    auto& both = Add<TZELMemo>(*this, 280, 722, 180, 130);
    both.SetScrollBars(ssBoth);
    both.SetLines({u"A memo with both scroll bars and a line long enough to need the horizontal one",
                   u"Вторая строка", u"", u"Fourth line"});
    auto& report = Add<TZELMemo>(*this, 470, 722, 170, 130);
    report.SetScrollBars(ssVertical);
    report.SetReadOnly(true);
    report.SetLines({u"Cannot write C:\\ORVU\\ORVU.exe:", u"the file is in use."});
    Note(470, 854, 170, u"It fits: the bar is disabled");

    // Combo boxes: with pictures, closed; one open with its list; disabled.
    for (int i = 0; i < 4; ++i) FFlags.Add(FlagPicture(i).data());
    // The six names are added with picture i % 4. This makes "Español" (i = 4) reuse picture 0 and
    // "Italiano" (i = 5) reuse picture 1.
    const char16_t* languages[] = {u"English", u"Deutsch", u"Русский", u"Français", u"Español", u"Italiano"};
    // The lambda captures languages by reference and adds the same six items to each combo box.
    auto fill = [&](TZELImageComboBox& ACombo) {
      ACombo.SetImages(&FFlags);
      for (int i = 0; i < 6; ++i) ACombo.Items().Add(languages[i], i % 4);
      ACombo.SetTabStop(false);
    };
    auto& closed = Add<TZELImageComboBox>(*this, 650, 722, 115, 21);
    fill(closed);
    closed.SetItemIndex(2);
    auto& disabledCombo = Add<TZELImageComboBox>(*this, 650, 754, 115, 21);
    fill(disabledCombo);
    disabledCombo.SetItemIndex(0);
    disabledCombo.SetEnabled(false);
    auto& open = Add<TZELImageComboBox>(*this, 775, 722, 115, 21);
    fill(open);
    open.SetItemIndex(1);
    // Asking for five rows for six items leaves the open list one item short, so it shows a scroll
    // bar.
    open.SetDropDownListSize(5);
    // Only this pointer is kept: OpenCombo needs it after Show.
    FOpenCombo = &open;
  }

public:
  // Opens the one combo box whose list the picture shows.
  void OpenCombo() {
    // FOpenCombo is always set by Build in the constructor. wWinMain calls this after Show, so the
    // list opens over a form that is already visible.
    FOpenCombo->DropDown();
  }

private:
  // 16 x 16 pictures for the language list: small flags of three stripes, outlined in grey.
  static std::vector<TZELRGBQuad> FlagPicture(int AIndex) {
    // Blue, green, red, alpha.
    const TZELRGBQuad stripes[4][3] = {
        {{0x9C, 0x3C, 0x1A, 255}, {0xFF, 0xFF, 0xFF, 255}, {0x2C, 0x2C, 0xC8, 255}},
        {{0x20, 0x20, 0x20, 255}, {0x1E, 0x1E, 0xD0, 255}, {0x00, 0xC4, 0xF5, 255}},
        {{0xFF, 0xFF, 0xFF, 255}, {0xB4, 0x46, 0x14, 255}, {0x2C, 0x2C, 0xC8, 255}},
        {{0x3C, 0x8C, 0x1E, 255}, {0xFF, 0xFF, 0xFF, 255}, {0x2C, 0x2C, 0xC8, 255}},
    };
    const TZELRGBQuad outline{0x9A, 0x9A, 0x9A, 255};
    // All 256 pixels start fully transparent; rows 0, 1, 14 and 15 stay that way.
    std::vector<TZELRGBQuad> bits(16 * 16, TZELRGBQuad{0, 0, 0, 0});
    for (int y = 2; y < 14; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool edge = y == 2 || y == 13 || x == 0 || x == 15;
        // The inner rows 3 to 12 pick their stripe with (y - 3) * 3 / 10. Rows 3 to 6 give 0, rows
        // 7 to 9 give 1 (for example y = 9 gives 18 / 10 = 1), and rows 10 to 12 give 2. AIndex
        // must be 0 to 3.
        bits[y * 16 + x] = edge ? outline : stripes[AIndex][(y - 3) * 3 / 10];
      }
    return bits;
  }

  // The bar's view info gives the rectangles to aim at. State 1 moves the mouse 3 pixels inside
  // the down arrow. State 2 presses the left button on the thumb and never releases it, so the
  // thumb stays pressed. State 3 disables the bar.
  static void ForceScroll(TZELScrollBar& ABar, int AState) {
    const TZELScrollBarViewInfo& view = ABar.ViewInfo();
    switch (AState) {
      case 1: ABar.MouseMove(0, {view.ButtonDown.Left + 3, view.ButtonDown.Top + 3}); break;
      case 2: ABar.MouseDown(mbLeft, 0, {view.Thumbnail.Left + 3, view.Thumbnail.Top + 3}); break;
      case 3: ABar.SetEnabled(false); break;
      default: break;
    }
  }

  // Puts a sub-control into a state for the picture: 0 normal ... 4 disabled.
  static void Force(TZELCustomButtonSubControl& ASub, int AState, TZELControl& AControl) {
    // States 1 to 3 act on the sub-control: a mouse move 2 pixels inside its bounds, pressed, or
    // focused. State 4 disables the whole control instead.
    switch (AState) {
      case 1: ASub.MouseMove({ASub.Bounds().Left + 2, ASub.Bounds().Top + 2}); break;
      case 2: ASub.SetPressed(true); break;
      case 3: ASub.SetFocused(true); break;
      case 4: AControl.SetEnabled(false); break;
      default: break;
    }
  }

  // A 16 x 16 folder: a tab and a body in amber, outlined darker.
  static std::vector<TZELRGBQuad> FolderPicture() {
    std::vector<TZELRGBQuad> bits(16 * 16, TZELRGBQuad{0, 0, 0, 0});
    const TZELRGBQuad body{0x4C, 0xC4, 0xF2, 255}, edge{0x1C, 0x8C, 0xC0, 255};
    for (int y = 3; y < 14; ++y)
      for (int x = 1; x < 15; ++x) {
        // Rows 3 and 4 keep only columns 1 to 7, which forms the tab. Row 5 right of the tab
        // becomes the top edge of the body.
        if (y < 5 && x > 7) continue;  // the tab stands at the left
        const bool border = y == 3 || y == 13 || x == 1 || x == 14 || (y == 5 && x > 7);
        bits[y * 16 + x] = border ? edge : body;
      }
    return bits;
  }

  // A 16 x 16 grey cross.
  static std::vector<TZELRGBQuad> CrossPicture() {
    std::vector<TZELRGBQuad> bits(16 * 16, TZELRGBQuad{0, 0, 0, 0});
    const TZELRGBQuad grey{0x60, 0x60, 0x60, 255};
    // For each row i from 4 to 11, two pixels are set on each diagonal. For example, row 4 gets
    // columns 4 and 5, and columns 11 and 10.
    for (int i = 4; i < 12; ++i)
      for (int d = 0; d < 2; ++d) {
        bits[i * 16 + i + d] = grey;
        bits[i * 16 + (15 - i) - d] = grey;
      }
    return bits;
  }

  // A 16 x 16 "play" triangle in the accent blue, premultiplied edges left to the list.
  static std::vector<TZELRGBQuad> PlayPicture() {
    std::vector<TZELRGBQuad> bits(16 * 16, TZELRGBQuad{0, 0, 0, 0});
    for (int y = 2; y < 14; ++y) {
      // half rises from 0 at row 2 to 5 at row 7, and falls back from 5 at row 8 to 0 at row 13. A
      // row is 1 + 2 * half pixels wide from x = 4, so rows 7 and 8 span x = 4 to 14.
      const int half = y < 8 ? y - 2 : 13 - y;
      for (int x = 4; x <= 4 + 2 * half && x < 16; ++x) bits[y * 16 + x] = TZELRGBQuad{0xD4, 0x78, 0x1E, 255};
    }
    return bits;
  }

  // The pictures of FImages.
  static constexpr int32_t kFolderPicture = 1, kCrossPicture = 2;
  // Members are destroyed in reverse order of declaration, so both image lists outlive
  // FControlsOwned.
  TZELImageList FImages{16, 16};  // before the controls: they point at it
  TZELImageList FFlags{16, 16};
  // The pointer does not own the combo box; FControlsOwned owns it.
  TZELImageComboBox* FOpenCombo = nullptr;
  std::vector<std::unique_ptr<TZELControl>> FControlsOwned;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int seconds = 0;
  // The loop stops one short of the last argument, so a value always follows the switch. A later
  // --seconds overrides an earlier one, and a non-numeric value gives 0, which sets no timer.
  for (int i = 1; i + 1 < __argc; ++i)
    if (std::wstring(__wargv[i]) == L"--seconds") seconds = _wtoi(__wargv[i + 1]);
  try {
    // With --folder-browser the dialog runs alone. The chosen path is not used, and the program
    // returns 0 before any form is made.
    for (int i = 1; i + 1 < __argc; ++i)
      if (std::wstring(__wargv[i]) == L"--folder-browser") {
        std::u16string path;
        TZELShellFolderBrowser::Execute(nullptr, U16(__wargv[i + 1]), path);
        return 0;
      }
    TGalleryForm form;
    // Moves the form to the screen's top-left corner and keeps its size.
    form.SetBounds(0, 0, form.Width(), form.Height());
    // Closing the form posts WM_QUIT, which makes GetMessageW return 0 and ends the loop.
    form.OnClose = [](TZELForm&, TCloseAction&) { ::PostQuitMessage(0); };
    form.Show();
    form.OpenCombo();
    // The timer uses id 1 and counts in milliseconds; for example, 5 seconds gives 5000.
    if (seconds > 0) ::SetTimer(form.Handle(), 1, static_cast<UINT>(seconds) * 1000, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      // The loop checks for the timer before dispatching it, so the form never handles it. Leaving
      // the loop destroys the form when the try block's scope ends. A return of -1 or 0 from
      // GetMessageW also stops the loop.
      if (msg.message == WM_TIMER && msg.hwnd == form.Handle() && msg.wParam == 1) break;
      ZELDispatchMessage(msg);
    }
  } catch (const Exception& e) {
    ::MessageBoxW(nullptr, WStr(e.Message()), kTitle, MB_ICONERROR);
    return 1;
  }
  return 0;
}
