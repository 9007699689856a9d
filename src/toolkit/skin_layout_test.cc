// Skin parsing and layout: what a skin's attributes make of the controls'
// places.
#include <gtest/gtest.h>

#include "toolkit/attribute_parse.h"
#include "toolkit/button.h"
#include "toolkit/control_factory.h"
#include "toolkit/gif_anim.h"
#include "toolkit/horizontal_layout.h"
#include "toolkit/image_description.h"
#include "toolkit/paint_manager.h"

namespace toolkit {
namespace {

// Wraps `body` as the content of a Window element. Both strings go in unescaped, so they must
// already be valid XML.
std::string Skin(const std::string& body, const std::string& window_attrs = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Window " + window_attrs + ">" + body +
         "</Window>";
}

// Lays out before reading, so a test sees the effect of a size or attribute it has just changed. A
// missing control is reported and gives a rectangle of -1 values, so the test goes on instead of
// using a null pointer.
UiRect PosOf(CPaintManagerUI& pm, const wchar_t* name) {
  pm.UpdateLayout();
  CControlUI* c = pm.FindControl(name);
  EXPECT_NE(c, nullptr) << "no control " << name;
  return c ? c->GetPos() : UiRect{-1, -1, -1, -1};
}

TEST(AttributeParseTest, ValuesAsSkinsWriteThem) {
  UiRect r;
  EXPECT_TRUE(ParseRect(L"872, 5,890 ,23", &r));
  EXPECT_EQ((UiRect{872, 5, 890, 23}), r);
  // The third argument allows the short form, in which two numbers stand for both pairs. Without
  // it the same text is refused, as checked below.
  EXPECT_TRUE(ParseRect(L"2,2", &r, true));
  EXPECT_EQ((UiRect{2, 2, 2, 2}), r);
  EXPECT_FALSE(ParseRect(L"2,2", &r));
  // Fails at the third value after two good ones, so the parser must not write to its output
  // before all four are read.
  EXPECT_FALSE(ParseRect(L"1,2,x,4", &r));
  EXPECT_EQ((UiRect{2, 2, 2, 2}), r);  // unchanged on failure

  unsigned c = 0;
  EXPECT_TRUE(ParseColor(L"#FFF89400", &c));
  EXPECT_EQ(0xFFF89400u, c);
  // Six digits mean an opaque colour: the alpha byte is filled in as FF.
  EXPECT_TRUE(ParseColor(L"#818181", &c));
  EXPECT_EQ(0xFF818181u, c);
  EXPECT_FALSE(ParseColor(L"FF818181", &c));
  EXPECT_FALSE(ParseColor(L"#GG818181", &c));
}

TEST(AttributeParseTest, ImageDescriptions) {
  // One object is used for all the parses, so each success must also clear what the one before it
  // had set.
  ImageDescription description;
  // The window sets this form, with spaces around "=", at run time.
  ASSERT_TRUE(ParseImageDescription(L"file = 'img_back' source = '0,0,920,496'", &description));
  EXPECT_EQ(L"img_back", description.file);
  EXPECT_TRUE(description.has_source);
  EXPECT_EQ((UiRect{0, 0, 920, 496}), description.source);
  EXPECT_FALSE(description.has_dest);

  ASSERT_TRUE(
      ParseImageDescription(L"file='open_set' source='0,0,16,16' dest='0,0,16,16'", &description));
  EXPECT_TRUE(description.has_dest);
  EXPECT_EQ((UiRect{0, 0, 16, 16}), description.dest);

  // Text without any key is taken whole as the file name. The source flag, true after the last
  // parse, must be false again.
  ASSERT_TRUE(ParseImageDescription(L"img/shadow.png", &description));
  EXPECT_EQ(L"img/shadow.png", description.file);
  EXPECT_FALSE(description.has_source);

  // Each of these breaks one rule: a source needs four numbers, a quote must be closed, and a file
  // must be named.
  EXPECT_FALSE(ParseImageDescription(L"file='x' source='0,0,1'", &description));
  EXPECT_FALSE(ParseImageDescription(L"file='x", &description));
  EXPECT_FALSE(ParseImageDescription(L"source='0,0,1,1'", &description));
  EXPECT_EQ(L"img/shadow.png", description.file);  // unchanged on failure
}

TEST(SkinParseTest, WindowAttributesFontsAndTree) {
  CPaintManagerUI pm;
  // The font ids leave a gap, so a font has to be found by its id and not by its place in the
  // skin.
  ASSERT_TRUE(pm.LoadSkin(Skin(
      "<Font id=\"0\" name=\"Face A\" size=\"12\"/><Font id=\"2\" name=\"Face B\" size=\"15\" "
      "bold=\"true\"/>"
      "<HorizontalLayout name=\"root\"><Label name=\"a\" text=\"Hi\"/><Button name=\"b\"/>"
      "</HorizontalLayout>",
      "caption=\"0,0,0,43\" showshadow=\"true\" shadowimage=\"img/shadow.png\" shadowsize=\"6\" "
      "shadowcorner=\"7,7,7,7\"")));
  const WindowAttributes& w = pm.GetWindowAttributes();
  EXPECT_EQ((UiRect{0, 0, 0, 43}), w.caption);
  EXPECT_TRUE(w.show_shadow);
  EXPECT_EQ(L"img/shadow.png", w.shadow_image);
  EXPECT_EQ(6, w.shadow_size);
  EXPECT_EQ((UiRect{7, 7, 7, 7}), w.shadow_corner);
  EXPECT_EQ(L"Face B", pm.GetFont(2).face);
  EXPECT_EQ(15, pm.GetFont(2).size);
  EXPECT_TRUE(pm.GetFont(2).bold);
  EXPECT_EQ(L"Face A", pm.GetFont(-1).face);  // no default marked: first face
  EXPECT_EQ(L"Hi", pm.FindControl(L"a")->GetText());
  EXPECT_EQ(L"Button", pm.FindControl(L"b")->GetClass());
  EXPECT_EQ(nullptr, pm.FindControl(L"missing"));
  EXPECT_EQ(nullptr, pm.FindControl(L""));
}

TEST(SkinParseTest, RejectsWhatIsNoSkinAndKeepsTheOldTree) {
  CPaintManagerUI pm;
  ASSERT_TRUE(pm.LoadSkin(Skin("<Label name=\"keep\"/>")));
  EXPECT_FALSE(pm.LoadSkin("<Res/>"));
  EXPECT_FALSE(pm.LoadSkin("not xml <"));
  // A window without any control is refused too, since there would be no root.
  EXPECT_FALSE(pm.LoadSkin(Skin("")));
  // The unknown class is nested inside a known one: a single bad descendant rejects the whole
  // skin.
  EXPECT_FALSE(pm.LoadSkin(Skin("<HorizontalLayout><Sparkle name=\"x\"/></HorizontalLayout>")));
  EXPECT_NE(nullptr, pm.FindControl(L"keep"));
}

TEST(SkinParseTest, RegisteredClassesAreCreatable) {
  // The factory is shared by the whole process, so this registration stays in place for tests that
  // run later.
  CControlFactory::GetInstance().RegisterControl(L"CGifAnimUI", [] { return new CGifAnimUI; });
  CPaintManagerUI pm;
  ASSERT_TRUE(
      pm.LoadSkin(Skin("<HorizontalLayout><CGifAnimUI name=\"anim\"/></HorizontalLayout>")));
  ASSERT_NE(nullptr, pm.FindControl(L"anim"));
  // The name a control reports is its own and can differ from the element name it was registered
  // under.
  EXPECT_EQ(L"GifAnim", pm.FindControl(L"anim")->GetClass());
}

// The flow of a horizontal layout 100 × 20 at the origin.
TEST(HorizontalLayoutTest, HorizontalFlow) {
  // With padding, the middle child gets 100 - 30 - 10 - 2 * 5 = 50 pixels and spans 35 to 85. With
  // two auto children, 63 pixels remain after the first: 63 / 2 gives 31 for b, from 37 to 68, and
  // the other 32 go to c.
  struct Case {
    const char* layout_attrs;
    const char* children;  // names a, b, c
    // Centred, three children of 20 leave 40 pixels, so the row starts at 20; a height of 10
    // starts at (20 - 10) / 2 = 5 and one of 4 at 8. Right-aligned, the hidden child takes no room
    // and keeps an empty rectangle, so the row is 40 wide and starts at 60. A child without a
    // height fills the row.
    UiRect a, b, c;
  } cases[] = {
      // Fixed widths from the left, full height.
      {"",
       "<Label name='a' width='30'/><Label name='b' width='20'/><Label name='c' width='10'/>",
       {0, 0, 30, 20},
       {30, 0, 50, 20},
       {50, 0, 60, 20}},
      // An auto-width child takes what is left; padding between children.
      {"childpadding='5'",
       "<Label name='a' width='30'/><Label name='b'/><Label name='c' width='10'/>",
       {0, 0, 30, 20},
       {35, 0, 85, 20},
       {90, 0, 100, 20}},
      // Two auto children share the rest; the last takes the odd pixel.
      {"",
       "<Label name='a' width='37'/><Label name='b'/><Label name='c'/>",
       {0, 0, 37, 20},
       {37, 0, 68, 20},
       {68, 0, 100, 20}},
      // Centred and right-aligned rows, vertically placed children.
      {"childalign='center' childvalign='vcenter'",
       "<Label name='a' width='20' height='10'/><Label name='b' width='20'/>"
       "<Label name='c' width='20' height='4'/>",
       {20, 5, 40, 15},
       {40, 0, 60, 20},
       {60, 8, 80, 12}},
      {"childalign='right' childvalign='bottom'",
       "<Label name='a' width='20' height='10'/><Label name='b' width='20' visible='false'/>"
       "<Label name='c' width='20'/>",
       {60, 10, 80, 20},
       {0, 0, 0, 0},
       {80, 0, 100, 20}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.children);
    // A new manager for each case, so no layout state carries over.
    CPaintManagerUI pm;
    ASSERT_TRUE(pm.LoadSkin(Skin(std::string("<HorizontalLayout ") + tc.layout_attrs + ">" +
                                 tc.children + "</HorizontalLayout>")));
    // The positions in the table hold for this size only, so it must be set before the first
    // lookup.
    pm.SetClientSize(100, 20);
    EXPECT_EQ(tc.a, PosOf(pm, L"a"));
    EXPECT_EQ(tc.b, PosOf(pm, L"b"));
    EXPECT_EQ(tc.c, PosOf(pm, L"c"));
  }
}

TEST(HorizontalLayoutTest, FloatingChildrenAndRunTimeSizes) {
  CPaintManagerUI pm;
  ASSERT_TRUE(pm.LoadSkin(
      Skin("<HorizontalLayout>"
           "<Label name='flow' width='920' height='423'/>"
           "<Label name='path' float='true' pos='250,445,675,476' width='420' height='36'/>"
           "<Button name='save' float='true' width='30' height='24' pos='680,451,710,475'/>"
           "<HorizontalLayout name='bar' float='true' pos='0,420,920,424' height='4'>"
           "<Label name='bg' width='920' height='4'/>"
           "<Label name='fg' float='0,0,0.0,1.0' height='4'/>"
           "</HorizontalLayout></HorizontalLayout>")));
  pm.SetClientSize(920, 496);
  // Floating siblings take no room in the flow: this child still gets the full width from the left
  // edge.
  EXPECT_EQ((UiRect{0, 0, 920, 423}), PosOf(pm, L"flow"));
  // The position alone would be 425 × 31; the later attributes make it 420 × 36, so the right edge
  // is 250 + 420 = 670 and the bottom 445 + 36 = 481.
  EXPECT_EQ((UiRect{250, 445, 670, 481}), PosOf(pm, L"path"));  // width/height after pos win
  EXPECT_EQ((UiRect{680, 451, 710, 475}), PosOf(pm, L"save"));
  EXPECT_EQ((UiRect{0, 420, 920, 424}), PosOf(pm, L"bar"));
  // Positions are in window coordinates, not relative to the parent, so a child at the top of the
  // bar starts at 420.
  EXPECT_EQ((UiRect{0, 420, 920, 424}), PosOf(pm, L"bg"));
  EXPECT_EQ((UiRect{0, 420, 0, 424}), PosOf(pm, L"fg"));  // anchored left, full height, width 0

  // Fixed sizes set at run time re-lay the window out.
  pm.FindControl(L"fg")->SetFixedWidth(460);
  // The fixed width replaces the zero width that the anchors gave, while the left edge stays at
  // its anchor.
  EXPECT_EQ((UiRect{0, 420, 460, 424}), PosOf(pm, L"fg"));
  pm.FindControl(L"flow")->SetFixedHeight(496);
  EXPECT_EQ((UiRect{0, 0, 920, 496}), PosOf(pm, L"flow"));
  // So do attributes, as the skin writes them.
  ASSERT_TRUE(pm.FindControl(L"save")->SetAttribute(L"pos", L"10,20,40,44"));
  EXPECT_EQ((UiRect{10, 20, 40, 44}), PosOf(pm, L"save"));
  // A value that does not parse is reported to the caller. The skin parser ignores this result, so
  // there it does not reject a skin.
  EXPECT_FALSE(pm.FindControl(L"save")->SetAttribute(L"width", L"wide"));
}

TEST(HorizontalLayoutTest, AnchorsFollowTheParentSize) {
  CPaintManagerUI pm;
  // Each anchor is a fraction of the parent's size, and the position is added to it as an offset.
  // At 200 × 100 the corner's left edge is 1.0 * 200 - 10 = 190 and its top 1.0 * 100 - 5 = 95.
  ASSERT_TRUE(
      pm.LoadSkin(Skin("<HorizontalLayout>"
                       "<Label name='right_half' float='0.5,0,1.0,1.0'/>"
                       "<Label name='corner' float='1.0,1.0,1.0,1.0' pos='-10,-5,0,0'/>"
                       "</HorizontalLayout>")));
  pm.SetClientSize(200, 100);
  EXPECT_EQ((UiRect{100, 0, 200, 100}), PosOf(pm, L"right_half"));
  EXPECT_EQ((UiRect{190, 95, 200, 100}), PosOf(pm, L"corner"));
  // Only the client size changes, with no reload: half of 300 is 150, and the corner keeps its 10
  // × 5 size at 290, 45.
  pm.SetClientSize(300, 50);
  EXPECT_EQ((UiRect{150, 0, 300, 50}), PosOf(pm, L"right_half"));
  EXPECT_EQ((UiRect{290, 45, 300, 50}), PosOf(pm, L"corner"));
}

}  // namespace
}  // namespace toolkit
