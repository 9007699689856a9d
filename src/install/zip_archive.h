// Reading a ZIP package and extracting its entries under a base folder.
//
// Supports entries stored uncompressed and compressed with deflate, ZIP64
// included; no encryption. Entry names are taken as UTF-8 bytes with "/" and
// "\" both as separators; a name ending in a separator is a folder entry.
//
// Thread: one archive is used by one thread at a time. Every call blocks on
// the file system. Memory: extraction streams each entry through buffers of
// the archive's own; no entry is ever held whole in memory. A large file is
// written by a helper thread while its next piece inflates; each call still
// returns only when its entry is complete on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PipelinedWriter;

class ZipArchive {
 public:
  ZipArchive();
  ~ZipArchive();  // closes the archive
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens the archive at `path`. False when the file cannot be opened or is
  // not a ZIP archive. An archive already open is closed first.
  bool Open(const std::wstring& path);

  // Later entry names are created under `folder`; a missing trailing
  // separator is added. False only when no archive is open.
  bool SetBaseFolder(const std::wstring& folder);

  // The number of entries. False when no archive is open or its directory
  // cannot be read.
  bool CountEntries(int64_t* count);

  // The name of entry `index` (0-based), made relative by
  // MakeEntryNameRelative. False when the entry cannot be reached or read.
  bool ReadEntry(int64_t index, std::string* name);

  // Creates entry `index` under the base folder as `name` (what ReadEntry
  // gave): missing folders are made; a folder entry makes its folder; a file
  // entry replaces any old file of that name by a new one holding the
  // inflated content, with the stored permission bits made safe
  // (SafeExtractMode) and the stored time. A link entry is written as a
  // plain file holding the link text. False when the name leaves the base
  // folder or its path below the base passes through a symbolic link (a
  // folder entry that is a link included; nothing is written), or when the
  // entry cannot be read, inflated, checked (CRC and size) or written; a
  // partly written file is removed. A link in a file entry's own place is
  // replaced by the file, never written through.
  bool ExtractEntry(int64_t index, const std::string& name);

  // Releases the archive. Safe to call when nothing is open.
  void Close();

 private:
  bool GoToEntry(int64_t index);

  void* zip_ = nullptr;  // unzFile
  int64_t current_index_ = -1;
  std::string base_folder_;  // UTF-8, ends with "/"
  std::vector<char> buffer_;
  std::unique_ptr<PipelinedWriter> writer_;  // made on the first large file
};
