// Comparing names case-blind the way the registry, INI files and HTTP
// header names are compared: ASCII letters only.
#pragma once

#include <string>

namespace platform {

// Equality of two byte strings with ASCII letters compared case-blind and
// every other byte exactly.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b);

// `text` with ASCII capitals made small; every other byte as it is.
std::string AsciiLower(std::string text);

}  // namespace platform
