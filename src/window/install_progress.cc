/*
 * Keeps one set of progress figures under a lock, where reports replace the whole set and the
 * other writers change only its percentage, by a tick, a cap or a failure.
 */
#include "window/install_progress.h"

#include <algorithm>

void InstallProgress::Store(const ProgressFigures& figures) {
  std::lock_guard<std::mutex> lock(mutex_);
  figures_ = figures;
  reported_percent_ = figures.percent;
}

ProgressFigures InstallProgress::Load() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return figures_;
}

int InstallProgress::ClampedPercent() {
  std::lock_guard<std::mutex> lock(mutex_);
  figures_.percent = std::min(figures_.percent, 100);
  return figures_.percent;
}

int InstallProgress::Advance() {
  std::lock_guard<std::mutex> lock(mutex_);
  figures_.percent = figures_.percent >= 100 ? 100 : figures_.percent + 1;
  return figures_.percent;
}

int InstallProgress::Fail() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The upper bound turns a reported 100 into 99, and a negative report becomes 0.
  figures_.percent = std::clamp(reported_percent_, 0, 99);
  return figures_.percent;
}
