/*
 * Reduces an entry name to a relative one and tells whether the result still climbs out of its
 * folder.
 */
#include "install/zip_entry_name.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string MakeEntryNameRelative(std::string name) {
  static const char* const kParentSequences[] = {"\\..\\", "\\../", "/../", "/..\\"};
  for (;;) {
    if (name.size() >= 2 && name[1] == ':') {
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
        // Drops everything through the parent step: "a/../b.txt" matches at 1, loses 5 characters
        // and leaves "b.txt". The checks then restart.
        name.erase(0, pos + 4);
        cut = true;
        break;
      }
    }
    if (!cut) return name;
  }
}

bool EntryNameLeavesBase(const std::string& relative_name) {
  if (relative_name.compare(0, 2, "..") != 0) return false;
  // "..data" stays inside.
  return relative_name.size() == 2 || IsSeparator(relative_name[2]);
}
