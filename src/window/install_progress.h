// The progress figures the installer window shows, shared between the
// controller's worker thread (which stores reports) and the window thread
// (which shows them and advances the percentage while the package installs).
// All operations take one internal lock, so a reader always gets one
// consistent set. Any thread.
#pragma once

#include <cstdint>
#include <mutex>

struct ProgressFigures {
  int percent = 0;       // overall progress, 0 to 100
  int64_t received = 0;  // bytes of the package received
  int64_t total = 0;     // bytes of the package in all
  double speed = 0;      // bytes per second
};

class InstallProgress {
 public:
  // Replaces all four figures at once (a progress report). Its percentage is
  // also kept as the last one the controller reported.
  void Store(const ProgressFigures& figures);

  // The current set.
  ProgressFigures Load() const;

  // Limits the percentage to 100 and returns it (shown by the status refresh).
  int ClampedPercent();

  // Adds 1 to the percentage (a tick of the install timer) and returns the
  // result limited to 100, which is also stored.
  int Advance();

  // The run failed: the percentage goes back to the last one the controller
  // reported (what the run really reached; the install timer only guesses),
  // never 100, since a failed installation is not complete. Returns it.
  int Fail();

 private:
  mutable std::mutex mutex_;
  ProgressFigures figures_;
  int reported_percent_ = 0;
};
