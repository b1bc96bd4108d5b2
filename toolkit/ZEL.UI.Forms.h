// ZEL.UI.Forms: TZELForm, the top-level window of the toolkit. It takes the skin's content
// colour, handles Tab, Enter and Escape as a dialog does, runs modal loops, routes the
// mouse wheel to the control under the pointer and keeps stay-on-top forms above the
// others except while a modal window is open. Windows only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ZEL.FileFormats.INI.h"
#include "ZEL.UI.Controls.h"
#include "ZEL.UI.Styles.h"

// Modal results.
constexpr int32_t mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5;

class TZELButton;

enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog };
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

class TZELForm : public TZELControl, private IZELStyleSourceListener {
public:
  explicit TZELForm(TZELComponent* AOwner = nullptr);
  ~TZELForm() override;

  bool SendWheelToHoveredControl() const noexcept { return FSendWheelToHoveredControl; }
  void SetSendWheelToHoveredControl(bool AValue) { FSendWheelToHoveredControl = AValue; }
  bool ShowOnTaskBar() const noexcept { return FShowOnTaskBar; }
  void SetShowOnTaskBar(bool AValue);
  bool StayOnTop() const noexcept { return FStayOnTop; }
  void SetStayOnTop(bool AValue);
  HWND OwnerHandle() const noexcept { return FOwnerHandle; }
  void SetOwnerHandle(HWND AValue) { FOwnerHandle = AValue; }
  bool IsDestroying() const noexcept { return FDestroying; }
  TFormStyle FormStyle() const noexcept { return FFormStyle; }
  void SetFormStyle(TFormStyle AValue);
  TFormBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle AValue);

  // The client area: the window less its frame.
  TZELRect ClientRect() const override;
  void SetClientSize(int32_t AWidth, int32_t AHeight);

  TZELControl* ActiveControl() const noexcept { return FActiveControl; }
  void SetActiveControl(TZELControl* AValue);
  // Moves the focus to the next (or previous) control in Tab order after ACurrent.
  void SelectNext(TZELControl* ACurrent, bool AForward);
  // Focusable tab stops in Tab order, depth first.
  std::vector<TZELControl*> TabStops();

  int32_t ModalResult() const noexcept { return FModalResult; }
  void SetModalResult(int32_t AValue) { FModalResult = AValue; }
  bool IsModal() const noexcept { return FModal; }
  // Shows the form, disables the application's other windows and runs a message loop until
  // a modal result is set; returns it.
  int32_t ShowModal();
  // Ends a modal form with Cancel; hides another one (OnClose may say otherwise).
  void Close();
  void ShowAndActivate();
  std::function<void(TZELForm&, TCloseAction&)> OnClose;

  // Window placement in an INI file, section GetConfigSection.
  void LoadPosition(TZELIniFile& AConfig);
  void SavePosition(TZELIniFile& AConfig);

  // Keyboard and wheel pre-processing of a message for a window of this form; true when
  // used up. Called by the toolkit's message loops.
  bool PreProcessMessage(MSG& AMessage);
  // A key no control consumed: Ctrl+Enter and Escape of dialogs. True when consumed.
  virtual bool DialogKey(uint16_t AKey, TShiftState AShift);
  // Sends the wheel message to the control under the pointer; false when the ordinary
  // handling should run as well.
  bool MouseWheelHandler(const MSG& AMessage);
  // Whether the form should be topmost now, and the move into or out of the topmost band.
  bool WantsTopmost() const;
  void RefreshStayOnTop();
  static void RefreshAllStayOnTop();

  // Called by a control of the form that receives the focus.
  void ActiveControlChanged(TZELControl* AControl);
  // The button of this form that has the focus, or nullptr. While there is one, the form's
  // default buttons neither look default nor take Enter. Buttons report their focus here,
  // and a button that goes reports it has lost it.
  TZELButton* FocusedButton() const noexcept { return FFocusedButton; }
  void ButtonFocusChanged(TZELButton& AButton, bool AFocused);

protected:
  virtual void InitializeForm();
  virtual bool CanCloseByEscape() { return false; }
  virtual std::u16string GetConfigSection() { return Name(); }
  virtual bool ShouldStayOnTop();
  virtual void StayOnTopChanged() {}
  void Paint(HDC ADC) override;
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override;
  HWND WindowParentHandle() override;
  LRESULT WindowProc(UINT AMessage, WPARAM AWParam, LPARAM ALParam) override;
  void VisibleChanged() override;

private:
  void StyleSourceChanged(TZELStyleSource& ASource) override;
  void TakeSkinColor();
  void MoveOntoMonitor();

  bool FSendWheelToHoveredControl = true;
  bool FShowOnTaskBar = false;
  bool FStayOnTop = false;
  HWND FOwnerHandle = nullptr;
  bool FDestroying = false;
  bool FModal = false;
  bool FRefreshingTopmost = false;
  int32_t FModalResult = mrNone;
  TFormStyle FFormStyle = fsNormal;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TZELControl* FActiveControl = nullptr;
  TZELButton* FFocusedButton = nullptr;
  TZELStyleSource* FListenedSource = nullptr;
};
