/*
 * Performs the file operations through POSIX and Linux calls, turning each wide path into a native
 * one before it reaches the system. The functions that read, measure or append to a file open it
 * first and judge it by fstat on the descriptor, so the file checked is the file used. The
 * fixed-drive test takes the device number from stat, looks up its mount type, then asks sysfs
 * whether the disk is removable. Failures come back as plain result values, and calls share
 * nothing but a constant table of type names.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "platform/file_system.h"
#include "platform/native_path.h"

namespace platform {
namespace {

// The match is exact and case-sensitive, so a type not listed here, an empty one included, counts
// as local. FUSE types carry their subtype after the dot.
bool IsNetworkFileSystemType(const std::string& type) {
  static const std::set<std::string> kNetwork = {
      "nfs",
      "nfs4",
      "cifs",
      "smb3",
      "smbfs",
      "ncpfs",
      "afs",
      "ceph",
      "9p",
      "coda",
      "davfs",
      "glusterfs",
      "lustre",
      "gfs2",
      "ocfs2",
      "fuse.sshfs",
      "fuse.rclone",
      "fuse.s3fs",
      "fuse.gvfsd-fuse",
      "fuse.curlftpfs",
      "fuse.davfs2",
      "fuse.glusterfs",
      "fuse.ceph-fuse",
  };
  return kNetwork.count(type) > 0;
}

// The file-system type of the mount whose device is `device`, from
// /proc/self/mountinfo ("... maj:min root mountpoint ... - type source ...").
// The last matching line is the one on top.
std::string MountTypeOf(dev_t device) {
  std::ifstream in("/proc/self/mountinfo");
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string line;
  std::string type;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, dev;
    fields >> id >> parent >> dev;
    if (dev != wanted) continue;
    // The number of optional fields before the separator varies, so the type is found by searching
    // for " - " and not by counting. For "40 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw", dev is
    // "8:1" and type becomes "ext4".
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    rest >> type;
  }
  return type;
}

// True when the block device (or the disk a partition belongs to) says it is
// removable.
bool IsRemovableBlockDevice(dev_t device) {
  const std::string link =
      "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  // With a null buffer realpath allocates the result, hence the free below. Devices without a
  // block entry, such as tmpfs, fail here and count as not removable.
  char* resolved = realpath(link.c_str(), nullptr);
  if (resolved == nullptr) return false;
  std::string folder = resolved;
  free(resolved);
  // The removable flag belongs to the whole disk. A partition's folder sits inside its disk's, so
  // ".../sdb/sdb1" is cut to ".../sdb" before the flag is read.
  if (access((folder + "/partition").c_str(), F_OK) == 0) {
    folder = folder.substr(0, folder.rfind('/'));
  }
  std::ifstream in(folder + "/removable");
  int removable = 0;
  return (in >> removable) && removable == 1;
}

// The native path without trailing separators ("/" stays): a trailing "/"
// would make the system follow a link at the last component.
std::string EntryPath(const std::wstring& path) {
  std::string native = ToNativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

}  // namespace

EntryType GetEntryType(const std::wstring& path) {
  if (path.empty()) return EntryType::kNone;
  struct stat info;
  // A dangling link gives kNone, because stat examines the target and finds nothing.
  if (stat(ToNativePath(path).c_str(), &info) != 0) return EntryType::kNone;
  return S_ISDIR(info.st_mode) ? EntryType::kDirectory : EntryType::kFile;
}

bool MakeDirectory(const std::wstring& path) {
  return !path.empty() && mkdir(ToNativePath(path).c_str(), 0755) == 0;
}

bool MakeUserDirectory(const std::wstring& path) { return MakeDirectory(path); }

bool RemoveFile(const std::wstring& path) {
  return !path.empty() && unlink(ToNativePath(path).c_str()) == 0;
}

bool RemoveEmptyDirectory(const std::wstring& path) {
  return !path.empty() && rmdir(ToNativePath(path).c_str()) == 0;
}

bool RemoveIfLink(const std::wstring& path) {
  struct stat info;
  // Both lstat and unlink must get the stripped path: "/a/link/" would be examined as the link's
  // target, "/a/link" as the link itself.
  const std::string native = EntryPath(path);
  if (path.empty() || lstat(native.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  return unlink(native.c_str()) == 0;
}

std::FILE* OpenFileForAppend(const std::wstring& path) {
  if (path.empty()) return nullptr;
  // Non-blocking so that a FIFO cannot hang the open; it is refused below.
  const int fd = open(ToNativePath(path).c_str(),
                      O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return nullptr;
  struct stat info;
  const int flags = fcntl(fd, F_GETFL);
  // Non-blocking mode is needed for the open alone. It is cleared once the entry proves to be a
  // regular file, so the stream handed out has ordinary blocking writes.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "ab");
  // On success the stream owns the descriptor and fclose closes it; only a failed fdopen leaves it
  // to be closed here.
  if (file == nullptr) close(fd);
  return file;
}

bool ReadSmallFile(const std::wstring& path, std::size_t max_bytes, std::string* data) {
  if (path.empty()) return false;
  const int fd = open(ToNativePath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  // Rejects a file already too large before anything is read. The size is signed, so it is cast
  // for the comparison.
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<uint64_t>(info.st_size) <= max_bytes;
  std::string content;
  while (ok) {
    char block[4096];
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A read of 0 is the end of the file and means success; a negative result other than an
      // interrupted call is an error.
      ok = got == 0;
      break;
    }
    content.append(block, static_cast<std::size_t>(got));
    // Checked again after each block, since the file may grow after fstat. With a limit of 5000,
    // one block of 4096 passes and a second full one makes 8192 and fails.
    ok = content.size() <= max_bytes;
  }
  close(fd);
  // The caller's string is changed only on success.
  if (ok) *data = std::move(content);
  return ok;
}

bool TruncateOpenFile(std::FILE* file) {
  // Buffered bytes are flushed first; otherwise they would be written after the cut and reappear
  // in the emptied file.
  return file != nullptr && std::fflush(file) == 0 && ftruncate(fileno(file), 0) == 0;
}

bool ListDirectory(const std::wstring& folder,
                   const std::function<void(const std::wstring&, bool, bool)>& visit) {
  // O_NOFOLLOW: a walk never enters a link, not even one given as the folder.
  const int folder_fd =
      open(EntryPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder_fd < 0) return false;
  DIR* dir = fdopendir(folder_fd);
  if (dir == nullptr) {
    close(folder_fd);
    return false;
  }
  // This descriptor belongs to the directory stream, so closedir releases it and it is never
  // closed separately.
  const int dir_fd = dirfd(dir);
  while (struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Every path turns "\" into "/": a name holding one cannot be reached
    // through a path (and "a\..\..\b" would name a file elsewhere).
    if (name == "." || name == ".." || name.find('\\') != std::string::npos) continue;
    bool is_link = entry->d_type == DT_LNK;
    bool is_directory = entry->d_type == DT_DIR;
    // Some file systems do not fill in d_type, and then the entry itself is examined without
    // following it. Plain files and folders with a known type need no extra system call.
    if (entry->d_type == DT_UNKNOWN || is_link) {
      struct stat info;
      if (entry->d_type == DT_UNKNOWN &&
          fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        is_link = S_ISLNK(info.st_mode);
        is_directory = S_ISDIR(info.st_mode);
      }
      // A link takes the folder flag from its target; a dangling one is reported as a link that is
      // not a folder.
      if (is_link)
        is_directory = fstatat(dir_fd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    visit(FromNativePath(name), is_directory, is_link);
  }
  closedir(dir);
  return true;
}

int64_t FileSize(const std::wstring& path) {
  if (path.empty()) return -1;
  // Non-blocking so that a FIFO cannot hang the open.
  const int fd = open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  const bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return ok ? static_cast<int64_t>(info.st_size) : -1;
}

bool WriteFileWithMode(const std::wstring& path, const std::string& data, unsigned mode) {
  if (path.empty()) return false;
  // A new file renamed over the old entry: a link planted at `path` is
  // replaced, never followed.
  const std::string native = ToNativePath(path);
  // The temporary name stays in the target's folder because rename cannot cross file systems.
  // mkostemp overwrites the six X characters in place, so temp then holds the real name.
  std::string temp = native + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp creates the file with mode 0600; fchmod sets the requested bits regardless of the
  // umask.
  bool ok = fchmod(fd, static_cast<mode_t>(mode)) == 0;
  size_t written = 0;
  while (ok && written < data.size()) {
    // A write may take only part of the data, so the next one continues from the count already
    // written.
    const ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      written += static_cast<size_t>(n);
  }
  // Some write errors surface only at close, so its result must be known before the old file is
  // replaced.
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), native.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

uint64_t FreeBytes(const std::wstring& path) {
  struct statvfs info;
  if (path.empty() || statvfs(ToNativePath(path).c_str(), &info) != 0) return 0;
  // Both factors are widened before multiplying, so the product cannot overflow a 32-bit type:
  // 2,000,000 blocks of 4096 bytes give 8,192,000,000.
  return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

bool IsFixedFileSystem(const std::wstring& path) {
  struct stat info;
  if (path.empty() || stat(ToNativePath(path).c_str(), &info) != 0) return false;
  if (IsNetworkFileSystemType(MountTypeOf(info.st_dev))) return false;
  return !IsRemovableBlockDevice(info.st_dev);
}

}  // namespace platform
