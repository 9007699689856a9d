/*
 * Maps a requested name to a file in two steps: a check of the text of its components, then
 * realpath on the joined path and a prefix comparison with the folder. The second step catches
 * symbolic links, which the text cannot show. The folder is compared byte for byte with realpath's
 * result, so it must come from CanonicalFolder; the empty string that function gives on failure is
 * refused.
 */
#include "package_server/package_path.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>

namespace package_server {
namespace {

// Only plain components: every "." or ".." is refused before the file system
// is asked, so the name cannot climb even where a symbolic link would allow it.
bool IsPlainRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // The `<=` gives a trailing "/" one last, empty component: for "a/" `start` reaches 2, the size,
  // and the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string component = name.substr(start, end - start);
    if (component.empty() || component == "." || component == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string RealPath(const std::string& path, int* error) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) {
    *error = errno;
    return std::string();
  }
  *error = 0;
  return buffer;
}

}  // namespace

std::string CanonicalFolder(const std::string& folder) {
  int error = 0;
  std::string canonical = RealPath(folder, &error);
  struct stat info;
  if (canonical.empty() || stat(canonical.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::string();
  }
  return canonical;
}

PackagePathResult ResolvePackagePath(const std::string& canonical_root, const std::string& name,
                                     std::string* resolved) {
  if (canonical_root.empty() || !IsPlainRelativeName(name)) return PackagePathResult::kRefused;
  int error = 0;
  const std::string target = RealPath(canonical_root + "/" + name, &error);
  if (target.empty()) {
    return error == ENOENT || error == ENOTDIR ? PackagePathResult::kNotFound
                                               : PackagePathResult::kRefused;
  }
  // The closing "/" keeps sibling folders out: "/srv/p2/x" starts with "/srv/p" but not with
  // "/srv/p/".
  const std::string prefix = canonical_root == "/" ? "/" : canonical_root + "/";
  if (target.compare(0, prefix.size(), prefix) != 0 || target.size() == prefix.size()) {
    return PackagePathResult::kRefused;
  }
  struct stat info;
  if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return PackagePathResult::kNotFound;
  }
  *resolved = target;
  return PackagePathResult::kOk;
}

}  // namespace package_server
