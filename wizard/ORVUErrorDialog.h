// TORVUErrorDialog: a multi-line report with a warning icon and an OK button, for failures
// that end the program and for the error log of a silent run. Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Dialogs.h"
#include "ZEL.UI.Editors.Text.h"
#include "ZEL.UI.Forms.h"

class TORVUErrorDialog : public TZELForm {
 public:
  explicit TORVUErrorDialog(TZELComponent* AOwner = nullptr, HWND AOwnerHandle = nullptr);
  ~TORVUErrorDialog() override;

  const std::u16string& Report() const { return FReport; }
  void SetReport(const std::u16string& AValue);

  TZELButton& OkButton() noexcept { return btnOk; }
  // The report: a read-only memo without a frame on the dialog's colour, whose skinned
  // vertical bar is disabled while the whole report fits. Its inner memo's window text is
  // the report, so any reader of the window (accessibility tools, tests) finds it.
  TZELMemo& ReportMemo() noexcept { return seReport; }
  HICON Icon() const noexcept { return FIcon; }

 protected:
  bool CanCloseByEscape() override { return true; }
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  void VisibleChanged() override;

 private:
  HICON FIcon;
  TZELButton btnOk;
  TZELIconView imIcon;
  TZELMemo seReport;
  std::u16string FReport;
};

// Shows the report modally with the given caption and owner window (or none).
void ShowErrorReport(const std::u16string& AReport, const std::u16string& ACaption, HWND AOwner = nullptr);
