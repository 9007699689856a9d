// PixelCanvas (what Windows paints with) against the cairo canvas: the same
// drawing on both gives the same pixels, up to the rounding of antialiased
// edges, so the window looks alike on both systems.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/canvas_cairo_posix.h"
#include "toolkit/pixel_canvas.h"

namespace toolkit {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The largest difference of a pixel anywhere, and along rounded edges.
constexpr int kTolerance = 2;
constexpr int kEdgeTolerance = 24;

// The shapes and pictures of a PixelCanvas; texts are the system's.
class ShapesCanvas : public PixelCanvas {
 public:
  using PixelCanvas::PixelCanvas;
  void DrawTextLine(const std::wstring&, const UiRect&, const FontSpec&, unsigned,
                    TextAlign) override {}
  int MeasureTextWidth(const std::wstring&, const FontSpec&) override { return 0; }
  int CountUnknownGlyphs(const std::wstring&, const FontSpec&) override { return 0; }
};

// A 12 × 8 picture, premultiplied: a hue ramp across, translucent at the
// bottom rows, one odd pixel so that sources and edges show.
std::vector<std::uint32_t> PicturePixels() {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      const unsigned a = y < 6 ? 255 : 128;
      const unsigned r = (x * 21) * a / 255, g = (y * 30) * a / 255, b = (255 - x * 21) * a / 255;
      pixels.push_back(a << 24 | r << 16 | g << 8 | b);
    }
  }
  pixels[3 * 12 + 5] = 0xFFFFFFFF;
  return pixels;
}

struct Pictures {
  PixelPicture pixel{12, 8, PicturePixels()};
  std::unique_ptr<CairoPicture> cairo;

  Pictures() {
    std::vector<std::uint32_t> pixels = PicturePixels();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 8);
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 8; ++y) {
      std::copy(pixels.begin() + y * 12, pixels.begin() + (y + 1) * 12,
                reinterpret_cast<std::uint32_t*>(data + y * stride));
    }
    cairo_surface_mark_dirty(surface);
    cairo = std::make_unique<CairoPicture>(surface);
  }
};

// One drawing, given the picture that the canvas draws.
using Drawing = std::function<void(Canvas&, const Picture&)>;

struct Case {
  const char* name;
  double scale;
  int curved_pixels;  // how many pixels may differ by more than kTolerance
  Drawing draw;
};

const Case kCases[] = {
    {"FillsAndTranslucentBlends", 1, 0,
     [](Canvas& c, const Picture&) {
       c.FillRect(UiRect{2, 2, 40, 30}, 0xFF2060A0);
       c.FillRect(UiRect{20, 10, 60, 44}, 0x80FF8000);
       c.FillRect(UiRect{50, 40, 70, 60}, 0xFF00FF00);  // partly outside
     }},
    {"Gradients", 1, 0,
     [](Canvas& c, const Picture&) {
       c.FillGradient(UiRect{0, 0, 64, 20}, 0xFF000000, 0xFFFFFFFF, true);
       c.FillGradient(UiRect{4, 22, 30, 46}, 0xFFFF0000, 0x400000FF, false);
     }},
    {"RoundedClipAndStroke", 1, 110,
     [](Canvas& c, const Picture&) {
       c.Save();
       c.ClipRoundRect(UiRect{4, 4, 60, 44}, 10, 8);
       c.FillRect(UiRect{0, 0, 64, 48}, 0xFF3366CC);
       c.Restore();
       c.StrokeRoundRect(UiRect{8, 8, 56, 40}, 2, 6, 6, 0xFFFFCC00);
       c.StrokeRoundRect(UiRect{20, 16, 44, 32}, 1, 0, 0, 0xFF00FF00);
     }},
    {"FrameAndNestedClips", 1, 0,
     [](Canvas& c, const Picture&) {
       c.FillFrame(UiRect{2, 2, 62, 46}, UiRect{1, 2, 3, 4}, 0xFFC00000);
       c.Save();
       c.ClipRect(UiRect{10, 10, 40, 40});
       c.Save();
       c.ClipRect(UiRect{20, 0, 64, 30});
       c.FillRect(UiRect{0, 0, 64, 48}, 0xFF00A0A0);
       c.Restore();
       c.FillRect(UiRect{0, 35, 64, 48}, 0xFFA000A0);
       c.Restore();
     }},
    {"PicturesScaledUpDownAndParts", 1, 0,
     [](Canvas& c, const Picture& p) {
       c.DrawPicture(p, UiRect{0, 0, 12, 8}, UiRect{0, 0, 12, 8});
       c.DrawPicture(p, UiRect{0, 0, 12, 8}, UiRect{14, 0, 62, 32});
       c.DrawPicture(p, UiRect{0, 0, 12, 8}, UiRect{0, 34, 6, 38});
       c.DrawPicture(p, UiRect{4, 2, 8, 6}, UiRect{0, 10, 12, 30});
     }},
    {"NineSliceAtDoubleDensity", 2, 40,
     [](Canvas& c, const Picture& p) {
       c.DrawNineSlice(p, UiRect{3, 2, 3, 2}, UiRect{1, 1, 31, 23});
       c.Save();
       c.ClipRoundRect(UiRect{4, 4, 28, 20}, 4, 4);
       c.FillRect(UiRect{0, 0, 32, 24}, 0x8000FF00);
       c.Restore();
     }},
};

// The largest channel difference between two pixels.
int Difference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                   static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

class PixelCanvasTest : public testing::TestWithParam<Case> {};

TEST_P(PixelCanvasTest, PaintsWhatTheCairoCanvasPaints) {
  const Case& c = GetParam();
  Pictures pictures;

  std::unique_ptr<Bitmap> cairo = CreateBitmap(kWidth / static_cast<int>(c.scale),
                                               kHeight / static_cast<int>(c.scale), c.scale);
  ASSERT_TRUE(cairo);
  c.draw(cairo->canvas(), *pictures.cairo);
  const PixelImage expected = cairo->Pixels();

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0);
  {
    ShapesCanvas canvas(PixelSurface{pixels.data(), kWidth, kHeight, kWidth}, c.scale);
    c.draw(canvas, pictures.pixel);
  }
  ASSERT_EQ(expected.width, kWidth);
  ASSERT_EQ(expected.height, kHeight);

  // The rounded edges of PixelCanvas take 16 samples a pixel where cairo
  // computes the exact coverage, a difference of up to a sixteenth (and
  // rounding) there; everything else rounds alike. A shape a pixel off, a
  // wrong blend or a lost clip differs by far more.
  int worst = 0, off = 0;
  std::string where;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int d = Difference(expected.At(x, y), pixels[static_cast<std::size_t>(y) * kWidth + x]);
      if (d > kTolerance) ++off;
      if (d > worst) {
        worst = d;
        where = std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  EXPECT_LE(worst, kEdgeTolerance) << "at " << where;
  // Only along curves: a few pixels of each rounded corner.
  EXPECT_LE(off, c.curved_pixels) << "worst " << worst << " at " << where;
}

INSTANTIATE_TEST_SUITE_P(Drawings, PixelCanvasTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace toolkit
