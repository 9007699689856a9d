// The main loop on Windows: the thread's message queue. Posted tasks and
// one-shot timers go through a message-only window of the main thread, so
// that they keep moving inside any nested loop that dispatches messages (a
// modal dialog's), where thread messages without a window would be lost.
#include <windows.h>

#include <atomic>
#include <functional>
#include <map>

#include "toolkit/main_loop.h"
#include "toolkit/main_loop_tasks.h"
#include "toolkit/paint_manager.h"

namespace toolkit {
namespace {

constexpr UINT kRunTasksMessage = WM_APP + 1;

// The main thread's message window, once made.
std::atomic<HWND> message_window{nullptr};

// Timers of StartMainLoopTimer by id; main thread only.
std::map<UINT_PTR, std::function<void()>>& Timers() {
  static auto* timers = new std::map<UINT_PTR, std::function<void()>>;
  return *timers;
}

LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kRunTasksMessage) {
    RunNextPostedTask();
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

// The message window, made on first use by the main thread. Tasks posted
// before it exists wait for it (they only run on the main loop anyway).
HWND MessageWindow() {
  if (HWND window = message_window.load()) return window;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = MessageWindowProc;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ToolkitMainLoop";
  ::RegisterClassExW(&window_class);
  HWND window = ::CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, window_class.hInstance, nullptr);
  message_window.store(window);
  WakeForPostedTasks();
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

bool RequestMainLoopWakeup() {
  HWND window = message_window.load();
  return window && ::PostMessageW(window, kRunTasksMessage, 0, 0) != FALSE;
}

unsigned StartMainLoopTimer(unsigned delay_ms, std::function<void()> task) {
  static UINT_PTR last_id = 0;  // ids are never given out twice
  HWND window = MessageWindow();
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
      LoopState& state = Loop();
      if (state.depth > 0) {
        // Not ours to take: the running loop ends on it.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return true;
      }
      state.quit_pending = true;  // the next MessageLoop returns at once
      state.exit_code = static_cast<int>(msg.wParam);
      handled = true;
      continue;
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
