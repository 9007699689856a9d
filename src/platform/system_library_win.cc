#include "platform/system_library_win.h"

#include <delayimp.h>

#include <string>

namespace platform {
namespace {

// Windows 7 has these only with its update KB2533623; later systems always.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

std::wstring SystemFolderPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  return path + name;
}

// The delay-load helper asks before it loads a DLL by its bare name: the DLL
// comes from the system folder. A system DLL that is not there ends the
// program as a missing static import would (the helper's own exception),
// rather than letting the helper look anywhere else.
FARPROC WINAPI DelayLoadNotify(unsigned reason, PDelayLoadInfo info) {
  if (reason != dliNotePreLoadLibrary) return nullptr;
  wchar_t name[MAX_PATH];
  if (::MultiByteToWideChar(CP_ACP, 0, info->szDll, -1, name, MAX_PATH) > 0) {
    if (HMODULE module = LoadSystemLibrary(name)) return reinterpret_cast<FARPROC>(module);
  }
  ULONG_PTR arguments[] = {reinterpret_cast<ULONG_PTR>(info)};
  ::RaiseException(VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND), 0, 1, arguments);
  return nullptr;
}

}  // namespace

void RestrictLibrarySearchToSystemFolder() {
  // The current folder leaves the search for LoadLibrary.
  ::SetDllDirectoryW(L"");
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto set_default_directories =
      reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
          ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (set_default_directories) set_default_directories(kSearchSystem32);
  __pfnDliNotifyHook2 = DelayLoadNotify;
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HMODULE module = ::LoadLibraryExW(name, nullptr, kSearchSystem32)) return module;
  // A system without the search flags refuses them as an invalid parameter:
  // then the full path, whose own imports are looked for in the system
  // folder first.
  if (::GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
  const std::wstring path = SystemFolderPath(name);
  if (path.empty()) return nullptr;
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace platform
