// Thin file-system operations over wide paths (converted with ToNativePath).
// Blocking; thread-safe. Results say only success or failure; nothing logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace platform {

enum class EntryType { kNone, kFile, kDirectory };

// Type of the entry `path` names, following symbolic links; kNone when it
// does not exist or cannot be examined. kFile means "exists, not a folder".
EntryType GetEntryType(const std::wstring& path);

// Creates one folder with mode 0755 (reduced by the umask). False when it
// exists already or cannot be created.
bool MakeDirectory(const std::wstring& path);

// Creates one folder for the installed program: the installing user gets
// full control of it and of everything later made inside. On Windows the
// folder's access list holds one entry of its own, full control for the
// user of the process token, inherited by files and subfolders (plus what the
// parent passes on); when that list cannot be built or used, the folder is
// made with default security. On POSIX as MakeDirectory (the user's normal
// permissions, never world-writable). False when it exists already or
// cannot be created.
bool MakeUserDirectory(const std::wstring& path);

// Deletes a non-folder entry (a link itself, never its target).
bool RemoveFile(const std::wstring& path);

// Removes an empty folder.
bool RemoveEmptyDirectory(const std::wstring& path);

// When `path` itself is a symbolic link (whatever it points at, dangling
// included), removes the link, never its target, and returns true. False
// when `path` is no link or the link cannot be removed.
bool RemoveIfLink(const std::wstring& path);

// Opens `path` for appending, creating it when missing (0644 through the
// umask) and keeping what it holds. Never through a symbolic link: a link at
// `path` fails, as does anything but a regular file. Null on failure; the
// caller closes the stream with fclose.
std::FILE* OpenFileForAppend(const std::wstring& path);

// Cuts the file open as `file` to length 0. False when that fails.
bool TruncateOpenFile(std::FILE* file);

// Calls `visit(name, is_directory)` for every entry of `folder` except "."
// and "..", in the order the system returns them; is_directory follows
// symbolic links, `is_link` tells whether the entry itself is a symbolic
// link. False when the folder cannot be opened (nothing visited); a
// `folder` that is itself a symbolic link is never opened. Names holding
// kAltPathSeparator are not visited: no path can name them.
bool ListDirectory(
    const std::wstring& folder,
    const std::function<void(const std::wstring& name, bool is_directory, bool is_link)>& visit);

// Reads the whole of the regular file `path` into `data` when it holds at
// most `max_bytes`. Never through a symbolic link (a link at `path` fails),
// never a folder, device or pipe. False on any of those, a larger file, or
// a read error.
bool ReadSmallFile(const std::wstring& path, std::size_t max_bytes, std::string* data);

// Size of a regular file opened for reading; -1 when it cannot be opened or
// measured.
int64_t FileSize(const std::wstring& path);

// Writes `data` to a new temporary file beside `path` with the given mode
// (exactly, not reduced by the umask) and renames it over `path`: whatever
// entry had the name, a symbolic link included, is replaced, never written
// through, and readers see the old or the new file whole. False on any
// failure (the temporary file is removed). Windows keeps no mode.
bool WriteFileWithMode(const std::wstring& path, const std::string& data, unsigned mode);

// Bytes free to the calling user on the file system holding `path`
// (statvfs f_bavail * f_frsize; GetDiskFreeSpaceExW on Windows); 0 when the
// query fails.
uint64_t FreeBytes(const std::wstring& path);

// False when `path` lies on a network file system (NFS, SMB/CIFS, sshfs and
// other FUSE network mounts) or on a removable block device; true otherwise
// (tmpfs and overlay included). A path that cannot be examined is not fixed.
// On Windows: the drive of the first three characters must be a fixed drive
// whose volume does not move files to remote storage.
bool IsFixedFileSystem(const std::wstring& path);

}  // namespace platform
