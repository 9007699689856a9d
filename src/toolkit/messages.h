// Message numbers and show commands, with their familiar names and values
// (platform/window_messages.h: on Windows the system's own).
//
// The toolkit's own messages lie below WM_USER; a window's custom messages
// (posted with CWindowWnd::PostMessage) use WM_USER and above. Show commands
// are for CWindowWnd::ShowWindowCommand, close results for CWindowWnd::Close.
#pragma once

#include "platform/window_messages.h"
#include "toolkit/ui_types.h"
