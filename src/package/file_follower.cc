/*
 * Runs a reader over a growing file on a second thread, in step with the thread that writes it.
 * The writer's calls change guarded counters and notify; the reading thread compares them in
 * ReadAt and Loop. A restart is a handshake: OnRestart raises generation_ and waits until Loop,
 * having closed the file and called Forget, copies that number to thread_generation_. File reads
 * happen outside the lock, so a slow read does not hold up the writer's reports.
 */
#include "package/file_follower.h"

#include <algorithm>
#include <limits>

FileFollower::FileFollower(std::string path, Reader* reader)
    : path_(std::move(path)), reader_(reader) {}

FileFollower::~FileFollower() { Stop(); }

void FileFollower::Start() {
  thread_ = std::thread([this] { Loop(); });
}

void FileFollower::Stop() {
  // Covers a Stop before Start as well as a second Stop, such as the destructor's.
  if (!thread_.joinable()) return;
  {
    std::lock_guard<platform::Mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (file_open_) file_.Close();
  file_open_ = false;
}

void FileFollower::OnRestart() {
  std::unique_lock<platform::Mutex> lock(mutex_);
  ++generation_;
  reported_ = 0;
  changed_.notify_all();
  changed_.wait(lock, [this] { return stopping_ || !RestartPending(); });
}

void FileFollower::OnContent(std::size_t size) {
  bool wake = false;
  {
    std::lock_guard<platform::Mutex> lock(mutex_);
    reported_ += size;
    // The thread is woken only once the bytes it waits for are all there:
    // the writer's thread pays for a wake-up once per read, not once per
    // chunk it writes.
    wake = waiting_ &&
           (reported_ >= wait_end_ || (everything_waiters_ > 0 && reported_ > wait_offset_));
  }
  if (wake) changed_.notify_all();
}

void FileFollower::EndOfInput() {
  {
    std::lock_guard<platform::Mutex> lock(mutex_);
    input_ended_ = true;
  }
  changed_.notify_all();
}

bool FileFollower::input_ended() {
  std::lock_guard<platform::Mutex> lock(mutex_);
  return input_ended_;
}

void FileFollower::WaitUntilCaughtUp(CaughtUp what, std::unique_lock<platform::Mutex>* lock) {
  const bool everything = what == CaughtUp::kEverything;
  if (everything) {
    ++everything_waiters_;
    changed_.notify_all();  // a waiting read may hand out what there is now
  }
  changed_.wait(*lock, [&] {
    if (stopping_) return true;
    // Must come before the finished_ test: until Loop handles the restart, finished_ still
    // describes the old generation.
    if (RestartPending()) return false;
    if (finished_) return true;
    if (!waiting_) return false;
    // With 500 bytes reported and a read waiting for 0 to 1000, kWaitsForBytes is met at once. For
    // kEverything, ReadAt first hands out the 500, and the condition holds when the next read
    // waits at offset 500.
    return everything ? reported_ <= wait_offset_ : !input_ended_ && reported_ < wait_end_;
  });
  if (everything) --everything_waiters_;
}

int64_t FileFollower::ReadAt(uint64_t offset, char* out, std::size_t size) {
  uint64_t available = 0;
  {
    std::unique_lock<platform::Mutex> lock(mutex_);
    // If offset + size would overflow, the end falls back to offset itself.
    const uint64_t end =
        offset > std::numeric_limits<uint64_t>::max() - size ? offset : offset + size;
    waiting_ = true;
    wait_offset_ = offset;
    wait_end_ = end;
    changed_.notify_all();  // for WhenCaughtUp
    changed_.wait(lock, [&] {
      return stopping_ || RestartPending() || reported_ >= end || input_ended_ ||
             (everything_waiters_ > 0 && reported_ > offset);
    });
    waiting_ = false;
    if (stopping_ || RestartPending()) return -1;
    available = reported_ > offset ? std::min<uint64_t>(size, reported_ - offset) : 0;
  }
  if (available == 0) return 0;
  if (!file_open_) file_open_ = file_.Open(path_);
  if (!file_open_) return -1;
  const int64_t read = file_.ReadAt(offset, out, static_cast<std::size_t>(available));
  // Bytes reported and not in the file: it was cut behind the writer's back.
  return read == 0 ? -1 : read;
}

void FileFollower::Loop() {
  std::unique_lock<platform::Mutex> lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (RestartPending()) {
      // Copied before unlocking, so a restart counted during the cleanup would still show as
      // pending afterwards.
      const uint64_t generation = generation_;
      lock.unlock();
      if (file_open_) file_.Close();
      file_open_ = false;
      reader_->Forget();
      lock.lock();
      thread_generation_ = generation;
      finished_ = false;
      changed_.notify_all();
      continue;
    }
    if (finished_) {
      changed_.wait(lock, [this] { return stopping_ || RestartPending(); });
      continue;
    }
    lock.unlock();
    reader_->Follow(this);
    lock.lock();
    if (!stopping_ && !RestartPending()) {
      finished_ = true;
      changed_.notify_all();  // for WhenCaughtUp
    }
  }
}
