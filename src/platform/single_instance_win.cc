// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include "platform/single_instance.h"

namespace platform {

InstanceLock::InstanceLock(const std::wstring& name) {
  // Asked for with initial ownership and kept for the life of the process;
  // not inherited by programs we start.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
  if (mutex == nullptr) return;
  mutex_ = mutex;
  state_ = GetLastError() == ERROR_ALREADY_EXISTS ? InstanceLockState::kAlreadyHeld
                                                  : InstanceLockState::kAcquired;
}

InstanceLock::~InstanceLock() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

WindowPresenceService::WindowPresenceService(const std::wstring& /*title*/,
                                             std::function<void()> on_present)
    : on_present_(std::move(on_present)) {}

WindowPresenceService::~WindowPresenceService() = default;

bool PresentRunningWindow(const std::wstring& title, int /*timeout_ms*/) {
  HWND window = FindWindowW(nullptr, title.c_str());
  if (window == nullptr) return false;
  SetForegroundWindow(window);
  ShowWindow(window, SW_SHOWNORMAL);
  return true;
}

}  // namespace platform
