#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "platform/program_start.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

// One argument quoted so that the program's command-line parser gives it
// back unchanged: quotes only when needed, backslashes doubled before a
// quote.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t ch : argument) {
    if (ch == L'\\') {
      ++backslashes;
      continue;
    }
    if (ch == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += ch;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring ParameterText(const std::vector<std::wstring>& arguments) {
  std::wstring text;
  for (const std::wstring& argument : arguments) {
    if (!text.empty()) text += L' ';
    text += QuotedArgument(argument);
  }
  return text;
}

// Starts the program; the process handle (when one was made) goes to
// `process`.
bool Start(const ProgramStart& start, ScopedHandle* process) {
  if (start.program.empty()) return false;
  const std::wstring parameters = ParameterText(start.arguments);
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // No error boxes of the shell; the process handle for the wait.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = start.program.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = start.working_folder.empty() ? nullptr : start.working_folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return false;
  process->Reset(info.hProcess);
  return true;
}

}  // namespace

bool StartProgramAndWait(const ProgramStart& start, uint32_t* exit_code) {
  ScopedHandle process;
  if (!Start(start, &process)) return false;
  DWORD code = 0;
  if (process.valid()) {
    WaitForSingleObject(process.get(), INFINITE);
    GetExitCodeProcess(process.get(), &code);
  }
  if (exit_code) *exit_code = code;
  return true;
}

bool StartProgramDetached(const ProgramStart& start) {
  ScopedHandle process;
  return Start(start, &process);
}

}  // namespace platform
