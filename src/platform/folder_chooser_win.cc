// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
#include <shobjidl.h>
#include <shlobj.h>
// clang-format on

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
  // Cancelled: HRESULT_FROM_WIN32(ERROR_CANCELLED).
  if (FAILED(dialog->Show(static_cast<HWND>(owner_window)))) return false;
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
