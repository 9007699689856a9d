// The queue of tasks posted to the main loop (main_loop.h), shared by the
// platforms' loops, which differ only in how they are woken for it. Used by
// the main-loop files of the toolkit only.
#pragma once

namespace toolkit {

// Supplied by each platform's main loop: arranges for RunNextPostedTask to
// run soon on the main loop. Called from any thread with the queue locked;
// false when no wake-up could be arranged yet (the tasks then wait for
// WakeForPostedTasks).
bool RequestMainLoopWakeup();

// Runs the first posted task, if any. The next wake-up is asked for before
// the task runs, so that a task entering a nested loop (a modal dialog)
// does not hold the rest of the queue back. Main thread, once per wake-up.
void RunNextPostedTask();

// Asks for a wake-up when tasks wait and none is on its way. Any thread.
void WakeForPostedTasks();

}  // namespace toolkit
