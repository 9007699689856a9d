// Starting programs: no command interpreter, the working folder set for the
// child (our own working folder never changes), and nothing of ours
// inherited beyond standard input, output and error. POSIX uses posix_spawn;
// Windows starts through the shell (ShellExecuteExW) with the arguments
// joined into one parameter text by the command-line quoting rules; batch
// files (.bat, .cmd), which the system would run through its command
// interpreter, are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ProgramStart {
  std::wstring program;                 // full path of the executable
  std::vector<std::wstring> arguments;  // argv[1..]; argv[0] is the program
  std::wstring working_folder;          // empty: inherit ours
};

// Starts the program and waits for it. True when it was started; then
// `exit_code` (when given) holds its exit status, or 128 + the signal number
// when a signal ended it. False when it could not be started (missing, not
// executable, working folder not enterable). Blocks; any thread.
bool StartProgramAndWait(const ProgramStart& start, uint32_t* exit_code);

// Starts the program without waiting for it: a detached thread of ours reaps
// it when it ends, so no zombie is left, and it outlives us. True when it was
// started. Blocks only for the start itself; any thread.
bool StartProgramDetached(const ProgramStart& start);

// How StartProgramAsDesktopUser started a program.
enum class DesktopStart {
  kFailed,        // not started
  kDesktopShell,  // by the desktop's shell, as the user who runs the desktop
  kDirect,        // as StartProgramDetached does, as the user we run as
};

// Starts the program without waiting for it, as the user of the desktop
// rather than with the rights we were given: on Windows an installer that
// asked for administrator rights hands the start to the desktop's own shell
// (Explorer's process, which runs without them), which starts it with the
// same program, arguments and working folder; no handle of ours reaches it.
// When no desktop shell answers, it starts as StartProgramDetached does. On
// POSIX we run as the user already: always kDirect. Blocks only for the
// start itself; any thread.
DesktopStart StartProgramAsDesktopUser(const ProgramStart& start);

// Splits a parameter text at white space into arguments (no quoting rules,
// no shell expansion); empty pieces are dropped.
std::vector<std::wstring> SplitParameters(const std::wstring& parameters);

}  // namespace platform
