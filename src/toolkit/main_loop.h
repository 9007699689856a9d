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

}  // namespace toolkit
