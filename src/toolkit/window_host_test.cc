// The window host on a real main loop, the same on every system: posted
// messages from other threads, timers, close and quit. Under ctest these run
// on the Xvfb display with real windows; without a display the same paths
// run offscreen.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "toolkit/window_host_fixture.h"

namespace toolkit {
namespace {

TEST_F(WindowHostTest, MessagesPostedFromAnotherThreadArriveInOrderOnTheMainThread) {
  std::thread worker([this] {
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(window_.PostMessage(kMsgPing, i, 0));
    window_.PostMessage(kMsgLast, 0, 7);
  });
  EXPECT_EQ(7, CPaintManagerUI::MessageLoop());
  worker.join();
  ASSERT_EQ(200u, window_.pings.size());
  for (int i = 0; i < 200; ++i) ASSERT_EQ(i, window_.pings[i]);
  for (auto id : window_.threads) EXPECT_EQ(std::this_thread::get_id(), id);
}

TEST_F(WindowHostTest, PostingFromTheMainThreadAlwaysQueues) {
  window_.PostMessage(kMsgPing, 1, 0);
  EXPECT_TRUE(window_.pings.empty());
  window_.PostMessage(kMsgLast, 0, 0);
  EXPECT_EQ(0, CPaintManagerUI::MessageLoop());
  EXPECT_EQ(std::vector<int>{1}, window_.pings);
}

TEST_F(WindowHostTest, QuitPostedBeforeTheLoopEndsItAtOnce) {
  PostQuitMessage(3);
  EXPECT_EQ(3, CPaintManagerUI::MessageLoop());
}

TEST_F(WindowHostTest, TimerReachesTheCustomMessageOperation) {
  ASSERT_TRUE(window_.SetTimer(1, 20));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, CPaintManagerUI::MessageLoop());
  // Three periods, less the timers' granularity.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3 * 20 - 16));
  EXPECT_EQ((std::vector<UINT>{1, 1, 1}), window_.timer_ids);
  // Killed: no more ticks.
  bool waited = false;
  StartMainLoopTimer(120, [&waited] { waited = true; });
  RunUntil([&] { return waited; });
  EXPECT_EQ(3u, window_.timer_ids.size());
  EXPECT_FALSE(window_.SetTimer(2, 0));
}

TEST_F(WindowHostTest, CloseDestroysTheWindowAndDropsLaterMessages) {
  window_.Close(IDOK);
  window_.PostMessage(kMsgPing, 5, 0);  // queued behind the close
  EXPECT_TRUE(window_.IsCreated());
  RunUntil([&] { return window_.final_messages == 1; });
  EXPECT_EQ(1, window_.final_messages);
  EXPECT_EQ(std::vector<UINT>{IDOK}, window_.closes);
  EXPECT_EQ(IDOK, window_.GetCloseResult());
  EXPECT_FALSE(window_.IsCreated());
  EXPECT_EQ(nullptr, window_.GetHWND());
  RunPendingTasks();
  EXPECT_TRUE(window_.pings.empty());
  EXPECT_FALSE(window_.PostMessage(kMsgPing, 6, 0));
}

TEST_F(WindowHostTest, WorkersMayPostWhileTheWindowIsDestroyed) {
  std::atomic<bool> refused{false};
  std::atomic<int> posted{0};
  std::thread worker([&] {
    while (window_.PostMessage(kMsgPing, 0, 0)) ++posted;
    refused = true;
  });
  while (posted < 100) std::this_thread::yield();
  window_.Destroy();
  worker.join();
  EXPECT_TRUE(refused);
  RunPendingTasks();
  EXPECT_TRUE(window_.pings.empty());  // queued for a window that is gone
}

}  // namespace
}  // namespace toolkit
