// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

DWORD Attributes(const std::wstring& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
}

// The drive's root: the first three characters ("D:\").
std::wstring DriveRoot(const std::wstring& path) {
  std::wstring root = path.substr(0, 3);
  if (root.size() == 3 && root[2] == L'/') root[2] = L'\\';
  return root;
}

// The user of this process's token; empty when it cannot be read.
std::vector<unsigned char> ProcessUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  const bool read = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  if (!read) return {};
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  std::vector<unsigned char> copy(GetLengthSid(sid));
  if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
  return copy;
}

// Creates the folder with an access list of one entry: full control for the
// process's user, inherited by subfolders and files. False when any piece
// cannot be built or the creation with it fails.
bool MakeDirectoryWithUserAccess(const std::wstring& path) {
  std::vector<unsigned char> sid = ProcessUserSid();
  if (sid.empty()) return false;
  EXPLICIT_ACCESSW access = {};
  access.grfAccessPermissions = GENERIC_ALL;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_USER;
  access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
  PACL acl = nullptr;
  if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS) return false;
  SECURITY_DESCRIPTOR descriptor;
  bool made = false;
  if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
      SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), &descriptor, FALSE};
    made = CreateDirectoryW(path.c_str(), &attributes) != 0;
  }
  LocalFree(acl);
  return made;
}

}  // namespace

EntryType GetEntryType(const std::wstring& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryType::kNone;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::kDirectory : EntryType::kFile;
}

bool MakeDirectory(const std::wstring& path) {
  return !path.empty() && CreateDirectoryW(path.c_str(), nullptr) != 0;
}

bool MakeUserDirectory(const std::wstring& path) {
  if (path.empty() || Attributes(path) != INVALID_FILE_ATTRIBUTES) return false;
  return MakeDirectoryWithUserAccess(path) || MakeDirectory(path);
}

bool RemoveFile(const std::wstring& path) {
  if (path.empty()) return false;
  // A link to a folder is a folder entry: removing it removes the link only.
  const DWORD attributes = Attributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return RemoveDirectoryW(path.c_str()) != 0;
  }
  return DeleteFileW(path.c_str()) != 0;
}

bool RemoveIfLink(const std::wstring& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return false;
  }
  // A link to a folder is removed as a folder entry, its target untouched.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(path.c_str()) != 0
                                                      : DeleteFileW(path.c_str()) != 0;
}

std::FILE* OpenFileForAppend(const std::wstring& path) {
  if (path.empty()) return nullptr;
  // Never through a link: a reparse point at the path is opened as itself
  // and refused.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    CloseHandle(file);
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, "ab");
  if (stream == nullptr) _close(descriptor);
  return stream;
}

bool ReadSmallFile(const std::wstring& path, std::size_t max_bytes, std::string* data) {
  if (path.empty()) return false;
  // Never through a link: a reparse point at the path is opened as itself
  // and refused.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok =
      GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
      info.nFileSizeHigh == 0 && info.nFileSizeLow <= max_bytes;
  std::string content;
  while (ok) {
    char block[4096];
    DWORD got = 0;
    if (!ReadFile(file, block, sizeof block, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    content.append(block, got);
    ok = content.size() <= max_bytes;
  }
  CloseHandle(file);
  if (ok) *data = std::move(content);
  return ok;
}

bool TruncateOpenFile(std::FILE* file) {
  if (file == nullptr || std::fflush(file) != 0) return false;
  return _chsize_s(_fileno(file), 0) == 0;
}

bool RemoveEmptyDirectory(const std::wstring& path) {
  return !path.empty() && RemoveDirectoryW(path.c_str()) != 0;
}

bool ListDirectory(const std::wstring& folder,
                   const std::function<void(const std::wstring&, bool, bool)>& visit) {
  if (folder.empty()) return false;
  std::wstring pattern = folder;
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L"*";
  WIN32_FIND_DATAW entry;
  HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool is_link = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                         entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
    visit(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, is_link);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return true;
}

int64_t FileSize(const std::wstring& path) {
  if (path.empty()) return -1;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER size;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(file, &info) &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                  GetFileSizeEx(file, &size);
  CloseHandle(file);
  return ok ? static_cast<int64_t>(size.QuadPart) : -1;
}

bool WriteFileWithMode(const std::wstring& path, const std::string& data, unsigned /*mode*/) {
  // Windows has no Unix modes: default attributes. Written beside the target
  // and moved over it, so a link in its place is replaced, never written
  // through, and readers see the old or the new file whole.
  if (path.empty()) return false;
  const std::wstring temporary = path + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetCurrentThreadId());
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAllToHandle(file, data.data(), data.size());
  ok = CloseHandle(file) != 0 && ok;
  ok = ok && MoveFileExW(temporary.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

uint64_t FreeBytes(const std::wstring& path) {
  ULARGE_INTEGER available;
  if (path.empty() || !GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return 0;
  return available.QuadPart;
}

bool IsFixedFileSystem(const std::wstring& path) {
  if (path.size() < 3) return false;
  const std::wstring root = DriveRoot(path);
  if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED) return false;
  // A volume that moves files to remote storage counts as not fixed.
  DWORD flags = 0;
  if (GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
      (flags & FILE_SUPPORTS_REMOTE_STORAGE) != 0) {
    return false;
  }
  return true;
}

}  // namespace platform
