// The Win32 window host under Wine on the Xvfb display: the native window,
// its placement, mouse messages as the system delivers them, the tooltip,
// minimising, and a close request of the system.
// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>

#include "toolkit/window_host_fixture.h"

namespace toolkit {
namespace {

RECT WorkArea() {
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

TEST_F(WindowHostTest, ACaptionlessLayeredPopupFoundByItsTitle) {
  HWND window = window_.GetHWND();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(window, ::FindWindowW(nullptr, L"Host test"));
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR ex_style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(ex_style & WS_EX_LAYERED);
  EXPECT_TRUE(::IsWindowVisible(window));
}

TEST_F(WindowHostTest, CentredOnTheWorkAreaThenResizedAroundTheTopLeftCorner) {
  window_.CenterWindow();
  RECT rect;
  ::GetWindowRect(window_.GetHWND(), &rect);
  const RECT work = WorkArea();
  EXPECT_EQ(120, rect.right - rect.left);  // 96 DPI: one device pixel each
  EXPECT_EQ(80, rect.bottom - rect.top);
  EXPECT_EQ(work.left + (work.right - work.left - 120) / 2, rect.left);
  EXPECT_EQ(work.top + (work.bottom - work.top - 80) / 2, rect.top);

  window_.ResizeClient(150, 100);
  RECT resized;
  ::GetWindowRect(window_.GetHWND(), &resized);
  EXPECT_EQ(rect.left, resized.left);
  EXPECT_EQ(rect.top, resized.top);
  EXPECT_EQ(150, resized.right - resized.left);
  EXPECT_EQ(100, resized.bottom - resized.top);
  EXPECT_EQ((UiRect{0, 0, 150, 100}), window_.FindControl(L"l")->GetPos());
}

TEST_F(WindowHostTest, MouseMessagesClickByName) {
  HWND window = window_.GetHWND();
  ::SendMessageW(window, WM_MOUSEMOVE, 0, Point(70, 50));
  EXPECT_EQ(window_.FindControl(L"b"), window_.GetPaintManager().GetHotControl());
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(70, 50));
  EXPECT_EQ(window, ::GetCapture());  // the release comes here wherever it happens
  ::SendMessageW(window, WM_LBUTTONUP, 0, Point(71, 51));
  EXPECT_EQ(1, window_.clicks);
  EXPECT_EQ(nullptr, ::GetCapture());
  // Released away from the button: no click.
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(70, 50));
  ::SendMessageW(window, WM_LBUTTONUP, 0, Point(10, 70));
  EXPECT_EQ(1, window_.clicks);
  // Capture taken away by another window: the press is gone.
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(70, 50));
  ::ReleaseCapture();
  EXPECT_EQ(nullptr, window_.GetPaintManager().GetPushedControl());
  ::SendMessageW(window, WM_LBUTTONUP, 0, Point(70, 50));
  EXPECT_EQ(1, window_.clicks);
}

struct TooltipSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK TakeTooltip(HWND candidate, LPARAM data) {
  auto* search = reinterpret_cast<TooltipSearch*>(data);
  wchar_t name[64] = {};
  ::GetClassNameW(candidate, name, 64);
  if (std::wstring(name) == TOOLTIPS_CLASSW && ::GetWindow(candidate, GW_OWNER) == search->owner) {
    search->found = candidate;
    return FALSE;
  }
  return TRUE;
}

// The tooltip control of `window`, found among the thread's windows.
HWND TooltipOf(HWND window) {
  TooltipSearch search{window, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), TakeTooltip, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TooltipText(HWND tooltip, HWND window) {
  wchar_t text[80] = {};
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = window;
  tool.uId = 1;
  tool.lpszText = text;
  ::SendMessageW(tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  return text;
}

TEST_F(WindowHostTest, TheTooltipFollowsTheControlUnderThePointer) {
  HWND window = window_.GetHWND();
  HWND tooltip = TooltipOf(window);
  ASSERT_NE(nullptr, tooltip);
  ::SendMessageW(window, WM_MOUSEMOVE, 0, Point(70, 50));
  EXPECT_EQ(L"tip", TooltipText(tooltip, window));
  ::SendMessageW(window, WM_MOUSEMOVE, 0, Point(10, 70));
  EXPECT_EQ(L"", TooltipText(tooltip, window));
}

TEST_F(WindowHostTest, MinimisedAndShownNormallyAgain) {
  window_.ShowWindowCommand(SW_MINIMIZE);
  EXPECT_TRUE(window_.IsMinimized());
  window_.ShowWindowCommand(SW_SHOWNORMAL);
  EXPECT_FALSE(window_.IsMinimized());
  EXPECT_TRUE(window_.IsWindowVisible());
  window_.ShowWindowCommand(SW_HIDE);
  EXPECT_FALSE(window_.IsWindowVisible());
}

TEST_F(WindowHostTest, ACloseRequestOfTheSystemGoesThroughTheQueue) {
  ::SendMessageW(window_.GetHWND(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(window_.closes.empty());  // queued, not handled inside the send
  RunUntil([&] { return window_.final_messages == 1; });
  EXPECT_EQ(std::vector<UINT>{IDCANCEL}, window_.closes);
  EXPECT_FALSE(window_.IsCreated());
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

TEST_F(WindowHostTest, TabThenReturnPressesTheFocusedButtonAndOtherKeysAreTheSystems) {
  HWND window = window_.GetHWND();
  ::SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);  // nothing has the focus yet
  EXPECT_EQ(0, window_.clicks);
  ::SendMessageW(window, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(window_.FindControl(L"b"), window_.GetPaintManager().GetFocusedControl());
  ::SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(1, window_.clicks);
  ::SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(2, window_.clicks);
  ::SendMessageW(window, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(2, window_.clicks);
}

}  // namespace
}  // namespace toolkit
