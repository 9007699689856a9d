/*
 * Checks on a single thread how a stored percentage moves through ticks, the cap and a failure.
 */
#include "window/install_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallProgressTest, TimerTicksAddOneAndStopAtAHundred) {
  InstallProgress progress;
  progress.Store({82, 1000, 1000, 12.5});
  EXPECT_EQ(progress.Advance(), 83);
  progress.Store({98, 1000, 1000, 0});
  EXPECT_EQ(progress.Advance(), 99);
  EXPECT_EQ(progress.Advance(), 100);
  EXPECT_EQ(progress.Advance(), 100);
  EXPECT_EQ(progress.Load().percent, 100);
}

TEST(InstallProgressTest, StoredSetIsReadBackWholeAndClampedOnlyOnRequest) {
  InstallProgress progress;
  // Load gives 140 back because Store does not clamp; ClampedPercent then writes its 100 into the
  // set, so the second Load sees it.
  progress.Store({140, 5, 10, 2.5});
  const ProgressFigures figures = progress.Load();
  EXPECT_EQ(figures.percent, 140);
  EXPECT_EQ(figures.received, 5);
  EXPECT_EQ(figures.total, 10);
  EXPECT_DOUBLE_EQ(figures.speed, 2.5);
  EXPECT_EQ(progress.ClampedPercent(), 100);
  EXPECT_EQ(progress.Load().percent, 100);
}

TEST(InstallProgressTest, FailureFallsBackToTheLastReportedPercentBelowAHundred) {
  InstallProgress progress;
  EXPECT_EQ(progress.Fail(), 0);
  progress.Store({82, 1000, 1000, 0});
  // Eighteen of the thirty ticks take 82 to 100. Fail still returns 82, since Advance leaves the
  // reported percentage alone.
  for (int tick = 0; tick < 30; ++tick) progress.Advance();
  EXPECT_EQ(progress.Fail(), 82);
  EXPECT_EQ(progress.Load().percent, 82);
  progress.Store({100, 1000, 1000, 0});
  EXPECT_EQ(progress.Fail(), 99);
}

}  // namespace
