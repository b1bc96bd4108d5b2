/*
 * Implements the standard wizard pages and a read-only rich text viewer. TZELRichViewer swaps its
 * memo's inner control for a rich edit window when riched20.dll loads. It subclasses that window
 * so key, timer and scroll messages refresh the skinned scroll bars, feeds it Rich Text Format
 * through EM_STREAMIN, and opens clicked links through the replaceable LinkOpener. Pages build
 * their controls in CreateControls and refresh them in Prepare each time they become current. The
 * full-screen pages paint the setup picture and push labels to the back of the window order. The
 * progress page unpacks progress pairs from engine events, and the finish page mirrors its check
 * boxes into the configuration's Actions section.
 */
#include "uInstaller.Engine.Pages.Standard.h"

#include <richedit.h>
#include <shellapi.h>

#include <algorithm>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Graphics.GdiplusImage.h"
#include "ZEL.UI.Application.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Labels.h"
#include "ZEL.UI.ProgressBars.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Engine.h"

// The flat GDI+ interface: the few drawing functions used here, as the system exports them.
extern "C" {
int WINAPI GdipCreateFromHDC(HDC hdc, void** graphics);
int WINAPI GdipDeleteGraphics(void* graphics);
// Draws the image stretched to the given width and height; DrawSetupImage ignores its result.
int WINAPI GdipDrawImageRectI(void* graphics, void* image, INT x, INT y, INT width, INT height);
int WINAPI GdipSetInterpolationMode(void* graphics, int mode);
int WINAPI GdipSetPixelOffsetMode(void* graphics, int mode);
int WINAPI GdipSetCompositingMode(void* graphics, int mode);
}

