// Starting another program, never through a shell.
#pragma once

#include <cstdint>
#include <string>

// Starts `program` with `parameters` split at white space into separate
// arguments (never interpreted by a shell), in `working_folder` when given
// (our own working folder is never changed). Null texts are absent; `verb`
// and `show` have no POSIX meaning and are ignored.
// With `wait`, blocks until the program ends and stores its exit code in
// `exit_code` when given (0 when it cannot be read; 128 + signal number when
// a signal ended it). Without `wait`, the child is left to run detached and
// never becomes a zombie of ours.
// True when the program was started; false when it is missing, not
// executable or the working folder cannot be entered.
bool RunProgram(const std::wstring& program, const wchar_t* parameters,
                const wchar_t* working_folder, bool wait, bool show, const wchar_t* verb,
                uint32_t* exit_code = nullptr);

// Starts `program` as RunProgram does without waiting (the same arguments and
// working folder), but as the user of the desktop rather than with rights we
// were given (platform::StartProgramAsDesktopUser: on Windows through the
// desktop's shell when it answers). True when the program was started.
bool RunProgramAsDesktopUser(const std::wstring& program, const wchar_t* parameters,
                             const wchar_t* working_folder);
