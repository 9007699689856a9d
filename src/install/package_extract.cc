/*
 * Walks the ZIP archive by index, reading each entry's name and passing it to the extraction of
 * that same entry, until one step fails.
 */
#include "install/package_extract.h"

#include "install/zip_archive.h"

bool ExtractPackageOnce(const std::wstring& package, const std::wstring& folder) {
  ZipArchive archive;
  if (!archive.Open(package)) return false;
  int64_t count = 0;
  if (!archive.SetBaseFolder(folder) || !archive.CountEntries(&count) || count <= 0) return false;
  for (int64_t index = 0; index < count; ++index) {
    std::string name;
    if (!archive.ReadEntry(index, &name) || !archive.ExtractEntry(index, name)) return false;
  }
  return true;
}
