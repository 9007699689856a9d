// Helpers shared by the Windows implementations of the platform layer only:
// UTF-8 paths to wide ones, whole writes, and a closing handle holder.
#pragma once

// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstddef>
#include <string>

#include "platform/utf8.h"

namespace platform {

// The platform's narrow paths are UTF-8; Windows takes UTF-16.
inline std::wstring WidePath(const std::string& utf8_path) { return DecodeUtf8(utf8_path); }

// Writes all `size` bytes to `file` (a call takes at most 1 GiB). False on a
// write error.
inline bool WriteAllToHandle(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(file, data, piece, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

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
