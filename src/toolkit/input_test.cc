// Pointer input through the paint manager's entry points, and its route to
// a window's notification map.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/skin_test_fixture.h"
#include "toolkit/window_impl_base.h"

namespace toolkit {
namespace {

using testing_support::ResourceFolder;

// A caption band of 43 pixels with two small buttons in it, a button below,
// a hidden button and a label over the whole window.
const char kSkin[] =
    "<Window caption='0,0,0,43'><HorizontalLayout>"
    "<Label name='back' width='200' height='100'/>"
    "<Button name='min_btn' float='true' pos='150,5,168,23' tooltip='min' cursor='hand'/>"
    "<Button name='close_btn' float='true' pos='175,5,193,23' tooltip='close' cursor='hand'/>"
    "<Button name='play_btn' float='true' pos='50,60,150,90'/>"
    "<Button name='ghost' float='true' pos='0,60,40,90' visible='false'/>"
    "</HorizontalLayout></Window>";

class ClickWindow : public WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"ClickWindow"; }
  std::wstring GetSkinFile() override { return L"XML_SKIN"; }
  void InitWindow() override {
    initialised_with = FindControl(L"play_btn") != nullptr;
    for (const wchar_t* name : {L"min_btn", L"close_btn", L"play_btn", L"ghost"}) {
      MapNotify(kNotifyClick, name,
                [this](TNotifyUI& msg) { clicks.push_back(msg.pSender->GetName()); });
    }
  }
  bool initialised_with = false;
  std::vector<std::wstring> clicks;
};

class PointerInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res_.Write("skin.xml", kSkin);
    res_.ResourceList("<Xml id='XML_SKIN' path='skin.xml'/>");
    ASSERT_TRUE(window_.CreateOffscreen(200, 100));
  }
  CPaintManagerUI& pm() { return window_.GetPaintManager(); }

  ResourceFolder res_;
  ClickWindow window_;
};

TEST_F(PointerInputTest, SkinFromTheFileTableThenInitWindow) {
  EXPECT_TRUE(window_.initialised_with);
  EXPECT_NE(nullptr, window_.FindControl(L"close_btn"));
}

TEST_F(PointerInputTest, PressAndReleaseOnOneButtonClicksIt) {
  EXPECT_EQ(PressResult::kControl, pm().OnMouseDown(60, 70));
  EXPECT_EQ(kStateHot | kStatePushed, window_.FindControl(L"play_btn")->GetState());
  pm().OnMouseUp(140, 85);
  EXPECT_EQ(std::vector<std::wstring>{L"play_btn"}, window_.clicks);
  EXPECT_EQ(unsigned{kStateHot}, window_.FindControl(L"play_btn")->GetState());
}

TEST_F(PointerInputTest, ReleaseElsewhereClicksNothing) {
  struct Case {
    int down_x, down_y, up_x, up_y;
  } cases[] = {
      {60, 70, 155, 10},  // onto another button
      {60, 70, 10, 95},   // onto the background
      {155, 10, 60, 70},  // from a caption button onto another
  };
  for (const Case& c : cases) {
    pm().OnMouseDown(c.down_x, c.down_y);
    pm().OnMouseUp(c.up_x, c.up_y);
  }
  EXPECT_TRUE(window_.clicks.empty());
  // Leaving and coming back before the release still clicks.
  pm().OnMouseDown(60, 70);
  pm().OnMouseMove(5, 5);
  EXPECT_EQ(unsigned{kStateNormal}, window_.FindControl(L"play_btn")->GetState());
  pm().OnMouseMove(61, 71);
  pm().OnMouseUp(61, 71);
  EXPECT_EQ(std::vector<std::wstring>{L"play_btn"}, window_.clicks);
}

TEST_F(PointerInputTest, CaptionBandDragsExceptOnItsButtons) {
  EXPECT_EQ(PressResult::kStartDrag, pm().OnMouseDown(20, 10));
  pm().OnMouseUp(20, 10);
  EXPECT_EQ(PressResult::kStartDrag, pm().OnMouseDown(199, 42));
  pm().OnMouseUp(199, 42);
  EXPECT_TRUE(window_.clicks.empty());
  EXPECT_EQ(PressResult::kNone, pm().OnMouseDown(20, 43));  // below the band
  EXPECT_EQ(PressResult::kControl, pm().OnMouseDown(176, 6));
  pm().OnMouseUp(176, 6);
  EXPECT_EQ(std::vector<std::wstring>{L"close_btn"}, window_.clicks);
}

TEST_F(PointerInputTest, HiddenButtonsTakeNoInputAndClicksFollowVisibility) {
  EXPECT_EQ(PressResult::kNone, pm().OnMouseDown(10, 70));
  pm().OnMouseUp(10, 70);
  window_.FindControl(L"ghost")->SetVisible(true);
  pm().OnMouseDown(10, 70);
  pm().OnMouseUp(10, 70);
  // A button hidden while pressed (by the click of another, say) is not clicked.
  pm().OnMouseDown(60, 70);
  window_.FindControl(L"play_btn")->SetVisible(false);
  pm().OnMouseUp(60, 70);
  EXPECT_EQ(std::vector<std::wstring>{L"ghost"}, window_.clicks);
  // Shown again later, it is neither hot nor pushed.
  window_.FindControl(L"play_btn")->SetVisible(true);
  EXPECT_EQ(unsigned{kStateNormal}, window_.FindControl(L"play_btn")->GetState());
  // Hiding another control leaves a press alone.
  pm().OnMouseDown(60, 70);
  window_.FindControl(L"ghost")->SetVisible(false);
  pm().OnMouseUp(60, 70);
  EXPECT_EQ((std::vector<std::wstring>{L"ghost", L"play_btn"}), window_.clicks);
}

TEST_F(PointerInputTest, HoverStateTooltipAndCursor) {
  EXPECT_TRUE(pm().OnMouseMove(155, 10));
  EXPECT_EQ(unsigned{kStateHot}, window_.FindControl(L"min_btn")->GetState());
  EXPECT_EQ(L"min", pm().GetToolTipAt(155, 10));
  EXPECT_TRUE(pm().WantsHandCursorAt(155, 10));
  EXPECT_FALSE(pm().WantsHandCursorAt(60, 70));  // play_btn here has no hand cursor
  EXPECT_EQ(L"", pm().GetToolTipAt(20, 20));
  pm().OnMouseLeave();
  EXPECT_EQ(unsigned{kStateNormal}, window_.FindControl(L"min_btn")->GetState());
  EXPECT_EQ(nullptr, pm().GetHotControl());
}

TEST_F(PointerInputTest, UnmappedNotificationsAreIgnored) {
  window_.MapNotify(kNotifyClick, L"play_btn", nullptr);
  window_.MapNotify(L"other", L"min_btn", [](TNotifyUI&) { FAIL() << "wrong type"; });
  pm().OnMouseDown(60, 70);
  pm().OnMouseUp(60, 70);
  pm().OnMouseDown(155, 10);
  pm().OnMouseUp(155, 10);
  EXPECT_EQ(std::vector<std::wstring>{L"min_btn"}, window_.clicks);
}

}  // namespace
}  // namespace toolkit
