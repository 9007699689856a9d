/*
 * Runs the main loop on GLib's default context, where wake-ups for posted tasks and timers are
 * one-shot sources. MessageLoop calls can nest, and the shared LoopState points to the innermost.
 * A quit travels through the task queue, so it takes its turn behind tasks posted earlier and ends
 * whichever loop is innermost by then.
 */
#include <glib.h>

#include "toolkit/main_loop.h"
#include "toolkit/main_loop_tasks.h"
#include "toolkit/paint_manager.h"

namespace toolkit {
namespace {

gboolean RunOneTask(gpointer) {
  RunNextPostedTask();
  return G_SOURCE_REMOVE;
}

struct LoopState {
  GMainLoop* loop = nullptr;  // the running MessageLoop, if any
  bool quit_pending = false;  // a quit reached the queue with no loop running
  int exit_code = 0;
};

LoopState& Loop() {
  static LoopState state;  // main thread only
  return state;
}

gboolean RunTimerTask(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void FreeTimerTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

bool RequestMainLoopWakeup() {
  // Idle sources normally rank below events and timers; default priority keeps posted tasks from
  // waiting behind them.
  g_idle_add_full(G_PRIORITY_DEFAULT, RunOneTask, nullptr, nullptr);
  return true;
}

unsigned StartMainLoopTimer(unsigned delay_ms, std::function<void()> task) {
  auto* data = new std::function<void()>(std::move(task));
  // GLib calls FreeTimerTask when the source goes, whether it fired or was cancelled, so the task
  // is freed once either way.
  return g_timeout_add_full(G_PRIORITY_DEFAULT, delay_ms, RunTimerTask, data, FreeTimerTask);
}

void CancelMainLoopTimer(unsigned id) {
  // A fired timer's source is gone; its id is not given out again.
  if (id != 0 && g_main_context_find_source_by_id(nullptr, id)) g_source_remove(id);
}

bool PumpMainLoop() { return g_main_context_iteration(nullptr, FALSE); }

int CPaintManagerUI::MessageLoop() {
  LoopState& state = Loop();
  // The quit was handled before this loop began: return at once, and clear the flag so that the
  // next call runs normally.
  if (state.quit_pending) {
    state.quit_pending = false;
    return state.exit_code;
  }
  GMainLoop* outer = state.loop;
  state.loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(state.loop);
  g_main_loop_unref(state.loop);
  state.loop = outer;
  return state.exit_code;
}

void PostQuitMessage(int exit_code) {
  PostToMainLoop([exit_code] {
    LoopState& state = Loop();
    state.exit_code = exit_code;
    if (state.loop) {
      g_main_loop_quit(state.loop);
    } else {
      state.quit_pending = true;
    }
  });
}

}  // namespace toolkit
