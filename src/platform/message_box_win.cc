// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <atomic>
#include <map>
#include <mutex>

#include "platform/message_box.h"

// Windows shows a box on whichever thread asks for it (MessageBoxW runs its
// own modal loop there), so no hand-over to the window thread is needed. What
// stays is the promise of AnswerPendingMessageBoxes: a window thread that is
// about to wait for a worker first closes the worker's box.

namespace platform {
namespace {

// The process's main thread: static initialisation runs on it.
const DWORD kMainThread = GetCurrentThreadId();

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// The box window of each thread inside ShowMessageBox, once it exists
// (null before).
std::map<DWORD, HWND>& OpenBoxes() {
  static std::map<DWORD, HWND> boxes;
  return boxes;
}

// Set by AnswerPendingMessageBoxes: boxes of other threads are answered at
// once until the main thread shows a box of its own again.
std::atomic<bool> answer_at_once{false};

void Answer(HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }

// Learns the box's window when it is activated. Under the lock either
// AnswerPendingMessageBoxes sees the window, or this sees its flag: a box
// never escapes an answer that was asked for.
LRESULT CALLBACK WatchBox(int code, WPARAM w_param, LPARAM l_param) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(w_param);
    std::lock_guard<std::mutex> hold(Lock());
    auto box = OpenBoxes().find(GetCurrentThreadId());
    if (box != OpenBoxes().end() && box->second == nullptr) {
      box->second = window;
      if (answer_at_once && GetCurrentThreadId() != kMainThread) Answer(window);
    }
  }
  return CallNextHookEx(nullptr, code, w_param, l_param);
}

}  // namespace

void ShowMessageBox(const std::wstring& text, const std::wstring& caption, MessageBoxIcon icon) {
  const DWORD thread = GetCurrentThreadId();
  if (thread == kMainThread) {
    answer_at_once = false;
  } else if (answer_at_once) {
    return;
  }
  {
    std::lock_guard<std::mutex> hold(Lock());
    OpenBoxes()[thread] = nullptr;
  }
  HHOOK hook = SetWindowsHookExW(WH_CBT, WatchBox, nullptr, thread);
  const UINT style =
      MB_OK | MB_SETFOREGROUND | (icon == MessageBoxIcon::kWarning ? MB_ICONWARNING : MB_ICONERROR);
  // The texts are data: MessageBoxW reads no directives in them.
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), style);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  std::lock_guard<std::mutex> hold(Lock());
  OpenBoxes().erase(thread);
}

void AnswerPendingMessageBoxes() {
  answer_at_once = true;
  std::lock_guard<std::mutex> hold(Lock());
  for (const auto& box : OpenBoxes()) {
    if (box.second != nullptr) Answer(box.second);
  }
}

}  // namespace platform
