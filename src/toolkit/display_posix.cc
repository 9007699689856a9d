#include <gtk/gtk.h>

#include <atomic>

#include "toolkit/display.h"

namespace toolkit {
namespace {

std::atomic<int> g_display_state{-1};  // -1 unknown, 0 none, 1 initialised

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
  bool ok = gtk_init_check(nullptr, nullptr);
  g_display_state.store(ok ? 1 : 0);
  return ok;
}

bool HasDisplay() { return g_display_state.load() == 1; }

}  // namespace toolkit
