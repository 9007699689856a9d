// The display connection of the process.
#pragma once

namespace toolkit {

// Initialises GTK once, on the main thread, without the program's arguments
// and without letting GTK change the process locale. Returns false when
// there is no display: windows can then only be created offscreen and
// message boxes go to standard error. Later calls return the first answer.
bool InitDisplay();

// Whether InitDisplay succeeded. Any thread.
bool HasDisplay();

}  // namespace toolkit
