// The canvas contract, checked on the pixels of the platform's bitmap canvas:
// what every implementation must do so that the controls look the same on
// each platform.
#include "toolkit/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_home.h"
#include "toolkit/bitmap.h"
#include "toolkit/image_cache.h"
#include "toolkit/picture.h"
#include "toolkit/skin_test_fixture.h"

namespace toolkit {
namespace {

using testing_support::CountColor;
using testing_support::ResourceFolder;

// Opaque colours read the same straight or premultiplied, so they can be compared directly with
// bitmap pixels.
constexpr unsigned kRed = 0xFFFF0000;
constexpr unsigned kGreen = 0xFF00FF00;
constexpr unsigned kBlue = 0xFF0000FF;
constexpr unsigned kWhite = 0xFFFFFFFF;
constexpr unsigned kNone = 0;  // nothing painted: transparent

const FontSpec kFont{L"DejaVu Sans", 12};

// Whether `p` is within `tolerance` of `expected` in every channel.
bool Near(unsigned p, unsigned expected, int tolerance) {
  // Each byte is compared on its own, alpha included: 0xFF7F007F and 0xFF80007F are 1 apart, not
  // 0x10000.
  for (int shift = 0; shift < 32; shift += 8) {
    int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// The smallest rectangle holding every painted pixel of `area`; empty when
// none is.
UiRect InkBounds(const PixelImage& image, const UiRect& area) {
  // Starts inside out, so the first painted pixel sets all four edges. For the area 0,0 to 30,20
  // this is 30,20,0,0, and a pixel at (5, 7) makes it 5,7,6,8. With no painted pixel it stays
  // inverted.
  UiRect ink{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (image.At(x, y) == kNone) continue;
      // Right and bottom are exclusive, hence the + 1.
      ink = UiRect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1)};
    }
  }
  return ink;
}

// Whether every painted pixel of `area` is `argb` at some alpha, and some
// nearly opaque.
bool AllOfColour(const PixelImage& image, const UiRect& area, unsigned argb) {
  // Stays 0 when nothing is painted, so an empty area fails the check at the end.
  unsigned most_opaque = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const unsigned p = image.At(x, y);
      const unsigned alpha = p >> 24;
      if (alpha == 0) continue;
      most_opaque = std::max(most_opaque, alpha);
      // Premultiplied: each channel is the colour's share of the alpha.
      for (int shift = 0; shift < 24; shift += 8) {
        // A full blue at alpha 128 is expected as 255 * 128 / 255 = 128. The check below allows 1
        // either way for rounding.
        const int expected = static_cast<int>(((argb >> shift) & 0xFF) * alpha / 255);
        const int actual = static_cast<int>((p >> shift) & 0xFF);
        if (actual - expected > 1 || expected - actual > 1) return false;
      }
    }
  }
  return most_opaque > 200;
}

// Supplies two source pictures, written anew before each test. Their plain blocks of known colours
// let a test tell from a pixel's value which part of the picture it came from. The bitmaps drawn
// on are made by the tests themselves.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Red left half, green right half, 20 × 10.
    res_.Picture("img/pair.png", {{10, kRed}, {10, kGreen}}, 10);
    // A 6 × 6 frame of 2 × 2 cells, each of its own colour, row by row.
    PixelImage grid{6, 6, {}};
    for (int y = 0; y < 6; ++y) {
      // Halving the coordinates gives the cell: pixel (3, 4) is in row 2, column 1, so it takes
      // colour 2 * 3 + 1 = 7.
      for (int x = 0; x < 6; ++x) grid.pixels.push_back(kGridColours[y / 2 * 3 + x / 2]);
    }
    // A fatal failure in SetUp keeps the test body from running without its picture.
    ASSERT_TRUE(WritePng(grid, res_.dir() + "/img/grid.png"));
  }

  const Picture& Load(const wchar_t* path) {
    const Picture* picture = GetImage(path);
    EXPECT_NE(nullptr, picture);
    return *picture;
  }

  // The row picks the channel and the column its strength, so all nine are distinct.
  static constexpr unsigned kGridColours[9] = {0xFF100000, 0xFF200000, 0xFF300000,
                                               0xFF001000, 0xFF002000, 0xFF003000,
                                               0xFF000010, 0xFF000020, 0xFF000030};
  ResourceFolder res_;
};

