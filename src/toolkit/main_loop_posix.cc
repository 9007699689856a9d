#include <glib.h>

#include <deque>
#include <mutex>

#include "toolkit/main_loop.h"
#include "toolkit/paint_manager.h"

namespace toolkit {
namespace {

struct TaskQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool wakeup_scheduled = false;
};

TaskQueue& Queue() {
  static TaskQueue* queue = new TaskQueue;  // lives as long as the process
  return *queue;
}

gboolean RunOneTask(gpointer);

// Called with the queue locked.
void ScheduleWakeup(TaskQueue& queue) {
  if (queue.wakeup_scheduled || queue.tasks.empty()) return;
  queue.wakeup_scheduled = true;
  g_idle_add_full(G_PRIORITY_DEFAULT, RunOneTask, nullptr, nullptr);
}

// Runs one task per wake-up and schedules the next wake-up before running
// it, so that a task that enters a nested loop (a modal dialog) does not
// hold the rest of the queue back.
gboolean RunOneTask(gpointer) {
  TaskQueue& queue = Queue();
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.wakeup_scheduled = false;
    if (queue.tasks.empty()) return G_SOURCE_REMOVE;
    task = std::move(queue.tasks.front());
    queue.tasks.pop_front();
    ScheduleWakeup(queue);
  }
  task();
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

}  // namespace

void PostToMainLoop(std::function<void()> task) {
  TaskQueue& queue = Queue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.tasks.push_back(std::move(task));
  ScheduleWakeup(queue);
}

int RunPendingTasks() {
  int ran = 0;
  while (true) {
    std::function<void()> task;
    {
      TaskQueue& queue = Queue();
      std::lock_guard<std::mutex> lock(queue.mutex);
      if (queue.tasks.empty()) break;
      task = std::move(queue.tasks.front());
      queue.tasks.pop_front();
    }
    task();
    ++ran;
  }
  return ran;
}

namespace {

gboolean RunTimerTask(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void FreeTimerTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

unsigned StartMainLoopTimer(unsigned delay_ms, std::function<void()> task) {
  auto* data = new std::function<void()>(std::move(task));
  return g_timeout_add_full(G_PRIORITY_DEFAULT, delay_ms, RunTimerTask, data, FreeTimerTask);
}

void CancelMainLoopTimer(unsigned id) {
  // A fired timer's source is gone; its id is not given out again.
  if (id != 0 && g_main_context_find_source_by_id(nullptr, id)) g_source_remove(id);
}

bool PumpMainLoop() { return g_main_context_iteration(nullptr, FALSE); }

int CPaintManagerUI::MessageLoop() {
  LoopState& state = Loop();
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
