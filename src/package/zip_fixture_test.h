// Test helper: writes real ZIP files with minizip's zip interface.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace installtest {

struct ZipEntrySpec {
  std::string name;     // stored as given ("a/b.txt", "C:\\x.dll", "dir/")
  std::string content;  // empty for folders
  bool deflate = true;
  // Unix mode (type and permission bits) stored with the entry; 0 stores
  // the entry as made on a system without Unix modes.
  unsigned unix_mode = 0;
  int year = 2021, month = 6, day = 15, hour = 10, minute = 30, second = 20;
  // Sizes in a ZIP64 extra field, as archivers write them for large files.
  bool zip64 = false;
};

// Writes the entries in order into a new archive at `path`. False on failure.
bool WriteZip(const std::string& path, const std::vector<ZipEntrySpec>& entries);

// Every entry below `root` (not `root` itself): its kind, content, mode and
// modification time, by its relative path.
std::map<std::string, std::string> DescribeTree(const std::string& root);

// Offset of the first byte of `needle` in the file at `path`; npos if absent.
std::size_t FindInFile(const std::string& path, const std::string& needle);

// Flips one byte of the file at `path`.
bool FlipByte(const std::string& path, std::size_t offset);

// Extracts every entry of the ZIP file `zip` below `base` in order, as the
// installation does; false at the first failure or when there is no entry.
bool ExtractAll(const std::string& zip, const std::string& base);

}  // namespace installtest
