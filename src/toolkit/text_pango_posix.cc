// The text side of CairoCanvas: pango lays out and shapes every script.
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/utf8.h"
#include "toolkit/canvas_cairo_posix.h"

namespace toolkit {
namespace {

// The caller owns the returned description and must free it; MakeLayout does so once the layout
// has its own copy.
PangoFontDescription* MakeFontDescription(const FontSpec& font) {
  PangoFontDescription* desc = pango_font_description_new();
  // Unknown faces fall back through fontconfig to an installed font.
  std::string family = platform::EncodeUtf8(font.face);
  // The list always ends in a generic family: a face "Arial" gives "Arial,sans-serif", and an
  // empty face gives plain "sans-serif" without a leading comma.
  family += family.empty() ? "sans-serif" : ",sans-serif";
  pango_font_description_set_family(desc, family.c_str());
  // An absolute size is in device units, so the screen's DPI does not change it. Pango counts in
  // 1/1024 units: size 12 becomes 12288, and 0 or less is raised to 1.
  pango_font_description_set_absolute_size(desc, std::max(1, font.size) * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return desc;
}

PangoLayout* MakeLayout(cairo_t* cr, const std::wstring& text, const FontSpec& font) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = MakeFontDescription(font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  // The skin's alignment holds for every script; right-to-left text is still
  // ordered and shaped right to left inside its line.
  pango_layout_set_auto_dir(layout, FALSE);
  // Keeps line breaks in the text from starting new paragraphs, so the layout stays on one line.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  std::string utf8 = platform::EncodeUtf8(text);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  if (font.underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference to the list, and the list owns the inserted attribute, so
    // only this reference is dropped.
    pango_attr_list_unref(attrs);
  }
  return layout;
}

}  // namespace

void CairoCanvas::DrawTextLine(const std::wstring& text, const UiRect& rect, const FontSpec& font,
                               unsigned argb, TextAlign align) {
  if (text.empty() || rect.empty()) return;
  cairo_save(cr_);
  // cairo_save does not set the current path aside; a leftover path would otherwise become part of
  // the clip.
  cairo_new_path(cr_);
  cairo_rectangle(cr_, rect.left, rect.top, rect.width(), rect.height());
  cairo_clip(cr_);
  PangoLayout* layout = MakeLayout(cr_, text, font);
  // Both the ellipsis and the alignment work against this width. MeasureTextWidth leaves it unset
  // and so gets the natural, uncut width.
  pango_layout_set_width(layout, rect.width() * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout, align == TextAlign::kCenter  ? PANGO_ALIGN_CENTER
                                     : align == TextAlign::kRight ? PANGO_ALIGN_RIGHT
                                                                  : PANGO_ALIGN_LEFT);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  SetSourceArgb(cr_, argb);
  // Dividing by 2.0 keeps half pixels: a 15-pixel line in a 20-pixel rectangle starts 2.5 below
  // its top. A taller line starts above the rectangle and the clip trims it at both edges.
  cairo_move_to(cr_, rect.left, rect.top + (rect.height() - height) / 2.0);
  pango_cairo_show_layout(cr_, layout);
  g_object_unref(layout);
  cairo_restore(cr_);
}

int CairoCanvas::MeasureTextWidth(const std::wstring& text, const FontSpec& font) {
  PangoLayout* layout = MakeLayout(cr_, text, font);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return width;
}

int CairoCanvas::CountUnknownGlyphs(const std::wstring& text, const FontSpec& font) {
  PangoLayout* layout = MakeLayout(cr_, text, font);
  int unknown = pango_layout_get_unknown_glyphs_count(layout);
  g_object_unref(layout);
  return unknown;
}

}  // namespace toolkit
