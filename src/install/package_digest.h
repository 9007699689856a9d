// SHA-256 of a downloaded package, checked before anything of it is run.
#pragma once

#include <string>

// True when `expected` is 64 hexadecimal digits (either case) and equals the
// SHA-256 of the file at `path`, read in one streaming pass. False when the
// file cannot be read or `expected` is not such a digest.
bool Sha256Matches(const std::wstring& path, const std::string& expected);
