/*
 * Workers sleep on one condition variable, take jobs from the front of the queue under
 * queue_mutex_ and run them unlocked. Stopping sets a flag under the same mutex, wakes all workers
 * and joins them; a worker leaves only when the queue is empty as well. A function-local static
 * owns the process-wide pool, which is created on demand.
 */
#include "net/thread_pool.h"

#include <algorithm>

namespace {

std::unique_ptr<ThreadPool>& ProcessPoolPointer() {
  static std::unique_ptr<ThreadPool> pool;
  return pool;
}

}  // namespace

ThreadPool::ThreadPool(size_t threads) {
  try {
    for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
  } catch (...) {
    // The destructor does not run when a constructor throws, and destroying a joinable std::thread
    // would terminate the process.
    StopAndJoin();
    throw;
  }
}

ThreadPool::~ThreadPool() { StopAndJoin(); }

void ThreadPool::StopAndJoin() {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    // Set under the mutex so that a worker about to sleep cannot miss the wake-up.
    stop_ = true;
  }
  wake_up_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(queue_mutex_);
      wake_up_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
      if (stop_ && tasks_.empty()) return;
      job = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs without the lock, so other workers can take jobs meanwhile and a job may itself
    // enqueue.
    job();
  }
}

size_t PoolWorkerCount(unsigned hardware_threads) { return std::max<size_t>(1, hardware_threads); }

ThreadPool* ProcessPool() { return ProcessPoolPointer().get(); }

void DestroyProcessPool() {
  // Move it out first: while the destructor waits for the jobs, the pointer
  // already reads as empty.
  std::unique_ptr<ThreadPool> pool = std::move(ProcessPoolPointer());
  pool.reset();
}

namespace net {

ThreadPool& EnsureProcessPool() {
  auto& pool = ProcessPoolPointer();
  if (!pool)
    pool = std::make_unique<ThreadPool>(PoolWorkerCount(std::thread::hardware_concurrency()));
  return *pool;
}

}  // namespace net
