/*
 * Removes what lies outside the install folder on POSIX: desktop entries that start the launcher,
 * and the product's keys in the JSON settings store. RemoveShortcuts lists each folder, looks one
 * level down, and deletes the entries whose Exec line names the launcher. RemoveSettingsEntries
 * holds a StoreLock from before it reads the store until after WriteStore has replaced it, so
 * other programs that take the same lock cannot change the store in between. It edits the parsed
 * copy in memory and writes only when something was removed.
 */
#include <dirent.h>
#include <fcntl.h>
#include <json/json.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "uninstall_steps.h"

namespace demo {
namespace {

// Removes a file or symbolic link (never a folder, never through a link).
bool RemoveFile(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return unlink(path.c_str()) == 0;
}

// A link to a folder does not count as a folder, so RemoveShortcuts never descends through one.
bool IsDirectory(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads all names before returning, so the caller can delete files without disturbing a running
// readdir. Sorting gives a stable order of removal and report; a folder that cannot be opened
// gives an empty list.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test must come first: with a shorter text the unsigned subtraction would wrap around.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which bytes of non-ASCII text can be where char is
  // signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A folder path in one form: "/" separators ("\" as the store may write
// them), no trailing separator.
std::string NormalFolder(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool DesktopEntryRuns(const std::string& file, const std::string& launcher_path) {
  std::ifstream stream(file);
  std::string line;
  while (std::getline(stream, line)) {
    // Looks for the path anywhere in the line, so quotes around it or arguments after it do not
    // matter.
    if (line.compare(0, 5, "Exec=") == 0 && line.find(launcher_path) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The member of `object` whose name equals `name` without regard to case.
std::string FindMember(const Json::Value& object, const std::string& name) {
  if (!object.isObject()) return std::string();
  for (const std::string& member : object.getMemberNames()) {
    if (Lower(member) == Lower(name)) return member;
  }
  return std::string();
}

// Holds an exclusive lock for as long as the object lives. The constructor waits while another
// process has the lock; if the file cannot be opened or locked, fd_ is -1 and held() is false.
class StoreLock {
 public:
  explicit StoreLock(const std::string& lock_path)
      : fd_(open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~StoreLock() {
    // Closing the descriptor releases the lock. The lock file itself stays for the next user.
    if (fd_ >= 0) close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Writes a temporary file beside the store and renames it over the store, so a reader sees either
// the old content or the new, never half of it. On failure the old store remains.
bool WriteStore(const std::string& store_path, const Json::Value& root) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "  ";
  writer["emitUTF8"] = true;
  const std::string text = Json::writeString(writer, root) + "\n";
  const std::string temporary = store_path + ".uninstall-tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The mode given to open applies only to a newly created file, so a leftover temporary file
  // needs its mode set here.
  bool ok = fchmod(fd, 0600) == 0 &&
            write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The call stands before `ok` so that it runs even after a failed write; the close below follows
  // the same pattern and never leaks the descriptor. Syncing before the rename puts the data on
  // disk before the name points to it.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temporary.c_str(), store_path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace

std::vector<std::string> RemoveShortcuts(const std::string& launcher_path,
                                         const std::vector<std::string>& folders) {
  std::vector<std::string> removed;
  for (const std::string& folder : folders) {
    for (const std::string& name : ListFolder(folder)) {
      const std::string path = folder + "/" + name;
      if (IsDirectory(path)) {
        bool removed_here = false;
        for (const std::string& inner : ListFolder(path)) {
          const std::string file = path + "/" + inner;
          // RemoveFile stands last because && reaches it only once the name and the Exec line have
          // matched.
          if (EndsWith(inner, ".desktop") && DesktopEntryRuns(file, launcher_path) &&
              RemoveFile(file)) {
            removed.push_back(file);
            removed_here = true;
          }
        }
        // Only a folder that lost a shortcut here is tried, so one that was already empty stays.
        // rmdir refuses a folder that still has content.
        if (removed_here && rmdir(path.c_str()) == 0) removed.push_back(path + "/");
      } else if (EndsWith(name, ".desktop") && DesktopEntryRuns(path, launcher_path) &&
                 RemoveFile(path)) {
        removed.push_back(path);
      }
    }
  }
  return removed;
}

std::vector<std::string> RemoveSettingsEntries(const std::string& store_path,
                                               const std::string& product,
                                               const std::string& folder,
                                               const std::string& launcher_path) {
  std::vector<std::string> removed;
  // The lock is on a separate file because the rename in WriteStore replaces the store file; a
  // lock on the store would stay with the old one.
  StoreLock lock(ParentOf(store_path) + "/registry.lock");
  if (!lock.held()) return removed;
  std::ifstream stream(store_path, std::ios::binary);
  if (!stream) return removed;
  Json::Value root;
  Json::CharReaderBuilder reader;
  std::string errors;
  if (!Json::parseFromStream(reader, stream, &root, &errors) || !root.isObject()) return removed;
  stream.close();

  // A key path is one flat member name with backslashes in it, not a chain of nested objects.
  const std::string uninstall_key =
      FindMember(root, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product);
  if (!uninstall_key.empty()) {
    const Json::Value& values = root[uninstall_key];
    const std::string location = FindMember(values, "InstallLocation");
    if (!location.empty() && values[location].isString() &&
        NormalFolder(values[location].asString()) == NormalFolder(folder)) {
      // `values` refers into this member and must not be used after the removal.
      root.removeMember(uninstall_key);
      removed.push_back(uninstall_key);
      const std::string ads_key = FindMember(root, "Software\\Microsoft\\" + product + "\\adsdata");
      if (!ads_key.empty()) {
        root.removeMember(ads_key);
        removed.push_back(ads_key);
      }
    }
  }
  const std::string run_key = FindMember(root, "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  if (!run_key.empty()) {
    Json::Value& values = root[run_key];
    const std::string value = FindMember(values, product);
    std::string data = values[value].isString() ? values[value].asString() : std::string();
    // launcher_path uses forward slashes here, so the stored command is brought to the same form
    // before the search.
    std::replace(data.begin(), data.end(), '\\', '/');
    if (!value.empty() && data.find(launcher_path) != std::string::npos) {
      values.removeMember(value);
      removed.push_back(run_key + "\\" + value);
    }
  }
  // When the write fails the store still has its entries, so the list is emptied and the caller
  // reports nothing as removed.
  if (!removed.empty() && !WriteStore(store_path, root)) removed.clear();
  return removed;
}

}  // namespace demo
