// Helpers of the end-to-end suite: running an installer executable as a
// child process, and looking at and clicking its window on the X display
// through xdotool.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// A started installer. Its standard output and error go to files in the
// temporary HOME. The destructor kills a process that is still running.
class InstallerProcess {
 public:
  // Starts `program` with this process's environment (the temporary HOME and
  // XDG folders); without `display`, DISPLAY is removed from it.
  explicit InstallerProcess(const std::string& program, bool display = true);
  ~InstallerProcess();
  InstallerProcess(const InstallerProcess&) = delete;
  InstallerProcess& operator=(const InstallerProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Waits up to `timeout_ms` for the process to end. True, with its exit
  // status (128 + signal when a signal ended it), when it ended.
  bool WaitForExit(int timeout_ms, int* exit_status);
  bool IsRunning();
  std::string StandardError() const;

 private:
  bool Reap();

  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string stderr_path_;
};

// Whether a display is there to test on.
bool HaveDisplay();

// The ids of the mapped windows of process `pid` whose title is exactly
// `title`. (The display may be shared with other programs showing the same
// title, so windows are always looked for by process too.)
std::vector<std::string> VisibleWindows(const std::string& title, pid_t pid);

// Waits up to `timeout_ms` until exactly one mapped window of `pid` has the
// title; its id, or empty when none came.
std::string WaitForWindow(const std::string& title, pid_t pid, int timeout_ms);

// Waits up to `timeout_ms` until no mapped window of `pid` has the title.
bool WaitForNoWindow(const std::string& title, pid_t pid, int timeout_ms);

// Moves the pointer to (x, y) inside the window and clicks the left button.
void ClickAt(const std::string& window, int x, int y);

// Unmaps the window (as if it had been taken off the screen).
void UnmapWindow(const std::string& window);

// When GWI_SCREENSHOT_DIR is set, saves the window as <dir>/<name>.png.
void SaveScreenshot(const std::string& window, const std::string& name);

// Polls `condition` every 20 ms for up to `timeout_ms`; its last answer.
template <typename Condition>
bool WaitFor(Condition condition, int timeout_ms);

}  // namespace e2e

#include <chrono>
#include <thread>

template <typename Condition>
bool e2e::WaitFor(Condition condition, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
