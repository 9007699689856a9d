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

// Keeps the first icon an icon-showing static control reports.
BOOL CALLBACK TakeIcon(HWND child, LPARAM found) {
  HICON icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
  if (icon == nullptr) return TRUE;
  *reinterpret_cast<HICON*>(found) = icon;
  return FALSE;
}

// The icon a box shows: the first icon-showing static control in it.
HICON IconOf(HWND box) {
  HICON found = nullptr;
  EnumChildWindows(box, TakeIcon, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Runs before the test below, which leaves other threads' boxes answered at
// once.
TEST(MessageBoxWinTest, EachKindShowsItsSystemIcon) {
  const struct {
    MessageBoxIcon kind;
    const wchar_t* caption;
    LPCWSTR system_icon;
  } cases[] = {
      {MessageBoxIcon::kWarning, L"Warning", IDI_WARNING},
      {MessageBoxIcon::kError, L"Error", IDI_ERROR},
  };
  for (const auto& c : cases) {
    std::thread worker([&] { ShowMessageBox(L"text", c.caption, c.kind); });
    HWND box = FindBox(c.caption);
    EXPECT_NE(box, nullptr);
    if (box != nullptr) {
      // The box is found as soon as it exists; its icon comes with the
      // dialog's initialisation, which may still be running.
      const HICON expected = LoadIconW(nullptr, c.system_icon);
      HICON shown = IconOf(box);
      for (int i = 0; i < 500 && shown != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown = IconOf(box);
      }
      EXPECT_EQ(shown, expected);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    worker.join();
  }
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
