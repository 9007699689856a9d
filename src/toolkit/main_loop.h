// The toolkit's main loop and its thread-safe queue of posted work.
//
// PostToMainLoop always queues: the task runs later on the thread running
// the loop (the main thread), in posting order, also when posted from the
// main thread itself. The queue keeps moving inside nested loops (a modal
// dialog), as posted messages do in a modal loop of the platform.
#pragma once

#include <functional>

namespace toolkit {

// Queues `task` for the main loop. Any thread.
void PostToMainLoop(std::function<void()> task);

// Runs every task already queued (tests; main thread only). Returns how
// many ran.
int RunPendingTasks();

// Runs `task` once on the main loop, `delay_ms` milliseconds from now
// unless cancelled before. Main thread. Returns the timer's id, never 0.
unsigned StartMainLoopTimer(unsigned delay_ms, std::function<void()> task);
// Cancels a timer of StartMainLoopTimer that has not fired yet; nothing for
// 0 or a timer that has fired. Main thread.
void CancelMainLoopTimer(unsigned id);

// Runs one round of the main loop without waiting: what is ready (posted
// tasks, timers due, display events) is handled. Tests; main thread only.
// Returns true when anything was.
bool PumpMainLoop();

}  // namespace toolkit
