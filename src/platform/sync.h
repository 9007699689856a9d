// The mutex and condition variable of the threads that move the package's
// bytes (the writer, the followers, the extraction workers).
//
// On POSIX they are the standard library's. On Windows the standard ones
// of our toolchain (winpthreads) sleep and wake through kernel semaphores
// and events: a system call for every hand-over, and under Wine a round
// trip to its server, tens of thousands of them for a large package. The
// Windows forms here are Windows' own slim reader/writer lock and condition
// variable, which stay in the process until a thread really has to sleep.
//
// Both are used as the standard ones are: std::lock_guard<platform::Mutex>,
// std::unique_lock<platform::Mutex>, wait(lock) and wait(lock, predicate),
// notify_one and notify_all.
#pragma once

#include <mutex>
#ifndef _WIN32
#include <condition_variable>
#endif

namespace platform {

#ifdef _WIN32

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void lock();
  bool try_lock();
  void unlock();

 private:
  friend class ConditionVariable;
  void* lock_ = nullptr;  // an SRWLOCK, initially unlocked
};

class ConditionVariable {
 public:
  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;
  void notify_one();
  void notify_all();
  // May return without a notification, as the standard one may.
  void wait(std::unique_lock<Mutex>& lock);
  template <typename Predicate>
  void wait(std::unique_lock<Mutex>& lock, Predicate ready) {
    while (!ready()) wait(lock);
  }

 private:
  void* condition_ = nullptr;  // a CONDITION_VARIABLE
};

#else

using Mutex = std::mutex;
using ConditionVariable = std::condition_variable;

#endif

}  // namespace platform
