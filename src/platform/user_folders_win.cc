#include <windows.h>
// After windows.h, whose types they use.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/user_folders.h"

namespace platform {
namespace {

// The known folder's path; empty when the shell has none.
std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr) result = path;
  CoTaskMemFree(path);
  while (result.size() > 3 && (result.back() == L'\\' || result.back() == L'/')) result.pop_back();
  return result;
}

}  // namespace

std::wstring ProgramFilesFolder() {
  std::wstring folder = KnownFolder(FOLDERID_ProgramFilesX86);
  if (folder.empty()) folder = KnownFolder(FOLDERID_ProgramFiles);
  return folder.empty() ? std::wstring(L"C:") : folder;
}

std::wstring DesktopFolder() { return KnownFolder(FOLDERID_Desktop); }

std::wstring ProgramsMenuFolder() { return KnownFolder(FOLDERID_Programs); }

std::wstring AutostartEntriesFolder() { return std::wstring(); }

}  // namespace platform
