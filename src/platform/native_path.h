// Path separators and the conversion between wide-string paths and the
// byte strings the system calls take. On POSIX, file names are UTF-8 bytes;
// on Windows the narrow form is UTF-8 too, turned into UTF-16 at each call.
#pragma once

#include <string>

namespace platform {

// The native separator and the alternative one that path normalisation also
// accepts, and the extension of shortcut files: shell links on Windows,
// freedesktop desktop entries on POSIX.
#ifdef _WIN32
constexpr wchar_t kPathSeparator = L'\\';
constexpr wchar_t kAltPathSeparator = L'/';
constexpr const wchar_t* kLinkExtension = L".lnk";
#else
constexpr wchar_t kPathSeparator = L'/';
constexpr wchar_t kAltPathSeparator = L'\\';
constexpr const wchar_t* kLinkExtension = L".desktop";
#endif

// Wide path to the bytes handed to the system (UTF-8). Characters that UTF-8
// cannot carry become U+FFFD's bytes. Every kAltPathSeparator becomes the
// native separator, so each system call takes "\" as a separator, as the
// path functions above it do (a name holding "\" cannot be reached).
std::string ToNativePath(const std::wstring& path);

// Bytes from the system to a wide path (invalid UTF-8 decodes to U+FFFD).
std::wstring FromNativePath(const std::string& path);

}  // namespace platform
