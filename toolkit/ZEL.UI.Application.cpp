/*
 * Sends failures caught at window procedure boundaries to one program-wide handler, and handles
 * queued messages the way the toolkit's loops do, with form pre-processing before translation and
 * dispatch.
 */
#include "ZEL.UI.Application.h"

#include <string>
#include <utility>

#include "ZEL.SysUtils.h"
#include "ZEL.UI.Forms.h"
#include "ZEL.Win32.h"

namespace {

// A function-local static is built on first use, so a handler can be set before any other static
// object exists.
std::function<void(const std::exception&)>& ExceptionHandler() {
  static std::function<void(const std::exception&)> handler;
  return handler;
}

}  // namespace

void ZELHandleException(const std::exception& AError) noexcept {
  try {
    if (ExceptionHandler()) {
      ExceptionHandler()(AError);
      return;
    }
    std::u16string text = u"Unhandled error: ";
    // A toolkit Exception supplies its UTF-16 message directly; any other exception's what() text
    // is converted from UTF-8.
    if (const auto* e = dynamic_cast<const Exception*>(&AError))
      text += e->Message();
    else
      text += Utf8ToU16(AError.what());
    ::OutputDebugStringW(WStr(text + u"\n"));
  } catch (...) {
    // Nothing may leave the boundary.
  }
}

void ZELSetExceptionHandler(std::function<void(const std::exception&)> AHandler) {
  ExceptionHandler() = std::move(AHandler);
}

bool ZELPreProcessMessage(MSG& AMessage) {
  if (!AMessage.hwnd) return false;
  // The form is found from the root ancestor, so messages to any child window reach their form's
  // pre-processing.
  TZELControl* control = TZELControl::FromHandle(::GetAncestor(AMessage.hwnd, GA_ROOT));
  auto* form = dynamic_cast<TZELForm*>(control);
  return form && form->PreProcessMessage(AMessage);
}

void ZELDispatchMessage(MSG& AMessage) {
  if (ZELPreProcessMessage(AMessage)) return;
  ::TranslateMessage(&AMessage);
  ::DispatchMessageW(&AMessage);
}

void ZELProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ZELDispatchMessage(msg);
  }
}
