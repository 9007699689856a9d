// Painting of the skin attributes, checked on the pixels of offscreen renders
// of small skins with pictures made at test time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "toolkit/bitmap.h"
#include "toolkit/gif_anim.h"
#include "toolkit/image_cache.h"
#include "toolkit/label.h"
#include "toolkit/main_loop.h"
#include "toolkit/paint_manager.h"
#include "toolkit/path_ellipsis.h"
#include "toolkit/resource_manager.h"
#include "toolkit/skin_test_fixture.h"

namespace toolkit {
namespace {

using testing_support::Rendered;
using testing_support::ResourceFolder;

// Written as 0xAARRGGBB, the same order as `#AARRGGBB` in the skins below.
constexpr unsigned kWhite = 0xFFFFFFFF;
constexpr unsigned kRed = 0xFFFF0000;
constexpr unsigned kGreen = 0xFF00FF00;
constexpr unsigned kBlue = 0xFF0000FF;
constexpr unsigned kGrey = 0xFF818181;

// Gives each test its own resource folder and its own manager, with two pictures ready. A test
// that needs further pictures writes them before it calls Load, and renders afterwards as often as
// its states change.
class ControlPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "pair": red left half (normal), green right half (hot) of 20 × 10.
    res_.Picture("img/pair.png", {{10, kRed}, {10, kGreen}}, 10);
    // Left out of the resource list, so skins reach it by its package path and not by an id.
    res_.Picture("img/blue.png", {{8, kBlue}}, 8);
    res_.ResourceList("<Image id='pair' path='img/pair.png'/>");
  }

  // Loads a skin of a white 60 × 40 window holding `controls`.
  void Load(const std::string& controls, int width = 60, int height = 40) {
    // A failed ASSERT here leaves Load but not the test that called it. The white layout fills the
    // window, so a pixel nothing else painted reads as kWhite. The font is not marked as default,
    // which matters to tests that ask for a font by an id the skin lacks.
    ASSERT_TRUE(
        pm_.LoadSkin("<Window><Font id='0' name='DejaVu Sans' size='12'/>"
                     "<HorizontalLayout bkcolor='#FFFFFFFF'>" +
                     controls + "</HorizontalLayout></Window>"));
    pm_.SetClientSize(width, height);
  }

  // Declared before the manager, so it is destroyed after it.
  ResourceFolder res_;
  CPaintManagerUI pm_;
};

TEST_F(ControlPaintTest, ColoursGradientsAndBorders) {
  Load(
      "<Label name='box' float='true' pos='10,10,40,30' bkcolor='#FF818181' "
      "bordersize='1,1,1,1' bordercolor='#FF0000FF' borderround='4,4'/>"
      "<Label name='grad' float='true' pos='0,32,60,40' bkcolor='#FFFF0000' "
      "bkcolor2='#FF0000FF' gradient='hor'/>");
  Rendered r(pm_);
  // Right and bottom edges are exclusive: the box ends at x = 40, so 39 is its last column and
  // carries the border, just as row 10 carries the top one.
  EXPECT_EQ(kGrey, r.At(25, 20));  // fill
  EXPECT_EQ(kBlue, r.At(25, 10));  // border, inside the control
  EXPECT_EQ(kBlue, r.At(39, 20));
  EXPECT_EQ(kWhite, r.At(10, 10));  // the rounded corner leaves the window white
  EXPECT_EQ(kWhite, r.At(9, 20));   // nothing outside
  // Samples the first and last columns of the gradient. The bounds ask for a channel above 0xE0
  // and not for 0xFF, because a blended end column need not be the pure colour.
  unsigned left = r.At(0, 36), right = r.At(59, 36);
  EXPECT_GT(left & 0xFF0000, 0xE00000u);  // red on the left
  EXPECT_GT(right & 0xFF, 0xE0u);         // blue on the right
}

