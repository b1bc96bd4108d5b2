// ZEL.UI.Application: the toolkit's message loop helpers and the boundary where failures
// inside window procedures end. Windows only.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

// Reports a failure caught at a window procedure or timer boundary: the handler set by the
// program (the installer writes it to its log), else the debugger's output.
void ZELHandleException(const std::exception& AError) noexcept;
void ZELSetExceptionHandler(std::function<void(const std::exception&)> AHandler);

// Gives the toolkit form of the message's window its keyboard pre-processing (Tab, dialog
// keys, accelerators, wheel routing); true when the message was used up.
bool ZELPreProcessMessage(MSG& AMessage);
// Handles one message as the toolkit's loops do: pre-processing, then translation and
// dispatch.
void ZELDispatchMessage(MSG& AMessage);
// Handles every waiting message and returns (a WM_QUIT is posted again for the main loop).
void ZELProcessMessages();
