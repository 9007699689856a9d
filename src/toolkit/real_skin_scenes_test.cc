// The installer's real skin in the states its window goes through (folded,
// unfolded, downloading, failed), rendered offscreen in languages of
// different scripts, on whichever system the test runs. Each render must
// show every text with real glyphs, in white, where the window puts it.
//
// Set TOOLKIT_SCREENSHOT_PREFIX to a path prefix to keep the renders as
// PNG files (prefix + "<state>-<language>.png") for a look, or to compare
// the systems' renders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/utf8.h"
#include "tests/support/temp_home.h"
#include "toolkit/image_cache.h"
#include "toolkit/paint_manager.h"
#include "toolkit/resource_manager.h"
#include "toolkit/skin_test_fixture.h"

namespace toolkit {
namespace {

using testing_support::PixelAt;

const std::string kResources = testing_support::RealResourcesDir();
constexpr int kWidth = 920;
constexpr int kFoldedHeight = 423;
constexpr int kUnfoldedHeight = 496;

int CountNearWhite(const PixelImage& image, const UiRect& area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const unsigned p = PixelAt(image, x, y);
      count += ((p >> 16) & 0xFF) > 230 && ((p >> 8) & 0xFF) > 230 && (p & 0xFF) > 230;
    }
  }
  return count;
}

class RealSkinScenesTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::UseRealResources()) << kResources;
    const std::string bytes =
        testsupport::ReadFile(kResources + "/language/" + GetParam() + "/lang.js");
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(bytes.data(), bytes.size()))
        << GetParam();
    ASSERT_TRUE(pm_.LoadSkinFile(L"XML_MAIN_WINDOW"));
    pm_.SetClientSize(kWidth, kFoldedHeight);
    Find(L"install_path")->SetText(L"C:\\Program Files (x86)\\Iron Harbor\\");
  }
  void TearDown() override {
    CResourceManager::GetInstance().Reset();
    ClearImageCache();
  }

  CControlUI* Find(const wchar_t* name) { return testing_support::FindControlOf(pm_, name); }
  std::wstring Text(const wchar_t* key) { return CResourceManager::GetInstance().GetText(key); }

  // What the window does when "Change" unfolds the folder row.
  void Unfold() {
    pm_.SetClientSize(kWidth, kUnfoldedHeight);
    testing_support::UnfoldRealSkin(pm_);
  }
  // What the window does when the download starts, and its two status
  // lines and bar at 42 %.
  void StartDownload(const std::wstring& status, const std::wstring& figures) {
    Unfold();
    for (const wchar_t* hidden :
         {L"play_btn", L"customize_btn_close", L"save_btn", L"install_path"}) {
      Find(hidden)->SetVisible(false);
    }
    for (const wchar_t* shown : {L"download_status_1", L"download_status_2", L"progress_label"}) {
      Find(shown)->SetVisible(true);
    }
    Find(L"download_status_1")->SetText(status);
    Find(L"download_status_2")->SetText(figures);
    Find(L"lab_fg")->SetFixedWidth(kWidth * 42 / 100);
  }

  // Renders the window, keeps the PNG when asked, and checks that `texts`
  // (in font 2) have glyphs and that white text shows in each of `areas`.
  void Check(const char* state, std::initializer_list<std::wstring> texts,
             std::initializer_list<UiRect> areas) {
    SCOPED_TRACE(state);
    for (const std::wstring& text : texts) {
      EXPECT_EQ(0, CreateBitmap(1, 1)->canvas().CountUnknownGlyphs(text, pm_.GetFont(2)))
          << platform::EncodeUtf8(text);
    }
    PixelImage image = pm_.Render();
    ASSERT_EQ(kWidth, image.width);
    for (const UiRect& area : areas) {
      EXPECT_GT(CountNearWhite(image, area), 5)
          << area.left << "," << area.top << "," << area.right << "," << area.bottom;
    }
    if (const char* prefix = std::getenv("TOOLKIT_SCREENSHOT_PREFIX")) {
      EXPECT_TRUE(WritePng(image, std::string(prefix) + state + "-" + GetParam() + ".png"));
    }
  }

  CPaintManagerUI pm_;
};

const UiRect kChangeText{756, 350, 920, 366};
const UiRect kPathRow{256, 447, 620, 479};
const UiRect kStatusLine{10, 440, 460, 480};
const UiRect kFiguresLine{460, 440, 910, 480};

TEST_P(RealSkinScenesTest, EveryStateShowsItsTexts) {
  Check("folded", {Text(L"Change")}, {kChangeText});
  Unfold();
  Check("unfolded", {Text(L"Change")}, {kChangeText, kPathRow});
  const std::wstring downloading = Text(L"Downloading...") + L"  12.50MB / 1.20GB";
  StartDownload(downloading, L"3.4M/S    42%");
  Check("downloading", {downloading, L"3.4M/S    42%"}, {kStatusLine, kFiguresLine});
  const std::wstring failed = Text(L"Failed...") + L"7";
  StartDownload(failed, std::wstring(15, L' ') + L"    42%");
  Check("failed", {failed}, {kStatusLine, kFiguresLine});
}

INSTANTIATE_TEST_SUITE_P(Languages, RealSkinScenesTest,
                         ::testing::Values("en", "ar", "th", "zh_CN"));

}  // namespace
}  // namespace toolkit