namespace {

// 11 points at 96 dots per inch, as a character height.
constexpr int32_t kLargeFontHeight = -15;
constexpr TZELColor kErrorTitleColor = 0x0000FF;
constexpr TZELColor kLinkColor = 0xCC6600;

// Rich edit: scroll bars are disabled rather than hidden when the text fits.
constexpr DWORD kDisableNoScroll = 0x2000;
// Change, request-resize, selection-change, protected and link notifications.
constexpr LPARAM kViewerEventMask = 0x042C0001;
// Used both by the constructor's SetMaxLength and by EM_EXLIMITTEXT, so the memo and the inner
// control agree on the limit.
constexpr LPARAM kViewerTextLimit = 0x7FFFFFFE;
const wchar_t* const kViewerClass = L"RICHEDIT20W";
// Window property on the rich edit that holds its original window procedure, read by ViewerProc on
// every message.
const wchar_t* const kViewerProcProperty = L"ZELRichViewerProc";

// Configuration section where SaveActions writes one boolean per final action, keyed by the
// action's destination file name.
const std::u16string kSectionActions = u"Actions";

// Private message the labels-behind pages post to themselves, so the window order changes after
// the child windows exist.
constexpr UINT WM_PAGE_LABELS_TO_BACK = WM_APP + 0x0B10;

// The library that registers "RICHEDIT20W", loaded once for the process.
bool LoadRichEditLibrary() {
  // Function-local static: the load is tried only once, even when it fails, and the module is
  // never freed, so the window class stays registered for every viewer.
  static const HMODULE library = ::LoadLibraryW(L"riched20.dll");
  return library != nullptr;
}

// Answers the rich edit's read requests from the stream; a short read ends the text.
DWORD CALLBACK StreamInCallback(DWORD_PTR ACookie, LPBYTE ABuffer, LONG ACount, LONG* ARead) noexcept {
  // The cookie is the TStream that StreamIn placed in EDITSTREAM.dwCookie.
  auto* stream = reinterpret_cast<TStream*>(ACookie);
  *ARead = 0;
  try {
    // Bytes left, never negative. Example: size 1000 at position 900 with a request of 4096 gives
    // a count of 100, and the next call gives 0, which ends the text.
    const int64_t left = std::max<int64_t>(stream->Size() - stream->Position(), 0);
    const int64_t count = std::min<int64_t>(ACount, left);
    if (count > 0) *ARead = static_cast<LONG>(stream->Read(ABuffer, count));
  } catch (...) {
    *ARead = 0;  // what could not be read is left out; the viewer shows the rest
  }
  // Zero tells the rich edit to keep reading; the end of the text comes from *ARead being 0.
  return 0;
}

bool IsDirectory(const std::u16string& APath) {
  const DWORD attributes = ::GetFileAttributesW(WStr(APath));
  // False for missing paths as well as for files, because the invalid-attributes value is tested
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// ---- helpers

void DrawSetupImage(HDC ADC, const TZELGdiplusImage& AImage, const TZELRect& ARect) {
  void* graphics = nullptr;
  // Without a Graphics object nothing is drawn, and the caller gets no error.
  if (GdipCreateFromHDC(ADC, &graphics) != 0 || !graphics) return;
  GdipSetCompositingMode(graphics, 1);    // source copy: opaque
  GdipSetInterpolationMode(graphics, 7);  // high-quality bicubic
  GdipSetPixelOffsetMode(graphics, 4);    // half: no blurred edge row
  GdipDrawImageRectI(graphics, AImage.Handle(), ARect.Left, ARect.Top, RectWidth(ARect), RectHeight(ARect));
  GdipDeleteGraphics(graphics);
}

std::u16string LinkTargetToOpen(const std::u16string& ATarget) {
  if (ATarget.empty() || ATarget.find(u"//") != std::u16string::npos || IsDirectory(ATarget)) return ATarget;
  return u"http://" + ATarget;
}

// One shared function object, returned by reference so that callers can replace it; OpenLinkTarget
// checks that it is not empty before calling it.
std::function<void(const std::u16string& ATarget)>& LinkOpener() {
  static std::function<void(const std::u16string&)> opener = [](const std::u16string& ATarget) {
    ::ShellExecuteW(nullptr, L"open", WStr(ATarget), nullptr, nullptr, SW_SHOWNORMAL);
  };
  return opener;
}

void OpenLinkTarget(const std::u16string& ATarget) {
  // Empty targets and an emptied opener open nothing.
  if (ATarget.empty() || !LinkOpener()) return;
  LinkOpener()(LinkTargetToOpen(ATarget));
}

// ---- TInstallerPageLabelsBehind

void TInstallerPageLabelsBehind::SendLabelsToBack() {
  // Only labels whose windows exist are moved; the others wait for the message posted from
  // HandleCreated.
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TZELControl* control = Controls(i);
    if (dynamic_cast<TZELLabel*>(control) && control->HandleAllocated())
      ::SetWindowPos(control->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TInstallerPageLabelsBehind::HandleCreated() {
  // The base creates the page window first; the posted message runs SendLabelsToBack later from
  // the message loop.
  TInstallerPage::HandleCreated();
  ::PostMessageW(Handle(), WM_PAGE_LABELS_TO_BACK, 0, 0);  // the children's windows come next
}

LRESULT TInstallerPageLabelsBehind::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  // Every other message goes to the base page.
  if (AMessage != WM_PAGE_LABELS_TO_BACK) return TInstallerPage::WindowProc(AMessage, AWParam, ALParam);
  SendLabelsToBack();
  return 0;
}

// ---- TZELRichViewer

TZELRichViewer::TZELRichViewer(TZELComponent* AOwner) : TZELMemo(AOwner) {
  SetReadOnly(true);
  SetScrollBars(ssVertical);
  // The memo hands its limit to the inner control; without one a rich edit stops at 64K.
  SetMaxLength(static_cast<int32_t>(kViewerTextLimit));
}

TZELRichViewer::~TZELRichViewer() { DestroyHandle(); }

HWND TZELRichViewer::CreateInnerMemo(HWND AParent, DWORD AStyle) {
  // If riched20.dll cannot be loaded, or the window at 144 fails, the viewer falls back to the
  // memo's own inner control.
  if (!LoadRichEditLibrary()) return TZELMemo::CreateInnerMemo(AParent, AStyle);
  // kDisableNoScroll keeps the vertical bar present but disabled when the text fits.
  const HWND viewer = ::CreateWindowExW(0, kViewerClass, L"", AStyle | kDisableNoScroll, 0, 0, 0, 0, AParent, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  if (!viewer) return TZELMemo::CreateInnerMemo(AParent, AStyle);
  // Keys, timers and scrolling move the content: the skinned bars follow afterwards.
  ::SetPropW(viewer, kViewerProcProperty, reinterpret_cast<HANDLE>(::GetWindowLongPtrW(viewer, GWLP_WNDPROC)));
  ::SetWindowLongPtrW(viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TZELRichViewer::ViewerProc));
  return viewer;
}

LRESULT CALLBACK TZELRichViewer::ViewerProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) noexcept {
  const auto original = reinterpret_cast<WNDPROC>(::GetPropW(AWindow, kViewerProcProperty));
  // A window without the property, already restored, gets default handling only.
  if (!original) return ::DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
  // WM_NCDESTROY is the window's last message, so the original procedure and the property are
  // restored before forwarding it.
  if (AMessage == WM_NCDESTROY) {
    ::SetWindowLongPtrW(AWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    ::RemovePropW(AWindow, kViewerProcProperty);
    return ::CallWindowProcW(original, AWindow, AMessage, AWParam, ALParam);
  }
  // The original handles the message first, so the content has already moved when the bars are
  // refreshed.
  const LRESULT result = ::CallWindowProcW(original, AWindow, AMessage, AWParam, ALParam);
  const bool moves = (AMessage >= WM_KEYFIRST && AMessage <= WM_KEYLAST) || AMessage == WM_TIMER ||
                     AMessage == WM_VSCROLL || AMessage == WM_HSCROLL || AMessage == WM_MOUSEWHEEL;
  if (moves) {
    try {
      // Looks up the control from the rich edit's parent window; a control that is not a
      // TZELRichViewer is left alone.
      if (auto* memo = dynamic_cast<TZELRichViewer*>(TZELControl::FromHandleOrParent(::GetParent(AWindow))))
        memo->RefreshScrollBars();
    } catch (...) {
      // the bars keep their last state; the content itself has moved
    }
  }
  return result;
}

void TZELRichViewer::HandleCreated() {
  TZELMemo::HandleCreated();
  // The settings live in the window, so they are applied on every window creation.
  ApplyViewerSettings();
  if (FPendingText) {
    // Moving the text out clears FPendingText first, so the pending copy is dropped even if
    // streaming throws.
    std::unique_ptr<TMemoryStream> text = std::move(FPendingText);
    // Streams from the copy's first byte, whatever its position.
    text->SetPosition(0);
    StreamIn(*text);
  }
}

void TZELRichViewer::ApplyViewerSettings() {
  const HWND viewer = InnerMemo();
  if (!viewer) return;
  ::SendMessageW(viewer, EM_SETREADONLY, TRUE, 0);
  ::SendMessageW(viewer, EM_SETEVENTMASK, 0, kViewerEventMask);
  ::SendMessageW(viewer, EM_AUTOURLDETECT, TRUE, 0);
  ::SendMessageW(viewer, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Style().ColorContent(), RGB(255, 255, 255))));
  ::SendMessageW(viewer, EM_EXLIMITTEXT, 0, kViewerTextLimit);
}

void TZELRichViewer::LoadText(TStream* AStream) {
  if (!AStream) return;
  // With no window and no form to host one, the bytes from the current position to the end are
  // copied and kept.
  if (!HandleAllocated() && !ParentForm()) {
    // No window can be made yet: the text waits for it.
    FPendingText = std::make_unique<TMemoryStream>();
    // Example: size 500 at position 100 keeps 400 bytes; a stream already at its end keeps an
    // empty copy, which still replaces any earlier pending text.
    const int64_t left = std::max<int64_t>(AStream->Size() - AStream->Position(), 0);
    FPendingText->SetSize(left);
    if (left > 0) AStream->ReadBuffer(FPendingText->Memory(), left);
    return;
  }
  // Handle() makes the window if needed, and HandleCreated may then stream older pending text; the
  // reset drops any copy, and the new text replaces the content.
  Handle();
  FPendingText.reset();
  StreamIn(*AStream);
}

void TZELRichViewer::StreamIn(TStream& AStream) {
  const HWND viewer = InnerMemo();
  if (!viewer) return;
  // EM_STREAMIN with SF_RTF replaces the whole content, pulling bytes through StreamInCallback
  // until it reports zero read.
  EDITSTREAM request{};
  request.dwCookie = reinterpret_cast<DWORD_PTR>(&AStream);
  request.pfnCallback = &StreamInCallback;
  ::SendMessageW(viewer, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&request));
  // The content length changed, so the skinned bars are synchronised.
  RefreshScrollBars();
}

