/*
 * Walks a package's directory and writes its entries beneath a base folder. A directory record is
 * found from the size of the one before it, so GoToEntry keeps a cursor of header, offset and
 * index that the other methods share. Extraction has two routes: ExtractEntry makes the folders
 * and then writes the file in place, while WriteEntryContent writes elsewhere first and
 * PlaceWrittenEntry moves the result in. Both routes settle the path in PrepareFolders. Open has
 * to succeed and SetBaseFolder has to follow it before an entry can be placed.
 */
#include "package/zip_archive.h"

#include "package/prepared_entries.h"
#include "package/zip_entry_name.h"
#include "platform/native_path.h"

namespace {

constexpr int kHostUnix = 3;
constexpr int kHostDarwin = 19;
constexpr unsigned kTypeMask = 0170000;
constexpr unsigned kTypeLink = 0120000;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The Unix mode stored by archivers on Unix-like hosts; 0 when the entry
// carries none, or when it is a link, which is written as a plain file.
unsigned StoredUnixMode(const ZipCentralHeader& header) {
  // The high byte names the host: 0x0314 >> 8 is 3, so the upper half of the attributes is read as
  // a Unix mode.
  int host = header.version_made_by >> 8;
  if (host != kHostUnix && host != kHostDarwin) return 0;
  unsigned mode = header.external_attributes >> 16;
  if ((mode & kTypeMask) == kTypeLink) return 0;
  return mode;
}

// DOS stamps carry no time zone, so the fields are passed on as local wall-clock time without
// conversion.
platform::LocalFileTime EntryTime(const ZipCentralHeader& header) {
  const ZipDosTime dos = ZipTimeFromDos(header.dos_date, header.dos_time);
  platform::LocalFileTime time;
  time.year = dos.year;
  time.month = dos.month;
  time.day = dos.day;
  time.hour = dos.hour;
  time.minute = dos.minute;
  time.second = dos.second;
  return time;
}

// Replacing single bytes is sound in UTF-8, where a backslash byte cannot occur inside a longer
// sequence.
std::string NativePath(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

// Looks for "/" alone, so the path must have been through NativePath: "data/deep/big.bin" gives
// "data/deep", "plain.txt" gives an empty string.
std::string ParentOf(const std::string& path) {
  std::size_t pos = path.find_last_of('/');
  return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

}  // namespace

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() { Close(); }

bool ZipArchive::Open(const std::wstring& path) {
  Close();
  std::string narrow = platform::ToNativePath(path);
  if (narrow.empty()) return false;
  // The directory keeps a plain pointer to this source, so the source has to outlive its use;
  // after Close the open_ flag is what stops reads through it.
  data_file_ = std::make_unique<ZipFileSource>();
  if (!data_file_->Open(narrow) || !directory_.Open(data_file_.get(), data_file_->size())) {
    Close();
    return false;
  }
  open_ = true;
  return true;
}

bool ZipArchive::SetBaseFolder(const std::wstring& folder) {
  if (!open_) return false;
  base_folder_ = NativePath(platform::ToNativePath(folder));
  // PrepareFolders joins base and entry name by plain concatenation and relies on this separator.
  if (base_folder_.empty() || base_folder_.back() != '/') base_folder_ += '/';
  return true;
}

bool ZipArchive::CountEntries(int64_t* count) {
  if (!open_) return false;
  *count = static_cast<int64_t>(directory_.entries());
  return true;
}

// Moving forward reads one header per step, moving back restarts at the first. From 5, index 6
// costs one read, index 4 costs five (0 to 4), and 5 again costs none.
bool ZipArchive::GoToEntry(int64_t index) {
  if (!open_ || index < 0 || static_cast<uint64_t>(index) >= directory_.entries()) return false;
  if (current_index_ < 0 || index < current_index_) {
    // Invalid until the read succeeds, so a failure here makes the next call start over.
    current_index_ = -1;
    current_offset_ = directory_.first_header();
    if (!directory_.ReadHeader(current_offset_, &current_)) return false;
    current_index_ = 0;
  }
  while (current_index_ < index) {
    // Kept apart from current_offset_ until the header there is read, so offset and index advance
    // together.
    const uint64_t next = current_offset_ + current_.record_size;
    if (!directory_.ReadHeader(next, &current_)) {
      current_index_ = -1;
      return false;
    }
    current_offset_ = next;
    ++current_index_;
  }
  return true;
}

bool ZipArchive::ReadEntryFacts(int64_t index, ZipEntryFacts* facts) {
  if (!GoToEntry(index)) return false;
  facts->index = index;
  facts->name = MakeEntryNameRelative(current_.name);
  // The trailing separator decides, not the stored mode.
  facts->is_folder = !facts->name.empty() && IsSeparator(facts->name.back());
  facts->stored_mode = StoredUnixMode(current_);
  facts->time = EntryTime(current_);
  facts->size = current_.size;
  facts->directory_offset = current_offset_;
  facts->directory_index = static_cast<uint64_t>(index);
  return true;
}

bool ZipArchive::ReadEntry(int64_t index, std::string* name) {
  ZipEntryFacts facts;
  if (!ReadEntryFacts(index, &facts)) return false;
  *name = facts.name;
  return true;
}

std::string ZipArchive::PrepareFolders(const ZipEntryFacts& facts) {
  // Tested before any folder is made, so a refused name leaves the disk as it was. The name must
  // already have been made relative, because this test accepts a ".." further in, such as "a/..".
  if (EntryNameLeavesBase(facts.name) || base_folder_.empty()) return std::string();
  const std::string native_relative = NativePath(facts.name);
  std::string path = base_folder_ + native_relative;
  // The base folder may be reached through links the user chose; below it,
  // an entry whose path passes through a link is refused, so nothing outside
  // the install folder is ever written or re-moded.
  if (!platform::MakeFolders(base_folder_)) return std::string();
  if (facts.is_folder) {
    // Drops the trailing separator: "bin/" under "/out/" becomes "/out/bin".
    path.pop_back();
    const unsigned mode = platform::SafeExtractMode(facts.stored_mode, true);
    if (!platform::MakeFoldersBelow(base_folder_, native_relative) ||
        !platform::SetEntryAttributes(path, mode, facts.time)) {
      return std::string();
    }
    return path;
  }
  // Stops at the parent, since a link in the file's own place is replaced and not a reason to
  // refuse.
  if (!platform::MakeFoldersBelow(base_folder_, ParentOf(native_relative))) return std::string();
  return path;
}

bool ZipArchive::ExtractEntry(int64_t index, const std::string& name) {
  ZipEntryFacts facts;
  if (!ReadEntryFacts(index, &facts)) return false;
  // The caller's name decides place and kind; mode, time and size still come from the directory.
  facts.name = MakeEntryNameRelative(name);
  facts.is_folder = !name.empty() && IsSeparator(name.back());
  const std::string path = PrepareFolders(facts);
  if (path.empty()) return false;
  if (facts.is_folder) return true;
  ZipEntryData data;
  // The cursor already stands on this entry, so this normally reads nothing. The data is opened
  // before the output is created, so an unreadable entry leaves an old file alone.
  if (!GoToEntry(index) ||
      !OpenZipEntryData(data_file_.get(), directory_.leading_bytes(), current_, &data)) {
    return false;
  }
  platform::ReplacementFile file;
  if (!file.Create(path)) return false;
  return CopyEntry(facts, data, &file);
}

ZipContentResult ZipArchive::WriteEntryContent(const ZipEntryFacts& facts, const std::string& path,
                                               PreparedEntries* prepared) {
  if (!open_) return ZipContentResult::kUnopenable;
  // Jumps straight to the stored offset without walking. The cursor is invalid meanwhile, so a
  // failed read cannot leave it pointing at a wrong header.
  current_index_ = -1;
  if (!directory_.ReadHeader(facts.directory_offset, &current_)) {
    return ZipContentResult::kUnopenable;
  }
  // Later walks continue from here, so index and offset in the facts must belong to the same
  // entry.
  current_index_ = facts.index;
  current_offset_ = facts.directory_offset;
  ZipEntryData data;
  if (!OpenZipEntryData(data_file_.get(), directory_.leading_bytes(), current_, &data)) {
    return ZipContentResult::kUnopenable;
  }
  // A size mismatch or a refused Take falls through to ordinary inflating below.
  if (prepared != nullptr && data.size == facts.size && prepared->Take(data, path)) {
    const unsigned mode = platform::SafeExtractMode(facts.stored_mode, false);
    if (platform::SetEntryAttributes(path, mode, facts.time)) return ZipContentResult::kWritten;
    // The taken file already stands at `path`; it is removed because kFailed promises that no file
    // remains.
    platform::RemoveForReplacement(path);
    return ZipContentResult::kFailed;
  }
  platform::ReplacementFile file;
  if (!file.Create(path)) return ZipContentResult::kFailed;
  return CopyEntry(facts, data, &file) ? ZipContentResult::kWritten : ZipContentResult::kFailed;
}

bool ZipArchive::PlaceWrittenEntry(const ZipEntryFacts& facts, ZipContentResult content,
                                   const std::string& written) {
  // Runs whatever the content's outcome, so folders appear just as ExtractEntry would make them.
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

bool ZipArchive::CopyEntry(const ZipEntryFacts& facts, const ZipEntryData& data,
                           platform::ReplacementFile* file) {
  // The sizes can differ when the facts were read through another archive object; within
  // ExtractEntry both come from the same header.
  if (!copier_.Copy(data_file_.get(), data, file) || data.size != facts.size) {
    file->Abandon();
    return false;
  }
  return file->Finish(platform::SafeExtractMode(facts.stored_mode, false), facts.time);
}

// Forgets the base folder too, so SetBaseFolder is needed again after each Open.
void ZipArchive::Close() {
  open_ = false;
  data_file_.reset();
  current_index_ = -1;
  base_folder_.clear();
}
