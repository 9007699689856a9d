/*
 * Translates the caller's program, parameters and folder into a platform::ProgramStart and hands
 * it to one of three platform launchers. StartOf does the translation for both public functions,
 * so they split parameters alike.
 */
#include "util/run_program.h"

#include "platform/program_start.h"

namespace {

platform::ProgramStart StartOf(const std::wstring& program, const wchar_t* parameters,
                               const wchar_t* working_folder) {
  platform::ProgramStart start;
  start.program = program;
  // Null parameters or a null folder leave that field as ProgramStart initialises it.
  if (parameters != nullptr) start.arguments = platform::SplitParameters(parameters);
  if (working_folder != nullptr) start.working_folder = working_folder;
  return start;
}

}  // namespace

bool RunProgram(const std::wstring& program, const wchar_t* parameters,
                const wchar_t* working_folder, bool wait, bool /*show*/, const wchar_t* /*verb*/,
                uint32_t* exit_code) {
  const platform::ProgramStart start = StartOf(program, parameters, working_folder);
  // exit_code is not touched on this path.
  if (!wait) return platform::StartProgramDetached(start);
  return platform::StartProgramAndWait(start, exit_code);
}

bool RunProgramAsDesktopUser(const std::wstring& program, const wchar_t* parameters,
                             const wchar_t* working_folder) {
  // Any outcome other than kFailed counts as started.
  return platform::StartProgramAsDesktopUser(StartOf(program, parameters, working_folder)) !=
         platform::DesktopStart::kFailed;
}
