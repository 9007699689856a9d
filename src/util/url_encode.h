// Query-value encoding for the package-info request.
#pragma once

#include <string>

// Encodes every byte as it stands (no charset conversion): A-Z, a-z, 0-9 and
// "-", "_", ".", "~" unchanged, a space as "+", every other byte as "%XX"
// with upper-case hex digits. Decided by byte ranges, never by the locale.
std::string UrlEncode(const std::string& text);