TEST_F(ControlPaintTest, PicturesWithSourceAndDest) {
  Load(
      "<Label name='whole' float='true' pos='0,0,20,10' bkimage='pair'/>"
      "<Label name='right' float='true' pos='0,12,20,22' "
      "bkimage=\"file='pair' source='10,0,20,10'\"/>"
      "<Label name='dest' float='true' pos='30,0,60,20' "
      "bkimage=\"file='img/blue.png' dest='2,2,10,10'\"/>"
      "<Label name='missing' float='true' pos='30,25,60,40' bkimage=\"file='nothing'\"/>");
  Rendered r(pm_);
  // The control has the picture's own size of 20 × 10, so x = 2 falls into the red half and x = 15
  // into the green one.
  EXPECT_EQ(kRed, r.At(2, 5));
  EXPECT_EQ(kGreen, r.At(15, 5));
  // Only the source part, stretched over the control.
  EXPECT_EQ(20 * 10, r.Count(UiRect{0, 12, 20, 22}, kGreen));
  // A package path works like a picture id; dest is relative to the control.
  EXPECT_EQ(8 * 8, r.Count(UiRect{30, 0, 60, 20}, kBlue));
  // The control starts at 30,0 and dest at 2,2, so the blue square covers 32,2 to 40,10. This
  // pixel is its first, and the next one checked lies just outside its corner.
  EXPECT_EQ(kBlue, r.At(32, 2));
  EXPECT_EQ(kWhite, r.At(31, 1));
  // An unreadable picture paints nothing.
  EXPECT_EQ(30 * 15, r.Count(UiRect{30, 25, 60, 40}, kWhite));
}

TEST_F(ControlPaintTest, ButtonStatesPickTheirPictureAndTextColour) {
  Load(
      "<Button name='b' float='true' pos='0,0,20,10' "
      "normalimage=\"file='pair' source='0,0,10,10'\" "
      "hotimage=\"file='pair' source='10,0,20,10'\"/>"
      "<Button name='t' float='true' pos='0,15,60,40' text='WWW' textcolor='#FF0000FF' "
      "hottextcolor='#FFFF0000'/>");
  {
    Rendered r(pm_);
    EXPECT_EQ(kRed, r.At(5, 5));
    // Text edges are blended with the background, so colours are counted with a tolerance of 40,
    // and a handful of matching pixels is enough. The broad letters of `WWW` leave plenty of them.
    EXPECT_GT(r.Count(UiRect{0, 15, 60, 40}, kBlue, 40), 10);
    EXPECT_EQ(0, r.Count(UiRect{0, 15, 60, 40}, kRed, 40));
  }
  pm_.OnMouseMove(5, 5);
  {
    Rendered r(pm_);
    EXPECT_EQ(kGreen, r.At(5, 5));
  }
  // Goes straight from one button to the other, so a single call has to turn the first back to
  // normal and make the second hot.
  pm_.OnMouseMove(30, 30);
  {
    Rendered r(pm_);
    EXPECT_EQ(kRed, r.At(5, 5));  // no longer hot
    EXPECT_GT(r.Count(UiRect{0, 15, 60, 40}, kRed, 40), 10);
    EXPECT_EQ(0, r.Count(UiRect{0, 15, 60, 40}, kBlue, 40));
  }
}

TEST_F(ControlPaintTest, TextsShowThroughTheLanguageTable) {
  Load("<Label name='l' float='true' pos='0,0,400,30' text='Change' textcolor='#FF000000'/>", 400,
       30);
  FontSpec font = pm_.GetFont(0);
  // The 1 × 1 bitmap only lends its canvas for measuring; nothing is drawn on it.
  const int english = CreateBitmap(1, 1)->canvas().MeasureTextWidth(L"Change", font);
  // Counts the pixels right of `x` that are not exactly white, over all 30 rows. Each call renders
  // anew, so it shows the language loaded at that moment.
  auto InkBeyond = [&](int x) {
    Rendered r(pm_);
    return 30 * (400 - x) - r.Count(UiRect{x, 0, 400, 30}, kWhite, 0);
  };
  // The 2 extra pixels leave room for glyph edges that reach past the measured width.
  EXPECT_EQ(0, InkBeyond(english + 2));
  const std::string lang = R"({"Change": "Ändern Sie den Installationsordner"})";
  // The skin is not loaded again after this, so the check below passes only if the label's text is
  // looked up later than at load time. The translation is much longer than `Change` and has to
  // leave ink beyond the English width.
  ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(lang.data(), lang.size()));
  EXPECT_GT(InkBeyond(english + 2), 20);
}

