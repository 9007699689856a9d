// ThreadPool: a fixed set of worker threads taking jobs from one shared
// first-in-first-out queue; RunInPool: the process-wide pool the install
// controller runs its job on.
//
// Threads: enqueue() from any thread. The destructor stops the pool, lets the
// workers finish every job queued before it, and joins them, so it blocks
// until the last running job has returned; it must never run on one of the
// pool's own workers. A job's exception is stored in its future, never
// thrown on the worker, which goes on with the next job.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

class ThreadPool {
 public:
  // Starts `threads` workers. If one cannot be started, those already
  // started are stopped and joined and the std::system_error propagates.
  explicit ThreadPool(size_t threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues `f(args...)` and returns the future of its result. Dropping the
  // future does not wait for the job. Throws std::runtime_error("enqueue on
  // stopped ThreadPool") once the destructor has begun; the job is then not
  // queued.
  template <class F, class... Args>
  auto enqueue(F&& f, Args&&... args) -> std::future<std::invoke_result_t<F, Args...>>;

 private:
  void WorkerLoop();
  void StopAndJoin();

  std::vector<std::thread> workers_;
  std::deque<std::function<void()>> tasks_;
  std::mutex queue_mutex_;
  std::condition_variable wake_up_;
  bool stop_ = false;
};

// Number of workers for a machine that reports `hardware_threads`; at least
// one, so a platform that reports 0 still runs its jobs.
size_t PoolWorkerCount(unsigned hardware_threads);

// The process-wide pool: empty at start, created by RunInPool() with
// PoolWorkerCount(hardware threads) workers, destroyed by DestroyProcessPool()
// or at process exit. Use from one thread (the window thread).
ThreadPool* ProcessPool();

// Runs `f(args...)` on the process-wide pool, creating it first when there is
// none. Returns at once; nobody waits for the job. Throws what creating the
// pool or enqueue() throws.
template <class F, class... Args>
void RunInPool(F&& f, Args&&... args);

// Destroys the process-wide pool, waiting for every queued and running job;
// the next RunInPool() makes a fresh one. Never call it from a pool job.
void DestroyProcessPool();

// ---- implementation ----

template <class F, class... Args>
auto ThreadPool::enqueue(F&& f, Args&&... args) -> std::future<std::invoke_result_t<F, Args...>> {
  using Result = std::invoke_result_t<F, Args...>;
  auto task = std::make_shared<std::packaged_task<Result()>>(
      std::bind(std::forward<F>(f), std::forward<Args>(args)...));
  std::future<Result> result = task->get_future();
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    if (stop_) throw std::runtime_error("enqueue on stopped ThreadPool");
    tasks_.emplace_back([task] { (*task)(); });
  }
  wake_up_.notify_one();
  return result;
}

namespace net {
// The owning pointer behind ProcessPool(), created when empty.
ThreadPool& EnsureProcessPool();
}  // namespace net

template <class F, class... Args>
void RunInPool(F&& f, Args&&... args) {
  net::EnsureProcessPool().enqueue(std::forward<F>(f), std::forward<Args>(args)...);
}
