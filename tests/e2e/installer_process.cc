/*
 * Runs an installer as a child process and drives its window through xdotool. The constructor
 * spawns the child with its output sent to files, and Reap collects its exit status once for both
 * WaitForExit and IsRunning. The window functions run shell commands through Capture and pass
 * window ids around as text.
 */
#include "tests/e2e/installer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/temp_home.h"

extern char** environ;

namespace e2e {
namespace {

// Output of a shell command (its standard output).
std::string Capture(const std::string& command) {
  // Stays empty when the pipe cannot be opened, so callers cannot tell that from a command that
  // printed nothing.
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// The anchors demand the whole title, so a window whose title merely adds a suffix such as "_7"
// does not match.
std::string TitlePattern(const std::string& title) {
  // The titles used here hold no regular-expression or shell characters.
  return "'^" + title + "$'";
}

}  // namespace

InstallerProcess::InstallerProcess(const std::string& program, bool display) {
  // Numbers the output files so that several installers in one test process keep separate logs.
  static int counter = 0;
  const std::string base = testsupport::TempHome() + "/installer-" + std::to_string(counter++);
  stderr_path_ = base + ".err";
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!display && std::string(*e).rfind("DISPLAY=", 0) == 0) continue;
    variables.emplace_back(*e);
  }
  // Taken only after the list is complete: growing it could move the strings and leave these
  // pointers dangling.
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (base + ".out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

InstallerProcess::~InstallerProcess() {
  // A child that still runs is killed and then waited for, so it neither outlives the test nor
  // stays a zombie.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool InstallerProcess::Reap() {
  // WNOHANG makes this a poll. After success the pid is not waited for again, since the system may
  // reuse it; status_ keeps the result.
  if (pid_ > 0 && !reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return reaped_;
}

bool InstallerProcess::WaitForExit(int timeout_ms, int* exit_status) {
  // On a timeout the child keeps running and exit_status is left untouched.
  if (pid_ <= 0 || !WaitFor([this] { return Reap(); }, timeout_ms)) return false;
  // Death by a signal is reported as the shell does: SIGKILL, 9, gives 137.
  if (exit_status != nullptr) {
    *exit_status = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  return true;
}

bool InstallerProcess::IsRunning() { return pid_ > 0 && !Reap(); }

std::string InstallerProcess::StandardError() const { return testsupport::ReadFile(stderr_path_); }

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

std::vector<std::string> VisibleWindows(const std::string& title, pid_t pid) {
  // With --all a window must match both the pid and the title, which keeps installers running side
  // by side apart.
  std::istringstream ids(Capture("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                 " --name " + TitlePattern(title) + " 2>/dev/null"));
  std::vector<std::string> result;
  for (std::string id; ids >> id;) result.push_back(id);
  return result;
}

std::string WaitForWindow(const std::string& title, pid_t pid, int timeout_ms) {
  std::vector<std::string> found;
  // Waits for exactly one match; none or several at the timeout give an empty string.
  WaitFor([&] { return (found = VisibleWindows(title, pid)).size() == 1; }, timeout_ms);
  return found.size() == 1 ? found[0] : std::string();
}

bool WaitForNoWindow(const std::string& title, pid_t pid, int timeout_ms) {
  return WaitFor([&] { return VisibleWindows(title, pid).empty(); }, timeout_ms);
}

void ClickAt(const std::string& window, int x, int y) {
  Capture("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
          std::to_string(y) + " sleep 0.1 click 1");
}

void UnmapWindow(const std::string& window) { Capture("xdotool windowunmap " + window); }

void SaveScreenshot(const std::string& window, const std::string& name) {
  const char* folder = std::getenv("GWI_SCREENSHOT_DIR");
  if (folder == nullptr || *folder == '\0') return;
  Capture("import -window " + window + " '" + std::string(folder) + "/" + name + ".png'");
}

}  // namespace e2e
