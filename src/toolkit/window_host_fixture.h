// A window on the real main loop for the host tests of every system: a small
// skin with a label and a button "b", recording what reaches it. The window
// is native where there is a display, offscreen otherwise.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/display.h"
#include "toolkit/main_loop.h"
#include "toolkit/messages.h"
#include "toolkit/skin_test_fixture.h"
#include "toolkit/window_impl_base.h"

namespace toolkit {

constexpr UINT kMsgPing = WM_USER + 1;
constexpr UINT kMsgLast = WM_USER + 2;

class LoopWindow : public WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"LoopWindow"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }  // a package path
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override {
    threads.push_back(std::this_thread::get_id());
    if (msg == kMsgPing) {
      pings.push_back(static_cast<int>(wparam));
      handled = true;
    } else if (msg == kMsgLast) {
      PostQuitMessage(static_cast<int>(lparam));
      handled = true;
    } else if (msg == WM_TIMER) {
      timer_ids.push_back(static_cast<UINT>(wparam));
      if (timer_ids.size() == 3) {
        KillTimer(1);
        PostQuitMessage(0);
      }
      handled = true;
    } else if (msg == WM_CLOSE) {
      closes.push_back(static_cast<UINT>(wparam));
    }
    return 0;
  }
  void OnFinalMessage(HWND) override { ++final_messages; }

  void InitWindow() override {
    MapNotify(kNotifyClick, L"b", [this](TNotifyUI&) { ++clicks; });
  }

  int clicks = 0;
  std::vector<int> pings;
  std::vector<UINT> timer_ids;
  std::vector<UINT> closes;
  std::vector<std::thread::id> threads;
  int final_messages = 0;
};

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res_.Write("skin.xml",
               "<Window caption='0,0,0,20'><HorizontalLayout bkcolor='#FF336699'>"
               "<Label name='l' text='x'/>"
               "<Button name='b' float='true' pos='60,40,100,60' tooltip='tip' tabindex='1'/>"
               "</HorizontalLayout></Window>");
    if (InitDisplay()) {
      ASSERT_NE(nullptr, window_.Create(nullptr, L"Host test", 0, 0, 0, 0, 120, 80));
      window_.ShowWindow();
    } else {
      ASSERT_TRUE(window_.CreateOffscreen(120, 80));
    }
  }

  // Runs the main loop until `done` or `ms` pass; true when done.
  static bool RunUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
      if (!PumpMainLoop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  testing_support::ResourceFolder res_;
  LoopWindow window_;
};

}  // namespace toolkit