TEST_F(ControlPaintTest, TextPaddingAlignmentAndClipping) {
  Load(
      "<Label name='l' float='true' pos='0,0,60,20' text='Wide text that goes on' "
      "textpadding='20,0,0,0' textcolor='#FF000000'/>"
      "<Label name='r' float='true' pos='0,20,60,40' text='ii' align='right' "
      "textcolor='#FF000000'/>");
  Rendered r(pm_);
  EXPECT_EQ(20 * 20, r.Count(UiRect{0, 0, 20, 20}, kWhite, 0));  // padding stays clear
  // Fewer white pixels than the area holds means that at least some text was drawn there.
  EXPECT_LT(r.Count(UiRect{20, 0, 60, 20}, kWhite, 0), 40 * 20);
  // `ii` is narrow enough to stay within the right half, so the left 30 columns must be untouched
  // while the last 15 hold ink.
  EXPECT_EQ(30 * 20, r.Count(UiRect{0, 20, 30, 40}, kWhite, 0));  // right-aligned: left clear
  EXPECT_LT(r.Count(UiRect{45, 20, 60, 40}, kWhite, 0), 15 * 20);
}

TEST_F(ControlPaintTest, HiddenControlsAndEmptyBarsPaintNothing) {
  Load(
      "<Label name='hidden' float='true' pos='0,0,30,20' bkcolor='#FFFF0000' visible='false'/>"
      "<HorizontalLayout name='bar' float='true' pos='0,30,60,34' height='4'>"
      "<Label name='bg' width='60' height='4' bkcolor='#FF565656' borderround='2,2'/>"
      "<Label name='fg' float='0,0,0.0,1.0' height='4' bkcolor='#FFF89400' "
      "bkcolor2='#FFF89400' gradient='hor' borderround='2,2'/></HorizontalLayout>");
  const UiRect bar{0, 30, 60, 34};
  {
    Rendered r(pm_);
    EXPECT_EQ(0, r.Count(UiRect{0, 0, 60, 30}, kRed, 40));
    EXPECT_EQ(0, r.Count(bar, 0xFFF89400, 40));
  }
  // No layout is asked for here: the next render has to pick up both the new width and the shown
  // control by itself.
  pm_.FindControl(L"fg")->SetFixedWidth(60);
  pm_.FindControl(L"hidden")->SetVisible(true);
  {
    Rendered r(pm_);
    EXPECT_EQ(30 * 20, r.Count(UiRect{0, 0, 30, 20}, kRed));
    // Both bars have the same size and rounding, so at full width the front one has to hide the
    // track at the corners too.
    EXPECT_EQ(0, r.Count(bar, 0xFF565656, 8));  // the track is covered
    // Both gradient ends have the same colour, so the middle must match it exactly.
    EXPECT_EQ(0xFFF89400, r.At(30, 32));
  }
}

TEST_F(ControlPaintTest, AnimatedPictureControlShowsAStillPicture) {
  Load(
      "<CGifAnimUI name='anim' float='true' pos='0,0,20,10' bkimage='pair'/>"
      "<CGifAnimUI name='none' float='true' pos='30,0,50,10' bkimage='missing'/>");
  // The cast relies on the skin above naming the class CGifAnimUI for this control.
  auto* anim = static_cast<CGifAnimUI*>(pm_.FindControl(L"anim"));
  // `pair` is a PNG with a single picture: it counts as a picture but not as an animation.
  // `missing` is neither an id nor a file, so that control stays empty and its 200 pixels stay
  // white.
  EXPECT_TRUE(anim->HasPicture());
  EXPECT_FALSE(anim->IsAnimated());
  EXPECT_FALSE(static_cast<CGifAnimUI*>(pm_.FindControl(L"none"))->HasPicture());
  Rendered r(pm_);
  EXPECT_EQ(kRed, r.At(2, 5));
  EXPECT_EQ(kGreen, r.At(15, 5));
  EXPECT_EQ(20 * 10, r.Count(UiRect{30, 0, 50, 10}, kWhite));
}