TEST_F(CanvasTest, ClipsNarrowAndRestoreReturnsToTheClipAtSave) {
  auto bitmap = CreateBitmap(40, 20);
  Canvas& canvas = bitmap->canvas();
  canvas.Save();
  canvas.ClipRect(UiRect{10, 0, 30, 20});
  canvas.Save();
  canvas.ClipRect(UiRect{0, 5, 20, 15});
  // The fill asks for the whole canvas; the two clips leave their intersection, 10,5 to 20,15.
  canvas.FillRect(UiRect{0, 0, 40, 20}, kRed);
  PixelImage inner = bitmap->Pixels();
  EXPECT_EQ(10 * 10, CountColor(inner, UiRect{10, 5, 20, 15}, kRed, 0));
  // The same count over the whole canvas shows that no red lies outside the intersection.
  EXPECT_EQ(10 * 10, CountColor(inner, UiRect{0, 0, 40, 20}, kRed, 0));
  // Brings back the first clip alone, 10,0 to 30,20, so the blue fill covers 20 * 20 pixels and
  // hides the red.
  canvas.Restore();
  canvas.FillRect(UiRect{0, 0, 40, 20}, kBlue);
  EXPECT_EQ(20 * 20, CountColor(bitmap->Pixels(), UiRect{0, 0, 40, 20}, kBlue, 0));
  // Drops the last clip, so green reaches all 800 pixels.
  canvas.Restore();
  canvas.FillRect(UiRect{0, 0, 40, 20}, kGreen);
  EXPECT_EQ(40 * 20, CountColor(bitmap->Pixels(), UiRect{0, 0, 40, 20}, kGreen, 0));
}

TEST_F(CanvasTest, RoundClipCutsTheCornersOnly) {
  auto bitmap = CreateBitmap(20, 20);
  Canvas& canvas = bitmap->canvas();
  canvas.ClipRoundRect(UiRect{0, 0, 20, 20}, 6, 6);
  canvas.FillRect(UiRect{0, 0, 20, 20}, kRed);
  PixelImage round = bitmap->Pixels();
  // The corner pixels must be untouched, not just faint. The arc's centre is (6, 6), and even the
  // nearest point of pixel (0, 0), its corner (1, 1), is about 7.07 away, beyond the radius of 6.
  for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}}) {
    EXPECT_EQ(kNone, round.At(x, y)) << x << "," << y;
  }
  // The middle of each side and the centre lie away from the arcs, so they keep the full colour.
  for (auto [x, y] : {std::pair{10, 0}, {0, 10}, {19, 10}, {10, 19}, {10, 10}}) {
    EXPECT_EQ(kRed, round.At(x, y)) << x << "," << y;
  }
  // A second bitmap, since the round clip on the first is still in force.
  auto square = CreateBitmap(20, 20);
  square->canvas().ClipRoundRect(UiRect{0, 0, 20, 20}, 0, 6);  // a zero radius: square corners
  square->canvas().FillRect(UiRect{0, 0, 20, 20}, kRed);
  EXPECT_EQ(kRed, square->Pixels().At(0, 0));
}

TEST_F(CanvasTest, TranslucentColoursBlendAndPixelsArePremultiplied) {
  auto bitmap = CreateBitmap(20, 10);
  Canvas& canvas = bitmap->canvas();
  // On a transparent canvas the stored red is its share of the alpha: 255 * 128 / 255 = 128, so
  // the pixel reads 0x80800000.
  canvas.FillRect(UiRect{0, 0, 10, 10}, 0x80FF0000);
  canvas.FillRect(UiRect{10, 0, 20, 10}, kWhite);
  // Black at alpha 128 leaves 127/255 of the white beneath: each colour channel falls to 127
  // (0x7F), while alpha stays full.
  canvas.FillRect(UiRect{10, 0, 20, 10}, 0x80000000);
  PixelImage pixels = bitmap->Pixels();
  EXPECT_TRUE(Near(pixels.At(5, 5), 0x80800000, 1)) << std::hex << pixels.At(5, 5);
  EXPECT_TRUE(Near(pixels.At(15, 5), 0xFF7F7F7F, 1)) << std::hex << pixels.At(15, 5);
}

