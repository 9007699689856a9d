/*
 * Unpacks a zip package on a thread of its own while the package is still arriving, so that
 * finished entries can be moved into place by Take. The download side reports bytes through
 * OnContent; the thread walks the local headers from the start and writes the file entries it can
 * read into a folder beside the package, each named by its data offset. One mutex and one
 * condition variable cover the shared state. A generation counter marks restarts: work begun under
 * an older generation is thrown away. For an entry not unpacked here, Take returns false.
 */
#include "install/streamed_entries.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "install/zip_entry_copy.h"
#include "install/zip_records.h"
#include "platform/extract_output.h"
#include "platform/native_path.h"
#include "util/folder_utils.h"

namespace {

// Entries written here are finished as the owner's alone; the extraction
// gives them the entry's mode and time when it takes them.
constexpr unsigned kWrittenMode = 0600;

// Compares what the local header said with what the caller of Take knows, so an entry that the two
// describe differently is not handed over.
bool SameData(const ZipEntryData& a, const ZipEntryData& b) {
  return a.offset == b.offset && a.method == b.method && a.compressed_size == b.compressed_size &&
         a.size == b.size && a.crc == b.crc;
}

}  // namespace

// The package as far as it is written: a read waits until its bytes are
// there, or until no more will come. Fails once a restart or the end of the
// object is pending. Used by the thread only.
class StreamedEntries::GrowingPackage : public ZipDataSource {
 public:
  explicit GrowingPackage(StreamedEntries* owner) : owner_(owner) {}

  int64_t ReadAt(uint64_t offset, char* out, std::size_t size) override {
    StreamedEntries& o = *owner_;
    uint64_t available = 0;
    {
      std::unique_lock<std::mutex> lock(o.mutex_);
      // A sum that wrapped to a small number would end the wait too early; the offset itself is
      // used instead.
      const uint64_t end =
          offset > std::numeric_limits<uint64_t>::max() - size ? offset : offset + size;
      o.wanted_ = end;
      o.changed_.notify_all();  // for WaitUntilCaughtUp
      o.changed_.wait(lock, [&] {
        return o.stopping_ || o.generation_ != o.thread_generation_ || o.reported_ >= end ||
               o.input_ended_;
      });
      o.wanted_ = 0;
      if (o.stopping_ || o.generation_ != o.thread_generation_) return -1;
      // Fewer bytes than asked for are possible once the input has ended: with 1000 reported, a
      // read of 30 at 990 gives 10.
      available = o.reported_ > offset ? std::min<uint64_t>(size, o.reported_ - offset) : 0;
    }
    if (available == 0) return 0;
    if (!o.file_open_) o.file_open_ = o.file_.Open(o.package_);
    if (!o.file_open_) return -1;
    return o.file_.ReadAt(offset, out, static_cast<std::size_t>(available));
  }

 private:
  StreamedEntries* owner_;
};

StreamedEntries::StreamedEntries(std::string package)
    : package_(std::move(package)), folder_(package_ + ".streamed") {
  thread_ = std::thread([this] { Loop(); });
}

StreamedEntries::~StreamedEntries() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // Done only after the join, since the thread may still be writing into the folder until then.
  if (folder_made_) RemoveFolder(platform::FromNativePath(folder_), true);
}

void StreamedEntries::OnRestart() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Makes a waiting read of the thread give up. The call returns only when the thread has closed
  // the package and dropped its entries, so it must not come from that thread.
  ++generation_;
  reported_ = 0;
  changed_.notify_all();
  // On Windows a file still open cannot be made anew under its name.
  changed_.wait(lock, [this] { return thread_generation_ == generation_; });
}

void StreamedEntries::OnContent(const char*, size_t size) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the count matters here; the thread reads the bytes from the package file, so they must
    // be in it before they are reported.
    reported_ += size;
    // The thread is woken only once the bytes it waits for are all there.
    wake = wanted_ != 0 && reported_ >= wanted_;
  }
  if (wake) changed_.notify_all();
}

void StreamedEntries::EndOfInput() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    input_ended_ = true;
  }
  changed_.notify_all();
}

bool StreamedEntries::Take(const ZipEntryData& data, const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!input_ended_) {
    // Asking for an entry means that the package is complete, so no read of the thread may go on
    // waiting for more.
    input_ended_ = true;
    changed_.notify_all();
  }
  // The entry being written is worth waiting for: its bytes are all there
  // now, and inflating it again would start from its beginning.
  changed_.wait(lock, [&] { return !writing_ || writing_offset_ != data.offset || stopping_; });
  const auto found = written_.find(data.offset);
  if (found == written_.end() || !SameData(found->second, data)) return false;
  // Taken off the list under the lock, so an entry is handed out once at most, whether or not the
  // move succeeds.
  written_.erase(found);
  ++taken_;
  lock.unlock();
  return platform::MoveFinishedFile(EntryPath(data.offset), path);
}

