// Safe mapping of a package name (from a request or the catalogue) to a file
// inside the package folder.
#pragma once

#include <string>

namespace package_server {

enum class PackagePathResult {
  kOk,        // *resolved holds the canonical path of a regular file inside the folder
  kRefused,   // the name is malformed or leads outside the folder
  kNotFound,  // no such regular file inside the folder
};

// The canonical form (symbolic links resolved, no trailing "/") of the folder
// `folder`; empty when it does not exist or is not a folder.
std::string CanonicalFolder(const std::string& folder);

// Resolves `name`, a "/"-separated relative name, under `canonical_root` (as
// CanonicalFolder returns it). Refused: an empty name, an absolute name, empty,
// "." or ".." components, a backslash or NUL byte, and any name whose target,
// after resolving symbolic links, lies outside the folder. Blocking (file
// system look-ups); safe on any thread.
PackagePathResult ResolvePackagePath(const std::string& canonical_root, const std::string& name,
                                     std::string* resolved);

}  // namespace package_server
