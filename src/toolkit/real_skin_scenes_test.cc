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
#include <memory>
#include <string>

#include "platform/utf8.h"
#include "tests/support/temp_home.h"
#include "toolkit/image_cache.h"
#include "toolkit/label.h"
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

// Columns from the first to the last one with white in `area`; 0 if none.
int WhiteSpan(const PixelImage& image, const UiRect& area) {
  int leftmost = -1, rightmost = -1;
  for (int x = area.left; x < area.right; ++x) {
    if (CountNearWhite(image, UiRect{x, area.top, x + 1, area.bottom}) == 0) continue;
    if (leftmost < 0) leftmost = x;
    rightmost = x;
  }
  return leftmost < 0 ? 0 : rightmost - leftmost + 1;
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
  // lines and bar at `percent`.
  void StartDownload(const std::wstring& status, const std::wstring& figures, int percent = 42) {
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
    Find(L"lab_fg")->SetFixedWidth(kWidth * percent / 100);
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
const UiRect kStatusLine{10, 440, 770, 480};  // the whole left label
const UiRect kFiguresLine{770, 440, 910, 480};

TEST_P(RealSkinScenesTest, EveryStateShowsItsTexts) {
  Check("folded", {Text(L"Change")}, {kChangeText});
  Unfold();
  // Too long for its row: the path loses folders from its middle.
  Find(L"install_path")
      ->SetText(
          L"/home/ann/Shared Games Library/Studio Northwind Entertainment/.local/share/"
          L"Iron Harbor/app/");
  Check("unfolded", {Text(L"Change")}, {kChangeText, kPathRow});
  const std::wstring downloading = Text(L"Downloading...") + L"  12.50MB / 1.20GB";
  StartDownload(downloading, L"3.4M/S    42%");
  Check("downloading", {downloading, L"3.4M/S    42%"}, {kStatusLine, kFiguresLine});
  // Extraction failed after the download: the figure the run reached.
  const std::wstring failed = Text(L"Failed...") + L"102";
  StartDownload(failed, std::wstring(15, L' ') + L"    82%", 82);
  Check("failed", {failed}, {kStatusLine, kFiguresLine});
}

INSTANTIATE_TEST_SUITE_P(Languages, RealSkinScenesTest,
                         ::testing::Values("en", "ar", "de", "th", "zh_CN"));

// The left status line holds the longest stage text of its language with the
// largest sizes the window shows, in full: no ellipsis ends it.
class StatusLineFitTest : public RealSkinScenesTest {};

TEST_P(StatusLineFitTest, LongestStageTextWithLargestSizesFits) {
  auto* status = static_cast<CLabelUI*>(Find(L"download_status_1"));
  // The text's room ends short of the figures on the right, so that a line
  // leaning on the right edge (right-to-left) does not run into them.
  EXPECT_GE(status->GetTextPadding().right, 8);
  const int room =
      status->GetFixedWidth() - status->GetTextPadding().left - status->GetTextPadding().right;
  std::unique_ptr<Bitmap> measure = CreateBitmap(1, 1);
  for (const wchar_t* key : {L"Initializing...", L"Downloading...", L"Installing...",
                             L"Installation completed.", L"Failed..."}) {
    const std::wstring line = Text(key) + L"  9999.99MB / 9999.99MB";
    EXPECT_LE(measure->canvas().MeasureTextWidth(line, pm_.GetFont(2)), room)
        << GetParam() << ": " << platform::EncodeUtf8(line);
  }
  // Rendered as the window shows it, the line is as long as in a label that
  // reaches the window's edge: an ellipsis would have ended it sooner.
  const std::wstring longest = Text(L"Downloading...") + L"  9999.99MB / 9999.99MB";
  StartDownload(longest, L"");
  const int in_skin = WhiteSpan(pm_.Render(), UiRect{0, 451, kWidth, 475});
  status->SetFixedWidth(kWidth - status->GetFixedX());
  const int unbounded = WhiteSpan(pm_.Render(), UiRect{0, 451, kWidth, 475});
  EXPECT_GT(in_skin, 100);
  EXPECT_EQ(unbounded, in_skin) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, StatusLineFitTest,
                         ::testing::Values("en", "ar", "de", "es", "fr", "id", "it", "pl", "pt",
                                           "ru", "th", "tr", "vi", "kr", "jp", "zh_CN", "zh_TW"));

}  // namespace
}  // namespace toolkit
