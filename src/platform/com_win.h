// COM on Windows: the calling thread's apartment for as long as it is needed,
// and interface pointers released when they go. Included by *_win.cc only.
#pragma once

// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
#include <objbase.h>
// clang-format on

namespace platform {

// COM for the current thread while the scope lives: a thread that has it
// already (in either apartment) keeps it as it is.
class ComScope {
 public:
  ComScope() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    initialised_ = result == S_OK || result == S_FALSE;
    usable_ = initialised_ || result == RPC_E_CHANGED_MODE;
  }
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool usable() const { return usable_; }

 private:
  bool initialised_ = false;
  bool usable_ = false;
};

// Owns one reference to an interface.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** out() { return &pointer_; }
  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace platform