// A 1 × 1 GIF: red for 100 ms, then green for 5 s, looping.
const unsigned char kTwoFrameGif[] = {'G',  'I',  'F',  '8',  '9',  'a', 1,   0,    1,    0,
                                      0x80, 0,    0,                    // screen, 2 colours
                                      0xFF, 0,    0,    0,    0xFF, 0,  // red, green
                                      0x21, 0xFF, 11,   'N',  'E',  'T', 'S', 'C',  'A',  'P',
                                      'E',  '2',  '.',  '0',  3,    1,   0,   0,    0,    0x21,
                                      0xF9, 4,    0,    10,   0,    0,   0,   0x2C, 0,    0,
                                      0,    0,    1,    0,    1,    0,   0,  // frame 1
                                      2,    2,    0x44, 0x01, 0,             // pixel 0
                                      0x21, 0xF9, 4,    0,    0xF4, 1,   0,   0,    0x2C, 0,
                                      0,    0,    0,    1,    0,    1,   0,   0,  // frame 2
                                      2,    2,    0x4C, 0x01, 0,                  // pixel 1
                                      0x3B};

TEST_F(ControlPaintTest, AnimatedPictureControlAdvancesOnTheMainLoop) {
  res_.Write("img/anim.gif",
             std::string(reinterpret_cast<const char*>(kTwoFrameGif), sizeof(kTwoFrameGif)));
  Load("<CGifAnimUI name='anim' float='true' pos='0,0,20,10' bkimage='img/anim.gif'/>");
  auto* anim = static_cast<CGifAnimUI*>(pm_.FindControl(L"anim"));
  ASSERT_TRUE(anim->IsAnimated());
  // Nothing has pumped the main loop since the skin was loaded, so no frame timer can have fired
  // and the first frame must still show.
  EXPECT_EQ(kRed, Rendered(pm_).At(5, 5));
  // 400 ms is well past the 100 ms of the red frame and far short of the 5100 ms after which it
  // returns, so a slow machine still sees green. PumpMainLoop returns when the queue is empty,
  // hence the repeated calls.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < end) PumpMainLoop();
  EXPECT_EQ(kGreen, Rendered(pm_).At(5, 5));
}

// The shadow frame: corners keep their size, edges and middle stretch.
TEST_F(ControlPaintTest, NineSliceFrameKeepsItsCorners) {
  // Three stripes of 2 pixels, 6 × 6 in all, cut by insets of 2. On a target 20 wide, red keeps
  // columns 0 and 1, blue keeps 18 and 19, and green stretches from 2 columns to the 16 between
  // them.
  res_.Picture("img/frame.png", {{2, kRed}, {2, kGreen}, {2, kBlue}}, 6);
  const Picture* frame = GetImage(L"img/frame.png");
  ASSERT_NE(nullptr, frame);
  std::unique_ptr<Bitmap> bitmap = CreateBitmap(20, 10);
  bitmap->canvas().DrawNineSlice(*frame, UiRect{2, 2, 2, 2}, UiRect{0, 0, 20, 10});
  const PixelImage pixels = bitmap->Pixels();
  // One row each from the top edge, the middle and the bottom edge. The checked columns are the
  // ones on either side of both seams.
  for (int y : {0, 5, 9}) {
    EXPECT_EQ(kRed, pixels.At(1, y));
    EXPECT_EQ(kGreen, pixels.At(2, y));
    EXPECT_EQ(kGreen, pixels.At(17, y));
    EXPECT_EQ(kBlue, pixels.At(18, y));
  }
}

