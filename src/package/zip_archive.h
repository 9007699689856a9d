// Reading a ZIP package and extracting its entries under a base folder.
//
// Supports entries stored uncompressed and compressed with deflate, ZIP64
// included (sizes and offsets past 4 GiB, more than 65,535 entries), read
// by the project's own directory reader alike on every system; no
// encryption. Entry names are taken as UTF-8 bytes with "/" and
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

#include "package/zip_directory.h"
#include "package/zip_entry_copy.h"
#include "package/zip_entry_data.h"
#include "platform/extract_output.h"

class PreparedEntries;

// What extracting one entry needs to know of it, read from the archive's
// directory: enough to find the entry again from any ZipArchive opened on
// the same file, and to place it.
struct ZipEntryFacts {
  int64_t index = -1;
  std::string name;  // made relative, as ReadEntry gives it
  bool is_folder = false;
  unsigned stored_mode = 0;  // the Unix mode stored, 0 for none
  platform::LocalFileTime time;
  uint64_t size = 0;              // inflated
  uint64_t directory_offset = 0;  // where the entry is found again
  uint64_t directory_index = 0;
};

// How writing an entry's content into a file went.
enum class ZipContentResult {
  kWritten,     // complete, checked, mode and times applied, file kept
  kUnopenable,  // the entry's data could not be opened; no file was made
  kFailed,      // reading, inflating, the check or the write failed; no file
};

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

  // The facts of entry `index`. False when the entry cannot be reached or
  // read.
  bool ReadEntryFacts(int64_t index, ZipEntryFacts* facts);

  // Writes the content of the file entry `facts` describes (read from any
  // archive on the same file) into a new file at `path`, which must not
  // exist, and applies the entry's mode and times. A file that is not
  // complete is removed. When `prepared` holds the entry's content already,
  // that file is taken instead (its local header is still checked).
  ZipContentResult WriteEntryContent(const ZipEntryFacts& facts, const std::string& path,
                                     PreparedEntries* prepared = nullptr);

  // Gives the entry `facts` describes its place under the base folder, as
  // ExtractEntry would, from the outcome of writing its content into the
  // file `written` beforehand (ignored for folders): the folders are made
  // and checked, an old file in its place is removed unless the content could
  // not be opened, and `written` takes the name when it is complete. False
  // wherever ExtractEntry would fail; `written` is then left where it is.
  bool PlaceWrittenEntry(const ZipEntryFacts& facts, ZipContentResult content,
                         const std::string& written);

  // Releases the archive. Safe to call when nothing is open.
  void Close();

 private:
  bool GoToEntry(int64_t index);
  // Checks the name and makes the folders above a file entry (the folder
  // itself for a folder entry). The path the entry gets, or empty on failure.
  std::string PrepareFolders(const ZipEntryFacts& facts);
  // Inflates the entry `data` describes into `file`, then finishes the file
  // with the entry's mode and time or removes it; true when all of it was
  // written and checked.
  bool CopyEntry(const ZipEntryFacts& facts, const ZipEntryData& data,
                 platform::ReplacementFile* file);

  bool open_ = false;
  std::unique_ptr<ZipFileSource> data_file_;  // the package
  ZipDirectory directory_;
  // The file header GoToEntry reached, its offset and index.
  ZipCentralHeader current_;
  uint64_t current_offset_ = 0;
  int64_t current_index_ = -1;
  std::string base_folder_;  // UTF-8, ends with "/"
  ZipEntryCopier copier_;
};
