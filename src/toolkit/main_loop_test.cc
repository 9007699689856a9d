// One-shot timers of the main loop, which the animated-picture control and
// tests rely on.
#include "toolkit/main_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace toolkit {
namespace {

// Runs the loop until `done` or two seconds pass.
template <typename Done>
void PumpUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done() && std::chrono::steady_clock::now() < end) {
    if (!PumpMainLoop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(MainLoopTimerTest, TimersFireOnceByTheirDelayAndCancelledOnesNever) {
  std::vector<int> fired;
  const unsigned late = StartMainLoopTimer(60, [&] { fired.push_back(2); });
  const unsigned cancelled = StartMainLoopTimer(30, [&] { fired.push_back(9); });
  const unsigned early = StartMainLoopTimer(10, [&] { fired.push_back(1); });
  EXPECT_NE(0u, late);
  EXPECT_NE(late, cancelled);
  EXPECT_NE(cancelled, early);
  CancelMainLoopTimer(cancelled);
  PumpUntil([&] { return fired.size() >= 2; });
  EXPECT_EQ((std::vector<int>{1, 2}), fired);

  // Cancelling a timer that has fired, or no timer, changes nothing.
  CancelMainLoopTimer(late);
  CancelMainLoopTimer(0);
  bool later = false;
  StartMainLoopTimer(20, [&] { later = true; });
  PumpUntil([&] { return later; });
  EXPECT_TRUE(later);
  EXPECT_EQ((std::vector<int>{1, 2}), fired);
}

}  // namespace
}  // namespace toolkit
