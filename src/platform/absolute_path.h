// The absolute form of a folder path that the installer shows, installs into
// and registers.
#pragma once

#include <string>

namespace platform {

// Sets *absolute to the absolute local form of `path` and returns true, or
// returns false when `path` is not an absolute local path. "." and ".."
// components are resolved and repeated separators dropped, lexically (no
// link is followed, nothing needs to exist); a trailing separator stays.
//
// On Windows `path` must start with a drive letter, a colon and a separator
// ("C:\Games"): a drive-relative path ("C:Games"), a path rooted without a
// drive ("\Games"), a network path ("\\server\share"), a device or verbatim
// path ("\\?\C:\Games", "\\.\C:") and a result of MAX_PATH characters or
// more are refused; the form is that of GetFullPathNameW. On POSIX `path`
// must start with a separator; both "/" and "\" separate.
//
// A path whose form depends on the current folder is never accepted, so the
// result depends on `path` alone. Safe on any thread.
bool MakeAbsoluteLocalPath(const std::wstring& path, std::wstring* absolute);

}  // namespace platform
