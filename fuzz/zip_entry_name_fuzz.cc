// Entry-name sanitising on any name: the relative form has no drive, no
// leading separator and no parent step between separators; it is stable;
// and a name that is not refused never climbs above its base folder, as a
// file system would resolve it (the name read up to a NUL, "/" and "\" both
// separators).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "package/zip_entry_name.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Lowest depth reached while walking the components; below 0 leaves the base.
int LowestDepth(const std::string& name) {
  const std::string path = name.substr(0, name.find('\0'));
  int depth = 0, lowest = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      --depth;
      if (depth < lowest) lowest = depth;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return lowest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string relative = MakeEntryNameRelative(name);

  FUZZ_CHECK(relative.size() <= name.size());
  FUZZ_CHECK(!(relative.size() >= 2 && relative[1] == ':'));
  FUZZ_CHECK(relative.empty() || !IsSeparator(relative[0]));
  for (const char* step : {"\\..\\", "\\../", "/../", "/..\\"}) {
    FUZZ_CHECK(relative.find(step) == std::string::npos);
  }
  FUZZ_CHECK(MakeEntryNameRelative(relative) == relative);
  if (!EntryNameLeavesBase(relative)) FUZZ_CHECK(LowestDepth(relative) >= 0);
  return 0;
}