TEST_F(CanvasTest, GradientsRunFromTheFirstColourToTheSecond) {
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    auto bitmap = CreateBitmap(40, 40);
    Canvas& canvas = bitmap->canvas();
    canvas.FillGradient(UiRect{0, 0, 40, 40}, kRed, kBlue, horizontal);
    PixelImage pixels = bitmap->Pixels();
    // Walks along the gradient on the middle line of the other axis, so one set of checks serves
    // both directions.
    auto at = [&](int along) { return horizontal ? pixels.At(along, 20) : pixels.At(20, along); };
    // Pixel 0 is sampled near its centre, 0.5 / 40 of the way, so red is already about 252 and
    // blue about 3. The tolerance takes up that half pixel at both ends.
    EXPECT_TRUE(Near(at(0), kRed, 8)) << std::hex << at(0);
    EXPECT_TRUE(Near(at(39), kBlue, 8)) << std::hex << at(39);
    // The centre of pixel 20 is just past the middle, at 20.5 / 40: red is about 124 and blue
    // about 131, against 127 expected.
    EXPECT_TRUE(Near(at(20), 0xFF7F007F, 8)) << std::hex << at(20);
    // Across the gradient every pixel is the same.
    EXPECT_EQ(horizontal ? pixels.At(20, 0) : pixels.At(0, 20), at(20));
  }
}

TEST_F(CanvasTest, OutlinesAndFramesLieInsideTheirRectangle) {
  auto bitmap = CreateBitmap(30, 20);
  Canvas& canvas = bitmap->canvas();
  canvas.StrokeRoundRect(UiRect{5, 5, 25, 15}, 2, 0, 0, kBlue);
  PixelImage square = bitmap->Pixels();
  // Width 2 leaves a hole of 16 × 6 in the 20 × 10 outline: 200 - 96 = 104 pixels. The next check
  // finds the same number within the rectangle, so none lies outside it.
  EXPECT_EQ(20 * 10 - 16 * 6, CountColor(square, UiRect{0, 0, 30, 20}, kBlue, 0));
  EXPECT_EQ(20 * 10 - 16 * 6, CountColor(square, UiRect{5, 5, 25, 15}, kBlue, 0));
  // The first pixel of the hole, just inside the 2 pixel line.
  EXPECT_EQ(kNone, square.At(7, 7));

  auto rounded = CreateBitmap(30, 20);
  rounded->canvas().StrokeRoundRect(UiRect{5, 5, 25, 15}, 1, 4, 4, kBlue);
  PixelImage round = rounded->Pixels();
  EXPECT_TRUE(Near(round.At(15, 5), kBlue, 4)) << std::hex << round.At(15, 5);
  EXPECT_TRUE(Near(round.At(5, 10), kBlue, 4)) << std::hex << round.At(5, 10);
  EXPECT_FALSE(Near(round.At(5, 5), kBlue, 64)) << std::hex << round.At(5, 5);  // the corner is cut
  // The straight parts still touch all four sides, so cut corners do not shrink the bounds.
  EXPECT_EQ(UiRect({5, 5, 25, 15}), InkBounds(round, UiRect{0, 0, 30, 20}));

  // Bands of different widths; a translucent colour shows each pixel is
  // painted once, corners included.
  auto framed = CreateBitmap(30, 20);
  // The bands leave a hole from 1,2 to 27,16, which is 26 × 14. A corner painted twice would reach
  // an alpha of about 192 instead of 128 and drop out of the count below.
  framed->canvas().FillFrame(UiRect{0, 0, 30, 20}, UiRect{1, 2, 3, 4}, 0x80000080);
  PixelImage frame = framed->Pixels();
  // Taken where the left and top bands overlap, so the count compares the plain bands with a
  // corner.
  const unsigned band = frame.At(0, 0);
  // Blue 0x80 at alpha 0x80 is stored as 128 * 128 / 255, about 64 (0x40).
  EXPECT_TRUE(Near(band, 0x80000040, 1)) << std::hex << band;
  EXPECT_EQ(30 * 20 - 26 * 14, CountColor(frame, UiRect{0, 0, 30, 20}, band, 0));
  EXPECT_EQ(26 * 14, CountColor(frame, UiRect{1, 2, 27, 16}, kNone, 0));
}

