// The folder browser, driven from a timer while its modal loop runs: where it starts, New
// Folder naming, the returned path, cancelling, and the refusal of a second browser.
#include <gtest/gtest.h>

#include <functional>

#include "ControlTestSupport.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Dialogs.ShellFolderBrowser.h"
#include "ZEL.UI.Dialogs.h"
#include "ZEL.Platform.h"
#include "ZEL.UI.TreeList.h"

using namespace ctltest;

namespace {

// The open browser's parts, found through its window.
struct TBrowser {
  // Each part stays null until OpenBrowser finds it.
  TZELForm* Form = nullptr;
  TZELTreeList* Tree = nullptr;
  TZELButton* Ok = nullptr;
  TZELButton* Cancel = nullptr;
  TZELButton* NewFolder = nullptr;
};

// Callback for EnumThreadWindows. AResult is the address of a TZELForm* that is set to the first
// visible form whose caption is the browse title. Returning FALSE stops the enumeration there.
BOOL CALLBACK FindBrowserWindow(HWND AWindow, LPARAM AResult) {
  auto* form = dynamic_cast<TZELForm*>(TZELControl::FromHandle(AWindow));
  if (form && ::IsWindowVisible(AWindow) && form->Caption() == ZELDialogStrings().BrowseTitle) {
    *reinterpret_cast<TZELForm**>(AResult) = form;
    return FALSE;
  }
  return TRUE;
}

// Looks only at the current thread's windows and then only at the form's direct controls. The tree
// is matched by type and the buttons by their dialog-string captions. If several controls match,
// the last one wins. Parts that are not found stay null.
TBrowser OpenBrowser() {
  TBrowser b;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindBrowserWindow, reinterpret_cast<LPARAM>(&b.Form));
  if (!b.Form) return b;
  for (int32_t i = 0; i < b.Form->ControlCount(); ++i) {
    TZELControl* c = b.Form->Controls(i);
    if (auto* tree = dynamic_cast<TZELTreeList*>(c)) b.Tree = tree;
    if (auto* button = dynamic_cast<TZELButton*>(c)) {
      if (button->Caption() == ZELDialogStrings().Ok) b.Ok = button;
      if (button->Caption() == ZELDialogStrings().Cancel) b.Cancel = button;
      if (button->Caption() == ZELDialogStrings().NewFolder) b.NewFolder = button;
    }
  }
  return b;
}

// Clicks at the button's centre, in the button's own coordinates.
void Click(TZELButton& AButton) { ClickAt(AButton, AButton.Width() / 2, AButton.Height() / 2); }

// What the test does while the browser is open; run once from a timer of the modal loop.
std::function<void(TBrowser&)>& Driver() {
  // A TIMERPROC carries no state of its own, so Browse and Drive share the driver through this
  // static.
  static std::function<void(TBrowser&)> driver;
  return driver;
}

// Killing the timer first makes the driver run only once, even though the modal loop keeps
// dispatching messages. If any part is missing, the browser is cancelled so that Execute returns
// and does not wait for input.
void CALLBACK Drive(HWND, UINT, UINT_PTR AId, DWORD) {
  ::KillTimer(nullptr, AId);
  TBrowser browser = OpenBrowser();
  if (!browser.Form || !browser.Tree || !browser.Ok || !browser.Cancel || !browser.NewFolder) {
    ADD_FAILURE() << "the browser's window or one of its controls was not found";
    if (browser.Form) browser.Form->SetModalResult(mrCancel);
    return;
  }
  Driver()(browser);
  // A driver that left the browser open fails, but does not hang the run.
  if (browser.Form->ModalResult() == mrNone) {
    ADD_FAILURE() << "the browser was left open";
    browser.Form->SetModalResult(mrCancel);
  }
}

// The driver must be stored before the timer is set. A thread timer (no window, id 0) is
// dispatched by the message loop that Execute runs, so Drive runs while Execute is blocked. The
// result and APath come from Execute.
bool Browse(const std::u16string& AStart, std::u16string& APath, std::function<void(TBrowser&)> ADriver) {
  Driver() = std::move(ADriver);
  ::SetTimer(nullptr, 0, 50, &Drive);
  return TZELShellFolderBrowser::Execute(nullptr, AStart, APath);
}

