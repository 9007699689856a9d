// FileFollower: reads a file back on a thread of its own while another
// thread writes it and reports the bytes written.
//
// The writer reports through OnContent (how many bytes are now in the file,
// in order from byte 0) and OnRestart (the file starts again from byte 0:
// it is about to be removed, cut or written anew). The follower's thread
// runs the reader's Follow once per generation of the file; Follow reads
// through ReadAt, which waits until the bytes it asks for are reported.
// A restart ends the generation: ReadAt fails, Follow returns, the thread
// closes the file and calls the reader's Forget, and only then does
// OnRestart return (on Windows a file still open cannot be made anew under
// its name). When Follow returns on its own the thread waits for the next
// restart or the end.
//
// Threads: OnContent, OnRestart and EndOfInput come from the writer's
// thread; WhenCaughtUp from any thread; ReadAt and the reader's calls run on
// the follower's thread only. Start once, after the reader is ready; Stop
// (also done by the destructor) before the reader goes away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/random_access_file.h"
#include "platform/sync.h"

class FileFollower {
 public:
  class Reader {
   public:
    virtual ~Reader() = default;
    // One generation of the file: reads with ReadAt until it is done with
    // the file, or until ReadAt fails.
    virtual void Follow(FileFollower* file) = 0;
    // After a restart, before the writer's OnRestart returns: forget what
    // was read from the generation that ended.
    virtual void Forget() = 0;
  };

  // What WhenCaughtUp waits for.
  enum class CaughtUp {
    // The thread waits for bytes not reported yet, or is done with this
    // generation.
    kWaitsForBytes,
    // The thread has read every byte reported so far (while someone waits
    // for this, ReadAt hands out the bytes there are, however few), or is
    // done with this generation.
    kEverything,
  };

  // `path`: the file, narrow (UTF-8). `reader` must outlive Stop().
  FileFollower(std::string path, Reader* reader);
  ~FileFollower();  // Stop()
  FileFollower(const FileFollower&) = delete;
  FileFollower& operator=(const FileFollower&) = delete;

  void Start();
  // Ends every wait of the thread, joins it and closes the file. Once.
  void Stop();

  // The writer's reports.
  void OnRestart();
  void OnContent(std::size_t size);
  // No more bytes will be reported: ReadAt hands out what there is, and
  // 0 after it.
  void EndOfInput();
  bool input_ended();

  // Waits as `what` says (or until Stop), then calls `then` while the
  // thread cannot go on: what the thread wrote before it began to wait can
  // be read there. Returns what `then` returns.
  template <typename Then>
  auto WhenCaughtUp(CaughtUp what, Then then) {
    std::unique_lock<platform::Mutex> lock(mutex_);
    WaitUntilCaughtUp(what, &lock);
    return then();
  }

  // On the follower's thread: reads up to `size` bytes at `offset` once
  // they are all reported, or the input has ended, or WhenCaughtUp waits
  // for everything and some are there. Returns the bytes read; 0 when none
  // will come; -1 when the file cannot be read as reported, or a restart or
  // Stop is pending: Follow returns then.
  int64_t ReadAt(uint64_t offset, char* out, std::size_t size);

 private:
  void Loop();
  void WaitUntilCaughtUp(CaughtUp what, std::unique_lock<platform::Mutex>* lock);
  bool RestartPending() const { return thread_generation_ != generation_; }

  const std::string path_;
  Reader* const reader_;
  platform::RandomAccessFile file_;  // the thread's
  bool file_open_ = false;           // the thread's

  platform::Mutex mutex_;
  platform::ConditionVariable changed_;
  uint64_t generation_ = 0;         // counts the restarts; guarded
  uint64_t thread_generation_ = 0;  // the restart the thread has caught up with; guarded
  uint64_t reported_ = 0;           // bytes of this generation reported; guarded
  bool input_ended_ = false;        // guarded
  bool stopping_ = false;           // guarded
  bool finished_ = false;           // Follow returned in this generation; guarded
  bool waiting_ = false;            // the thread waits in ReadAt; guarded
  uint64_t wait_offset_ = 0;        // for these bytes on: guarded
  uint64_t wait_end_ = 0;           // guarded
  int everything_waiters_ = 0;      // WhenCaughtUp(kEverything) calls waiting; guarded
  std::thread thread_;
};
