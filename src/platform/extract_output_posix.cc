/*
 * Creates the extraction's folders and files with POSIX calls, reporting failure as false. A
 * ReplacementFile goes through Create, any number of Write calls, then Finish; they share fd_,
 * where -1 means that no file is open. Abandon removes a file that did not reach Finish, and
 * RemoveForReplacement frees the name before Create opens it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/descriptor_io.h"
#include "platform/extract_output.h"

namespace platform {
namespace {

// stat follows links, so a link to a folder passes here, unlike in MakeFoldersBelow.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Both times of the entry, from its local calendar time; a time mktime
// cannot represent leaves the times as the system set them.
bool ToTimespecs(const LocalFileTime& time, struct timespec times[2]) {
  struct tm tm_value = {};
  // struct tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
  tm_value.tm_year = time.year - 1900;
  tm_value.tm_mon = time.month - 1;
  tm_value.tm_mday = time.day;
  tm_value.tm_hour = time.hour;
  tm_value.tm_min = time.minute;
  tm_value.tm_sec = time.second;
  // A negative value lets mktime work out whether daylight saving applied at that time.
  tm_value.tm_isdst = -1;
  time_t seconds = mktime(&tm_value);
  if (seconds == static_cast<time_t>(-1)) return false;
  times[0].tv_sec = times[1].tv_sec = seconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return true;
}

}  // namespace

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  // Walk the levels from the top; existing ones are passed over.
  for (std::size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
    // For "/a/b" the levels are "/a" and then "/a/b"; at npos, substr takes the whole path.
    std::string level = path.substr(0, pos);
    if (!level.empty() && mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  // mkdir also reports EEXIST for a plain file, so the last level still needs this check.
  return IsFolder(path);
}

bool MakeFoldersBelow(const std::string& base, const std::string& relative) {
  std::string path = base;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t start = 0;
  // For "a/b", start goes 0, 2, 4 and passes the size of 3. An empty relative path gives one empty
  // level and creates nothing.
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string level = relative.substr(start, end - start);
    start = end + 1;
    if (level.empty() || level == ".") continue;
    // Levels created before the ".." stay on disk.
    if (level == "..") return false;
    path += '/' + level;
    if (mkdir(path.c_str(), 0755) == 0) continue;
    if (errno != EEXIST) return false;
    // lstat: a link is refused whatever it points at, so no entry is ever
    // written through a link planted in the install folder.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

bool SetEntryAttributes(const std::string& path, unsigned mode, const LocalFileTime& time) {
  bool ok = chmod(path.c_str(), mode) == 0;
  struct timespec times[2];
  // The times are attempted even after a failed chmod, and the trailing ok keeps that failure in
  // the result.
  if (ToTimespecs(time, times)) ok = utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 && ok;
  return ok;
}

bool MakeOwnerExecutable(const std::string& path) {
  struct stat st;
  // lstat: a link in the launcher's place does not lend its target the mode.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return chmod(path.c_str(), (st.st_mode & 07777) | S_IXUSR) == 0;
}

bool RemoveForReplacement(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return !S_ISDIR(st.st_mode) && unlink(path.c_str()) == 0;
}

bool MakeNewFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }

bool MoveFinishedFile(const std::string& from, const std::string& to) {
  // rename cannot cross file systems; OnSameVolume lets a caller find that out beforehand.
  return rename(from.c_str(), to.c_str()) == 0;
}

bool OnSameVolume(const std::string& existing, const std::string& path) {
  struct stat first;
  if (stat(existing.c_str(), &first) != 0) return false;
  std::string level = path;
  struct stat second;
  // Climbs to the nearest existing parent: "a/b" is tried, then "a", then ".".
  while (stat(level.c_str(), &second) != 0) {
    if (level == "." || level == "/") return false;
    while (level.size() > 1 && level.back() == '/') level.pop_back();
    const std::size_t slash = level.find_last_of('/');
    if (slash == std::string::npos) {
      level = ".";
    } else {
      // Keeps the root slash, so "/x" becomes "/" and not an empty string.
      level.resize(slash == 0 ? 1 : slash);
    }
  }
  return first.st_dev == second.st_dev;
}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::Create(const std::string& path) {
  Abandon();
  if (!RemoveForReplacement(path)) return false;
  // O_EXCL makes this fail if another entry took the name after the removal.
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  path_ = path;
  return true;
}

bool ReplacementFile::Write(const char* data, std::size_t size) {
  return fd_ >= 0 && WriteAllToDescriptor(fd_, data, size);
}

bool ReplacementFile::Finish(unsigned mode, const LocalFileTime& time) {
  if (fd_ < 0) return false;
  bool ok = fchmod(fd_, mode) == 0;
  struct timespec times[2];
  // Set after the last write, since writing would move the modification time to the present.
  if (ok && ToTimespecs(time, times)) ok = futimens(fd_, times) == 0;
  // close stands first so that the descriptor is released even when ok is already false; an error
  // it reports also discards the file.
  ok = close(fd_) == 0 && ok;
  fd_ = -1;
  if (!ok) unlink(path_.c_str());
  path_.clear();
  return ok;
}

void ReplacementFile::Abandon() {
  // After Finish fd_ is -1, so the destructor leaves the finished file in place.
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlink(path_.c_str());
  path_.clear();
}

}  // namespace platform