class FolderBrowserTest : public ::testing::Test {
protected:
  // Root is unique per process, and GetTempPathW ends it with a backslash. Start has a non-ASCII
  // name. Root may already exist, so its result is ignored, but Start must be created or already
  // exist.
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    Root = U16(temp) + u"zel-browser-" + Number(static_cast<int>(::GetCurrentProcessId())) + u"\\";
    Start = Root + u"Старт\\";
    ::CreateDirectoryW(WStr(Root), nullptr);
    ASSERT_TRUE(::CreateDirectoryW(WStr(Start), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  }
  // RemoveDirectoryW fails on folders that are not empty, so the folders made by New Folder go
  // first, then Start, then Root. Any other leftover keeps both in place.
  void TearDown() override {
    for (const char16_t* name : {u"New Folder\\", u"New Folder (2)\\", u"New Folder (3)\\"})
      ::RemoveDirectoryW(WStr(Start + name));
    ::RemoveDirectoryW(WStr(Start));
    ::RemoveDirectoryW(WStr(Root));
  }
  // The digits are ASCII, so widening each byte to char16_t is exact: 1234 gives u"1234".
  static std::u16string Number(int AValue) {
    const std::string digits = std::to_string(AValue);
    return std::u16string(digits.begin(), digits.end());
  }
  // Each row's Data holds its folder path. With no focused row (-1) the result is empty.
  static std::u16string FocusedPath(TBrowser& ABrowser) {
    const int32_t row = ABrowser.Tree->FocusedRow();
    return row >= 0 ? ABrowser.Tree->Rows(row).Data : u"";
  }
  std::u16string Root, Start;
};

}  // namespace

TEST_F(FolderBrowserTest, StartsAtTheNearestFolderAndNamesNewFoldersInTurn) {
  std::u16string path = u"unchanged";
  std::u16string started, first, second;
  bool openInside = false, secondRefused = false;
  // The start path is two levels below Start and does not exist, so the browser is expected to
  // open at Start. The nested Execute must fail and leave other untouched.
  const bool ok = Browse(Start + u"missing\\deeper", path, [&](TBrowser& B) {
    openInside = TZELShellFolderBrowser::IsOpen();
    std::u16string other = u"untouched";
    secondRefused = !TZELShellFolderBrowser::Execute(nullptr, Start, other) && other == u"untouched";
    started = FocusedPath(B);
    const int32_t startRow = B.Tree->FocusedRow();
    Click(*B.NewFolder);
    first = FocusedPath(B);
    // Focus goes back to the start folder so that the second New Folder is made beside the first
    // one, as the expected "(2)" name requires.
    B.Tree->SetFocusedRow(startRow);
    Click(*B.NewFolder);
    second = FocusedPath(B);
    Click(*B.Ok);
  });
  EXPECT_TRUE(openInside);
  EXPECT_TRUE(secondRefused);
  EXPECT_FALSE(TZELShellFolderBrowser::IsOpen());
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ZELPlatform::SameTextIgnoreCase(started, Start)) << U16ToUtf8(started);
  EXPECT_TRUE(ZELPlatform::SameTextIgnoreCase(first, Start + u"New Folder\\")) << U16ToUtf8(first);
  EXPECT_TRUE(ZELPlatform::SameTextIgnoreCase(second, Start + u"New Folder (2)\\")) << U16ToUtf8(second);
  EXPECT_TRUE(ZELPlatform::SameTextIgnoreCase(path, Start + u"New Folder (2)\\")) << U16ToUtf8(path);
  EXPECT_EQ(path.back(), u'\\');
  // Checks that both folders were really created on disk as directories.
  for (const char16_t* name : {u"New Folder", u"New Folder (2)"}) {
    const DWORD attributes = ::GetFileAttributesW(WStr(Start + name));
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << U16ToUtf8(name);
  }
}

