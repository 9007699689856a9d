// The keyboard through the paint manager's entry point: the focus order, the
// wrap at both ends, the press of the focused button and the focus mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/notify.h"
#include "toolkit/paint_manager.h"
#include "toolkit/skin_test_fixture.h"

namespace toolkit {
namespace {

using testing_support::Rendered;

constexpr unsigned kFocusOrange = 0xFFFAAD15;

class Clicks : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == kNotifyClick) names.push_back(msg.pSender->GetName());
  }
  std::vector<std::wstring> names;
};

class KeyboardFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "late" has no tab index and comes after the indexed ones; "hidden" and
    // "below" (outside the client area) cannot take the focus; the label
    // takes no clicks.
    ASSERT_TRUE(
        pm_.LoadSkin("<Window><HorizontalLayout bkcolor='#FF000000'>"
                     "<Label name='back' width='200' height='100'/>"
                     "<Button name='late' float='true' pos='10,10,30,30'/>"
                     "<Button name='second' float='true' pos='40,10,60,30' tabindex='2'/>"
                     "<Button name='first' float='true' pos='70,40,130,70' tabindex='1'/>"
                     "<Button name='hidden' float='true' pos='140,10,160,30' visible='false'/>"
                     "<Button name='below' float='true' pos='10,120,30,140'/>"
                     "</HorizontalLayout></Window>"));
    pm_.SetClientSize(200, 100);
    pm_.SetNotifier(&clicks_);
  }
  std::wstring Focused() {
    CControlUI* focused = pm_.GetFocusedControl();
    return focused ? focused->GetName() : L"";
  }

  CPaintManagerUI pm_;
  Clicks clicks_;
};

TEST_F(KeyboardFocusTest, TabVisitsTheButtonsInTabOrderAndWraps) {
  EXPECT_EQ(L"", Focused());
  std::vector<std::wstring> visited;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(pm_.OnKeyDown(Key::kTab));
    visited.push_back(Focused());
  }
  EXPECT_EQ((std::vector<std::wstring>{L"first", L"second", L"late", L"first"}), visited);
  EXPECT_TRUE(pm_.OnKeyDown(Key::kShiftTab));
  EXPECT_EQ(L"late", Focused());

  // With no focus, Shift+Tab starts at the last.
  pm_.OnMouseDown(150, 80);
  pm_.OnMouseUp(150, 80);
  EXPECT_EQ(L"", Focused());
  EXPECT_TRUE(pm_.OnKeyDown(Key::kShiftTab));
  EXPECT_EQ(L"late", Focused());
}

TEST_F(KeyboardFocusTest, OnlyTheFocusedVisibleButtonIsPressed) {
  // Nothing focused: no key presses anything.
  EXPECT_FALSE(pm_.OnKeyDown(Key::kReturn));
  EXPECT_FALSE(pm_.OnKeyDown(Key::kSpace));
  EXPECT_TRUE(clicks_.names.empty());

  pm_.OnKeyDown(Key::kTab);
  EXPECT_TRUE(pm_.OnKeyDown(Key::kReturn));
  EXPECT_TRUE(pm_.OnKeyDown(Key::kSpace));
  EXPECT_EQ((std::vector<std::wstring>{L"first", L"first"}), clicks_.names);

  // Hidden, the focused button loses the focus and takes no key.
  pm_.FindControl(L"first")->SetVisible(false);
  EXPECT_EQ(L"", Focused());
  EXPECT_FALSE(pm_.OnKeyDown(Key::kReturn));
  EXPECT_EQ(2u, clicks_.names.size());
  pm_.OnKeyDown(Key::kTab);
  EXPECT_EQ(L"second", Focused());

  // Moved out of the client area, it is skipped and takes no key either.
  pm_.FindControl(L"second")->SetAttribute(L"pos", L"40,110,60,130");
  EXPECT_FALSE(pm_.OnKeyDown(Key::kSpace));
  pm_.OnKeyDown(Key::kTab);
  EXPECT_EQ(L"late", Focused());
}

TEST_F(KeyboardFocusTest, TheFocusedButtonIsMarkedAroundItsEdge) {
  const UiRect around_first{66, 36, 134, 74};  // 4 pixels out from "first"
  Rendered before(pm_);
  EXPECT_EQ(0, before.Count(around_first, kFocusOrange, 24));
  pm_.OnKeyDown(Key::kTab);
  Rendered marked(pm_);
  // The outline's left edge, two pixels wide, a pixel out from the button.
  EXPECT_GT(marked.Count(UiRect{67, 45, 69, 65}, kFocusOrange, 24), 30);
  // The button itself is not painted over.
  EXPECT_EQ(0, marked.Count(UiRect{72, 42, 128, 68}, kFocusOrange, 24));
  pm_.OnKeyDown(Key::kTab);
  Rendered moved(pm_);
  EXPECT_EQ(0, moved.Count(UiRect{67, 45, 69, 65}, kFocusOrange, 24));
}

}  // namespace
}  // namespace toolkit
