#include "package/streamed_entries.h"

#include <vector>

#include "package/streamed_header.h"
#include "package/zip_entry_copy.h"
#include "package/zip_records.h"
#include "platform/extract_output.h"
#include "platform/native_path.h"
#include "util/folder_utils.h"

namespace {

// Entries written here are finished as the owner's alone; the extraction
// gives them the entry's mode and time when it takes them.
constexpr unsigned kWrittenMode = 0600;

bool SameData(const ZipEntryData& a, const ZipEntryData& b) {
  return a.offset == b.offset && a.method == b.method && a.compressed_size == b.compressed_size &&
         a.size == b.size && a.crc == b.crc;
}

}  // namespace

// The package as far as it is written, for the entry copier: a read waits
// until its bytes are there, or until no more will come, and fails once a
// restart or the end of the object is pending.
class StreamedEntries::GrowingPackage : public ZipDataSource {
 public:
  explicit GrowingPackage(FileFollower* file) : file_(file) {}
  int64_t ReadAt(uint64_t offset, char* out, std::size_t size) override {
    return file_->ReadAt(offset, out, size);
  }

 private:
  FileFollower* const file_;
};

StreamedEntries::StreamedEntries(std::string package)
    : package_(std::move(package)), folder_(package_ + ".streamed"), follower_(package_, this) {
  follower_.Start();
}

StreamedEntries::~StreamedEntries() {
  follower_.Stop();
  if (folder_made_) RemoveFolder(platform::FromNativePath(folder_), true);
}

bool StreamedEntries::Take(const ZipEntryData& data, const std::string& path) {
  // Nothing new is started from now on; the entry being written is worth
  // waiting for: its bytes are all there now, and inflating it again would
  // start from its beginning.
  follower_.EndOfInput();
  std::unique_lock<platform::Mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !writing_ || writing_offset_ != data.offset; });
  const auto found = written_.find(data.offset);
  if (found == written_.end() || !SameData(found->second, data)) return false;
  written_.erase(found);
  ++taken_;
  lock.unlock();
  return platform::MoveFinishedFile(EntryPath(data.offset), path);
}

void StreamedEntries::WaitUntilCaughtUp() {
  follower_.WhenCaughtUp(FileFollower::CaughtUp::kWaitsForBytes, [] {});
}

uint64_t StreamedEntries::written_bytes() {
  std::lock_guard<platform::Mutex> lock(mutex_);
  uint64_t bytes = 0;
  for (const auto& entry : written_) bytes += entry.second.size;
  return bytes;
}

int StreamedEntries::taken() {
  std::lock_guard<platform::Mutex> lock(mutex_);
  return taken_;
}

std::string StreamedEntries::EntryPath(uint64_t offset) const {
  return folder_ + "/" + std::to_string(offset);
}

void StreamedEntries::Forget() {
  std::map<uint64_t, ZipEntryData> dropped;
  {
    std::lock_guard<platform::Mutex> lock(mutex_);
    dropped.swap(written_);
  }
  for (const auto& entry : dropped) platform::RemoveForReplacement(EntryPath(entry.first));
}

void StreamedEntries::Follow(FileFollower* file) {
  if (folder_failed_) return;
  ZipEntryCopier copier;
  GrowingPackage source(file);
  std::vector<unsigned char> bytes(kZipLocalHeaderSize);
  for (uint64_t position = 0;;) {
    // The fixed part of the local header, then what its sizes announce.
    std::size_t variable = 0;
    bytes.resize(kZipLocalHeaderSize);
    if (file->ReadAt(position, reinterpret_cast<char*>(bytes.data()), kZipLocalHeaderSize) !=
            static_cast<int64_t>(kZipLocalHeaderSize) ||
        !ZipLocalHeaderVariableSize(bytes.data(), bytes.size(), &variable)) {
      return;
    }
    bytes.resize(kZipLocalHeaderSize + variable);
    if (variable > 0 && file->ReadAt(position + kZipLocalHeaderSize,
                                     reinterpret_cast<char*>(bytes.data() + kZipLocalHeaderSize),
                                     variable) != static_cast<int64_t>(variable)) {
      return;
    }
    const StreamedHeader header = ParseStreamedHeader(bytes.data(), bytes.size(), position);
    if (header.kind == StreamedHeader::Kind::kEnd) return;
    position = header.next;
    if (header.kind == StreamedHeader::Kind::kOtherEntry) continue;
    if (file->input_ended()) return;
    {
      std::lock_guard<platform::Mutex> lock(mutex_);
      writing_ = true;
      writing_offset_ = header.data.offset;
    }
    const bool written = WriteEntry(&copier, &source, header.data);
    {
      std::lock_guard<platform::Mutex> lock(mutex_);
      writing_ = false;
      // An entry of a generation that ended is dropped by Forget with the
      // others.
      if (written) written_[header.data.offset] = header.data;
    }
    changed_.notify_all();
    // A damaged entry, or one cut short: the extraction finds out which.
    if (!written) return;
  }
}
bool StreamedEntries::WriteEntry(ZipEntryCopier* copier, GrowingPackage* source,
                                 const ZipEntryData& data) {
  // The folder is made beside the package once the package is there.
  if (!folder_made_) {
    folder_made_ = platform::MakeNewFolder(folder_);
    folder_failed_ = !folder_made_;
    if (folder_failed_) return false;
  }
  platform::ReplacementFile file;
  if (!file.Create(EntryPath(data.offset))) return false;
  if (!copier->Copy(source, data, &file)) {
    file.Abandon();
    return false;
  }
  return file.Finish(kWrittenMode, platform::LocalFileTime());
}
