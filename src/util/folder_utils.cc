#include "util/folder_utils.h"

#include <deque>

#include "platform/file_system.h"
#include "platform/native_path.h"
#include "util/path_utils.h"
#include "util/wildcard.h"

namespace {

using platform::kPathSeparator;

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  return folder + kPathSeparator + name;
}

// Appends the entries of `folder` that match `pattern` and are folders (or,
// with want_folders false, are not) to `out`. A symbolic link counts as a
// file, so walks never follow one and removal deletes the link itself.
bool CollectEntries(const std::wstring& folder, const std::wstring& pattern, bool want_folders,
                    PathList& out) {
  return platform::ListDirectory(
      folder, [&](const std::wstring& name, bool is_directory, bool is_link) {
        const bool is_folder = is_directory && !is_link;
        if (is_folder == want_folders && MatchesWildcard(name, pattern)) {
          out.push_back(Join(folder, name));
        }
      });
}

}  // namespace

bool CreateDirectoryPath(const std::wstring& path) {
  if (path.empty()) return false;
  std::wstring copy = path;
  NormalizePathSeparators(copy);  // "\" separates levels too
  if (copy.back() != kPathSeparator) copy += kPathSeparator;
  bool created = false;
  for (size_t i = 0; i < copy.size(); ++i) {
    if (copy[i] != kPathSeparator || i == 0) continue;  // "/" alone is no level
    // Upper levels normally exist: only the deepest level's result counts.
    created = platform::MakeDirectory(copy.substr(0, i));
  }
  return created;
}

bool CreateAccessibleDirectory(const std::wstring& path) {
  std::wstring copy = path;
  NormalizePathSeparators(copy);  // either separator ends a level
  if (!copy.empty() && copy.back() == kPathSeparator) copy.pop_back();
  const platform::EntryType type = platform::GetEntryType(path);
  if (type != platform::EntryType::kNone) return type == platform::EntryType::kDirectory;
  const size_t last = copy.rfind(kPathSeparator);
  if (last == std::wstring::npos) return true;
  if (!CreateAccessibleDirectory(copy.substr(0, last))) return false;
  // Full control for the installing user, so that the game, started later
  // without elevation, can update its own folder; never opened to other
  // users, since programs start from inside it (and at logon).
  return platform::MakeUserDirectory(copy);
}

bool ListFiles(const std::wstring& folder, PathList& list, const std::wstring& pattern) {
  list.clear();
  CollectEntries(folder, pattern, /*want_folders=*/false, list);
  return !list.empty();
}

bool ListSubdirectories(const std::wstring& root, PathList& list, const std::wstring& pattern) {
  std::deque<std::wstring> queue;
  std::wstring current = root;
  for (;;) {
    PathList found;
    if (!CollectEntries(current, pattern, /*want_folders=*/true, found)) break;
    for (const std::wstring& folder : found) {
      list.push_back(folder);
      queue.push_back(folder);
    }
    if (queue.empty()) break;
    current = queue.front();
    queue.pop_front();
  }
  return !list.empty();
}

bool ListFilesRecursive(const std::wstring& root, PathList& list,
                        const std::wstring& folder_pattern, const std::wstring& file_pattern) {
  list.clear();
  PathList folders;
  ListSubdirectories(root, folders, folder_pattern);
  folders.push_back(root);  // the root's own files come last
  PathList files;
  for (const std::wstring& folder : folders) {
    ListFiles(folder, files, file_pattern);
    list.insert(list.end(), files.begin(), files.end());
  }
  return !list.empty();
}

bool DeleteFilesRecursive(const std::wstring& root) {
  PathList files;
  bool result = ListFilesRecursive(root, files, L"*", L"*.*");
  for (const std::wstring& file : files) result = platform::RemoveFile(file);
  return result;
}

bool RemoveSubfolders(const std::wstring& root) {
  PathList folders;
  if (!ListSubdirectories(root, folders, L"*")) return true;
  bool result = true;
  // Breadth-first order puts every folder after its parent: go backwards.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    result = platform::RemoveEmptyDirectory(*it);
  }
  return result;
}

void RemoveFolder(const std::wstring& folder, bool recursive) {
  // A link where the folder belongs goes as a link: its target is not ours.
  if (platform::RemoveIfLink(folder)) return;
  if (recursive) {
    DeleteFilesRecursive(folder);
    RemoveSubfolders(folder);
  }
  platform::RemoveEmptyDirectory(folder);
}