TEST_F(FolderBrowserTest, CancelAndEscapeReturnFalseAndKeepThePath) {
  // Both ways of cancelling, the Cancel button and Escape, must return false, leave the path as it
  // was, and close the browser.
  const std::function<void(TBrowser&)> cancels[] = {
      [](TBrowser& B) { Click(*B.Cancel); },
      [](TBrowser& B) { Press(B.Form->Handle(), VK_ESCAPE, 0, 27); },
  };
  for (const auto& cancel : cancels) {
    std::u16string path = u"unchanged";
    EXPECT_FALSE(Browse(Start, path, cancel));
    EXPECT_EQ(path, u"unchanged");
    EXPECT_FALSE(TZELShellFolderBrowser::IsOpen());
  }
  // Enter takes the focused folder, a drive root included, with its backslash.
  std::u16string path;
  std::u16string drive;
  // An empty start is used. Row 0 is expected to be a drive root such as "C:\", which is three
  // characters long with its backslash.
  EXPECT_TRUE(Browse(u"", path, [&](TBrowser& B) {
    B.Tree->SetFocusedRow(0);
    drive = B.Tree->Rows(0).Data;
    B.Tree->SetFocus();
    Press(B.Form->Handle(), VK_RETURN, 0, u'\r');
  }));
  EXPECT_EQ(path, drive);
  EXPECT_EQ(path.size(), 3u);
  EXPECT_EQ(path.back(), u'\\');
}

namespace {

// The button's window that ChooseSecondItem posts keys to, shared through a static for the same
// reason as Driver.
HWND& MenuTarget() {
  static HWND target = nullptr;
  return target;
}

// Keys for the menu's own loop: down to the second item, and Enter.
void CALLBACK ChooseSecondItem(HWND, UINT, UINT_PTR AId, DWORD) {
  ::KillTimer(nullptr, AId);
  // The keys are posted, not sent, so they wait in the queue that the menu's own loop reads. The
  // first Down highlights 101 and the second highlights 102, which Enter then chooses. An lParam
  // of 0xC0000001 sets the previous-state and transition bits of a key-up.
  for (UINT key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    ::PostMessageW(MenuTarget(), WM_KEYDOWN, key, 1);
    ::PostMessageW(MenuTarget(), WM_KEYUP, key, 0xC0000001);
  }
}

// Closes the menu without a choice, so ShowDropDownMenu returns 0.
void CALLBACK EndTheMenu(HWND, UINT, UINT_PTR AId, DWORD) {
  ::KillTimer(nullptr, AId);
  ::EndMenu();
}

}  // namespace

TEST(DropDownMenuTest, TheArrowShowsTheMenuAndReportsTheCommand) {
  TShownForm form;
  TZELButton button(&form);
  button.SetParent(&form);
  button.SetBounds(10, 10, 120, 25);
  button.SetKind(sbkDropDownButton);
  form.ShowNow();
  // Without a menu nothing shows.
  EXPECT_EQ(button.ShowDropDownMenu(), 0u);

  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, 101, L"Open");
  ::AppendMenuW(menu, MF_STRING, 102, L"Открыть папку");
  button.SetDropDownMenu(menu);
  std::vector<UINT> commands;
  button.OnDropDownMenuCommand = [&](TZELButton&, UINT ACommand) { commands.push_back(ACommand); };
  MenuTarget() = button.Handle();
  ::SetTimer(nullptr, 0, 100, &ChooseSecondItem);
  EXPECT_EQ(button.ShowDropDownMenu(), 102u);
  // The drop-down part must not stay pressed after the menu closes.
  EXPECT_FALSE(button.DropDownSubControl().Down());
  ::SetTimer(nullptr, 0, 100, &EndTheMenu);
  EXPECT_EQ(button.ShowDropDownMenu(), 0u);
  // Only the chosen command reaches the handler; the menu that was ended reports nothing.
  EXPECT_EQ(commands, (std::vector<UINT>{102}));
  button.SetDropDownMenu(nullptr);
  ::DestroyMenu(menu);
}