TEST_F(ControlPaintTest, DeviceScaleKeepsTheLogicalLayout) {
  Load(
      "<Label name='box' float='true' pos='10,10,20,20' bkcolor='#FF0000FF'/>"
      "<Label name='left' float='true' pos='30,0,40,10' "
      "bkimage=\"file='pair' source='0,0,10,10'\"/>"
      "<Label name='right' float='true' pos='30,20,40,30' "
      "bkimage=\"file='pair' source='10,0,20,10'\"/>");
  for (int round = 0; round < 2; ++round) {  // the second from resampled pictures
    Rendered r(pm_, 2.0);
    // The 60 × 40 client area becomes 120 × 80 device pixels, and the rectangles below are in
    // device pixels: the box at 10,10,20,20 is expected at 20,20,40,40.
    ASSERT_EQ(120, r.get().width);
    ASSERT_EQ(80, r.get().height);
    EXPECT_EQ(20 * 20, r.Count(UiRect{20, 20, 40, 40}, kBlue));
    // A box left at its logical place would put blue here.
    EXPECT_EQ(0, r.Count(UiRect{0, 0, 20, 20}, kBlue));
    // Each half of the picture fills its control, with nothing of the other.
    EXPECT_EQ(20 * 20, r.Count(UiRect{60, 0, 80, 20}, kRed));
    EXPECT_EQ(20 * 20, r.Count(UiRect{60, 40, 80, 60}, kGreen));
  }
}

TEST_F(ControlPaintTest, DoubleDensityPictureAtScaleTwoElseTheOneBeside) {
  // "pair" has a double-density picture with other colours; "blue" has none.
  res_.Picture("img/pair@2x.png", {{20, kBlue}, {20, kWhite}}, 20);
  // `source` stays in the units of the plain picture. For the 40 × 20 one, 10,0,20,10 therefore
  // means 20,0,40,20, its white half.
  Load(
      "<Label name='a' float='true' pos='0,0,10,10' bkimage=\"file='pair' source='10,0,20,10'\"/>"
      "<Label name='b' float='true' pos='20,0,28,8' bkimage=\"file='img/blue.png'\"/>");
  Rendered one(pm_, 1.0);
  // At scale 1 the plain picture is used, whose right half is green.
  EXPECT_EQ(100, one.Count(UiRect{0, 0, 10, 10}, kGreen, 0));
  Rendered two(pm_, 2.0);
  // The 2x picture's own right half, pixel for pixel.
  EXPECT_EQ(400, two.Count(UiRect{0, 0, 20, 20}, kWhite, 0));
  // No 2x picture: the 1x one, scaled.
  EXPECT_EQ(256, two.Count(UiRect{40, 0, 56, 16}, kBlue, 0));
}

// Counts the pixels of `rect` that are not (nearly) white: the ink of text.
int Ink(const Rendered& r, const UiRect& rect) {
  // With a tolerance of 40, the faintest edge pixels of a glyph do not count as ink.
  return rect.width() * rect.height() - r.Count(rect, kWhite, 40);
}

