/*
 * Circulates buffer indices between the producer and the writer thread under one mutex: Acquire
 * takes one from free_, Submit puts it in queued_, and Loop returns it to free_ after the write.
 * Each file needs Begin, then pairs of Acquire and Submit, then End, after which the next file may
 * begin. A failed write stays in failed_ until the next Begin; pieces still queued are then
 * skipped, but their buffers keep circulating so that no one waits forever.
 */
#include "package/pipelined_writer.h"

// A batch is half the buffers, at least one: 6 give 3, while 2 and 1 both give 1.
PipelinedWriter::PipelinedWriter(std::size_t buffer_size, std::size_t buffer_count)
    : buffer_size_(buffer_size),
      batch_(buffer_count > 1 ? buffer_count / 2 : 1),
      buffers_(buffer_count, std::vector<char>(buffer_size)) {
  for (std::size_t i = 0; i < buffer_count; ++i) free_.push_back(i);
  thread_ = std::thread([this] { Loop(); });
}

PipelinedWriter::~PipelinedWriter() {
  {
    std::lock_guard<platform::Mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

void PipelinedWriter::Begin(platform::ReplacementFile* file) {
  std::lock_guard<platform::Mutex> lock(mutex_);
  file_ = file;
  failed_ = false;
  ending_ = false;
}

char* PipelinedWriter::Acquire() {
  std::unique_lock<platform::Mutex> lock(mutex_);
  if (free_.empty()) {
    // Once every buffer is queued, wait for a batch of them to come back.
    producer_waiting_ = true;
    room_.wait(lock, [this] { return free_.size() >= batch_; });
    producer_waiting_ = false;
  }
  acquired_ = free_.back();
  free_.pop_back();
  return buffers_[acquired_].data();
}

bool PipelinedWriter::Submit(std::size_t size) {
  bool wake = false;
  {
    std::lock_guard<platform::Mutex> lock(mutex_);
    if (size == 0 || failed_) {
      free_.push_back(acquired_);
    } else {
      queued_.push_back(Piece{acquired_, size});
    }
    if (failed_) return false;
    wake = writer_waiting_ && queued_.size() >= batch_;
  }
  if (wake) work_.notify_one();
  return true;
}

bool PipelinedWriter::End() {
  std::unique_lock<platform::Mutex> lock(mutex_);
  ending_ = true;
  // A remainder smaller than a batch, say 2 pieces of 3, would not wake the writer by itself;
  // ending_ lets it through.
  if (writer_waiting_ && !queued_.empty()) work_.notify_one();
  producer_waiting_ = true;
  room_.wait(lock, [this] { return queued_.empty() && !writing_; });
  producer_waiting_ = false;
  ending_ = false;
  file_ = nullptr;
  return !failed_;
}

// Each side sleeps until a batch of pieces is ready for it, not for every
// piece: a wake-up of the other thread costs more than writing a piece.
void PipelinedWriter::Loop() {
  std::unique_lock<platform::Mutex> lock(mutex_);
  for (;;) {
    writer_waiting_ = true;
    work_.wait(lock, [this] {
      return stopping_ || queued_.size() >= batch_ || (ending_ && !queued_.empty());
    });
    writer_waiting_ = false;
    if (queued_.empty()) return;  // stopping, nothing left
    while (!queued_.empty()) {
      Piece piece = queued_.front();
      queued_.pop_front();
      // The piece has left queued_ but is not in the file yet, so End must wait for this flag as
      // well. The lock is released during the write to let the producer go on filling buffers.
      writing_ = true;
      platform::ReplacementFile* file = file_;
      bool skip = failed_;
      lock.unlock();
      bool ok = skip || file->Write(buffers_[piece.buffer].data(), piece.size);
      lock.lock();
      if (!ok) failed_ = true;
      writing_ = false;
      free_.push_back(piece.buffer);
      const bool drained = queued_.empty();
      if (producer_waiting_ && (free_.size() >= batch_ || (ending_ && drained))) {
        room_.notify_one();
      }
    }
  }
}
