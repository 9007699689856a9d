// The main loop on Windows: the thread's message queue. Posted tasks and
// one-shot timers go through a message-only window of the main thread, so
// that they keep moving inside any nested loop that dispatches messages (a
// modal dialog's), where thread messages without a window would be lost.
#include <windows.h>

#include <deque>
#include <map>
#include <mutex>

#include "toolkit/main_loop.h"
#include "toolkit/paint_manager.h"

// The parent that makes a window message-only (outside the toolkit's
// namespace, whose HWND is not the system's).
const HWND kMessageOnly = HWND_MESSAGE;

namespace toolkit {
namespace {

constexpr UINT kRunTasksMessage = WM_APP + 1;

struct TaskQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  ::HWND window = nullptr;     // the main thread's message window, once made
  bool wakeup_posted = false;  // a kRunTasksMessage is on its way
};

TaskQueue& Queue() {
  static TaskQueue* queue = new TaskQueue;  // lives as long as the process
  return *queue;
}

// Called with the queue locked. Tasks posted before the window exists wait
// for it (they only run on the main loop anyway).
void PostWakeup(TaskQueue& queue) {
  if (queue.wakeup_posted || queue.tasks.empty() || !queue.window) return;
  queue.wakeup_posted = ::PostMessageW(queue.window, kRunTasksMessage, 0, 0) != FALSE;
}

// Runs one task per message and posts the next wake-up before running it, so
// that a task that enters a nested loop does not hold the queue back.
void RunOneTask() {
  TaskQueue& queue = Queue();
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.wakeup_posted = false;
    if (queue.tasks.empty()) return;
    task = std::move(queue.tasks.front());
    queue.tasks.pop_front();
    PostWakeup(queue);
  }
  task();
}

// Timers of StartMainLoopTimer by id; main thread only.
std::map<UINT_PTR, std::function<void()>>& Timers() {
  static auto* timers = new std::map<UINT_PTR, std::function<void()>>;
  return *timers;
}

::LRESULT CALLBACK MessageWindowProc(::HWND hwnd, ::UINT msg, ::WPARAM wparam, ::LPARAM lparam) {
  if (msg == kRunTasksMessage) {
    RunOneTask();
    return 0;
  }
  if (msg == WM_TIMER) {
    ::KillTimer(hwnd, wparam);  // one shot
    auto found = Timers().find(wparam);
    if (found == Timers().end()) return 0;
    std::function<void()> task = std::move(found->second);
    Timers().erase(found);
    task();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wparam, lparam);
}

// The message window, made on first use by the main thread.
::HWND MessageWindow() {
  TaskQueue& queue = Queue();
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.window) return queue.window;
  }
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = MessageWindowProc;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ToolkitMainLoop";
  ::RegisterClassExW(&window_class);
  ::HWND window = ::CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, kMessageOnly,
                                    nullptr, window_class.hInstance, nullptr);
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.window = window;
  PostWakeup(queue);
  return window;
}

struct LoopState {
  int depth = 0;              // running MessageLoop calls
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
  PostWakeup(queue);
}

int RunPendingTasks() {
  MessageWindow();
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

unsigned StartMainLoopTimer(unsigned delay_ms, std::function<void()> task) {
  static UINT_PTR last_id = 0;  // ids are never given out twice
  ::HWND window = MessageWindow();
  const UINT_PTR id = ++last_id;
  Timers()[id] = std::move(task);
  ::SetTimer(window, id, delay_ms, nullptr);
  return static_cast<unsigned>(id);
}

void CancelMainLoopTimer(unsigned id) {
  auto found = Timers().find(id);
  if (found == Timers().end()) return;
  ::KillTimer(MessageWindow(), id);
  Timers().erase(found);
}

bool PumpMainLoop() {
  MessageWindow();
  bool handled = false;
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Not ours to take: the loop that is running (if any) ends on it.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    handled = true;
  }
  return handled;
}

int CPaintManagerUI::MessageLoop() {
  MessageWindow();
  LoopState& state = Loop();
  if (state.quit_pending) {
    state.quit_pending = false;
    return state.exit_code;
  }
  ++state.depth;
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  --state.depth;
  return state.exit_code;
}

void PostQuitMessage(int exit_code) {
  PostToMainLoop([exit_code] {
    LoopState& state = Loop();
    state.exit_code = exit_code;
    if (state.depth > 0) {
      ::PostQuitMessage(exit_code);  // ends the innermost loop
    } else {
      state.quit_pending = true;
    }
  });
}

}  // namespace toolkit
