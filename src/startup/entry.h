// The installer's program entry: start-up in its fixed order, the
// single-instance guard, then the window and its message loop.
#pragma once

// Runs the installer on the calling thread, which must be the process's main
// thread and becomes the window thread: locale and display set-up, the
// embedded resources and language, the configuration (a box "The process file
// is corrupted！" / "Error" when it is incomplete), the window title and the
// instance lock. When another installer of the same configuration runs, asks
// it to present its window and returns. Otherwise creates the main window,
// centres and shows it, serves "present" requests of later starts, and runs
// the message loop until the quit message. The command line is ignored.
// Returns the process's exit status, 0 in every case.
int RunInstaller();
