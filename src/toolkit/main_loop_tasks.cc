/*
 * Holds posted tasks in a locked first-in, first-out queue and has the main loop woken for them.
 * One wake-up at most is pending; it runs one task and asks for the next while tasks remain. Tasks
 * run with the lock released, so they may post more.
 */
#include "toolkit/main_loop_tasks.h"

#include <deque>
#include <functional>
#include <mutex>

#include "toolkit/main_loop.h"

namespace toolkit {
namespace {

struct TaskQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool wakeup_pending = false;  // a RunNextPostedTask is on its way
};

TaskQueue& Queue() {
  static TaskQueue* queue = new TaskQueue;  // lives as long as the process
  return *queue;
}

// Called with the queue locked.
void ScheduleWakeup(TaskQueue& queue) {
  if (queue.wakeup_pending || queue.tasks.empty()) return;
  // When this gives false the flag stays clear, so a later post or WakeForPostedTasks asks again.
  queue.wakeup_pending = RequestMainLoopWakeup();
}

}  // namespace

void PostToMainLoop(std::function<void()> task) {
  TaskQueue& queue = Queue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.tasks.push_back(std::move(task));
  ScheduleWakeup(queue);
}

int RunPendingTasks() {
  int ran = 0;
  while (true) {
    std::function<void()> task;
    {
      TaskQueue& queue = Queue();
      std::lock_guard<std::mutex> lock(queue.mutex);
      // Tasks posted by the tasks run here are run and counted too. A wake-up still pending later
      // finds the queue empty and does nothing.
      if (queue.tasks.empty()) break;
      task = std::move(queue.tasks.front());
      queue.tasks.pop_front();
    }
    task();
    ++ran;
  }
  return ran;
}

void RunNextPostedTask() {
  TaskQueue& queue = Queue();
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    // Must come before ScheduleWakeup, which would otherwise see a wake-up pending and leave the
    // remaining tasks waiting.
    queue.wakeup_pending = false;
    if (queue.tasks.empty()) return;
    task = std::move(queue.tasks.front());
    queue.tasks.pop_front();
    ScheduleWakeup(queue);
  }
  task();
}

void WakeForPostedTasks() {
  TaskQueue& queue = Queue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  ScheduleWakeup(queue);
}

}  // namespace toolkit