TEST_F(CanvasTest, PicturePartsScaleWithoutBleedingOrFading) {
  const Picture& pair = Load(L"img/pair.png");
  // The source rectangles below rely on this size.
  ASSERT_EQ(20, pair.width());
  ASSERT_EQ(10, pair.height());
  auto bitmap = CreateBitmap(60, 30);
  Canvas& canvas = bitmap->canvas();
  // The green half, three times its size: green to every edge.
  canvas.DrawPicture(pair, UiRect{10, 0, 20, 10}, UiRect{0, 0, 30, 30});
  // A part reaching beyond the picture is cut to it, then fills the target.
  canvas.DrawPicture(pair, UiRect{15, 5, 40, 30}, UiRect{30, 0, 40, 10});
  // A part outside the picture draws nothing.
  canvas.DrawPicture(pair, UiRect{20, 0, 30, 10}, UiRect{40, 0, 50, 10});
  // The whole picture, stretched: each half keeps its side.
  canvas.DrawPicture(pair, UiRect{0, 0, 20, 10}, UiRect{30, 10, 60, 30});
  PixelImage pixels = bitmap->Pixels();
  // An exact count: red taken in from beyond the part, or an edge faded into transparency, would
  // lower it.
  EXPECT_EQ(30 * 30, CountColor(pixels, UiRect{0, 0, 30, 30}, kGreen, 0));
  // The source is cut to 15,5 to 20,10, all green, and that 5 × 5 piece is doubled to fill the
  // target.
  EXPECT_EQ(10 * 10, CountColor(pixels, UiRect{30, 0, 40, 10}, kGreen, 0));
  // Covers the target of the draw that lies outside the picture and the unused strip beside it.
  EXPECT_EQ(20 * 10, CountColor(pixels, UiRect{40, 0, 60, 10}, kNone, 0));
  // Stretched from 20 to 30 wide, the colours meet at x = 45. The two columns on either side, 43
  // to 47, are left out because resampling may blend them.
  EXPECT_EQ(13 * 20, CountColor(pixels, UiRect{30, 10, 43, 30}, kRed, 0));
  EXPECT_EQ(13 * 20, CountColor(pixels, UiRect{47, 10, 60, 30}, kGreen, 0));
}

TEST_F(CanvasTest, NineSliceKeepsCornersAndStretchesEdgesAndMiddle) {
  const Picture& grid = Load(L"img/grid.png");
  auto bitmap = CreateBitmap(30, 20);
  Canvas& canvas = bitmap->canvas();
  // Margins of 2 cut the 6 × 6 picture into its nine cells. The target is 20 × 14, so the middle
  // cell grows from 2 × 2 to 16 × 10.
  canvas.DrawNineSlice(grid, UiRect{2, 2, 2, 2}, UiRect{5, 3, 25, 17});
  PixelImage pixels = bitmap->Pixels();
  const int xs[4] = {5, 7, 23, 25};  // the corners stay 2 pixels wide and high
  const int ys[4] = {3, 5, 15, 17};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      UiRect cell{xs[col], ys[row], xs[col + 1], ys[row + 1]};
      // The whole cell must have one exact colour, so neither a stretched edge nor the middle may
      // mix with its neighbours.
      EXPECT_EQ(cell.width() * cell.height(),
                CountColor(pixels, cell, kGridColours[row * 3 + col], 0))
          << "row " << row << " column " << col;
    }
  }
  // Everything outside the 20 × 14 target stays unpainted: 600 - 280 = 320 pixels.
  EXPECT_EQ(30 * 20 - 20 * 14, CountColor(pixels, UiRect{0, 0, 30, 20}, kNone, 0));
}

