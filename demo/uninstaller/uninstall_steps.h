// What the demo game's uninstaller removes. Each step touches only what it
// can tell belongs to this installation, and reports what it removed.
// Blocking file-system calls; one thread.
#pragma once

#include <string>
#include <vector>

namespace demo {

// The manifest the packing script puts into the package: one relative path
// of a package file per line.
constexpr const char kManifestFile[] = "uninstall.list";

// The files the installer and the game write beside the package's files.
extern const char* const kGeneratedFiles[];

// Reads the manifest in `folder`. Lines that are empty, absolute, or hold
// "." or ".." components, a backslash or a colon are left out, so a damaged
// manifest cannot point outside the folder.
std::vector<std::string> ReadManifest(const std::string& folder);

// Removes, inside `folder`, the listed files, the generated files and the
// download folder "Tmpdown" with its partial downloads ("game_*.tmp"), then
// every folder that this left empty, the folder itself included. Symbolic
// links are removed, never followed; files the user added stay. Returns the
// paths removed.
std::vector<std::string> RemoveGameFiles(const std::string& folder,
                                         const std::vector<std::string>& manifest);

// The parent of the install folder `folder` when it is named `product` (the
// installer makes the game's folder as "<chosen folder>/<product>/app");
// empty otherwise.
std::string ProductFolderOf(const std::string& folder, const std::string& product);

// Removes ProductFolderOf(folder, product) when it is empty. Returns the
// path removed, if any.
std::vector<std::string> RemoveProductFolder(const std::string& folder, const std::string& product);

// Removes the shortcuts in `folders`, and in their immediate subfolders,
// that start `launcher_path`: desktop entries (".desktop" files) whose
// "Exec=" line names it on POSIX, shell links (".lnk") whose target it is on
// Windows. A subfolder left empty goes too. Returns the paths removed.
std::vector<std::string> RemoveShortcuts(const std::string& launcher_path,
                                         const std::vector<std::string>& folders);

// Removes this product's entries from the settings store at `store_path`
// (on POSIX registry.json, locked through registry.lock beside it; on
// Windows the current user's registry, and `store_path` is unused): the uninstall
// key "Software\Microsoft\Windows\CurrentVersion\Uninstall\<product>" and
// the attribution key "Software\Microsoft\<product>\adsdata" only when the
// uninstall key's "InstallLocation" is `folder`, and the value <product> of
// "Software\Microsoft\Windows\CurrentVersion\Run" only when it names
// `launcher_path`. Key paths and value names compare case-insensitively.
// On Windows the product key left empty by the attribution key's removal
// goes too. Returns the keys and values removed; an unreadable store is left
// alone.
std::vector<std::string> RemoveSettingsEntries(const std::string& store_path,
                                               const std::string& product,
                                               const std::string& folder,
                                               const std::string& launcher_path);

}  // namespace demo
