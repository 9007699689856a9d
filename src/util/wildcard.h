// Matching of entry names against listing patterns.
#pragma once

#include <string>

// True when `name` matches `pattern`, where "*" stands for any run of
// characters (also none) and "?" for exactly one; every other character
// stands for itself (case-sensitive). As on the original system, "*.*" matches
// every name, with or without a dot. A leading "." needs no explicit match.
bool MatchesWildcard(const std::wstring& name, const std::wstring& pattern);
