// The message dialog: icon, text, buttons, default button, accelerators and Escape.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ZEL.UI.Dialogs.h"

using namespace ctltest;

namespace {

const std::vector<TZELMsgDlgButton> kAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

TZELMessageDialog* Current = nullptr;
void CALLBACK Expired(HWND, UINT, UINT_PTR, DWORD) { Current->SetModalResult(-1); }

// Shows the dialog modally with the characters already waiting in its queue; a guard ends a
// dialog the characters failed to end, so that a failure cannot hang the run.
int32_t Answer(TZELMessageDialog& ADialog, const std::u16string& AKeys) {
  Current = &ADialog;
  const UINT_PTR guard = ::SetTimer(nullptr, 0, 5000, &Expired);
  for (char16_t c : AKeys) {
    if (c == 27) ::PostMessageW(ADialog.Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    else ::PostMessageW(ADialog.Handle(), WM_CHAR, c, 1);
  }
  const int32_t result = ADialog.ShowModal();
  ::KillTimer(nullptr, guard);
  return result;
}

}  // namespace

TEST(MessageDialogTest, WarningWithAbortRetryIgnore) {
  TZELMessageDialog dialog(u"The file C:\\x.dll is in use.", mtWarning, kAbortRetryIgnore, mbRetry);
  EXPECT_EQ(dialog.Icon(), ::LoadIconW(nullptr, IDI_EXCLAMATION));
  EXPECT_EQ(dialog.TextLabel().Caption(), u"The file C:\\x.dll is in use.");
  EXPECT_EQ(dialog.Button(mbRetry).ModalResult(), mrRetry);
  EXPECT_TRUE(dialog.Button(mbRetry).Default());
  EXPECT_FALSE(dialog.Button(mbAbort).Default());
  // The buttons lie in a row below the text, inside the dialog.
  EXPECT_GE(dialog.Button(mbAbort).Top(), dialog.TextLabel().BoundsRect().Bottom);
  EXPECT_LE(dialog.Button(mbIgnore).BoundsRect().Right, dialog.ClientRect().Right);
  EXPECT_FALSE(::GetWindowLongW(dialog.Handle(), GWL_STYLE) & WS_SYSMENU);
}

TEST(MessageDialogTest, AnswersByEnterAcceleratorAndNotByEscape) {
  const struct {
    std::u16string Keys;
    int32_t Result;
  } cases[] = {
      {u"\r", mrRetry},          // Enter: the default button
      {u"i", mrIgnore},          // accelerators
      {u"A", mrAbort},
      {u"\x1b" u"r", mrRetry},   // Escape is no answer here
  };
  for (const auto& c : cases) {
    TZELMessageDialog dialog(u"Text", mtWarning, kAbortRetryIgnore, mbRetry);
    EXPECT_EQ(Answer(dialog, c.Keys), c.Result) << static_cast<int>(c.Keys[0]);
  }
  // With a Cancel button, Escape cancels.
  TZELMessageDialog withCancel(u"Text", mtWarning, {mbOK, mbCancel}, mbOK);
  EXPECT_EQ(Answer(withCancel, u"\x1b"), mrCancel);
}

TEST(MessageDialogTest, SharedCaptionsAreReplacedForTheProcess) {
  const TZELDialogStrings saved = ZELDialogStrings();
  ZELDialogStrings().Ok = u"Готово";
  TZELMessageDialog dialog(u"Text", mtError, {mbOK}, mbOK);
  EXPECT_EQ(dialog.Button(mbOK).Caption(), u"Готово");
  EXPECT_EQ(dialog.Icon(), ::LoadIconW(nullptr, IDI_HAND));
  ZELDialogStrings() = saved;
}
