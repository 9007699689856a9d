// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
#include <shobjidl.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <string>

#include "platform/com_win.h"
#include "platform/folder_chooser.h"

namespace platform {
namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// `path` or its nearest existing parent; empty when none exists.
std::wstring NearestExistingFolder(std::wstring path) {
  while (!path.empty()) {
    if (IsFolder(path)) return path;
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return L"";
    // "C:\" stays a folder with its separator; "C:" alone is not one.
    path = separator <= 2 ? path.substr(0, separator + 1) : path.substr(0, separator);
    if (path.size() <= 3 && !IsFolder(path)) return L"";
  }
  return L"";
}

// Places the dialog when it first becomes active: inside the work area of
// the owner's monitor, centred on the owner. One dialog at a time (main
// thread only), so the hook's state is a single one.
struct Placement {
  HWND owner = nullptr;
  HHOOK hook = nullptr;
  bool placed = false;
};
Placement g_placement;

void PlaceDialog(HWND dialog) {
  HWND owner = g_placement.owner;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST),
                         &monitor)) {
    return;
  }
  const RECT& work = monitor.rcWork;
  RECT rect;
  ::GetWindowRect(dialog, &rect);
  const LONG work_w = work.right - work.left;
  const LONG work_h = work.bottom - work.top;
  const LONG width = std::min(rect.right - rect.left, work_w);
  const LONG height = std::min(rect.bottom - rect.top, work_h);
  RECT centre_on = work;
  if (owner) ::GetWindowRect(owner, &centre_on);
  LONG x = (centre_on.left + centre_on.right - width) / 2;
  LONG y = (centre_on.top + centre_on.bottom - height) / 2;
  x = std::max(work.left, std::min(x, work.right - width));
  y = std::max(work.top, std::min(y, work.bottom - height));
  ::SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK PlacementHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && !g_placement.placed) {
    HWND window = reinterpret_cast<HWND>(wparam);
    if (::GetWindow(window, GW_OWNER) == g_placement.owner) {
      g_placement.placed = true;
      PlaceDialog(window);
    }
  }
  return ::CallNextHookEx(g_placement.hook, code, wparam, lparam);
}

}  // namespace

bool ChooseFolder(const std::wstring& start_folder, void* owner_window, std::wstring* chosen) {
  ComScope com;
  if (!com.usable()) return false;
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.out())))) {
    return false;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                     FOS_NOCHANGEDIR);
  const std::wstring start = NearestExistingFolder(start_folder);
  if (!start.empty()) {
    ComPtr<IShellItem> folder;
    if (SUCCEEDED(::SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(folder.out())))) {
      dialog->SetFolder(folder.get());
    }
  }
  HWND owner = static_cast<HWND>(owner_window);
  if (owner) {
    wchar_t title[256] = {};
    ::GetWindowTextW(owner, title, 256);
    dialog->SetTitle(title);
  }
  g_placement = Placement{
      owner, ::SetWindowsHookExW(WH_CBT, PlacementHook, nullptr, ::GetCurrentThreadId()), false};
  // Cancelled: HRESULT_FROM_WIN32(ERROR_CANCELLED).
  const HRESULT shown = dialog->Show(owner);
  if (g_placement.hook) ::UnhookWindowsHookEx(g_placement.hook);
  g_placement = Placement{};
  if (FAILED(shown)) return false;
  ComPtr<IShellItem> result;
  if (FAILED(dialog->GetResult(result.out()))) return false;
  PWSTR path = nullptr;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) return false;
  std::wstring folder = path;
  ::CoTaskMemFree(path);
  // No trailing separator, except the one of a drive's root ("C:\").
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  if (folder.empty()) return false;
  *chosen = folder;
  return true;
}

}  // namespace platform
