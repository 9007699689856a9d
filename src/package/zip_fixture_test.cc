/*
 * Builds small archives with minizip, damages them at chosen bytes, extracts them through
 * ZipArchive and describes the resulting folder as a map that tests can compare by value. The
 * helpers share no state; they work together only through paths on disk.
 */
#include "package/zip_fixture_test.h"

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "package/zip_archive.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace installtest {

bool WriteZip(const std::string& path, const std::vector<ZipEntrySpec>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const ZipEntrySpec& entry : entries) {
    zip_fileinfo info = {};
    info.tmz_date.tm_year = static_cast<uInt>(entry.year);
    // minizip counts months from 0, so June, 6 in the spec, is passed as 5.
    info.tmz_date.tm_mon = static_cast<uInt>(entry.month - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(entry.day);
    info.tmz_date.tm_hour = static_cast<uInt>(entry.hour);
    info.tmz_date.tm_min = static_cast<uInt>(entry.minute);
    info.tmz_date.tm_sec = static_cast<uInt>(entry.second);
    // Unix modes occupy the upper 16 bits of the external attributes: 040755 (0x41ED) is stored as
    // 0x41ED0000.
    info.external_fa = static_cast<uLong>(entry.unix_mode) << 16;
    // The high byte names the host system, 3 for Unix, which tells a reader that the attributes
    // hold a mode; the low byte is the ZIP version, 20 for 2.0.
    uLong made_by = entry.unix_mode != 0 ? (3u << 8) | 20u : 20u;
    int method = entry.deflate ? Z_DEFLATED : 0;
    ok = zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                 Z_DEFAULT_STRATEGY, nullptr, 0, made_by, 0,
                                 entry.zip64 ? 1 : 0) == ZIP_OK;
    if (ok && !entry.content.empty()) {
      ok = zipWriteInFileInZip(zip, entry.content.data(),
                               static_cast<unsigned>(entry.content.size())) == ZIP_OK;
    }
    if (ok) ok = zipCloseFileInZip(zip) == ZIP_OK;
    if (!ok) break;
  }
  // zipClose comes first in the condition so that the archive is closed even after a failed entry.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::map<std::string, std::string> DescribeTree(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tree;
  std::error_code error;
  if (!fs::exists(root, error)) return tree;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    // Does not follow links: a symbolic link shows its own type and, being no regular file, gets
    // no content.
    const fs::file_status status = fs::symlink_status(item.path());
    std::string description = fs::is_directory(status) ? "folder" : "file ";
    description += " mode " + std::to_string(static_cast<unsigned>(status.permissions()));
    // A raw tick count of the file clock, good for comparing two trees but not as a calendar date.
    description +=
        " time " + std::to_string(fs::last_write_time(item.path()).time_since_epoch().count());
    if (fs::is_regular_file(status))
      description += " " + testsupport::ReadFile(item.path().string());
    tree[fs::relative(item.path(), root).generic_string()] = description;
  }
  return tree;
}

std::size_t FindInFile(const std::string& path, const std::string& needle) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return data.find(needle);
}

bool FlipByte(const std::string& path, std::size_t offset) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!file) return false;
  file.seekg(static_cast<std::streamoff>(offset));
  char c = 0;
  file.get(c);
  // Reading moved the position on by one, and a file stream needs a seek between reading and
  // writing anyway.
  file.seekp(static_cast<std::streamoff>(offset));
  // XOR with a non-zero value changes any byte, and a second flip at the same offset restores it.
  file.put(static_cast<char>(c ^ 0x5A));
  return static_cast<bool>(file);
}

bool ExtractAll(const std::string& zip, const std::string& base) {
  ZipArchive archive;
  int64_t count = 0;
  if (!archive.Open(Utf8ToWide(zip)) || !archive.SetBaseFolder(Utf8ToWide(base)) ||
      !archive.CountEntries(&count)) {
    return false;
  }
  for (int64_t i = 0; i < count; ++i) {
    std::string name;
    if (!archive.ReadEntry(i, &name) || !archive.ExtractEntry(i, name)) return false;
  }
  return count > 0;
}

}  // namespace installtest