void StreamedEntries::WaitUntilCaughtUp() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] {
    const bool waits_for_bytes = !input_ended_ && wanted_ != 0 && wanted_ > reported_;
    return stopping_ ||
           (thread_generation_ == generation_ && (streaming_ended_ || waits_for_bytes));
  });
}

uint64_t StreamedEntries::written_bytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  uint64_t bytes = 0;
  for (const auto& entry : written_) bytes += entry.second.size;
  return bytes;
}

int StreamedEntries::taken() {
  std::lock_guard<std::mutex> lock(mutex_);
  return taken_;
}

std::string StreamedEntries::EntryPath(uint64_t offset) const {
  return folder_ + "/" + std::to_string(offset);
}

// Called with the lock held and returns with it held, but lets go of it while files are closed and
// deleted.
void StreamedEntries::DropEntries(std::unique_lock<std::mutex>* lock) {
  std::map<uint64_t, ZipEntryData> dropped;
  dropped.swap(written_);
  lock->unlock();
  if (file_open_) file_.Close();
  file_open_ = false;
  for (const auto& entry : dropped) platform::RemoveForReplacement(EntryPath(entry.first));
  lock->lock();
}

void StreamedEntries::Loop() {
  ZipEntryCopier copier;
  GrowingPackage source(this);
  uint64_t position = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (stopping_) break;
    if (thread_generation_ != generation_) {
      // Copied because another restart may arrive while the lock is released; the two then differ
      // and the loop drops once more.
      const uint64_t generation = generation_;
      DropEntries(&lock);
      position = 0;
      // A folder that could not be made is not tried again after a restart.
      streaming_ended_ = folder_failed_;
      thread_generation_ = generation;
      changed_.notify_all();
      continue;
    }
    if (streaming_ended_) {
      changed_.notify_all();  // for WaitUntilCaughtUp
      changed_.wait(lock, [this] { return stopping_ || thread_generation_ != generation_; });
      continue;
    }
    lock.unlock();
    ZipEntryData data;
    const Header header = ReadLocalHeader(&source, &position, &data);
    lock.lock();
    if (stopping_ || thread_generation_ != generation_) continue;
    // Once the input has ended no new entry is begun; the rest is left to the extraction.
    if (header == Header::kEnd || (header == Header::kFileEntry && input_ended_)) {
      streaming_ended_ = true;
      continue;
    }
    if (header == Header::kOtherEntry) continue;
    writing_ = true;
    writing_offset_ = data.offset;
    lock.unlock();
    const bool written = WriteEntry(&copier, &source, data);
    lock.lock();
    writing_ = false;
    if (written && !stopping_ && thread_generation_ == generation_) {
      written_[data.offset] = data;
    } else {
      // A stop or restart came while the entry was being written. The finished file is not in
      // written_, so DropEntries would miss it.
      if (written) platform::RemoveForReplacement(EntryPath(data.offset));
      // A damaged entry, or one cut short: the extraction finds out which.
      streaming_ended_ = true;
    }
    changed_.notify_all();
  }
  lock.unlock();
  if (file_open_) file_.Close();
}

StreamedEntries::Header StreamedEntries::ReadLocalHeader(GrowingPackage* source, uint64_t* position,
                                                         ZipEntryData* data) {
  unsigned char fixed[kZipLocalHeaderSize];
  std::size_t variable = 0;
  if (source->ReadAt(*position, reinterpret_cast<char*>(fixed), sizeof fixed) !=
          static_cast<int64_t>(sizeof fixed) ||
      !ZipLocalHeaderVariableSize(fixed, sizeof fixed, &variable)) {
    return Header::kEnd;
  }
  std::vector<unsigned char> bytes(kZipLocalHeaderSize + variable);
  std::copy(fixed, fixed + sizeof fixed, bytes.begin());
  ZipLocalHeader header;
  // With the sizes stored after the data, the header does not tell where the entry ends, so the
  // walk cannot go on.
  if ((variable > 0 && source->ReadAt(*position + kZipLocalHeaderSize,
                                      reinterpret_cast<char*>(bytes.data() + kZipLocalHeaderSize),
                                      variable) != static_cast<int64_t>(variable)) ||
      !ParseZipLocalHeader(bytes.data(), bytes.size(), &header) ||
      (header.flags & (kZipFlagEncrypted | kZipFlagSizesAfterData)) != 0) {
    return Header::kEnd;
  }
  data->method = header.method;
  data->crc = header.crc;
  data->compressed_size = header.compressed_size;
  data->size = header.size;
  if (header.header_size > std::numeric_limits<uint64_t>::max() - *position) return Header::kEnd;
  // A header of 40 bytes at position 0 with 100 compressed bytes gives offset 40, and the next
  // header is looked for at 140.
  data->offset = *position + header.header_size;
  if (data->compressed_size > std::numeric_limits<uint64_t>::max() - data->offset) {
    return Header::kEnd;
  }
  *position = data->offset + data->compressed_size;
  return header.is_folder || !IsReadableZipMethod(data->method) ? Header::kOtherEntry
                                                                : Header::kFileEntry;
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