namespace {

// What a menu opened during a call showed: where its window stood, and that it was seen.
struct TSeenMenu {
  bool Seen = false;
  RECT Bounds{};
};

TSeenMenu& SeenMenu() {
  static TSeenMenu seen;
  return seen;
}

// Notes the open menu's window and closes the menu.
void CALLBACK NoteAndEndTheMenu(HWND, UINT, UINT_PTR, DWORD) {
  // "#32768" is the system's menu window class. The timer is not killed here: it fires every 50 ms
  // during the whole test and does nothing while no menu is visible.
  HWND menu = ::FindWindowW(L"#32768", nullptr);
  if (!menu || !::IsWindowVisible(menu)) return;
  SeenMenu().Seen = true;
  ::GetWindowRect(menu, &SeenMenu().Bounds);
  ::EndMenu();
}

}  // namespace

// Without a click handler, a split button's main part clicks the menu's default item, and
// opens the menu only when there is none; the other kinds always open it. A system menu
// opens at the button's left edge, 1 pixel below it.
TEST(DropDownMenuTest, AClickWithoutAHandlerTakesTheDefaultItemOrOpensTheMenu) {
  TShownForm form;
  TZELButton button(&form);
  button.SetParent(&form);
  button.SetBounds(10, 10, 120, 25);
  form.ShowNow();
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, 101, L"Open");
  ::AppendMenuW(menu, MF_STRING, 102, L"Open folder");
  button.SetDropDownMenu(menu);
  std::vector<UINT> commands;
  button.OnDropDownMenuCommand = [&](TZELButton&, UINT ACommand) { commands.push_back(ACommand); };
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &NoteAndEndTheMenu);
  struct TCase {
    const char* Name;
    TZELButtonKind Kind;
    UINT DefaultItem;  // 0: none
    bool MenuShown;
    std::vector<UINT> Commands;
  };
  const TCase cases[] = {
      {"split button, default item", sbkDropDownButton, 102, false, {102}},
      {"split button, no default item", sbkDropDownButton, 0, true, {}},
      {"drop-down button, default item", sbkDropDown, 102, true, {}},
      {"plain button, default item", sbkNormal, 101, true, {}},
  };
  for (const TCase& c : cases) {
    button.SetKind(c.Kind);
    ::SetMenuDefaultItem(menu, c.DefaultItem ? c.DefaultItem : static_cast<UINT>(-1), FALSE);
    SeenMenu() = {};
    commands.clear();
    button.Click();
    EXPECT_EQ(SeenMenu().Seen, c.MenuShown) << c.Name;
    EXPECT_EQ(commands, c.Commands) << c.Name;
    if (SeenMenu().Seen) {
      RECT bounds;
      ::GetWindowRect(button.Handle(), &bounds);
      EXPECT_EQ(SeenMenu().Bounds.left, bounds.left) << c.Name;
      // The menu's window must stand at the button's left edge and start one pixel below its
      // bottom.
      EXPECT_EQ(SeenMenu().Bounds.top, bounds.bottom + 1) << c.Name;
    }
  }
  // A disabled default item cannot be clicked: the menu opens instead.
  button.SetKind(sbkDropDownButton);
  ::SetMenuDefaultItem(menu, 102, FALSE);
  ::EnableMenuItem(menu, 102, MF_BYCOMMAND | MF_GRAYED);
  // A disabled default item cannot be chosen, so the split button falls back to opening the menu.
  SeenMenu() = {};
  commands.clear();
  button.Click();
  EXPECT_TRUE(SeenMenu().Seen);
  EXPECT_TRUE(commands.empty());
  // A handler takes the click whatever the menu holds.
  int clicks = 0;
  // Once a click handler is set, the click goes to it and no menu opens.
  button.OnClick = [&](TZELControl&) { ++clicks; };
  SeenMenu() = {};
  button.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(SeenMenu().Seen);
  ::KillTimer(nullptr, timer);
  button.SetDropDownMenu(nullptr);
  ::DestroyMenu(menu);
}
