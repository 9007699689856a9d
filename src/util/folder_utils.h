// Folder creation, listing and removal over wide-string paths (native
// separator platform::kPathSeparator). Nothing shows a message or logs;
// results as described per function. Blocking; safe on any thread.
//
// Listings join folder + separator + entry name as they stand, in the order
// the system returns entries; the pattern is matched against the whole name
// with MatchesWildcard ("*", "?"; "*.*" matches every name, also those
// without a dot). A symbolic link counts as a file, whatever it points at:
// the walks never follow one and the removals delete the link itself; a
// root that is a link lists nothing.
#pragma once

#include <string>
#include <vector>

using PathList = std::vector<std::wstring>;

// Creates every level of `path` in order, ignoring failures of upper levels.
// True only when the deepest level was newly created by this call; false for
// an empty path, an existing folder or a failure.
bool CreateDirectoryPath(const std::wstring& path);

// Makes sure `path` is a folder, creating missing parents first (recursively).
// An existing folder gives true and an existing non-folder false, creating
// nothing; a relative name without separators that does not exist gives true
// and is not created. Otherwise true when the last creation succeeded.
// Folders get full control for the installing user (inherited by what is
// made inside them on Windows; the user's normal permissions, 0755 through
// the umask, on POSIX), never access for every user.
bool CreateAccessibleDirectory(const std::wstring& path);

// Clears `list`, then appends every non-folder entry of `folder` matching
// `pattern`, hidden files included. True when the list is not empty.
bool ListFiles(const std::wstring& folder, PathList& list, const std::wstring& pattern);

// Appends (without clearing) every folder below `root` whose name matches
// `pattern`, breadth first: a folder always stands after its parent. A folder
// that cannot be read stops the whole walk there, keeping what was found.
// True when the list is not empty.
bool ListSubdirectories(const std::wstring& root, PathList& list, const std::wstring& pattern);

// Clears `list`, then appends the files matching `file_pattern` of every
// folder below `root` matching `folder_pattern` (breadth-first order), and
// finally the root's own files. True when the list is not empty.
bool ListFilesRecursive(const std::wstring& root, PathList& list,
                        const std::wstring& folder_pattern, const std::wstring& file_pattern);

// Deletes every file of the tree below `root`, in ListFilesRecursive order.
// Result of the last deletion; false when there was no file.
bool DeleteFilesRecursive(const std::wstring& root);

// Removes every (empty) folder below `root`, deepest first. Result of the last
// removal; true when there was no folder. A folder still holding something
// stays.
bool RemoveSubfolders(const std::wstring& root);

// With `recursive`, deletes the files and then the subfolders of `folder`;
// in every case then removes `folder` itself. Whatever cannot be removed
// stays, silently. A `folder` that is a symbolic link is removed as a link;
// nothing of its target is touched.
void RemoveFolder(const std::wstring& folder, bool recursive);
