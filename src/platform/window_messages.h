// The window system's vocabulary: message parameter types, the native window
// handle, message numbers, show commands and close results, with their
// familiar names and values.
//
// On Windows all of them are the system's own (windows.h), so that a window
// host hands them to the system unchanged. Elsewhere this header gives them
// with the same values: the types in namespace platform, the names, like
// windows.h, outside any namespace.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>

namespace platform {

using ::HWND;
using ::LPARAM;
using ::LRESULT;
using ::UINT;
using ::WPARAM;

}  // namespace platform
#else
namespace platform {

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A native window (a GtkWindow* on Linux).
using HWND = void*;

}  // namespace platform

constexpr platform::UINT WM_CLOSE = 0x0010;    // close request; wparam: the close result
constexpr platform::UINT WM_QUIT = 0x0012;     // ends the message loop; wparam: exit code
constexpr platform::UINT WM_SETICON = 0x0080;  // window icon (no window icon on this platform)
constexpr platform::UINT WM_TIMER = 0x0113;    // a window timer fired; wparam: the timer id
constexpr platform::UINT WM_USER = 0x0400;     // first custom message number

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;  // show, restore when minimised, activate
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Close results.
constexpr platform::UINT IDOK = 1;
constexpr platform::UINT IDCANCEL = 2;
#endif
