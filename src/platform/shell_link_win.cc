// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>
#include <shlobj.h>
// clang-format on

#include "platform/com_win.h"
#include "platform/shell_link.h"

namespace platform {

bool WriteShellLink(const std::wstring& path, const ShellLink& link) {
  // Declared before the interface pointers and so destroyed after them: they must be released
  // while COM is still initialised.
  ComScope com;
  if (!com.usable() || path.empty()) return false;
  ComPtr<IShellLinkW> shell_link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(shell_link.out())))) {
    return false;
  }
  // These calls only fill the object in memory; the file is written by Save at the end.
  if (FAILED(shell_link->SetPath(link.target.c_str())) ||
      FAILED(shell_link->SetArguments(link.arguments.c_str())) ||
      FAILED(shell_link->SetWorkingDirectory(link.working_folder.c_str())) ||
      FAILED(shell_link->SetDescription(link.description.c_str()))) {
    return false;
  }
  // Without an icon file the location stays unset. Index 0 is the first icon in the file.
  if (!link.icon.empty() && FAILED(shell_link->SetIconLocation(link.icon.c_str(), 0))) return false;
  ComPtr<IPersistFile> file;
  if (FAILED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out())))) {
    return false;
  }
  return SUCCEEDED(file->Save(path.c_str(), TRUE));
}

// Fields are filled one after another, so after a false return `link` may hold some new and some
// old ones.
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
  // One buffer serves all fields; INFOTIPSIZE is larger than MAX_PATH, so it suffices for the path
  // calls too.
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
    // The item list belongs to the caller and is freed on both ways out; CoTaskMemFree accepts
    // null.
    CoTaskMemFree(items);
    return false;
  }
  CoTaskMemFree(items);
  // Cleared before each call, so that one which succeeds without writing gives an empty field, not
  // the previous field's text.
  text[0] = L'\0';
  if (FAILED(shell_link->GetArguments(text, INFOTIPSIZE))) return false;
  link->arguments = text;
  text[0] = L'\0';
  if (FAILED(shell_link->GetWorkingDirectory(text, MAX_PATH))) return false;
  link->working_folder = text;
  text[0] = L'\0';
  // The call requires an index, but ShellLink has no field for it and it is dropped.
  if (FAILED(shell_link->GetIconLocation(text, MAX_PATH, &icon_index))) return false;
  link->icon = text;
  text[0] = L'\0';
  if (FAILED(shell_link->GetDescription(text, INFOTIPSIZE))) return false;
  link->description = text;
  return true;
}

}  // namespace platform