TEST_F(CanvasTest, TextIsAlignedAndCentredInItsRectangle) {
  struct Case {
    TextAlign align;
    int expected_left, expected_right;  // ink edges (-1: not checked)
  };
  for (const Case& c : {Case{TextAlign::kLeft, 0, -1}, Case{TextAlign::kCenter, -1, -1},
                        Case{TextAlign::kRight, -1, 100}}) {
    auto bitmap = CreateBitmap(100, 30);
    Canvas& canvas = bitmap->canvas();
    // H has upright stems at both ends, so its ink begins and ends close to the edges of the text.
    // The small tolerances cover the gap beside the stems.
    canvas.DrawTextLine(L"HH", UiRect{0, 0, 100, 30}, kFont, kBlue, c.align);
    PixelImage pixels = bitmap->Pixels();
    UiRect ink = InkBounds(pixels, UiRect{0, 0, 100, 30});
    ASSERT_FALSE(ink.empty());
    if (c.expected_left >= 0) {
      EXPECT_NEAR(c.expected_left, ink.left, 2);
    }
    if (c.expected_right >= 0) {
      EXPECT_NEAR(c.expected_right, ink.right, 2);
    }
    if (c.align == TextAlign::kCenter) {
      // The sum of the edges is twice the middle, so ink centred on 50 gives 100 without halving;
      // 3 here allows the middle to be 1.5 pixels off.
      EXPECT_NEAR(100, ink.left + ink.right, 3);
    }
    EXPECT_NEAR(30, ink.top + ink.bottom, 4);  // vertically centred
    // Smoothed edges may be fainter, but must be shades of the same blue. Coloured fringes from
    // subpixel smoothing would fail.
    EXPECT_TRUE(AllOfColour(pixels, ink, kBlue));
  }
}

TEST_F(CanvasTest, TextThatDoesNotFitEndsInAnEllipsis) {
  auto bitmap = CreateBitmap(120, 30);
  Canvas& canvas = bitmap->canvas();
  // Narrower than the bitmap on both sides, so text running out of the box would show up as ink
  // instead of being lost at the bitmap's edge.
  const UiRect box{10, 0, 90, 30};
  canvas.DrawTextLine(std::wstring(40, L'W'), box, kFont, kBlue, TextAlign::kLeft);
  PixelImage pixels = bitmap->Pixels();
  UiRect ink = InkBounds(pixels, UiRect{0, 0, 120, 30});
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, box.left);
  EXPECT_LE(ink.right, box.right);
  // A cut W would reach the top of the line at its last columns; the dots of
  // the ellipsis sit low.
  UiRect end = InkBounds(pixels, UiRect{ink.right - 2, 0, ink.right, 30});
  // y grows downwards, so ink whose top is below the middle of the line is low ink.
  EXPECT_GT(end.top, (ink.top + ink.bottom) / 2) << "ink at the end from " << end.top;
}

