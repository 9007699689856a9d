/*
 * Deletes an installation's files and folders, working from relative names that are checked before
 * they are joined to the install folder. RemoveGameFiles takes the names ReadManifest accepted,
 * adds the generated files and partial downloads, deletes the files, and then tries their folders
 * from the deepest up. RemoveProductFolder comes after it, because the product folder can only be
 * empty once the install folder inside it is gone. Folders are removed only when empty, which is
 * what keeps files the user added.
 */
#include "uninstall_steps.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/utf8.h"

namespace demo {

// Ends with nullptr because the loop in RemoveGameFiles stops there. The manifest is listed too,
// so it must be read before the files are removed.
const char* const kGeneratedFiles[] = {"gamecfg", "launch_record.txt", kManifestFile, nullptr};

namespace {

bool IsPlainRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/' ||
      path.find('\\') != std::string::npos || path.find(':') != std::string::npos) {
    return false;
  }
  // Checks one component at a time: a/../b passes "a" and stops at "..", while a//b stops at the
  // empty component. For the last component slash equals the size, so start moves past it and the
  // loop ends.
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string component = path.substr(start, slash - start);
    if (component.empty() || component == "." || component == "..") return false;
    start = slash + 1;
  }
  return true;
}

// `folder` joined with a "/"-separated relative `name`, in the system's
// separators.
std::string Join(const std::string& folder, std::string name) {
  // An empty `name` gives the folder with a trailing separator, the form in which removed folders
  // are reported.
  const char separator = static_cast<char>(platform::kPathSeparator);
  std::replace(name.begin(), name.end(), '/', separator);
  return folder + separator + name;
}

std::wstring Wide(const std::string& path) { return platform::DecodeUtf8(path); }

// Repeated calls walk upwards: data/img/a.png gives data/img, then data, then an empty string,
// which ends the walk in RemoveGameFiles.
std::string ParentOf(const std::string& relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

}  // namespace

// A manifest that cannot be opened gives an empty list, so only generated files and partial
// downloads are then removed.
std::vector<std::string> ReadManifest(const std::string& folder) {
  std::vector<std::string> paths;
  std::ifstream stream(Join(folder, kManifestFile));
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsPlainRelativePath(line)) paths.push_back(line);
  }
  return paths;
}

std::vector<std::string> RemoveGameFiles(const std::string& folder,
                                         const std::vector<std::string>& manifest) {
  std::vector<std::string> removed;
  std::set<std::string> parents;
  std::vector<std::string> names = manifest;
  for (const char* const* name = kGeneratedFiles; *name != nullptr; ++name) names.push_back(*name);
  platform::ListDirectory(Wide(Join(folder, "Tmpdown")),
                          [&names](const std::wstring& wide_name, bool is_directory, bool) {
                            const std::string name = platform::EncodeUtf8(wide_name);
                            // The prefix and suffix take 9 characters together, so at least one
                            // must stand between them: game_1.tmp is taken, game_.tmp is not.
                            if (!is_directory && name.compare(0, 5, "game_") == 0 &&
                                name.size() > 9 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
                              names.push_back("Tmpdown/" + name);
                            }
                          });
  for (const std::string& name : names) {
    // Checked again here because `manifest` may come from a caller that did not use ReadManifest.
    if (!IsPlainRelativePath(name)) continue;
    const std::string path = Join(folder, name);
    // A link is removed itself, never what it points at.
    if (platform::RemoveFile(Wide(path))) removed.push_back(path);
    // Parents are noted even when the file was already gone, so a repeated run can still clear
    // folders left empty.
    for (std::string parent = ParentOf(name); !parent.empty(); parent = ParentOf(parent)) {
      parents.insert(parent);
    }
  }
  parents.insert("Tmpdown");
  // Deepest folders first, so a parent is tried after its children; only
  // empty ones go.
  std::vector<std::string> ordered(parents.begin(), parents.end());
  // Depth is the number of slashes: a/b/c (2) comes before a/b (1) and a (0).
  std::sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& parent : ordered) {
    const std::string path = Join(folder, parent);
    if (platform::RemoveEmptyDirectory(Wide(path))) removed.push_back(Join(path, ""));
  }
  if (platform::RemoveEmptyDirectory(Wide(folder))) removed.push_back(Join(folder, ""));
  return removed;
}

std::string ProductFolderOf(const std::string& folder, const std::string& product) {
  std::string parent = folder;
  while (!parent.empty() && (parent.back() == '/' || parent.back() == '\\')) parent.pop_back();
  // For /g/Demo/app and product Demo, the first cut leaves /g/Demo and the name after its last
  // separator is Demo, so /g/Demo is returned. With any other name there the result is empty. The
  // comparison is case-sensitive.
  const std::size_t separator = parent.find_last_of("/\\");
  if (product.empty() || separator == std::string::npos) return std::string();
  parent.erase(separator);
  const std::size_t name = parent.find_last_of("/\\");
  if (name == std::string::npos || parent.compare(name + 1, std::string::npos, product) != 0) {
    return std::string();
  }
  return parent;
}

std::vector<std::string> RemoveProductFolder(const std::string& folder,
                                             const std::string& product) {
  const std::string parent = ProductFolderOf(folder, product);
  if (parent.empty() || !platform::RemoveEmptyDirectory(Wide(parent))) return {};
  return {Join(parent, "")};
}

}  // namespace demo
