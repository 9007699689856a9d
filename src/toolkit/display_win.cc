// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <atomic>

#include "toolkit/display.h"

namespace toolkit {
namespace {

std::atomic<int> g_display_state{-1};  // -1 unknown, 0 none, 1 initialised

}  // namespace

bool InitDisplay() {
  int state = g_display_state.load();
  if (state >= 0) return state == 1;
  // A process of an interactive session always has its desktop; the common
  // controls give the tooltips (version 6 through the executable's manifest).
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  const bool ok = ::GetDesktopWindow() != nullptr;
  g_display_state.store(ok ? 1 : 0);
  return ok;
}

bool HasDisplay() { return g_display_state.load() == 1; }

}  // namespace toolkit
