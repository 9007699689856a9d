// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlobj.h>
#include <servprov.h>
// clang-format on

#include "platform/com_win.h"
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

// True for files the system would hand to its command interpreter, which
// reads the parameter text as commands.
bool RunsThroughCommandInterpreter(const std::wstring& program) {
  const std::size_t dot = program.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  const std::wstring extension = program.substr(dot);
  return lstrcmpiW(extension.c_str(), L".bat") == 0 || lstrcmpiW(extension.c_str(), L".cmd") == 0;
}

// What both ways of starting check first: no command interpreter, and a
// working folder that exists (the shell may fall back to another folder; a
// program must start in the one it was given, or not at all).
bool StartableAsGiven(const ProgramStart& start) {
  if (start.program.empty() || RunsThroughCommandInterpreter(start.program)) return false;
  if (!start.working_folder.empty()) {
    const DWORD attributes = GetFileAttributesW(start.working_folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return false;
    }
  }
  return true;
}

// Starts the program; the process handle (when one was made) goes to
// `process`.
bool Start(const ProgramStart& start, ScopedHandle* process) {
  if (!StartableAsGiven(start)) return false;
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

// A VARIANT holding a copy of `text` as a BSTR, freed with the object.
class BstrVariant {
 public:
  explicit BstrVariant(const std::wstring& text) {
    VariantInit(&value_);
    value_.vt = VT_BSTR;
    value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  ~BstrVariant() { VariantClear(&value_); }
  BstrVariant(const BstrVariant&) = delete;
  BstrVariant& operator=(const BstrVariant&) = delete;
  bool valid() const { return value_.bstrVal != nullptr; }
  const VARIANT& get() const { return value_; }

 private:
  VARIANT value_;
};

// Hands the start to the shell of the desktop window, which runs in
// Explorer's process as the user who logged on: the shell-window list finds
// the desktop's browser, its view's background object gives the shell's
// automation object, and that one's ShellExecute starts the program. False
// when any step is missing (no desktop shell, another shell) or refused.
bool StartThroughDesktopShell(const ProgramStart& start) {
  ComScope com;
  if (!com.usable()) return false;
  ComPtr<IShellWindows> windows;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                              IID_PPV_ARGS(windows.out())))) {
    return false;
  }
  VARIANT desktop_location;
  VariantInit(&desktop_location);
  desktop_location.vt = VT_I4;
  desktop_location.lVal = CSIDL_DESKTOP;
  VARIANT empty;
  VariantInit(&empty);
  long desktop_window = 0;
  ComPtr<IDispatch> desktop;
  if (windows->FindWindowSW(&desktop_location, &empty, SWC_DESKTOP, &desktop_window,
                            SWFO_NEEDDISPATCH, desktop.out()) != S_OK ||
      !desktop) {
    return false;
  }
  ComPtr<IServiceProvider> services;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> background;
  ComPtr<IShellFolderViewDual> folder_view;
  ComPtr<IDispatch> application;
  ComPtr<IShellDispatch2> shell;
  if (FAILED(desktop->QueryInterface(IID_PPV_ARGS(services.out()))) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_PPV_ARGS(browser.out()))) ||
      FAILED(browser->QueryActiveShellView(view.out())) || !view ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_PPV_ARGS(background.out()))) ||
      FAILED(background->QueryInterface(IID_PPV_ARGS(folder_view.out()))) ||
      FAILED(folder_view->get_Application(application.out())) || !application ||
      FAILED(application->QueryInterface(IID_PPV_ARGS(shell.out())))) {
    return false;
  }
  BstrVariant parameters(ParameterText(start.arguments));
  // (An empty folder is the shell's default, as for ShellExecuteExW.)
  BstrVariant folder(start.working_folder);
  BstrVariant operation(L"open");
  BSTR program = SysAllocStringLen(start.program.data(), static_cast<UINT>(start.program.size()));
  VARIANT show;
  VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  bool started = false;
  if (program != nullptr && parameters.valid() && folder.valid() && operation.valid()) {
    started = SUCCEEDED(
        shell->ShellExecute(program, parameters.get(), folder.get(), operation.get(), show));
  }
  SysFreeString(program);
  return started;
}

}  // namespace

DesktopStart StartProgramAsDesktopUser(const ProgramStart& start) {
  if (!StartableAsGiven(start)) return DesktopStart::kFailed;
  // The desktop's shell reports a program it cannot start to the user, not
  // to us: a missing one is refused here.
  const DWORD attributes = GetFileAttributesW(start.program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return DesktopStart::kFailed;
  }
  if (StartThroughDesktopShell(start)) return DesktopStart::kDesktopShell;
  return StartProgramDetached(start) ? DesktopStart::kDirect : DesktopStart::kFailed;
}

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
