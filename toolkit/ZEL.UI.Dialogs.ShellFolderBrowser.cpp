/*
 * Shows a modal folder picker: a tree whose top rows are the logical drives and whose folders are
 * listed when a node is expanded, with New Folder, OK and Cancel below it. Every row's Data holds
 * a full path ending in a backslash, so finding, focusing and returning a folder all work on paths
 * taken straight from rows. The form lists the drives first, then opens the tree down to the
 * nearest existing folder of the start path. Execute wraps the form in a process-wide flag, so a
 * second call made while one browser is open returns false at once.
 */
#include "ZEL.UI.Dialogs.ShellFolderBrowser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ZEL.Platform.h"
#include "ZEL.SysUtils.h"
#include "ZEL.UI.Dialogs.h"
#include "ZEL.UI.TreeList.h"
#include "ZEL.Utils.FileSystem.h"

namespace {

constexpr int32_t kMargin = 12;
constexpr int32_t kButtonWidth = 90;
constexpr int32_t kButtonHeight = 25;
constexpr int32_t kGap = 8;
constexpr int32_t kWidth = 380;
constexpr int32_t kHeight = 420;
// Highest number NewFolder tries in "Name (n)" before it gives up and reports the error.
constexpr int kMaxNewFolders = 9999;

// A function-local static, so the flag exists before its first use; Execute sets it and clears it
// again.
bool& BrowserOpen() {
  static bool open = false;
  return open;
}

// Empty input gives a lone backslash; "C:\Data" becomes "C:\Data\", and "C:\" is left as it is.
std::u16string WithBackslash(std::u16string APath) {
  if (APath.empty() || APath.back() != u'\\') APath += u'\\';
  return APath;
}

bool IsDirectory(const std::u16string& APath) {
  // INVALID_FILE_ATTRIBUTES has every bit set, including the directory bit, so it must be ruled
  // out first.
  const DWORD attributes = ::GetFileAttributesW(WStr(APath));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Forward slashes become backslashes before the path is resolved; if resolving fails or the result
// would not fit the buffer, the slash-converted path is returned unresolved.
std::u16string FullPath(const std::u16string& APath) {
  if (APath.empty()) return {};
  std::u16string path = APath;
  std::replace(path.begin(), path.end(), u'/', u'\\');
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = ::GetFullPathNameW(WStr(path), MAX_PATH * 4, buffer, nullptr);
  if (length == 0 || length >= MAX_PATH * 4) return path;
  return U16(buffer);
}

// The path itself when it is a folder, else its nearest existing parent (ending with a
// backslash), or empty when nothing of it exists.
std::u16string NearestExistingFolder(const std::u16string& APath) {
  // Example: "C:\Data\Gone\x" fails, is cut to "C:\Data\Gone\", which fails again once its
  // backslash is stripped, is cut to "C:\Data\", and returns "C:\Data\".
  std::u16string path = FullPath(APath);
  while (!path.empty()) {
    while (path.size() > 3 && path.back() == u'\\') path.pop_back();
    if (IsDirectory(path)) return WithBackslash(path);
    const size_t slash = path.find_last_of(u'\\');
    // Nothing left to cut: either there is no backslash, or the last backslash ends the path, as
    // in a missing "C:\".
    if (slash == std::u16string::npos || slash + 1 >= path.size()) break;
    path.resize(slash + 1);
  }
  return {};
}

// The folders inside a folder, by name; hidden system folders (the recycle bin, the
// volume's own data) are left out as the shell does. A link to a folder is listed but not
// opened: the browser walks folders as the rest of the program does.
std::vector<TZELTreeListRow> SubFolders(const std::u16string& AFolder) {
  std::vector<TZELTreeListRow> rows;
  std::vector<TZELFolderEntry> entries;
  ListFolder(AFolder, entries);
  const DWORD hiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  for (const TZELFolderEntry& entry : entries) {
    // Files are skipped, and so are folders that are both hidden and system; a folder that is only
    // hidden stays listed.
    if (!(entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) || (entry.Attributes & hiddenSystem) == hiddenSystem) continue;
    TZELTreeListRow row;
    row.Text = entry.Name;
    row.Data = AFolder + entry.Name + u"\\";
    // Non-link folders are marked as having children before they are listed, so they can be
    // expanded; a link gets no expander.
    row.HasChildren = !entry.IsLink();  // known when it is opened
    rows.push_back(row);
  }
  // Sorted case-insensitively by the shown name.
  std::sort(rows.begin(), rows.end(), [](const TZELTreeListRow& A, const TZELTreeListRow& B) {
    return ZELPlatform::CompareTextIgnoreCase(A.Text, B.Text) < 0;
  });
  return rows;
}

// For "C:\" the letter is "C:", and a fixed drive with a label shows as "Label (C:)".
std::u16string DriveText(const std::u16string& ARoot) {
  const std::u16string letter = ARoot.substr(0, 2);
  // Only fixed drives are asked for their label: an empty removable drive would make the
  // system wait or ask for a disc.
  if (::GetDriveTypeW(WStr(ARoot)) == DRIVE_FIXED) {
    wchar_t label[MAX_PATH + 1]{};
    if (::GetVolumeInformationW(WStr(ARoot), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) && label[0])
      return U16(label) + u" (" + letter + u")";
  }
  return letter;
}

class TFolderBrowserForm : public TZELForm {
public:
  // Layout at 100% scale: buttonTop = 420 - 12 - 25 = 383 and the tree is 363 high. The drives
  // must be listed before OpenFolder, which looks for the root among the level-0 rows.
  TFolderBrowserForm(HWND AOwner, const std::u16string& AStartPath)
      : FTree(this), FNewFolder(this), FOk(this), FCancel(this) {
    SetOwnerHandle(AOwner);
    SetBorderStyle(bsDialog);
    SetCaption(ZELDialogStrings().BrowseTitle);
    const int32_t margin = ZELScaleValue(kMargin), gap = ZELScaleValue(kGap);
    const int32_t width = ZELScaleValue(kWidth), height = ZELScaleValue(kHeight);
    const int32_t buttonWidth = ZELScaleValue(kButtonWidth), buttonHeight = ZELScaleValue(kButtonHeight);
    SetClientSize(width, height);
    const int32_t buttonTop = height - margin - buttonHeight;
    FTree.SetParent(this);
    FTree.SetBounds(margin, margin, width - 2 * margin, buttonTop - gap - margin);
    // Each expansion lists the row's folders from disk again through SubFolders.
    FTree.OnExpanding = [this](TZELTreeList& ATree, int32_t ARow) {
      ATree.SetChildren(ARow, SubFolders(ATree.Rows(ARow).Data));
    };
    // Choosing a row (such as a double click) expands it and does not end the dialog.
    FTree.OnChoose = [](TZELTreeList& ATree, int32_t ARow) { ATree.Expand(ARow); };
    FTree.OnFocusedRowChanged = [this](TZELTreeList&) { UpdateButtons(); };
    FNewFolder.SetParent(this);
    // New Folder is wider than the other buttons: the scaled value of 120.
    FNewFolder.SetBounds(margin, buttonTop, ZELScaleValue(kButtonWidth + 30), buttonHeight);
    FNewFolder.SetCaption(ZELDialogStrings().NewFolder);
    FNewFolder.OnClick = [this](TZELControl&) { NewFolder(); };
    FCancel.SetParent(this);
    FCancel.SetBounds(width - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    FCancel.SetCaption(ZELDialogStrings().Cancel);
    FCancel.SetModalResult(mrCancel);
    FOk.SetParent(this);
    // OK sits one gap to the left of Cancel, both aligned to the right margin.
    FOk.SetBounds(width - margin - 2 * buttonWidth - gap, buttonTop, buttonWidth, buttonHeight);
    FOk.SetCaption(ZELDialogStrings().Ok);
    FOk.SetModalResult(mrOk);
    FOk.SetDefault(true);
    FTree.SetTabOrder(0);
    SetActiveControl(&FTree);
    ListDrives();
    OpenFolder(NearestExistingFolder(AStartPath));
    UpdateButtons();
    Centre(AOwner);
  }

  // The window handle is destroyed here, before the member controls are destroyed.
  ~TFolderBrowserForm() override { DestroyHandle(); }

  std::u16string SelectedPath() const {
    const int32_t row = FTree.FocusedRow();
    // With no focused row the result is empty, which Execute treats as no choice.
    return row >= 0 ? WithBackslash(FTree.Rows(row).Data) : std::u16string();
  }

private:
  // Centred on the owner when it is visible, else on the work area; an owner 800 wide at left 0
  // puts a 380-wide form at 210.
  void Centre(HWND AOwner) {
    RECT area{};
    if (AOwner && ::IsWindowVisible(AOwner))
      ::GetWindowRect(AOwner, &area);
    else
      ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    SetBounds(area.left + (area.right - area.left - Width()) / 2, area.top + (area.bottom - area.top - Height()) / 2,
              Width(), Height());
  }

  void ListDrives() {
    wchar_t buffer[512]{};
    // The buffer receives root strings separated by NULs and ended by an empty one; a length above
    // 511 means it was too small, and then no drives are listed.
    const DWORD length = ::GetLogicalDriveStringsW(511, buffer);
    if (length == 0 || length > 511) return;
    for (const wchar_t* p = buffer; *p; p += ::lstrlenW(p) + 1) {
      const std::u16string root = U16(p);
      if (::GetDriveTypeW(p) == DRIVE_NO_ROOT_DIR) continue;
      TZELTreeListRow row;
      row.Text = DriveText(root);
      row.Data = root;
      row.HasChildren = true;
      FTree.AddRow(row);
    }
  }

  // The child of ARow whose path is APath, or -1.
  int32_t FindRow(int32_t AFrom, int32_t ATo, int32_t ALevel, const std::u16string& APath) {
    // Searches only rows of the given level within [AFrom, ATo), comparing paths without regard to
    // case.
    for (int32_t i = AFrom; i < ATo; ++i)
      if (FTree.Rows(i).Level == ALevel && ZELPlatform::SameTextIgnoreCase(FTree.Rows(i).Data, APath)) return i;
    return -1;
  }

  // In the flat row list a row's subtree is the run of deeper rows after it; for levels
  // [0,1,2,1,0] and ARow 0 the result is 4.
  int32_t ChildrenEnd(int32_t ARow) {
    int32_t end = ARow + 1;
    while (end < FTree.RowCount() && FTree.Rows(end).Level > FTree.Rows(ARow).Level) ++end;
    return end;
  }

  // Opens the tree down to a folder and focuses it.
  void OpenFolder(const std::u16string& AFolder) {
    if (AFolder.empty()) {
      if (FTree.RowCount() > 0) FTree.SetFocusedRow(0);
      return;
    }
    // The root: a drive ("C:\") or a share ("\\server\share\").
    size_t rootEnd = AFolder.find(u'\\') + 1;
    // A share root: "\\srv\sh\dir" gives server = 5 and share = 8, so the root is "\\srv\sh\";
    // without those backslashes the whole path is the root.
    if (AFolder.rfind(u"\\\\", 0) == 0) {
      const size_t server = AFolder.find(u'\\', 2);
      const size_t share = server == std::u16string::npos ? server : AFolder.find(u'\\', server + 1);
      rootEnd = share == std::u16string::npos ? AFolder.size() : share + 1;
    }
    const std::u16string root = WithBackslash(AFolder.substr(0, rootEnd));
    int32_t row = FindRow(0, FTree.RowCount(), 0, root);
    // A root not among the drives (a share) is added as a new top-level row, shown without its
    // trailing backslash.
    if (row < 0) {
      TZELTreeListRow share;
      share.Text = root.substr(0, root.size() - 1);
      share.Data = root;
      share.HasChildren = true;
      row = FTree.AddRow(share);
    }
    // Walks one path part at a time. For "C:\Data\Sub" the paths tried are "C:\Data\" and then
    // "C:\Data\Sub\", matching the form of row Data.
    size_t at = root.size();
    while (at < AFolder.size()) {
      size_t next = AFolder.find(u'\\', at);
      if (next == std::u16string::npos) next = AFolder.size();
      const std::u16string path = AFolder.substr(0, next) + u"\\";
      // The row is expanded before the search, so that its children exist to be found.
      FTree.Expand(row);
      int32_t child = FindRow(row + 1, ChildrenEnd(row), FTree.Rows(row).Level + 1, path);
      if (child < 0) {
        // A folder the listing leaves out (hidden): shown because it was asked for.
        std::vector<TZELTreeListRow> children;
        // The row's direct children are collected again, and the missing folder is added to them.
        for (int32_t i = row + 1; i < ChildrenEnd(row); ++i)
          if (FTree.Rows(i).Level == FTree.Rows(row).Level + 1) children.push_back(FTree.Rows(i));
        TZELTreeListRow extra;
        extra.Text = AFolder.substr(at, next - at);
        extra.Data = path;
        extra.HasChildren = true;
        children.push_back(extra);
        FTree.SetChildren(row, children);
        child = FindRow(row + 1, ChildrenEnd(row), FTree.Rows(row).Level + 1, path);
        // If it still cannot be found, the walk stops and the deepest row reached is focused.
        if (child < 0) break;
      }
      row = child;
      at = next + 1;
    }
    FTree.SetFocusedRow(row);
  }

  void UpdateButtons() {
    // OK and New Folder both need a focused row to act on.
    const bool selected = FTree.FocusedRow() >= 0;
    FOk.SetEnabled(selected);
    FNewFolder.SetEnabled(selected);
  }

  void NewFolder() {
    const int32_t row = FTree.FocusedRow();
    if (row < 0) return;
    const std::u16string parent = WithBackslash(FTree.Rows(row).Data);
    std::u16string base;
    // Accelerator marks are removed from the caption, so "&New" gives "New".
    for (char16_t c : ZELDialogStrings().NewFolder)
      if (c != u'&') base += c;
    if (base.empty()) base = u"New Folder";
    std::u16string path;
    for (int n = 1;; ++n) {
      path = parent + base + (n == 1 ? std::u16string() : u" (" + IntToStr(n) + u")");
      if (::CreateDirectoryW(WStr(path), nullptr)) break;
      const DWORD code = ::GetLastError();
      // Only a name that is already taken moves on to the next number; any other error, or
      // reaching the limit, is reported and nothing is created.
      if (code != ERROR_ALREADY_EXISTS || n >= kMaxNewFolders) {
        ZELMessageDlg(u"Cannot create the folder \"" + path + u"\": " + SysErrorMessage(code), mtError, {mbOK}, mbOK,
                      Handle());
        return;
      }
    }
    // The parent's listing is made again so that the new folder takes its place in it.
    FTree.SetChildren(row, SubFolders(parent));
    // Row Data ends with a backslash, so one is added to the created path before it is looked up.
    const int32_t child = FindRow(row + 1, ChildrenEnd(row), FTree.Rows(row).Level + 1, path + u"\\");
    if (child >= 0) FTree.SetFocusedRow(child);
    FTree.SetFocus();
  }

  TZELTreeList FTree;
  TZELButton FNewFolder;
  TZELButton FOk;
  TZELButton FCancel;
};

}  // namespace

bool TZELShellFolderBrowser::IsOpen() { return BrowserOpen(); }

bool TZELShellFolderBrowser::Execute(HWND AOwner, const std::u16string& AStartPath, std::u16string& APath) {
  // A second browser is refused while one is open.
  if (BrowserOpen()) return false;
  BrowserOpen() = true;
  // The guard clears the flag on every way out of Execute, including an exception.
  struct TClose {
    ~TClose() { BrowserOpen() = false; }
  } close;
  TFolderBrowserForm form(AOwner, AStartPath);
  // Any result but OK leaves APath unchanged.
  if (form.ShowModal() != mrOk) return false;
  const std::u16string path = form.SelectedPath();
  if (path.empty()) return false;
  APath = path;
  return true;
}
