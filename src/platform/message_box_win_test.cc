// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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

// The icon's picture drawn at 32 x 32: two handles of one system icon (a
// box may load its own copy) draw the same pixels, two icons do not.
std::vector<uint32_t> PixelsOf(HICON icon) {
  constexpr int kSide = 32;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kSide;
  info.bmiHeader.biHeight = -kSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dc != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (icon != nullptr && DrawIconEx(dc, 0, 0, icon, kSide, kSide, 0, nullptr, DI_NORMAL)) {
      GdiFlush();
      const uint32_t* first = static_cast<const uint32_t*>(bits);
      pixels.assign(first, first + kSide * kSide);
    }
    SelectObject(dc, old);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (dc != nullptr) DeleteDC(dc);
  return pixels;
}

// Runs before the test below, which leaves other threads' boxes answered at
// once.
TEST(MessageBoxWinTest, EachKindShowsItsSystemIcon) {
  const struct {
    MessageBoxIcon kind;
    const wchar_t* caption;
    LPCWSTR system_icon;
    LPCWSTR other_icon;
  } cases[] = {
      {MessageBoxIcon::kWarning, L"Warning", IDI_WARNING, IDI_ERROR},
      {MessageBoxIcon::kError, L"Error", IDI_ERROR, IDI_WARNING},
  };
  for (const auto& c : cases) {
    std::thread worker([&] { ShowMessageBox(L"text", c.caption, c.kind); });
    HWND box = FindBox(c.caption);
    EXPECT_NE(box, nullptr);
    if (box != nullptr) {
      // The box is found as soon as it exists; its icon comes with the
      // dialog's initialisation, which may still be running.
      const std::vector<uint32_t> expected = PixelsOf(LoadIconW(nullptr, c.system_icon));
      const std::vector<uint32_t> other = PixelsOf(LoadIconW(nullptr, c.other_icon));
      ASSERT_FALSE(expected.empty());
      ASSERT_NE(expected, other);
      std::vector<uint32_t> shown = PixelsOf(IconOf(box));
      for (int i = 0; i < 500 && shown != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown = PixelsOf(IconOf(box));
      }
      EXPECT_TRUE(shown == expected) << "the box does not show the system icon of its kind";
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
