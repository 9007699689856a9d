// Path separators and the conversion between wide-string paths and the
// byte strings the system calls take. On POSIX, file names are UTF-8 bytes.
#pragma once

#include <string>

namespace platform {

// The native separator and the alternative one that path normalisation also
// accepts.
constexpr wchar_t kPathSeparator = L'/';
constexpr wchar_t kAltPathSeparator = L'\\';

// Extension of shortcut files (freedesktop desktop entries).
constexpr const wchar_t* kLinkExtension = L".desktop";

// Wide path to the bytes handed to the system (UTF-8). Characters that UTF-8
// cannot carry become U+FFFD's bytes. Every kAltPathSeparator becomes the
// native separator, so each system call takes "\" as a separator, as the
// path functions above it do (a name holding "\" cannot be reached).
std::string ToNativePath(const std::wstring& path);

// Bytes from the system to a wide path (invalid UTF-8 decodes to U+FFFD).
std::wstring FromNativePath(const std::string& path);

}  // namespace platform
