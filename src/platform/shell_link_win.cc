// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>
#include <shlobj.h>
// clang-format on

#include "platform/shell_link.h"

namespace platform {
namespace {

// COM for the current thread while it is needed: a thread that has it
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
  bool usable() const { return usable_; }

 private:
  bool initialised_ = false;
  bool usable_ = false;
};

template <typename T>
class ComPtr {
 public:
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  T** out() { return &pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace

bool WriteShellLink(const std::wstring& path, const ShellLink& link) {
  ComScope com;
  if (!com.usable() || path.empty()) return false;
  ComPtr<IShellLinkW> shell_link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(shell_link.out())))) {
    return false;
  }
  if (FAILED(shell_link->SetPath(link.target.c_str())) ||
      FAILED(shell_link->SetArguments(link.arguments.c_str())) ||
      FAILED(shell_link->SetWorkingDirectory(link.working_folder.c_str())) ||
      FAILED(shell_link->SetDescription(link.description.c_str()))) {
    return false;
  }
  if (!link.icon.empty() && FAILED(shell_link->SetIconLocation(link.icon.c_str(), 0))) return false;
  ComPtr<IPersistFile> file;
  if (FAILED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out())))) {
    return false;
  }
  return SUCCEEDED(file->Save(path.c_str(), TRUE));
}

bool ReadShellLink(const std::wstring& path, ShellLink* link) {
  ComScope com;
  if (!com.usable()) return false;
  ComPtr<IShellLinkW> shell_link;
  ComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(shell_link.out()))) ||
      FAILED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))) ||
      FAILED(file->Load(path.c_str(), STGM_READ))) {
    return false;
  }
  wchar_t text[INFOTIPSIZE] = {};
  int icon_index = 0;
  // The target from its item list, which names it in full Unicode (the
  // plain path kept beside it may be in the ANSI code page).
  PIDLIST_ABSOLUTE items = nullptr;
  if (SUCCEEDED(shell_link->GetIDList(&items)) && items != nullptr &&
      SHGetPathFromIDListW(items, text)) {
    link->target = text;
  } else if (SUCCEEDED(shell_link->GetPath(text, MAX_PATH, nullptr, 0))) {
    link->target = text;
  } else {
    CoTaskMemFree(items);
    return false;
  }
  CoTaskMemFree(items);
  text[0] = L'\0';
  if (FAILED(shell_link->GetArguments(text, INFOTIPSIZE))) return false;
  link->arguments = text;
  text[0] = L'\0';
  if (FAILED(shell_link->GetWorkingDirectory(text, MAX_PATH))) return false;
  link->working_folder = text;
  text[0] = L'\0';
  if (FAILED(shell_link->GetIconLocation(text, MAX_PATH, &icon_index))) return false;
  link->icon = text;
  text[0] = L'\0';
  if (FAILED(shell_link->GetDescription(text, INFOTIPSIZE))) return false;
  link->description = text;
  return true;
}

}  // namespace platform