// A line that starts with a right-to-left word is read from the right: the
// word comes first at the right end, the figures after it to its left.
TEST_F(CanvasTest, RightToLeftLinesStartAtTheRight) {
  const UiRect box{0, 0, 200, 30};
  // The word is drawn alone and then with figures, right-aligned in the same box. If the line is
  // read from the right, the word lands in the same place both times; read from the left, the
  // figures would push it away from the right edge.
  auto word = CreateBitmap(200, 30);
  word->canvas().DrawTextLine(L"\u062a\u063a\u064a\u064a\u0631", box, kFont, kBlue,
                              TextAlign::kRight);
  auto line = CreateBitmap(200, 30);
  line->canvas().DrawTextLine(L"\u062a\u063a\u064a\u064a\u0631 42%", box, kFont, kBlue,
                              TextAlign::kRight);
  const PixelImage alone = word->Pixels();
  const PixelImage both = line->Pixels();
  const UiRect ink = InkBounds(alone, box);
  ASSERT_FALSE(ink.empty());
  int same = 0, painted = 0;
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) {
      // Only the word's own ink is compared; what the longer line adds elsewhere does not count
      // against it.
      if (alone.At(x, y) == kNone) continue;
      ++painted;
      // The result of Near counts as 0 or 1, so `same` is the number of matching pixels.
      same += Near(both.At(x, y), alone.At(x, y), 16);
    }
  }
  // Nine tenths rather than all, so a few differing edge pixels do not fail the test.
  EXPECT_GT(same, painted * 9 / 10) << same << " of " << painted;
  // The figures are painted left of the word.
  EXPECT_LT(InkBounds(both, box).left, ink.left - 10);
}

TEST_F(CanvasTest, MeasuredWidthsMatchWhatIsDrawn) {
  auto bitmap = CreateBitmap(200, 30);
  Canvas& canvas = bitmap->canvas();
  EXPECT_EQ(0, canvas.MeasureTextWidth(L"", kFont));
  const int two = canvas.MeasureTextWidth(L"WW", kFont);
  const int four = canvas.MeasureTextWidth(L"WWWW", kFont);
  EXPECT_GT(two, 10);
  // Width grows in step with the number of letters; 1 is left for rounding to whole pixels.
  EXPECT_NEAR(2 * two, four, 1);
  // Twice the font size should nearly double the width. Asking for more than one and a half times
  // leaves room for rounding of the glyphs.
  EXPECT_GT(canvas.MeasureTextWidth(L"WW", FontSpec{L"DejaVu Sans", 24}), two * 3 / 2);
  canvas.DrawTextLine(L"WWWW", UiRect{0, 0, 200, 30}, kFont, kBlue, TextAlign::kLeft);
  UiRect ink = InkBounds(bitmap->Pixels(), UiRect{0, 0, 200, 30});
  // Ink may be a little narrower than the measured width, because of the space beside the letters,
  // but barely wider: a caller that sizes a box by the measurement must not have its text cut.
  EXPECT_LE(ink.width(), four + 1);
  EXPECT_GE(ink.width(), four - 3);
  EXPECT_EQ(0, canvas.CountUnknownGlyphs(L"Change", kFont));
}

// Every drawing operation, asked to cover the whole canvas.
const std::vector<std::pair<const char*, std::function<void(Canvas&, const Picture&)>>>
    kCoveringDraws = {
        {"fill",
         [](Canvas& c, const Picture&) {
           c.FillRect(UiRect{0, 0, 40, 40}, kRed);
         }},
        {"gradient",
         [](Canvas& c, const Picture&) {
           c.FillGradient(UiRect{0, 0, 40, 40}, kRed, kBlue, true);
         }},
        {"outline",
         [](Canvas& c, const Picture&) {
           // Leaves a hole only from 15 to 25, within the clip of 10 to 30 used below, so the ink
           // still reaches all four edges of the clip.
           c.StrokeRoundRect(UiRect{0, 0, 40, 40}, 15, 2, 2, kRed);
         }},
        {"frame",
         [](Canvas& c, const Picture&) {
           // Bands of 15 leave the same hole as the outline above.
           c.FillFrame(UiRect{0, 0, 40, 40}, UiRect{15, 15, 15, 15}, kRed);
         }},
        {"picture",
         [](Canvas& c, const Picture& p) {
           c.DrawPicture(p, UiRect{0, 0, 20, 10}, UiRect{0, 0, 40, 40});
         }},
        {"nine-slice",
         [](Canvas& c, const Picture& p) {
           c.DrawNineSlice(p, UiRect{2, 2, 2, 2}, UiRect{0, 0, 40, 40});
         }},
        {"text",
         [](Canvas& c, const Picture&) {
           // Full blocks, centred on the canvas and wider than it.
           c.DrawTextLine(std::wstring(8, L'\u2588'), UiRect{-200, 0, 240, 40},
                          FontSpec{L"DejaVu Sans", 40}, kRed, TextAlign::kCenter);
         }},
};

