/*
 * Pins down the pool's behaviour from outside: start order, draining on destruction, errors
 * carried by futures, refusal while stopping, and the life of the process-wide pool. Promises,
 * atomics and scope exit force the interleavings the tests need. The process-wide pool is shared
 * state, so the tests that create it also destroy it.
 */
#include "net/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

TEST(ThreadPoolTest, JobsStartInQueueOrder) {
  // No lock is needed: the single worker does all the pushing, and this thread reads the vector
  // only after the pool's scope has ended.
  std::vector<int> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  {
    ThreadPool pool(1);
    pool.enqueue([&] { released.wait(); });  // holds the worker while the rest queue up
    for (int i = 0; i < 5; ++i) pool.enqueue([&started, i] { started.push_back(i); });
    release.set_value();
  }
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ThreadPoolTest, DestructorRunsEveryQueuedJobFirst) {
  std::atomic<int> done{0};
  {
    // Twenty 5 ms jobs on two workers take at least 50 ms, so jobs are normally still queued when
    // the scope ends.
    ThreadPool pool(2);
    for (int i = 0; i < 20; ++i) {
      pool.enqueue([&done] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        done.fetch_add(1);
      });
    }
  }
  EXPECT_EQ(done.load(), 20);
}

TEST(ThreadPoolTest, ThrowingJobKeepsItsWorkerAndCarriesTheErrorInItsFuture) {
  ThreadPool pool(1);
  auto failed = pool.enqueue([]() -> int { throw std::logic_error("job failed"); });
  // With one worker, this result can only arrive if that thread outlived the throw before it.
  auto next = pool.enqueue([](int a, int b) { return a + b; }, 40, 2);
  EXPECT_THROW(failed.get(), std::logic_error);
  EXPECT_EQ(next.get(), 42);
}

TEST(ThreadPoolTest, EnqueueOnAStoppingPoolThrowsTheStoppedError) {
  std::string message;
  std::atomic<bool> destroying{false};
  auto pool = std::make_unique<ThreadPool>(1);
  // reset() empties the unique_ptr before it deletes the pool, so the job must reach the pool
  // through a plain pointer.
  ThreadPool* raw = pool.get();
  pool->enqueue([&] {
    while (!destroying.load()) std::this_thread::yield();
    // The destructor sets stop before it joins this worker; until then the
    // harmless no-op jobs queued here still run before the worker leaves.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The time limit turns a missing error into a failed comparison; without it the destructor
    // would wait for this job forever.
    while (message.empty() && std::chrono::steady_clock::now() < give_up) {
      try {
        raw->enqueue([] {});
      } catch (const std::runtime_error& error) {
        message = error.what();
      }
    }
  });
  destroying.store(true);
  pool.reset();
  EXPECT_EQ(message, "enqueue on stopped ThreadPool");
}

TEST(ThreadPoolTest, WorkerCountIsAtLeastOne) {
  EXPECT_EQ(PoolWorkerCount(0), 1u);
  EXPECT_EQ(PoolWorkerCount(1), 1u);
  EXPECT_EQ(PoolWorkerCount(8), 8u);
}

struct Job {
  int Run(std::promise<std::thread::id>* ran) {
    ran->set_value(std::this_thread::get_id());
    return 0;
  }
};

TEST(ThreadPoolTest, ProcessPoolIsMadeOnFirstUseAndAfreshAfterDestruction) {
  ASSERT_EQ(ProcessPool(), nullptr);
  auto job = std::make_shared<Job>();
  std::promise<std::thread::id> first;
  RunInPool(&Job::Run, job, &first);
  EXPECT_NE(first.get_future().get(), std::this_thread::get_id());
  EXPECT_NE(ProcessPool(), nullptr);

  DestroyProcessPool();
  EXPECT_EQ(ProcessPool(), nullptr);

  std::promise<std::thread::id> second;
  RunInPool(&Job::Run, job, &second);
  // A bounded wait makes a job that never runs fail the test instead of hanging it.
  EXPECT_EQ(second.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(ProcessPool(), nullptr);
  DestroyProcessPool();
}

TEST(ThreadPoolTest, RunInPoolDoesNotWaitForTheJob) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  RunInPool([released, &finished] {
    released.wait();
    finished.store(true);
  });
  // This cannot race: the job is blocked until release is set below.
  EXPECT_FALSE(finished.load());
  release.set_value();
  DestroyProcessPool();
  EXPECT_TRUE(finished.load());
}

}  // namespace
