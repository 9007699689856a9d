/*
 * Passes filled buffers to a writing thread, so that filling one and writing another can overlap.
 * Begin sets the file, each Acquire is followed by one Submit, and End waits until everything
 * queued is done. The mutex guards the lists and flags, and the thread releases it only while
 * writing.
 */
#include "install/pipelined_writer.h"

PipelinedWriter::PipelinedWriter(std::size_t buffer_size, std::size_t buffer_count)
    : buffer_size_(buffer_size), buffers_(buffer_count, std::vector<char>(buffer_size)) {
  for (std::size_t i = 0; i < buffer_count; ++i) free_.push_back(i);
  thread_ = std::thread([this] { Loop(); });
}

PipelinedWriter::~PipelinedWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PipelinedWriter::Begin(platform::ReplacementFile* file) {
  std::lock_guard<std::mutex> lock(mutex_);
  file_ = file;
  failed_ = false;
}

char* PipelinedWriter::Acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !free_.empty(); });
  acquired_ = free_.back();
  free_.pop_back();
  return buffers_[acquired_].data();
}

bool PipelinedWriter::Submit(std::size_t size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing to write, or no use in writing: the buffer goes straight back to the free list.
    if (size == 0 || failed_) {
      free_.push_back(acquired_);
    } else {
      queued_.push_back(Piece{acquired_, size});
    }
    if (failed_) return false;
  }
  changed_.notify_all();
  return true;
}

bool PipelinedWriter::End() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A piece leaves the queue before it is written, so an empty queue alone does not mean the file
  // is finished with.
  changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
  file_ = nullptr;
  return !failed_;
}

void PipelinedWriter::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;  // stopping, nothing left
    Piece piece = queued_.front();
    queued_.pop_front();
    writing_ = true;
    platform::ReplacementFile* file = file_;
    bool skip = failed_;
    lock.unlock();
    // After a failure the remaining pieces are skipped but their buffers still return, so Acquire
    // and End do not wait forever.
    bool ok = skip || file->Write(buffers_[piece.buffer].data(), piece.size);
    lock.lock();
    if (!ok) failed_ = true;
    writing_ = false;
    free_.push_back(piece.buffer);
    changed_.notify_all();
  }
}