TEST_F(ControlPaintTest, RightToLeftLabelTextLeansOnTheRightEdge) {
  Load(
      "<Label name='ar' float='true' pos='0,0,200,20' textcolor='#FF000000' "
      "text='\xD8\xAC\xD8\xA7\xD8\xB1\xD9\x8D \xD8\xA7\xD9\x84\xD8\xAA\xD9\x86\xD8\xB2\xD9\x8A"
      "\xD9\x84...  1.2MB'/>"
      "<Label name='en' float='true' pos='0,20,200,40' textcolor='#FF000000' text='Change'/>"
      "<Label name='centred' float='true' pos='0,40,200,60' align='center' "
      "textcolor='#FF000000' text='\xD8\xAA\xD8\xBA\xD9\x8A\xD9\x8A\xD8\xB1'/>"
      "<Button name='change' float='true' pos='0,60,200,80' align='left' "
      "textpadding='20,0,0,0' textcolor='#FF000000' "
      "text='\xD8\xAA\xD8\xBA\xD9\x8A\xD9\x8A\xD8\xB1'/>",
      200, 80);
  Rendered r(pm_);
  // The first label names no alignment and holds right-to-left text, so its ink belongs at the
  // right end with the left 40 columns clear. The English label below it must show the reverse.
  EXPECT_EQ(0, Ink(r, UiRect{0, 0, 40, 20}));
  EXPECT_GT(Ink(r, UiRect{160, 0, 200, 20}), 20);
  EXPECT_GT(Ink(r, UiRect{0, 20, 40, 40}), 20);
  EXPECT_EQ(0, Ink(r, UiRect{160, 20, 200, 40}));
  // Only "left" turns; a centred text stays centred.
  EXPECT_EQ(0, Ink(r, UiRect{0, 40, 60, 60}) + Ink(r, UiRect{140, 40, 200, 60}));
  EXPECT_GT(Ink(r, UiRect{60, 40, 140, 60}), 20);
  // A button's text stays beside its picture.
  EXPECT_GT(Ink(r, UiRect{20, 60, 80, 80}), 20);
  // The button asks for `left` with a padding of 20, so its text starts at 20 although it runs
  // right to left, and the right end stays clear.
  EXPECT_EQ(0, Ink(r, UiRect{140, 60, 200, 80}));
}

TEST_F(ControlPaintTest, LongPathLosesItsMiddleFoldersNotItsEnd) {
  const std::wstring path = L"/home/ann/.local/share/Iron Harbor/app/";
  Load(
      "<Label name='path' float='true' pos='0,0,150,20' pathellipsis='true' "
      "textcolor='#FF000000'/>"
      "<Label name='plain' float='true' pos='0,20,150,40' textcolor='#FF000000'/>"
      "<Label name='short' float='true' pos='0,40,150,60' pathellipsis='true' "
      "textcolor='#FF000000' text='/opt/app/'/>",
      150, 60);
  pm_.FindControl(L"path")->SetText(path);
  std::unique_ptr<Bitmap> measure = CreateBitmap(1, 1);
  // No font has the id -1 and none is the default, so this is the fallback font with the face of
  // font 0. The labels name no font either, so the measured widths have to match what they draw.
  const FontSpec font = pm_.GetFont(-1);
  // If the whole path fitted into 150 pixels, nothing would be shortened and the checks below
  // would prove nothing.
  ASSERT_GT(measure->canvas().MeasureTextWidth(path, font), 150);
  const std::wstring shown = ShortenPathInMiddle(path, 150, [&](const std::wstring& t) {
    return measure->canvas().MeasureTextWidth(t, font);
  });
  // `Iron Harbor/app/` has 16 characters, so the last two folders must survive whole; the next
  // check wants the leading slash kept as well.
  EXPECT_EQ(L"Iron Harbor/app/", shown.substr(shown.size() - 16));
  EXPECT_EQ(L"/", shown.substr(0, 1));
  // The label draws exactly that line.
  pm_.FindControl(L"plain")->SetText(shown);
  Rendered r(pm_);
  int differences = 0;
  for (int y = 0; y < 20; ++y) {
    // `plain` lies exactly 20 rows below `path` and holds the shortened text without
    // `pathellipsis`, so each pixel must equal the one 20 rows further down.
    for (int x = 0; x < 150; ++x) differences += r.At(x, y) != r.At(x, y + 20);
  }
  EXPECT_EQ(0, differences);
  // Two blank labels would also be equal, so this makes sure that text was drawn.
  EXPECT_GT(Ink(r, UiRect{0, 0, 150, 20}), 50);
  // A path that fits is drawn whole.
  EXPECT_GT(Ink(r, UiRect{0, 40, 150, 60}), 20);
}

}  // namespace
}  // namespace toolkit
