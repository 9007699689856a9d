// Rules for the install folder the window offers and accepts: the default
// folder, the completion of a chosen folder, and the free-space rule. Paths
// use the native separator (platform::kPathSeparator) and folder paths end in
// one. Pure functions unless stated; safe on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A chosen folder with this many free bytes or fewer is refused (500 MiB).
constexpr uint64_t kMinimumFreeBytes = 500ull * 1024 * 1024;

// True when `text` is strictly longer than `suffix` and ends with it, unit
// for unit (case-sensitive). A text equal to the suffix is not enough.
bool EndsWith(const std::wstring& text, const std::wstring& suffix);

// The tail every install folder has: product folder + separator + "app" +
// separator ("Iron Harbor/app/").
std::wstring ProductAppSuffix(const std::wstring& product_folder);

// The folder offered at start: `stored_location` (the "InstallLocation" of
// an earlier installation, possibly empty) made absolute
// (platform::MakeAbsoluteLocalPath: ".." resolved) when it is an absolute
// local path that then ends in the product's "app" folder, else
// `programs_folder` (ending in a separator) + product folder + "/app/". A
// stored value in any other form (relative to a drive's or the process's
// current folder, a network or device path) is ignored.
std::wstring ChooseDefaultInstallDir(const std::wstring& stored_location,
                                     const std::wstring& product_folder,
                                     const std::wstring& programs_folder);

// The install folder for a folder the user chose: the folder made absolute
// (platform::MakeAbsoluteLocalPath) and a separator added when missing; then
// "app/" is appended when the path ends in the product folder, product folder
// + "/app/" when it ends in neither that nor the product's "app" folder.
// ("/g/Games" -> "/g/Games/Iron Harbor/app/"). Empty when the chosen folder is
// not an absolute local path.
std::wstring CompleteInstallDir(const std::wstring& chosen, const std::wstring& product_folder);

// Free bytes that count for the rule: 0 when the folder is on a file system
// that is not a fixed local one (network or removable), else the bytes free
// to the user (0 when unknown). Blocking file-system queries.
uint64_t UsableFreeSpace(const std::wstring& folder);

// The seam through which the window asks for UsableFreeSpace (tests replace
// it with a fixed figure).
using FreeSpaceProbe = std::function<uint64_t(const std::wstring& folder)>;

// True when a folder with `free_bytes` usable bytes may be chosen.
inline bool HasEnoughFreeSpace(uint64_t free_bytes) { return free_bytes > kMinimumFreeBytes; }
