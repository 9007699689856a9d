// Helpers shared by the Windows implementations of the platform layer only:
// UTF-8 paths to wide ones and back, and a closing handle holder.
#pragma once

// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <string>

#include "platform/utf8.h"

namespace platform {

// The platform's narrow paths are UTF-8; Windows takes UTF-16.
inline std::wstring WidePath(const std::string& utf8_path) { return DecodeUtf8(utf8_path); }

// Closes a kernel handle when it goes out of scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~ScopedHandle() { Reset(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (valid()) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

}  // namespace platform
