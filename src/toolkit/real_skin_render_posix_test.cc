// Offscreen renders of the installer's real skin and pictures, checked pixel
// by pixel against the pictures themselves. Set TOOLKIT_SCREENSHOT_DIR to
// keep the language renders as PNG files for a look.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/bitmap.h"
#include "toolkit/image_cache.h"
#include "toolkit/resource_manager.h"
#include "toolkit/skin_test_fixture.h"
#include "toolkit/window_impl_base.h"

namespace toolkit {
namespace {

using testing_support::CountColor;
using testing_support::PixelAt;
using testing_support::Rendered;

const std::string kResources = testing_support::RealResourcesDir();

class SkinWindow : public WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"MainWindow"; }
  std::wstring GetSkinFile() override { return L"XML_MAIN_WINDOW"; }
};

// A picture of the resource tree, decoded independently of the toolkit.
class ResourcePicture {
 public:
  explicit ResourcePicture(const std::string& name)
      : surface_(cairo_image_surface_create_from_png((kResources + "/img/" + name).c_str())) {}
  ~ResourcePicture() { cairo_surface_destroy(surface_); }
  cairo_surface_t* get() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

// What the window should look like in `area`: the key art with the parts of
// the given pictures drawn over it at their places.
struct Overlay {
  const char* picture;
  UiRect source;
  int x, y;
};
PixelImage Expected(int width, int height, std::initializer_list<Overlay> overlays) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  ResourcePicture back("back_img.png");
  cairo_set_source_surface(cr, back.get(), 0, 0);
  cairo_paint(cr);
  for (const Overlay& o : overlays) {
    ResourcePicture picture(o.picture);
    cairo_save(cr);
    cairo_rectangle(cr, o.x, o.y, o.source.width(), o.source.height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, picture.get(), o.x - o.source.left, o.y - o.source.top);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  PixelImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const auto* first = reinterpret_cast<const std::uint32_t*>(row);
    image.pixels.insert(image.pixels.end(), first, first + width);
  }
  cairo_surface_destroy(surface);
  return image;
}

// Pixels of `area` where `a` and `b` differ by more than 2 in any channel.
int Differences(const PixelImage& a, const PixelImage& b, const UiRect& area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      unsigned p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
        if (d > 2 || d < -2) {
          ++count;
          break;
        }
      }
    }
  }
  return count;
}

bool IsNearWhite(unsigned p) {
  return ((p >> 16) & 0xFF) > 230 && ((p >> 8) & 0xFF) > 230 && (p & 0xFF) > 230;
}

int CountNearWhite(const PixelImage& s, const UiRect& area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += IsNearWhite(PixelAt(s, x, y));
  }
  return count;
}

class RealSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::UseRealResources()) << kResources;
    ASSERT_TRUE(window_.CreateOffscreen(920, 423));
  }
  void TearDown() override {
    CResourceManager::GetInstance().Reset();
    ClearImageCache();
  }

  CControlUI* Find(const wchar_t* name) { return testing_support::FindControlOf(pm(), name); }
  // What the window does when "Change" unfolds the folder row.
  void Expand() {
    window_.ResizeClient(920, 496);
    testing_support::UnfoldRealSkin(pm());
  }
  void LoadLanguage(const std::string& code) {
    std::string bytes = testsupport::ReadFile(kResources + "/language/" + code + "/lang.js");
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(bytes.data(), bytes.size()));
  }
  CPaintManagerUI& pm() { return window_.GetPaintManager(); }

  SkinWindow window_;
};

