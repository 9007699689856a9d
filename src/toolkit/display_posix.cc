#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "toolkit/display.h"

namespace toolkit {
namespace {

std::atomic<int> g_display_state{-1};  // -1 unknown, 0 none, 1 initialised

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Whether the X display announces an accessibility bus on its root window
// (the AT_SPI_BUS property that the accessibility services put there).
bool DisplayAnnouncesAccessibilityBus() {
  if (!EnvironmentSet("DISPLAY")) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  bool announced = false;
  const Atom property = XInternAtom(display, "AT_SPI_BUS", True);
  if (property != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 0, False,
                           AnyPropertyType, &type, &format, &items, &remaining, &data) == Success) {
      announced = type != None;
    }
    if (data != nullptr) XFree(data);
  }
  XCloseDisplay(display);
  return announced;
}

// Whether a screen reader could reach this process: through an accessibility
// bus named in the environment or on the display, or through the session
// bus that would name one. Without any of them GTK's accessibility bridge
// only starts a private session bus (dbus-launch --autolaunch: a fork of the
// whole process) on which no screen reader listens.
bool AccessibilityReachable() {
  if (EnvironmentSet("AT_SPI_BUS_ADDRESS") || EnvironmentSet("DBUS_SESSION_BUS_ADDRESS")) {
    return true;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0]) {
    struct stat info;
    if (stat((std::string(runtime) + "/bus").c_str(), &info) == 0) return true;
  }
  return DisplayAnnouncesAccessibilityBus();
}

}  // namespace

bool InitDisplay() {
  int state = g_display_state.load();
  if (state >= 0) return state == 1;
  // The process locale is set by the entry point (LC_NUMERIC stays "C");
  // GTK must not set it again. Our arguments are not GTK's business.
  gtk_disable_setlocale();
  // Everything is painted by cairo in memory; without this GDK probes the
  // OpenGL driver for its visuals at start, which on a machine without a GPU
  // maps Mesa's software renderer and LLVM: about 50 MiB more resident memory
  // and a slower start for nothing. A GDK_GL the user set is kept.
  g_setenv("GDK_GL", "disable", FALSE);
  // The accessibility bridge stays away when nothing could use it (see
  // AccessibilityReachable); it costs a fork and about 20 ms of start-up.
  if (!AccessibilityReachable()) g_setenv("NO_AT_BRIDGE", "1", FALSE);
  bool ok = gtk_init_check(nullptr, nullptr);
  g_display_state.store(ok ? 1 : 0);
  return ok;
}

bool HasDisplay() { return g_display_state.load() == 1; }

}  // namespace toolkit
