// Extracting a whole package in one pass, as the installation does it.
#pragma once

#include <string>

// Opens the ZIP package at `package` and extracts every entry, in order,
// under `folder`. False when the package cannot be opened, has no entries,
// or an entry cannot be read or extracted; extraction stops at that first
// failure and what was extracted before it stays. Blocking.
bool ExtractPackageOnce(const std::wstring& package, const std::wstring& folder);