std::u16string TZELRichViewer::PlainText() {
  // Same gate as LoadText: with no window and no form the answer is empty; otherwise Handle()
  // makes the window before InnerMemo is read.
  if (!HandleAllocated() && !ParentForm()) return {};
  const HWND viewer = (Handle(), InnerMemo());
  if (!viewer) return {};
  // Code page 1200 is UTF-16, so the count is in wchar_t units; GTL_PRECISE asks for an exact
  // count.
  GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
  const auto count = static_cast<LONG>(::SendMessageW(viewer, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  if (count <= 0) return {};
  // One extra slot for the terminator that EM_GETTEXTEX writes; cb is given in bytes.
  std::wstring buffer(static_cast<size_t>(count) + 1, L'\0');
  GETTEXTEX request{};
  request.cb = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  request.flags = GT_DEFAULT;
  request.codepage = 1200;
  const auto copied = ::SendMessageW(viewer, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                                     reinterpret_cast<LPARAM>(buffer.data()));
  // Trimmed to the characters actually copied, which drops the terminator.
  buffer.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
  return std::u16string(buffer.begin(), buffer.end());
}

LRESULT TZELRichViewer::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  if (AMessage == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(ALParam);
    // Only EN_LINK from this viewer's own rich edit is handled here; other notifications go on to
    // the memo.
    if (header && header->hwndFrom == InnerMemo() && header->code == EN_LINK) {
      const auto* link = reinterpret_cast<const ENLINK*>(ALParam);
      // The link opens on button release; every other mouse message on the link is consumed by
      // returning 0.
      if (link->msg == WM_LBUTTONUP) LinkClicked(header->hwndFrom, link->chrg.cpMin, link->chrg.cpMax);
      return 0;
    }
  }
  return TZELMemo::WindowProc(AMessage, AWParam, ALParam);
}

void TZELRichViewer::LinkClicked(HWND AViewer, LONG AFirst, LONG ALast) {
  // Ranges of one character or none are ignored.
  if (ALast - AFirst <= 1) return;
  // cpMax is exclusive: a link spanning 10 to 25 holds 15 characters, and the extra slot takes the
  // terminator.
  std::wstring buffer(static_cast<size_t>(ALast - AFirst) + 1, L'\0');
  TEXTRANGEW range{};
  range.chrg.cpMin = AFirst;
  range.chrg.cpMax = ALast;
  range.lpstrText = buffer.data();
  const auto copied = ::SendMessageW(AViewer, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  buffer.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
  if (!buffer.empty()) OpenLinkTarget(std::u16string(buffer.begin(), buffer.end()));
}

// ---- TInstallerPageFullScreen

TInstallerPageFullScreen::TInstallerPageFullScreen() = default;
TInstallerPageFullScreen::~TInstallerPageFullScreen() = default;

void TInstallerPageFullScreen::CreateControls() {
  TInstallerPage::CreateControls();
  // When SetupImage returns nothing, FImage stays empty and Paint draws no picture.
  FImage = Installer()->Resources().SetupImage(u"wizard.png");
  // Both labels are word-wrapped and named L2 and L1, so LoadTexts fills them from the page's
  // section.
  FDescriptionLabel = &AddLabel({210, 61, 400, 240}, u"L2", true);
  FTitleLabel = &AddLabel({210, 22, 400, 50}, u"L1", true);
  FTitleLabel->Font().SetStyle(fsBold);
  FTitleLabel->Font().SetHeight(kLargeFontHeight);
}

void TInstallerPageFullScreen::Prepare() {
  TInstallerPageLabelsBehind::Prepare();
  // The body text reaches down over the final pages' error log and check boxes.
  SendLabelsToBack();
}

void TInstallerPageFullScreen::Paint(HDC ADC) {
  TInstallerPage::Paint(ADC);
  // The picture is drawn over the white background, into the fixed left band ImageRect.
  if (FImage) DrawSetupImage(ADC, *FImage, ImageRect);
}

// ---- TInstallerPageLicense

void TInstallerPageLicense::CreateControls() {
  TInstallerPage::CreateControls();
  // Each click calls StateChanged, so the Next button follows the box through CanNext.
  FAcceptBox = &AddCheckBox({28, 0, 584, 16}, u"L1", [this](TZELControl&) { StateChanged(); });
  FAcceptBox->SetMargins({28, 4, 28, 28});
  // The box takes a bottom strip, and the client-aligned viewer fills the space left above it.
  FAcceptBox->SetAlign(alBottom);
  FViewer = &AddControl<TZELRichViewer>({28, 22, 584, 200}, u"");
  FViewer->SetMargins({28, 22, 28, 4});
  FViewer->SetAlign(alClient);
}

// Next stays disabled until the terms are accepted.
bool TInstallerPageLicense::CanNext() { return FAcceptBox->Checked(); }

void TInstallerPageLicense::Prepare() {
  TInstallerPage::Prepare();
  // The licence is loaded again on every Prepare; without one, the viewer keeps its previous
  // content.
  std::unique_ptr<TMemoryStream> licence = Installer()->Resources().LoadLicense();
  if (licence) FViewer->LoadText(licence.get());
}

void TInstallerPageLicense::VisibleChanged() {
  TInstallerPage::VisibleChanged();
  // The text is what the user reads first, unless the terms are already accepted.
  if (Visible() && !FAcceptBox->Checked() && FViewer->CanFocus()) FViewer->SetFocus();
}

// ---- TInstallerPageInstall

TInstallerPageInstall::TInstallerPageInstall() { Installer()->ListenerAdd(this); }

TInstallerPageInstall::~TInstallerPageInstall() {
  // When Installer() is null at teardown, there is no listener to remove.
  if (TInstaller* installer = Installer()) installer->ListenerRemove(this);
}

void TInstallerPageInstall::CreateControls() {
  TInstallerPage::CreateControls();
  FProgress = &AddControl<TZELProgressBar>({30, 40, 580, 18}, u"");
  FTotalProgress = &AddControl<TZELProgressBar>({30, 65, 580, 18}, u"");
  // No name: the caption pass leaves the engine's action texts alone.
  FActionLabel = &AddLabel({30, 16, 580, 18}, u"", false);
  FActionLabel->Font().SetStyle(fsBold);
  // Set directly, because the unnamed label is skipped by the LoadTexts caption pass.
  FActionLabel->SetCaption(LoadPageString(u"L1"));
}

// The page's progress is the total bar's value, cut to an integer.
int32_t TInstallerPageInstall::GetProgress() { return static_cast<int32_t>(FTotalProgress->Progress()); }

namespace {

// Posted by the progress page to itself: start the run now that the page shows.
constexpr UINT kStartRunMessage = WM_APP + 0x51;

}  // namespace

void TInstallerPageInstall::Prepare() {
  TInstallerPage::Prepare();
  // While the product package is not yet checked, the run is deferred to a posted message, so it
  // starts after the page shows.
  if (!Installer()->Resources().ProductPackageChecked()) {
    ::PostMessageW(Handle(), kStartRunMessage, 0, 0);
    return;
  }
  Installer()->Run(false);  // a run that has begun is never started again
}

LRESULT TInstallerPageInstall::WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  if (AMessage == kStartRunMessage) {
    // Starts only if the page still shows and the engine is still preparing; a late message after
    // navigation or after a run began does nothing.
    if (Visible() && Installer()->State() == isPreparing) Installer()->Run(false);
    return 0;
  }
  return TInstallerPage::WindowProc(AMessage, AWParam, ALParam);
}

void TInstallerPageInstall::Notify(int32_t AEvent, intptr_t AData) {
  switch (AEvent) {
    case INSTALLER_EVENT_COMPLETE:
      FComplete = true;
      break;
    case INSTALLER_EVENT_PROGRESS: {
      // AData packs two 16-bit values: 0x00320019 gives 25 for the action bar (low half) and 50
      // for the total bar (high half).
      const auto action = static_cast<float>(static_cast<uintptr_t>(AData) & 0xFFFF);
      const auto total = static_cast<float>((static_cast<uintptr_t>(AData) >> 16) & 0xFFFF);
      // Unchanged values return early and skip the repaint and the message pump.
      if (action == FProgress->Progress() && total == FTotalProgress->Progress()) return;
      FProgress->SetProgress(action);
      FTotalProgress->SetProgress(total);
      // Pumps messages so the bars repaint before control returns to the engine.
      ZELProcessMessages();
      break;
    }
    case INSTALLER_EVENT_STATUS:
      // AData points to the status text; a null pointer leaves the label as it was, but messages
      // are still pumped.
      if (const auto* text = reinterpret_cast<const std::u16string*>(AData)) FActionLabel->SetCaption(*text);
      ZELProcessMessages();
      break;
    default:
      break;
  }
}

// ---- TInstallerPageCustomFinish

void TInstallerPageCustomFinish::CreateControls() {
  TInstallerPageFullScreen::CreateControls();
  // The log overlaps the description label; SendLabelsToBack in Prepare keeps the labels below it
  // in the window order.
  FErrorLog = &AddControl<TZELMemo>({210, 120, 410, 312}, u"");
  FErrorLog->SetReadOnly(true);
  FErrorLog->SetScrollBars(ssVertical);
  FErrorLog->SetMargins({210, 120, 20, 4});
  FErrorLog->SetAlign(alClient);
}

void TInstallerPageCustomFinish::Prepare() {
  TInstallerPageFullScreen::Prepare();
  TZELStringList& log = Installer()->ErrorLog();
  // An empty error log means success: the log is hidden and the texts from LoadTexts stay.
  const bool failed = log.Count() > 0;
  FErrorLog->SetVisible(failed);
  if (!failed) return;
  // On failure, the title takes the error colour, and the title and description take the E1 and E2
  // strings.
  TitleLabel().Font().SetColor(kErrorTitleColor);
  TitleLabel().SetCaption(LoadPageString(u"E1"));
  std::vector<std::u16string> lines;
  // The log lines are copied into the memo in order.
  for (int i = 0; i < log.Count(); ++i) lines.push_back(log.Strings(i));
  FErrorLog->SetLines(lines);
  DescriptionLabel().SetCaption(LoadPageString(u"E2"));
}

// ---- TInstallerPageFinish

TInstallerScriptGroup& TInstallerPageFinish::Actions() const { return Installer()->Resources().Script().Actions(); }

void TInstallerPageFinish::CreateControls() {
  TInstallerPageCustomFinish::CreateControls();
  // Named L3 for its caption; its target is the product's home page.
  FLinkLabel = &AddLabel({210, 412, 410, 20}, u"L3", false);
  FLinkLabel->SetMargins({210, 0, 20, 4});
  FLinkLabel->SetAlign(alBottom);
  FLinkLabel->SetAlignment(taCenter);
  FLinkLabel->Font().SetColor(kLinkColor);
  FLinkLabel->SetURL(Installer()->ProductInfo().HomePage());
  const TInstallerScriptGroup& actions = Actions();
  // One box per final action, 24 pixels apart from y 120, named CB1, CB2 and so on and checked at
  // creation; each click writes every state back through SaveActions.
  for (int i = 0; i < actions.FilesCount(); ++i) {
    TZELCheckBox& box =
        AddCheckBox({210, 120 + 24 * i, 320, 17}, u"CB" + IntToStr(i + 1), [this](TZELControl&) { SaveActions(); });
    box.SetChecked(true);
    FChecksList.push_back(&box);
  }
}

void TInstallerPageFinish::Prepare() {
  TInstallerPageCustomFinish::Prepare();
  const TInstallerScriptGroup& actions = Actions();
  // The boxes show only when there is no error log, since they occupy the same area as the log.
  const bool showBoxes = !ErrorLog().Visible();
  // Bounded by both counts, so a script group that differs from the boxes made in CreateControls
  // stays in range.
  for (int i = 0; i < CheckBoxCount() && i < actions.FilesCount(); ++i) {
    TZELCheckBox& box = GetCheckBox(i);
    // Replaces the CBn caption from LoadTexts with the page string keyed by the action's file
    // name.
    box.SetCaption(LoadPageString(actions.GetFile(i)->FileName()));
    box.SetVisible(showBoxes);
  }
  // Saving here writes the initial states even if no box is ever clicked.
  SaveActions();
}

void TInstallerPageFinish::SaveActions() {
  TZELIniFile& config = Installer()->Config();
  const TInstallerScriptGroup& actions = Actions();
  // A hidden box still writes its checked state.
  for (int i = 0; i < CheckBoxCount() && i < actions.FilesCount(); ++i)
    config.WriteBool(kSectionActions, actions.GetFile(i)->DestFileName(), GetCheckBox(i).Checked());
}
