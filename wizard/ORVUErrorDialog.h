// TORVUErrorDialog: a multi-line report with a warning icon and an OK button, for failures
// that end the program and for the error log of a silent run. Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Dialogs.h"
#include "ZEL.UI.Forms.h"

// The report: a read-only, borderless system edit with a vertical scroll bar inside a
// toolkit control. The edit's window text is the report, so any reader of the window
// (accessibility tools, tests) finds it.
class TORVUReportView : public TZELControl {
 public:
  explicit TORVUReportView(TZELComponent* AOwner = nullptr);
  ~TORVUReportView() override;

  std::u16string Text() const { return FText; }
  void SetText(const std::u16string& AValue);
  HWND Editor() const noexcept { return FEditor; }

  // Escape, Tab and Enter belong to the dialog; every other key to the edit.
  bool WantsKey(uint16_t AKey, TShiftState AShift) override;

 protected:
  void HandleCreated() override;
  void BoundsChanged() override;
  void FocusChanged(bool AFocused) override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;

 private:
  // The scroll bar only when the report is longer than the view.
  void UpdateScrollBar();

  HWND FEditor = nullptr;  // a child window: destroyed with ours
  std::u16string FText;
  TZELBrushHandle FBrush;
};

class TORVUErrorDialog : public TZELForm {
 public:
  explicit TORVUErrorDialog(TZELComponent* AOwner = nullptr, HWND AOwnerHandle = nullptr);
  ~TORVUErrorDialog() override;

  const std::u16string& Report() const { return FReport; }
  void SetReport(const std::u16string& AValue);

  TZELButton& OkButton() noexcept { return btnOk; }
  TORVUReportView& ReportView() noexcept { return seReport; }
  HICON Icon() const noexcept { return FIcon; }

 protected:
  bool CanCloseByEscape() override { return true; }
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  void VisibleChanged() override;

 private:
  HICON FIcon;
  TZELButton btnOk;
  TZELIconView imIcon;
  TORVUReportView seReport;
  std::u16string FReport;
};

// Shows the report modally with the given caption and owner window (or none).
void ShowErrorReport(const std::u16string& AReport, const std::u16string& ACaption, HWND AOwner = nullptr);
