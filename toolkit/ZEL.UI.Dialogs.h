// ZEL.UI.Dialogs: the toolkit's standard dialogs and their process-wide captions. The
// message dialog shows a system icon, a text and a row of buttons, and returns the modal
// result of the button chosen. Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Forms.h"
#include "ZEL.UI.Labels.h"

// Captions shared by the toolkit's dialogs; the program replaces them for the whole process
// with its translations.
struct TZELDialogStrings {
  std::u16string BrowseTitle = u"Browse Folder";
  std::u16string Cancel = u"Cancel";
  std::u16string NewFolder = u"New Folder";
  std::u16string Ok = u"OK";
};
TZELDialogStrings& ZELDialogStrings();

enum TZELMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation };
enum TZELMsgDlgButton : uint8_t { mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };

// The modal result of a message dialog button (mrOk, mrCancel, mrAbort, mrRetry, mrIgnore).
int32_t ZELMsgDlgButtonResult(TZELMsgDlgButton AButton);

// An icon drawn to fill the control, over its parent's background. The icon is not owned:
// the dialogs show shared system icons.
class TZELIconView : public TZELControl {
public:
  TZELIconView(TZELComponent* AOwner, HICON AIcon) : TZELControl(AOwner), FIcon(AIcon) {}
  ~TZELIconView() override { DestroyHandle(); }

protected:
  void Paint(HDC ADC) override { ::DrawIconEx(ADC, 0, 0, FIcon, Width(), Height(), 0, nullptr, DI_NORMAL); }
  bool Transparent() const override { return true; }

private:
  HICON FIcon;
};

class TZELMessageDialog : public TZELForm {
public:
  TZELMessageDialog(const std::u16string& AText, TZELMsgDlgType AType, const std::vector<TZELMsgDlgButton>& AButtons,
                    TZELMsgDlgButton ADefault, HWND AOwnerHandle = nullptr);
  ~TZELMessageDialog() override;

  TZELButton& Button(TZELMsgDlgButton AKind);
  TZELLabel& TextLabel() noexcept { return FText; }
  HICON Icon() const noexcept { return FIcon; }

  // Escape ends the dialog only when it has a Cancel button: Abort, Retry and Ignore
  // are all answers a caller acts upon, and Escape is none of them.
  bool DialogKey(uint16_t AKey, TShiftState AShift) override;

protected:
  // Without a Cancel button there is no close box either.
  DWORD WindowStyle() const override;

private:
  bool HasCancel() const;
  HICON FIcon;
  TZELIconView FIconView;
  TZELLabel FText;
  std::vector<std::pair<TZELMsgDlgButton, std::unique_ptr<TZELButton>>> FButtons;
};

// Shows a message dialog modally and returns the modal result of the button chosen.
int32_t ZELMessageDlg(const std::u16string& AText, TZELMsgDlgType AType, const std::vector<TZELMsgDlgButton>& AButtons,
                      TZELMsgDlgButton ADefault, HWND AOwnerHandle = nullptr);
