/*
 * Extracts ZIP entries under a base folder: minizip walks the directory, while contents are read
 * through a second handle, data_file_. ReadEntryFacts collects what the directory says of an
 * entry, and PrepareFolders turns its name into a checked path with its folders made. ExtractEntry
 * then writes straight to that path, whereas WriteEntryContent writes to a path its caller picks
 * and PlaceWrittenEntry moves the result into place. Open comes first, then SetBaseFolder before
 * anything is placed. current_index_ follows minizip's position and is -1 when that is unknown.
 */
#include "install/zip_archive.h"

#include <minizip/unzip.h>

#include "install/prepared_entries.h"
#include "install/zip_entry_name.h"
#include "install/zip_read_buffer.h"
#include "platform/native_path.h"

namespace {

constexpr int kHostUnix = 3;
constexpr int kHostDarwin = 19;
// File type bits of a Unix mode, in octal as in stat: the masked value 0120000 marks a symbolic
// link.
constexpr unsigned kTypeMask = 0170000;
constexpr unsigned kTypeLink = 0120000;

unzFile Handle(void* zip) { return static_cast<unzFile>(zip); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The Unix mode stored by archivers on Unix-like hosts; 0 when the entry
// carries none, or when it is a link, which is written as a plain file.
unsigned StoredUnixMode(const unz_file_info64& info) {
  // The upper byte names the host that made the entry: 0x031E gives 3, Unix.
  int host = static_cast<int>(info.version >> 8);
  if (host != kHostUnix && host != kHostDarwin) return 0;
  // Unix hosts keep the mode in the upper half of the attributes: 0x81A40000 gives 0100644, a
  // plain file with mode 644.
  unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
  if ((mode & kTypeMask) == kTypeLink) return 0;
  return mode;
}

platform::LocalFileTime EntryTime(const unz_file_info64& info) {
  platform::LocalFileTime time;
  time.year = static_cast<int>(info.tmu_date.tm_year);  // already the full year
  // minizip counts months from 0, so November arrives as 10 and becomes 11.
  time.month = static_cast<int>(info.tmu_date.tm_mon) + 1;
  time.day = static_cast<int>(info.tmu_date.tm_mday);
  time.hour = static_cast<int>(info.tmu_date.tm_hour);
  time.minute = static_cast<int>(info.tmu_date.tm_min);
  time.second = static_cast<int>(info.tmu_date.tm_sec);
  return time;
}

// Once the separators are unified, ParentOf and the joining with base_folder_ need to know only
// "/".
std::string NativePath(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

// "data/maps/a.pak" gives "data/maps"; a name without "/" gives an empty string, meaning the entry
// lies directly in the base folder.
std::string ParentOf(const std::string& path) {
  std::size_t pos = path.find_last_of('/');
  return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

}  // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() { Close(); }

bool ZipArchive::Open(const std::wstring& path) {
  // This also clears the base folder, so SetBaseFolder has to be called again after every Open.
  Close();
  std::string narrow = platform::ToNativePath(path);
  if (narrow.empty()) return false;
  zlib_filefunc64_def functions;
  FillBufferedReadFunctions(&functions);
  zip_ = unzOpen2_64(narrow.c_str(), &functions);
  current_index_ = -1;
  if (zip_ == nullptr) return false;
  // Entries' data is read through a handle of its own (see zip_entry_data.h).
  data_file_ = std::make_unique<ZipFileSource>();
  if (!data_file_->Open(narrow)) {
    Close();
    return false;
  }
  return true;
}

bool ZipArchive::SetBaseFolder(const std::wstring& folder) {
  if (!zip_) return false;
  base_folder_ = NativePath(platform::ToNativePath(folder));
  if (base_folder_.empty() || base_folder_.back() != '/') base_folder_ += '/';
  return true;
}

bool ZipArchive::CountEntries(int64_t* count) {
  if (!zip_) return false;
  unz_global_info64 info;
  if (unzGetGlobalInfo64(Handle(zip_), &info) != UNZ_OK) return false;
  *count = static_cast<int64_t>(info.number_entry);
  return true;
}

bool ZipArchive::GoToEntry(int64_t index) {
  if (!zip_ || index < 0) return false;
  // minizip only steps forward, so a lower index restarts at the first entry: going from 5 to 7
  // takes two steps, from 5 to 3 a restart and three. Ascending order keeps a full pass linear.
  if (current_index_ < 0 || index < current_index_) {
    current_index_ = -1;
    if (unzGoToFirstFile(Handle(zip_)) != UNZ_OK) return false;
    current_index_ = 0;
  }
  while (current_index_ < index) {
    if (unzGoToNextFile(Handle(zip_)) != UNZ_OK) {
      // The position is no longer known, so the next call starts again from the first entry.
      current_index_ = -1;
      return false;
    }
    ++current_index_;
  }
  return true;
}

bool ZipArchive::ReadEntryFacts(int64_t index, ZipEntryFacts* facts) {
  if (!GoToEntry(index)) return false;
  unz_file_info64 info;
  // The first call only learns the length of the name; the second fetches it.
  if (unzGetCurrentFileInfo64(Handle(zip_), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  std::string stored(info.size_filename, '\0');
  // The extra byte is the string's own terminator, where minizip puts its closing null.
  if (unzGetCurrentFileInfo64(Handle(zip_), &info, stored.data(), stored.size() + 1, nullptr, 0,
                              nullptr, 0) != UNZ_OK)
    return false;
  unz64_file_pos position;
  // Saved so that WriteEntryContent can jump to the entry without walking the directory.
  if (unzGetFilePos64(Handle(zip_), &position) != UNZ_OK) return false;
  facts->index = index;
  facts->name = MakeEntryNameRelative(stored);
  facts->is_folder = !facts->name.empty() && IsSeparator(facts->name.back());
  facts->stored_mode = StoredUnixMode(info);
  facts->time = EntryTime(info);
  facts->size = info.uncompressed_size;
  facts->directory_offset = position.pos_in_zip_directory;
  facts->directory_index = position.num_of_file;
  return true;
}

bool ZipArchive::ReadEntry(int64_t index, std::string* name) {
  ZipEntryFacts facts;
  if (!ReadEntryFacts(index, &facts)) return false;
  *name = facts.name;
  return true;
}

// Gives the entry's full native path, or an empty string on failure. A folder entry is completed
// here, attributes included; for a file only the parent folders are made.
std::string ZipArchive::PrepareFolders(const ZipEntryFacts& facts) {
  if (EntryNameLeavesBase(facts.name) || base_folder_.empty()) return std::string();
  const std::string native_relative = NativePath(facts.name);
  std::string path = base_folder_ + native_relative;
  // The base folder may be reached through links the user chose; below it,
  // an entry whose path passes through a link is refused, so nothing outside
  // the install folder is ever written or re-moded.
  if (!platform::MakeFolders(base_folder_)) return std::string();
  if (facts.is_folder) {
    // Drops the trailing "/", so "base/data/" is handled and returned as "base/data".
    path.pop_back();
    const unsigned mode = platform::SafeExtractMode(facts.stored_mode, true);
    if (!platform::MakeFoldersBelow(base_folder_, native_relative) ||
        !platform::SetEntryAttributes(path, mode, facts.time)) {
      return std::string();
    }
    return path;
  }
  if (!platform::MakeFoldersBelow(base_folder_, ParentOf(native_relative))) return std::string();
  return path;
}

bool ZipArchive::ExtractEntry(int64_t index, const std::string& name) {
  ZipEntryFacts facts;
  if (!ReadEntryFacts(index, &facts)) return false;
  // The caller's name replaces the stored one and is made relative again, so it meets the same
  // checks; mode, time and size still come from the directory.
  facts.name = MakeEntryNameRelative(name);
  facts.is_folder = !name.empty() && IsSeparator(name.back());
  const std::string path = PrepareFolders(facts);
  if (path.empty()) return false;
  if (facts.is_folder) return true;
  ZipEntryData data;
  // The data is opened before the file is created, so an unreadable entry ends without creating
  // one.
  if (!GoToEntry(index) || !OpenCurrentEntryData(&data)) return false;
  platform::ReplacementFile file;
  if (!file.Create(path)) return false;
  return CopyEntry(facts, data, &file);
}

// Needs no base folder, as `path` is used as given. kUnopenable means that nothing was written
// because the data could not be reached; kFailed covers everything after that. PlaceWrittenEntry
// treats the two differently.
ZipContentResult ZipArchive::WriteEntryContent(const ZipEntryFacts& facts, const std::string& path,
                                               PreparedEntries* prepared) {
  if (!zip_) return ZipContentResult::kUnopenable;
  unz64_file_pos position;
  position.pos_in_zip_directory = facts.directory_offset;
  position.num_of_file = facts.directory_index;
  // Cleared before the jump, so that a failed one cannot leave an index that no longer matches
  // minizip.
  current_index_ = -1;
  if (unzGoToFilePos64(Handle(zip_), &position) != UNZ_OK) return ZipContentResult::kUnopenable;
  current_index_ = facts.index;
  ZipEntryData data;
  if (!OpenCurrentEntryData(&data)) return ZipContentResult::kUnopenable;
  // Content already prepared saves inflating here. When the sizes disagree it is not asked for,
  // and CopyEntry below rejects the entry.
  if (prepared != nullptr && data.size == facts.size && prepared->Take(data, path)) {
    const unsigned mode = platform::SafeExtractMode(facts.stored_mode, false);
    if (platform::SetEntryAttributes(path, mode, facts.time)) return ZipContentResult::kWritten;
    // The content is in place but lacks its mode or time, so it is not left behind.
    platform::RemoveForReplacement(path);
    return ZipContentResult::kFailed;
  }
  platform::ReplacementFile file;
  if (!file.Create(path)) return ZipContentResult::kFailed;
  return CopyEntry(facts, data, &file) ? ZipContentResult::kWritten : ZipContentResult::kFailed;
}

// Brings a result of WriteEntryContent to its final path. `written` is used only for kWritten;
// after kFailed the old file is still removed and false returned, as in-place extraction would
// end.
bool ZipArchive::PlaceWrittenEntry(const ZipEntryFacts& facts, ZipContentResult content,
                                   const std::string& written) {
  const std::string path = PrepareFolders(facts);
  if (path.empty()) return false;
  if (facts.is_folder) return true;
  // In place, an entry whose data cannot be opened fails before its old
  // file is touched; any later failure comes after the old file is gone.
  if (content == ZipContentResult::kUnopenable || !platform::RemoveForReplacement(path)) {
    return false;
  }
  return content == ZipContentResult::kWritten && platform::MoveFinishedFile(written, path);
}

bool ZipArchive::OpenCurrentEntryData(ZipEntryData* data) {
  // minizip opens the entry to check its local header against the
  // directory; the data is then read without it.
  if (unzOpenCurrentFile(Handle(zip_)) != UNZ_OK) return false;
  unz_file_info64 info;
  // The stream position exists only while the entry is open, so it is taken before the close
  // below; 0 counts as failure.
  const ZPOS64_T offset = unzGetCurrentFileZStreamPos64(Handle(zip_));
  const bool ok = offset != 0 && unzGetCurrentFileInfo64(Handle(zip_), &info, nullptr, 0, nullptr,
                                                         0, nullptr, 0) == UNZ_OK;
  unzCloseCurrentFile(Handle(zip_));
  if (!ok) return false;
  data->offset = offset;
  data->method = static_cast<int>(info.compression_method);
  data->compressed_size = info.compressed_size;
  data->size = info.uncompressed_size;
  data->crc = static_cast<uint32_t>(info.crc);
  return IsReadableZipMethod(data->method);
}

bool ZipArchive::CopyEntry(const ZipEntryFacts& facts, const ZipEntryData& data,
                           platform::ReplacementFile* file) {
  // The copy must succeed and the size must equal the one in `facts`; otherwise the file is
  // abandoned, and Finish, which applies mode and time, is not reached.
  if (!copier_.Copy(data_file_.get(), data, file) || data.size != facts.size) {
    file->Abandon();
    return false;
  }
  return file->Finish(platform::SafeExtractMode(facts.stored_mode, false), facts.time);
}

// Can be repeated, since the handle is nulled; Open and the destructor rely on that.
void ZipArchive::Close() {
  if (zip_) unzClose(Handle(zip_));
  zip_ = nullptr;
  data_file_.reset();
  current_index_ = -1;
  base_folder_.clear();
}
