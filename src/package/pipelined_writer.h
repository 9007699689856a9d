// Writes a file's content on a second thread while the caller produces the
// next piece (the caller inflates, the writer copies into the file), through
// a few fixed buffers. Pieces reach the file in the order they were
// submitted, and End() returns only when all of them are written, so what the
// file system shows between entries is the same as with plain writes.
//
// Thread: one producing thread uses the object; the writer thread is its own
// and lives as long as the object.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/extract_output.h"
#include "platform/sync.h"

class PipelinedWriter {
 public:
  PipelinedWriter(std::size_t buffer_size, std::size_t buffer_count);
  ~PipelinedWriter();  // stops and joins the writer thread
  PipelinedWriter(const PipelinedWriter&) = delete;
  PipelinedWriter& operator=(const PipelinedWriter&) = delete;

  std::size_t buffer_size() const { return buffer_size_; }

  // Starts a file: later pieces go to `file`, which must stay alive until
  // End() has returned.
  void Begin(platform::ReplacementFile* file);

  // A free buffer of buffer_size() bytes to fill; waits while all are queued.
  char* Acquire();

  // Queues the buffer last acquired, holding `size` bytes (0: just gives it
  // back). False once a write of this file has failed.
  bool Submit(std::size_t size);

  // Waits until every queued piece is written. False when a write failed.
  bool End();

 private:
  struct Piece {
    std::size_t buffer;
    std::size_t size;
  };
  void Loop();

  const std::size_t buffer_size_;
  const std::size_t batch_;  // pieces a sleeping side waits for
  std::vector<std::vector<char>> buffers_;
  std::size_t acquired_ = 0;

  platform::Mutex mutex_;
  platform::ConditionVariable work_;           // the writer waits on it
  platform::ConditionVariable room_;           // the producer waits on it
  std::deque<Piece> queued_;                   // guarded by mutex_
  std::vector<std::size_t> free_;              // guarded by mutex_
  bool writing_ = false;                       // the writer holds a piece; guarded
  bool writer_waiting_ = false;                // guarded
  bool producer_waiting_ = false;              // in Acquire or End; guarded
  bool ending_ = false;                        // End waits for the rest; guarded
  bool failed_ = false;                        // guarded
  bool stopping_ = false;                      // guarded
  platform::ReplacementFile* file_ = nullptr;  // guarded
  std::thread thread_;
};