TEST_F(RealSkinTest, CollapsedWindowShowsKeyArtButtonsAndChange) {
  Rendered r(pm());
  ASSERT_EQ(920, r.get().width);
  ASSERT_EQ(423, r.get().height);
  PixelImage expected = Expected(920, 423,
                                 {{"btn_mini.png", {0, 0, 18, 18}, 872, 5},
                                  {"btn_close.png", {0, 0, 18, 18}, 895, 5},
                                  {"button_normal.png", {0, 0, 240, 60}, 340, 300},
                                  {"open_set.png", {0, 0, 16, 16}, 740, 350}});
  // Everything but the "Change" text is exactly the pictures at their places.
  EXPECT_EQ(0, Differences(r.get(), expected, UiRect{0, 0, 920, 350}));
  EXPECT_EQ(0, Differences(r.get(), expected, UiRect{0, 366, 920, 423}));
  EXPECT_EQ(0, Differences(r.get(), expected, UiRect{0, 350, 756, 366}));

  // The small buttons and the start button are really there (not key art).
  PixelImage art = Expected(920, 423, {});
  EXPECT_GT(Differences(r.get(), art, UiRect{872, 5, 890, 23}), 10);
  EXPECT_GT(Differences(r.get(), art, UiRect{895, 5, 913, 23}), 10);
  EXPECT_GT(Differences(r.get(), art, UiRect{340, 300, 580, 360}), 240 * 60 / 2);
  // "Change" in white after the chevron.
  EXPECT_GT(CountNearWhite(r.get(), UiRect{760, 350, 920, 366}), 30);
}

TEST_F(RealSkinTest, ExpandedWindowShowsTheInstallPathRowOnTheBlackBand) {
  Expand();
  Find(L"install_path")->SetText(L"/home/user/.local/share/Iron Harbor/app/");
  Rendered r(pm());
  ASSERT_EQ(496, r.get().height);
  // The grey box with its white border (the text stays left of x 620).
  EXPECT_EQ(0xFF818181u, r.At(640, 462));
  EXPECT_EQ(0xFF818181u, r.At(660, 470));
  for (auto [x, y] : {std::pair{460, 445}, {460, 480}, {250, 462}, {669, 462}}) {
    EXPECT_EQ(0xFFFFFFFFu, r.At(x, y)) << x << "," << y;
  }
  EXPECT_NE(0xFFFFFFFFu, r.At(250, 445));                               // rounded corner
  EXPECT_GT(CountNearWhite(r.get(), UiRect{256, 447, 620, 479}), 100);  // white text
  // The black band around the row, and the folder button beside it.
  for (auto [x, y] : {std::pair{100, 460}, {5, 495}, {850, 490}, {720, 450}}) {
    EXPECT_EQ(0xFF000000u, r.At(x, y)) << x << "," << y;
  }
  PixelImage expected = Expected(920, 496, {{"save_normal.png", {0, 0, 30, 24}, 680, 451}});
  EXPECT_EQ(0, Differences(r.get(), expected, UiRect{680, 451, 710, 475}));
  EXPECT_EQ(0, Differences(r.get(), expected, UiRect{0, 0, 700, 300}));  // the key art to 496
  // The fold chevron replaced the unfold one.
  PixelImage up = Expected(920, 496, {{"close_set.png", {0, 0, 16, 16}, 740, 350}});
  EXPECT_EQ(0, Differences(r.get(), up, UiRect{740, 350, 756, 366}));
}

TEST_F(RealSkinTest, ProgressBarFromEmptyToFull) {
  Expand();
  Find(L"progress_label")->SetVisible(true);
  const UiRect bar{0, 420, 920, 424};
  {
    Rendered r(pm());
    EXPECT_EQ(0, r.Count(bar, 0xFFF89400, 24));
    EXPECT_GT(r.Count(bar, 0xFF565656, 0), 900 * 4);
  }
  Find(L"lab_fg")->SetFixedWidth(920);
  {
    Rendered r(pm());
    EXPECT_EQ(0, r.Count(bar, 0xFF565656, 0));
    EXPECT_GT(r.Count(bar, 0xFFF89400, 0), 910 * 4);
  }
  Find(L"lab_fg")->SetFixedWidth(460);
  {
    Rendered r(pm());
    EXPECT_EQ(0xFFF89400u, r.At(200, 422));
    EXPECT_EQ(0xFF565656u, r.At(700, 422));
  }
}

