// Extracting a whole package in one pass, as the installation does it.
#pragma once

#include <functional>
#include <string>

class PreparedEntries;

struct ExtractOptions {
  // Threads that inflate entries at once; 0 for one per hardware thread.
  // With one, every entry is written in its place in turn.
  int workers = 0;
  // When set, called once before the first entry is given its place, while
  // the entries may already be inflating aside; false ends the extraction as
  // failed before anything is placed.
  std::function<bool()> before_placing;
  // Entries' content written ahead, taken instead of inflating them again
  // (several workers only).
  PreparedEntries* prepared = nullptr;
};

// The workers an extraction asked for `asked` (as ExtractOptions::workers)
// has.
int ExtractionWorkerCount(int asked);

// Opens the ZIP package at `package` and extracts every entry under
// `folder`. False when the package cannot be opened, has no entries, or an
// entry cannot be read or extracted; extraction stops at that first failure
// and exactly the entries before it stay: what a user sees is what entry by
// entry extraction in order gives. Blocking.
//
// With several workers, entries are inflated at once, the largest first,
// into files of a folder next to the package ("<package>.parts", removed
// before returning), and moved into their places in the order of the
// package; a package on another volume than `folder` is extracted in place
// by one thread.
bool ExtractPackageOnce(const std::wstring& package, const std::wstring& folder,
                        const ExtractOptions& options = ExtractOptions());