TEST_F(CanvasTest, EveryDrawingStaysInsideTheClip) {
  const Picture& pair = Load(L"img/pair.png");
  const UiRect clip{10, 10, 30, 30};
  for (const auto& [name, draw] : kCoveringDraws) {
    SCOPED_TRACE(name);
    // A new bitmap for each operation: the clip is not restored, and ink from the one before would
    // hide a draw that paints nothing.
    auto bitmap = CreateBitmap(40, 40);
    Canvas& canvas = bitmap->canvas();
    canvas.ClipRect(clip);
    draw(canvas, pair);
    PixelImage pixels = bitmap->Pixels();
    // Equality checks both ways: larger bounds mean a draw ignored the clip, smaller ones that it
    // did not cover it and so proved nothing.
    EXPECT_EQ(clip, InkBounds(pixels, UiRect{0, 0, 40, 40}));
  }
}

// An 8 × 8 red square beside an 8 × 8 blue one, a baseline JPEG (quality 95,
// no chroma subsampling).
const unsigned char kRedBlueJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02,
    0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
    0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06,
    0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0B, 0x08, 0x09, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x06, 0x08,
    0x0B, 0x0C, 0x0B, 0x0A, 0x0C, 0x09, 0x0A, 0x0A, 0x0A, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x02, 0x02,
    0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0A, 0x07, 0x06, 0x07, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0xFF, 0xC0,
    0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00,
    0x16, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x0A, 0x08, 0x09, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x0C, 0x03,
    0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x17, 0xA5, 0x36, 0xFE, 0x08, 0x65, 0x50,
    0x35, 0xEF, 0xFF, 0xD9};

TEST_F(CanvasTest, PicturesDecodeFromPngAndJpegBytesOnly) {
  // The file's bytes go straight to DecodePicture instead of through GetImage, which the other
  // tests use.
  std::string png = testsupport::ReadFile(res_.dir() + "/img/pair.png");
  std::unique_ptr<Picture> decoded = DecodePicture(png);
  ASSERT_NE(nullptr, decoded);
  EXPECT_EQ(20, decoded->width());
  EXPECT_EQ(10, decoded->height());

  // The length is passed along because the data contains zero bytes, at which a string built from
  // the pointer alone would end.
  std::unique_ptr<Picture> jpeg =
      DecodePicture(std::string(reinterpret_cast<const char*>(kRedBlueJpeg), sizeof(kRedBlueJpeg)));
  ASSERT_NE(nullptr, jpeg);
  ASSERT_EQ(16, jpeg->width());
  ASSERT_EQ(8, jpeg->height());
  auto bitmap = CreateBitmap(16, 8);
  Canvas& canvas = bitmap->canvas();
  canvas.DrawPicture(*jpeg, UiRect{0, 0, 16, 8}, UiRect{0, 0, 16, 8});
  PixelImage pixels = bitmap->Pixels();
  // Sampled well inside each square, away from the seam, with a tolerance because JPEG does not
  // keep colours exactly.
  EXPECT_TRUE(Near(pixels.At(3, 4), kRed, 8)) << std::hex << pixels.At(3, 4);
  EXPECT_TRUE(Near(pixels.At(12, 4), kBlue, 8)) << std::hex << pixels.At(12, 4);

  // No data, data of no picture format, and a PNG that begins correctly but stops halfway. The
  // last must give null too, not a partly filled picture.
  for (const std::string& bytes :
       {std::string(), std::string("not a picture at all"), png.substr(0, png.size() / 2)}) {
    EXPECT_EQ(nullptr, DecodePicture(bytes)) << bytes.size() << " bytes";
  }
}

}  // namespace
}  // namespace toolkit
