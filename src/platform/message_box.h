// Modal message boxes with an OK button, for start-up failures and warnings.
//
// Threads: ShowMessageBox may be called from any thread. On the process's
// main thread (the window thread) the box is shown at once in a nested main
// loop. On any other thread the request is queued to the main loop, which
// shows it, while the calling thread waits for the answer; the main thread
// must therefore keep running its loop, or call AnswerPendingMessageBoxes
// before it blocks waiting for such a thread.
//
// Texts are shown as data: no markup and no format directives are read in
// them.
#pragma once

#include <string>

namespace platform {

enum class MessageBoxIcon { kWarning, kError };

// Modal box with an OK button and no owner. Blocks until answered. Any thread:
// from a worker it is shown by the main thread while the worker waits. With
// no display: caption and text go to stderr (one line, "caption: text") and
// it returns at once.
void ShowMessageBox(const std::wstring& text, const std::wstring& caption, MessageBoxIcon icon);

// Answers every pending box as OK at once: boxes waiting for the main thread
// return to their callers, boxes on screen are closed. Until the main loop
// next runs, boxes asked for by other threads are answered at once as well,
// so that a main thread that calls this and then waits for a worker (an
// installation stop) never deadlocks on that worker's box. Any thread.
void AnswerPendingMessageBoxes();

}  // namespace platform
