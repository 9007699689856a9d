// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/message_box.h"

namespace platform {
namespace {

// The box's window, once the worker's box is on screen.
HWND FindBox(const wchar_t* caption) {
  for (int i = 0; i < 500; ++i) {
    if (HWND box = FindWindowW(L"#32770", caption)) return box;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

// A window thread that stops an installation answers the worker's open box,
// and every box asked for after that, so that waiting for the worker never
// deadlocks.
TEST(MessageBoxWinTest, PendingBoxesOfOtherThreadsAreAnswered) {
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ShowMessageBox(L"Game is running", L"Warning", MessageBoxIcon::kWarning);
    returned = true;
  });
  HWND box = FindBox(L"Warning");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(returned);
  AnswerPendingMessageBoxes();
  worker.join();
  EXPECT_TRUE(returned);

  std::thread late([] { ShowMessageBox(L"late", L"Late", MessageBoxIcon::kWarning); });
  late.join();  // answered at once, never shown
  EXPECT_EQ(FindWindowW(L"#32770", L"Late"), nullptr);
}

}  // namespace
}  // namespace platform
