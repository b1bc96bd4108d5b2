// ZEL.UI.Hints: the toolkit's hints. When the pointer rests over a control that has a hint
// for that point (TZELControl::HintAt), a small window with the text appears under the
// pointer after a pause, painted from the skin's hint style. It goes when the pointer
// leaves the control or comes to another hint (a part of a control with a hint of its own),
// and a mouse press hides it until the pointer comes to another hint. Windows only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ZEL.UI.Controls.h"
#include "ZEL.UI.Styles.h"

// The window that shows a hint: on top of everything, never activated, transparent to the
// mouse.
class TZELHintWindow : public TZELControl {
public:
  TZELHintWindow();
  ~TZELHintWindow() override;

  TZELStyleHint& Style() noexcept { return FStyle; }
  // Shows AText with its top left corner at AScreenPoint, kept on the monitor's work area.
  void ActivateHint(const TZELPoint& AScreenPoint, const std::u16string& AText, TZELFont& AFont);
  // The size the window takes for a text.
  TZELSize CalcHintSize(const std::u16string& AText);

  bool HitTest(const TZELPoint& /*APoint*/) override { return false; }

protected:
  void Paint(HDC ADC) override;
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override;

private:
  TZELStyleHint FStyle;
};

class TZELHintController {
public:
  TZELHintController() = default;
  ~TZELHintController();
  TZELHintController(const TZELHintController&) = delete;
  TZELHintController& operator=(const TZELHintController&) = delete;

  // The pause before a hint shows, in milliseconds.
  static constexpr UINT HintPause = 500;

  // The pointer moved over AControl (client coordinates): a hint other than the current one
  // hides the one showing and shows after the pause.
  void MouseMoved(TZELControl& AControl, const TZELPoint& APoint);
  void MouseLeft(TZELControl& AControl);
  // Hides the hint; the next movement of the pointer shows it again after the pause.
  void HideHint();
  // Hides the hint until the pointer comes to another one (a mouse press).
  void CancelHint();
  void ControlDestroyed(TZELControl& AControl);
  // Shows the hint waiting for the end of the pause now; nothing when none waits.
  void ShowPendingHint();

  bool Showing() const;
  // The hint showing or waiting to show.
  const std::u16string& Text() const noexcept { return FText; }
  TZELControl* Control() const noexcept { return FControl; }
  TZELHintWindow* Window() const noexcept { return FWindow.get(); }

private:
  void StopTimer();
  void HideWindow();

  TZELControl* FControl = nullptr;  // not owned; forgotten when destroyed
  std::u16string FText;
  bool FKnown = false;  // FControl and FText describe where the pointer is
  UINT_PTR FTimer = 0;
  std::unique_ptr<TZELHintWindow> FWindow;
};

// The process's hint controller.
TZELHintController& ZELHints();
