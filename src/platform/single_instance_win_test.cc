// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>

#include "platform/single_instance.h"

namespace platform {
namespace {

std::wstring UniqueName(const wchar_t* what) {
  return std::wstring(L"GameInstallVEXKITMutex-") + what + L"-" +
         std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
}

TEST(InstanceLockWinTest, SecondHolderOfTheNameLearnsThatOneRuns) {
  const std::wstring name = UniqueName(L"Iron Harbor");
  auto first = std::make_unique<InstanceLock>(name);
  EXPECT_EQ(first->state(), InstanceLockState::kAcquired);
  {
    InstanceLock second(name);
    EXPECT_EQ(second.state(), InstanceLockState::kAlreadyHeld);
    InstanceLock other(UniqueName(L"Another Game"));
    EXPECT_EQ(other.state(), InstanceLockState::kAcquired);
  }
  // The name is the system's named mutex, seen by every process.
  HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  EXPECT_NE(opened, nullptr);
  if (opened != nullptr) CloseHandle(opened);
  first.reset();
  EXPECT_EQ(InstanceLock(name).state(), InstanceLockState::kAcquired);
  // A name the system refuses (a namespace it does not know) leaves the lock
  // unavailable; the installer then carries on as the first instance.
  EXPECT_EQ(InstanceLock(L"NoSuchNamespace\\x").state(), InstanceLockState::kUnavailable);
}

TEST(PresentRunningWindowWinTest, FindsTheWindowByItsTitleAndRestoresIt) {
  const std::wstring title = UniqueName(L"Install Game - Iron Harbor");
  EXPECT_FALSE(PresentRunningWindow(title));
  HWND window = CreateWindowExW(0, L"STATIC", title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window));
  EXPECT_TRUE(PresentRunningWindow(title));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  DestroyWindow(window);
  EXPECT_FALSE(PresentRunningWindow(title));
}

}  // namespace
}  // namespace platform
