#include "install/package_digest.h"

#include <algorithm>
#include <vector>

#include "platform/random_access_file.h"

namespace {

// The file is read back in pieces that stay in the processor's cache while
// they are hashed.
constexpr std::size_t kReadBackSize = 256 * 1024;

bool IsHexDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

PackageDigest::PackageDigest() = default;

void PackageDigest::OnRestart() { digest_.Reset(); }

void PackageDigest::OnContent(const char* data, size_t size) { digest_.Update(data, size); }

bool PackageDigest::Matches(const std::string& expected) const {
  if (!IsHexDigest(expected)) return false;
  const std::string actual = digest_.HexDigest();
  if (actual.size() != expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    char c = expected[i];
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (c != actual[i]) return false;
  }
  return true;
}

FileFollowingDigest::FileFollowingDigest(std::string path)
    : path_(std::move(path)), thread_([this] { Loop(); }) {}

FileFollowingDigest::~FileFollowingDigest() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void FileFollowingDigest::OnRestart() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++generation_;
  reported_ = 0;
  digested_ = 0;
  failed_ = false;
  changed_.notify_all();
  // The thread has closed the file when this returns: on Windows a file
  // still open cannot be made anew under its name.
  changed_.wait(lock, [this] { return digest_generation_ == generation_; });
}

void FileFollowingDigest::OnContent(const char*, size_t size) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reported_ += size;
    // The thread is woken for whole pieces only: the transfer's thread pays
    // for a wake-up once per piece, not once per chunk it writes.
    wake = idle_ && reported_ - digested_ >= kReadBackSize;
  }
  if (wake) changed_.notify_all();
}

bool FileFollowingDigest::WaitForAll(std::unique_lock<std::mutex>& lock) {
  ++waiting_for_all_;
  changed_.notify_all();
  changed_.wait(lock, [this] {
    return failed_ || (digest_generation_ == generation_ && digested_ == reported_);
  });
  --waiting_for_all_;
  return !failed_;
}

bool FileFollowingDigest::Matches(const std::string& expected) {
  std::unique_lock<std::mutex> lock(mutex_);
  return WaitForAll(lock) && digest_.Matches(expected);
}

std::string FileFollowingDigest::WaitForHexDigest() {
  std::unique_lock<std::mutex> lock(mutex_);
  return WaitForAll(lock) ? digest_.HexDigest() : std::string();
}

void FileFollowingDigest::Loop() {
  std::vector<char> buffer(kReadBackSize);
  platform::RandomAccessFile file;
  bool open = false;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    idle_ = true;
    changed_.wait(lock, [&] {
      const uint64_t ready = reported_ - digested_;
      return stopping_ || digest_generation_ != generation_ ||
             (!failed_ && (ready >= kReadBackSize || (waiting_for_all_ > 0 && ready > 0)));
    });
    idle_ = false;
    if (stopping_) return;
    const uint64_t generation = generation_;
    if (digest_generation_ != generation) {
      // The file may have been removed and made anew: open it again.
      digest_.OnRestart();
      digest_generation_ = generation;
      if (open) file.Close();
      open = false;
      changed_.notify_all();
      continue;
    }
    const uint64_t from = digested_;
    const std::size_t size =
        static_cast<std::size_t>(std::min<uint64_t>(reported_ - digested_, buffer.size()));
    lock.unlock();
    if (!open) open = file.Open(path_);
    const bool read = open && file.ReadAt(from, buffer.data(), size) == static_cast<int64_t>(size);
    lock.lock();
    if (generation != generation_) continue;  // what was read may be stale
    if (!read) {
      failed_ = true;
    } else {
      lock.unlock();
      digest_.OnContent(buffer.data(), size);
      lock.lock();
      if (generation == generation_) digested_ += size;
    }
    changed_.notify_all();
  }
}
