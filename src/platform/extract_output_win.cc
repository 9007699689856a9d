// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include "platform/extract_output.h"
#include "platform/windows_text.h"

// Windows keeps no Unix modes: a file's mode is not applied (every extracted
// file can be run, read and replaced by its owner), only its times are.

namespace platform {
namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The entry's local calendar time as the file system's UTC time; false for
// a time the system cannot represent (the times then stay as they are).
bool ToFileTime(const LocalFileTime& time, FILETIME* out) {
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(time.year);
  local.wMonth = static_cast<WORD>(time.month);
  local.wDay = static_cast<WORD>(time.day);
  local.wHour = static_cast<WORD>(time.hour);
  local.wMinute = static_cast<WORD>(time.minute);
  local.wSecond = static_cast<WORD>(time.second);
  SYSTEMTIME utc;
  return TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) && SystemTimeToFileTime(&utc, out);
}

bool SetTimes(HANDLE handle, const LocalFileTime& time) {
  FILETIME stamp;
  if (!ToFileTime(time, &stamp)) return true;
  return SetFileTime(handle, nullptr, &stamp, &stamp) != 0;
}

}  // namespace

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  const std::wstring wide = WidePath(path);
  if (IsFolder(wide)) return true;
  // Walk the levels from the top; existing ones (and the drive) are passed
  // over.
  for (std::size_t pos = wide.find_first_of(L"/\\", 1);;
       pos = wide.find_first_of(L"/\\", pos + 1)) {
    const std::wstring level = wide.substr(0, pos);
    if (!level.empty() && !IsFolder(level) && !CreateDirectoryW(level.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      // "C:" and similar roots cannot be created and need not be.
      if (level.size() > 2 || level.back() != L':') return false;
    }
    if (pos == std::wstring::npos) break;
  }
  return IsFolder(wide);
}

bool MakeFoldersBelow(const std::string& base, const std::string& relative) {
  std::wstring path = WidePath(base);
  while (path.size() > 3 && (path.back() == L'/' || path.back() == L'\\')) path.pop_back();
  const std::wstring levels = WidePath(relative);
  std::size_t start = 0;
  while (start <= levels.size()) {
    std::size_t end = levels.find_first_of(L"/\\", start);
    if (end == std::wstring::npos) end = levels.size();
    const std::wstring level = levels.substr(start, end - start);
    start = end + 1;
    if (level.empty() || level == L".") continue;
    if (level == L"..") return false;
    path += L'\\' + level;
    if (CreateDirectoryW(path.c_str(), nullptr)) continue;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    // A link (or junction) is refused whatever it points at, so no entry is
    // ever written through one planted in the install folder.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return false;
    }
  }
  return true;
}

bool SetEntryAttributes(const std::string& path, unsigned /*mode*/, const LocalFileTime& time) {
  // Opening a folder needs backup semantics (a file takes them too); a link
  // is not followed.
  ScopedHandle entry(
      CreateFileW(WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return entry.valid() && SetTimes(entry.get(), time);
}

bool MakeOwnerExecutable(const std::string& path) {
  // Every file can be run on Windows; it must be a file, not a folder or a
  // link.
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool RemoveForReplacement(const std::string& path) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  // A link to a folder carries the folder attribute too: it is removed as a
  // link, never followed.
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !link) return false;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(wide.c_str()) != 0
                                                      : DeleteFileW(wide.c_str()) != 0;
}

bool MakeNewFolder(const std::string& path) {
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

bool MoveFinishedFile(const std::string& from, const std::string& to) {
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), 0) != 0;
}

bool OnSameVolume(const std::string& existing, const std::string& path) {
  // The volume is named by the path's text ("C:\", "\\server\share\"),
  // whether or not the path exists yet.
  wchar_t first[MAX_PATH + 1];
  wchar_t second[MAX_PATH + 1];
  if (!GetVolumePathNameW(WidePath(existing).c_str(), first, MAX_PATH + 1) ||
      !GetVolumePathNameW(WidePath(path).c_str(), second, MAX_PATH + 1)) {
    return false;
  }
  return CompareStringOrdinal(first, -1, second, -1, TRUE) == CSTR_EQUAL;
}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::Create(const std::string& path) {
  Abandon();
  const std::wstring wide = WidePath(path);
  if (!RemoveForReplacement(path)) return false;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = file;
  path_ = path;
  return true;
}

bool ReplacementFile::Write(const char* data, std::size_t size) {
  return handle_ != nullptr && WriteAllToHandle(handle_, data, size);
}

bool ReplacementFile::Finish(unsigned /*mode*/, const LocalFileTime& time) {
  if (handle_ == nullptr) return false;
  bool ok = SetTimes(handle_, time);
  ok = CloseHandle(handle_) != 0 && ok;
  handle_ = nullptr;
  if (!ok) DeleteFileW(WidePath(path_).c_str());
  path_.clear();
  return ok;
}

void ReplacementFile::Abandon() {
  if (handle_ == nullptr) return;
  CloseHandle(handle_);
  handle_ = nullptr;
  DeleteFileW(WidePath(path_).c_str());
  path_.clear();
}

}  // namespace platform
