// Message numbers and show commands, with their familiar values.
//
// The toolkit's own messages lie below WM_USER; a window's custom messages
// (posted with CWindowWnd::PostMessage) use WM_USER and above.
#pragma once

#include "toolkit/ui_types.h"

namespace toolkit {

constexpr UINT WM_CLOSE = 0x0010;    // close request; wparam: the close result
constexpr UINT WM_QUIT = 0x0012;     // ends the message loop; wparam: exit code
constexpr UINT WM_SETICON = 0x0080;  // window icon (no window icon on this platform)
constexpr UINT WM_TIMER = 0x0113;    // a window timer fired; wparam: the timer id
constexpr UINT WM_USER = 0x0400;     // first custom message number

// Show commands for CWindowWnd::ShowWindowCommand.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;  // show, restore when minimised, activate
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Close results.
constexpr UINT IDOK = 1;
constexpr UINT IDCANCEL = 2;

}  // namespace toolkit