TEST_F(RealSkinTest, HotButtonsPaintTheirHotPictures) {
  pm().OnMouseMove(460, 330);
  pm().OnMouseMove(460, 331);
  {
    Rendered r(pm());
    PixelImage hot = Expected(920, 423, {{"button_hover.png", {0, 0, 240, 60}, 340, 300}});
    EXPECT_EQ(0, Differences(r.get(), hot, UiRect{340, 300, 580, 360}));
  }
  pm().OnMouseMove(880, 10);
  {
    Rendered r(pm());
    PixelImage hot = Expected(920, 423,
                              {{"btn_mini.png", {18, 0, 36, 18}, 872, 5},
                               {"button_normal.png", {0, 0, 240, 60}, 340, 300}});
    EXPECT_EQ(0, Differences(r.get(), hot, UiRect{872, 5, 890, 23}));
    EXPECT_EQ(0, Differences(r.get(), hot, UiRect{340, 300, 580, 360}));
  }
  pm().OnMouseMove(800, 358);
  {
    Rendered r(pm());
    EXPECT_GT(r.Count(UiRect{760, 350, 920, 366}, 0xFFFAAD15, 40), 20);  // hot text colour
    EXPECT_EQ(0, CountNearWhite(r.get(), UiRect{760, 350, 920, 366}));
  }
}

TEST_F(RealSkinTest, TranslatedTextsRenderWithRealGlyphs) {
  Expand();
  Find(L"download_status_1")->SetVisible(true);
  const char* screenshots = std::getenv("TOOLKIT_SCREENSHOT_DIR");
  std::string english_pixels;
  for (const char* code : {"en", "de", "ar", "th"}) {
    SCOPED_TRACE(code);
    LoadLanguage(code);
    CResourceManager& res = CResourceManager::GetInstance();
    for (const wchar_t* key : {L"Change", L"Initializing..."}) {
      EXPECT_EQ(0,
                CreateBitmap(1, 1)->canvas().CountUnknownGlyphs(res.GetText(key), pm().GetFont(2)));
    }
    Rendered r(pm());
    // Both texts are painted in white where they belong.
    EXPECT_GT(CountNearWhite(r.get(), UiRect{756, 350, 920, 366}), 10);
    EXPECT_GT(CountNearWhite(r.get(), UiRect{10, 451, 770, 475}), 40);
    if (screenshots) {
      WritePng(r.get(), std::string(screenshots) + "/" + code + ".png");
    }
  }
  // The translation is what is painted: German differs from English.
  LoadLanguage("en");
  Rendered en(pm());
  LoadLanguage("de");
  Rendered de(pm());
  EXPECT_GT(Differences(en.get(), de.get(), UiRect{10, 451, 770, 475}), 50);
}

// The pictures a window decodes ahead of its first frame: those of visible
// controls in their present state, decoded once whichever thread asks first.
TEST_F(RealSkinTest, ShownPicturesArePrefetchedOnceForEveryThread) {
  auto shown = [this] {
    std::vector<std::wstring> files;
    std::function<void(const CControlUI*)> walk = [&](const CControlUI* control) {
      if (!control->IsVisible()) return;
      control->CollectShownImages(&files);
      for (int i = 0; i < control->GetCount(); ++i) walk(control->GetItemAt(i));
    };
    walk(pm().GetRoot());
    return files;
  };
  const std::vector<std::wstring> normal = shown();
  auto has = [](const std::vector<std::wstring>& files, const wchar_t* file) {
    return std::find(files.begin(), files.end(), file) != files.end();
  };
  EXPECT_TRUE(has(normal, L"img_back"));
  EXPECT_TRUE(has(normal, L"button_normal"));
  EXPECT_FALSE(has(normal, L"button_hover"));
  pm().OnMouseMove(460, 330);
  EXPECT_TRUE(has(shown(), L"button_hover"));
  EXPECT_FALSE(has(shown(), L"button_normal"));

  std::vector<const Picture*> here;
  {
    ImagePrefetch prefetch(normal, 1);
    for (auto file = normal.rbegin(); file != normal.rend(); ++file) {
      here.push_back(GetImage(*file));
    }
  }
  std::reverse(here.begin(), here.end());
  for (size_t i = 0; i < normal.size(); ++i) {
    ASSERT_NE(nullptr, here[i]) << platform::EncodeUtf8(normal[i]);
    EXPECT_EQ(here[i], GetImage(normal[i])) << platform::EncodeUtf8(normal[i]);
  }
}

}  // namespace
}  // namespace toolkit
