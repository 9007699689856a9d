#include "util/run_program.h"

#include "platform/program_start.h"

bool RunProgram(const std::wstring& program, const wchar_t* parameters,
                const wchar_t* working_folder, bool wait, bool /*show*/, const wchar_t* /*verb*/,
                uint32_t* exit_code) {
  platform::ProgramStart start;
  start.program = program;
  if (parameters != nullptr) start.arguments = platform::SplitParameters(parameters);
  if (working_folder != nullptr) start.working_folder = working_folder;
  if (!wait) return platform::StartProgramDetached(start);
  return platform::StartProgramAndWait(start, exit_code);
}
