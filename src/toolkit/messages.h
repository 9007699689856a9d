// Message numbers and show commands, with their familiar names and values.
//
// The toolkit's own messages lie below WM_USER; a window's custom messages
// (posted with CWindowWnd::PostMessage) use WM_USER and above. On Windows the
// names are the system's own (windows.h); elsewhere this header gives them,
// like windows.h, outside any namespace.
#pragma once

#include "toolkit/ui_types.h"

#ifndef _WIN32
constexpr toolkit::UINT WM_CLOSE = 0x0010;    // close request; wparam: the close result
constexpr toolkit::UINT WM_QUIT = 0x0012;     // ends the message loop; wparam: exit code
constexpr toolkit::UINT WM_SETICON = 0x0080;  // window icon (no window icon on this platform)
constexpr toolkit::UINT WM_TIMER = 0x0113;    // a window timer fired; wparam: the timer id
constexpr toolkit::UINT WM_USER = 0x0400;     // first custom message number

// Show commands for CWindowWnd::ShowWindowCommand.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;  // show, restore when minimised, activate
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Close results.
constexpr toolkit::UINT IDOK = 1;
constexpr toolkit::UINT IDCANCEL = 2;
#endif
