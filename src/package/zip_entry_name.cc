/*
 * Strips an entry name down to a relative one, then tells whether it still climbs out of its base.
 * Both separators count on every system.
 */
#include "package/zip_entry_name.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string MakeEntryNameRelative(std::string name) {
  static const char* const kParentSequences[] = {"\\..\\", "\\../", "/../", "/..\\"};
  for (;;) {
    if (name.size() >= 2 && name[1] == ':') {
      // Each cut can expose another prefix, so the checks restart: "C:D:\x" becomes "D:\x", "\x",
      // then "x".
      name.erase(0, 2);
      continue;
    }
    if (!name.empty() && IsSeparator(name[0])) {
      name.erase(0, 1);
      continue;
    }
    bool cut = false;
    for (const char* sequence : kParentSequences) {
      std::size_t pos = name.find(sequence);
      if (pos != std::string::npos) {
        name.erase(0, pos + 4);
        cut = true;
        break;
      }
    }
    if (!cut) return name;
  }
}

bool EntryNameLeavesBase(const std::string& relative_name) {
  // The file system reads a name only up to a NUL: "..\0/" is "..".
  const std::string name = relative_name.substr(0, relative_name.find('\0'));
  // Walks the components: ".." and "../x" climb at once, "./.." later.
  int depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string part = name.substr(start, end - start);
    if (part == "..") {
      // Tested at each step, not at the end: "../a" finishes at depth 0 but has been at -1.
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}
