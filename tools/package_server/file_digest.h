// SHA-256 digests of package files.
#pragma once

#include <cstdint>
#include <string>

namespace package_server {

// The SHA-256 of the file at `path` as 64 lower-case hex digits, and its size
// in *size when `size` is not null. Empty when the file cannot be read.
// Blocking: reads the whole file.
std::string Sha256FileHex(const std::string& path, uint64_t* size = nullptr);

}  // namespace package_server
