/*
 * Paints colours, pictures and text onto cairo contexts. A picture goes from a list id or package
 * path through the resource manager's bytes and the PNG decoder into a process-wide cache, and the
 * drawing functions then borrow the cached surface. A second table in that cache holds parts
 * resampled for high-density displays; its keys contain the addresses of the decoded pictures, so
 * both tables are emptied together. Text drawing and text measuring build their Pango layout in
 * one shared helper, so a measured width matches what is painted as long as the line is not
 * shortened.
 */
#include "toolkit/render_engine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/utf8.h"
#include "toolkit/label.h"
#include "toolkit/resource_manager.h"

namespace toolkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The closure handed to cairo's PNG reader. It borrows the bytes, so the string must outlive the
// decoding call; offset never passes the string's size.
struct ReadCursor {
  const std::string* bytes;
  size_t offset;
};

// Cairo asks for exact lengths, so a partial copy would not do: with 10 bytes in total and offset
// 8, a request for 4 fails and copies nothing. Subtracting the offset from the size, rather than
// adding the length to the offset, cannot wrap around.
cairo_status_t ReadFromBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  if (cursor->bytes->size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(cursor->bytes->data() + cursor->offset, length, data);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* DecodePng(const std::string& bytes) {
  ReadCursor cursor{&bytes, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadFromBytes, &cursor);
  // Cairo reports failure through a surface in an error state, not a null pointer. That surface is
  // released as well, and callers get null to test for.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

struct ImageCache {
  // Guards both maps. It is not recursive, so no function holding it may call another that takes
  // it.
  std::mutex mutex;
  std::map<std::wstring, cairo_surface_t*> images;  // by package path; null: unreadable
  // Parts of pictures resampled once for a device scale: picture, part, scale.
  std::map<std::tuple<cairo_surface_t*, int, int, int, int, double>, cairo_surface_t*> scaled;
};

ImageCache& Cache() {
  static ImageCache* cache = new ImageCache;  // lives as long as the process
  return *cache;
}

PangoFontDescription* MakeFontDescription(const FontSpec& font) {
  PangoFontDescription* desc = pango_font_description_new();
  // Unknown faces fall back through fontconfig to an installed font.
  std::string family = platform::EncodeUtf8(font.face);
  // Gives Pango a list of families to try in order: "Arial" becomes "Arial,sans-serif", and an
  // empty face becomes plain "sans-serif" without a leading comma.
  family += family.empty() ? "sans-serif" : ",sans-serif";
  pango_font_description_set_family(desc, family.c_str());
  // An absolute size is in device units, not points, so display DPI settings do not change the
  // layout. A size of 12 is passed as 12 * 1024 Pango units; zero and negative sizes become 1.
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
  // Line breaks in the text do not start a new paragraph, which keeps the layout to the single
  // line the callers position and measure.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  std::string utf8 = platform::EncodeUtf8(text);
  // The length is in UTF-8 bytes, not characters, so it has to be taken after the conversion.
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  if (font.underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    // The layout takes its own reference to the list, so dropping ours below leaves the attribute
    // alive until the layout is freed.
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

}  // namespace

void SetSourceArgb(cairo_t* cr, unsigned argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

void AddRoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
  // Limits each radius to half the side so that opposite corners cannot overlap: with w = 10, an
  // rx of 8 becomes 5 and the two arcs meet in the middle.
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Without a new sub-path, cairo would join an existing current point to the first arc with a
  // stray line.
  cairo_new_sub_path(cr);
  // Each row is an arc's centre and start angle, clockwise from the top right. Y grows downwards,
  // so -pi/2 points up, and each quarter turn ends where the straight edge to the next corner
  // begins.
  const double corners[4][3] = {{x + w - rx, y + ry, -kPi / 2},
                                {x + w - rx, y + h - ry, 0},
                                {x + rx, y + h - ry, kPi / 2},
                                {x + rx, y + ry, kPi}};
  for (const auto& c : corners) {
    cairo_save(cr);
    cairo_translate(cr, c[0], c[1]);
    // Turns a unit circle into an rx by ry ellipse. A zero factor would make the matrix invalid,
    // which the early return for square corners prevents. Restoring afterwards keeps the path but
    // not the scaling, so a later stroke has an even width.
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, c[2], c[2] + kPi / 2);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}

void FillColor(cairo_t* cr, const UiRect& rect, unsigned argb, unsigned argb2, bool horizontal) {
  if (rect.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
  cairo_clip(cr);
  // Zero means no second colour, so a gradient towards full transparency needs some nonzero colour
  // bits, such as 0x00FFFFFF.
  if (argb2 != 0) {
    cairo_pattern_t* pattern = horizontal
                                   ? cairo_pattern_create_linear(rect.left, 0, rect.right, 0)
                                   : cairo_pattern_create_linear(0, rect.top, 0, rect.bottom);
    for (int i = 0; i < 2; ++i) {
      unsigned c = i == 0 ? argb : argb2;
      cairo_pattern_add_color_stop_rgba(pattern, i, ((c >> 16) & 0xFF) / 255.0,
                                        ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                        ((c >> 24) & 0xFF) / 255.0);
    }
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
  } else {
    SetSourceArgb(cr, argb);
  }
  cairo_paint(cr);
  cairo_restore(cr);
}

// Ids that map to the same path share one entry. The cache lock is held while the resource manager
// takes its own lock to read, so code holding the manager's lock must not call in here.
cairo_surface_t* GetImage(const std::wstring& file) {
  if (file.empty()) return nullptr;
  CResourceManager& resources = CResourceManager::GetInstance();
  std::wstring path = resources.GetImagePath(file);
  if (path.empty()) path = file;
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto found = cache.images.find(path);
  if (found != cache.images.end()) return found->second;
  std::string bytes;
  cairo_surface_t* image = resources.ReadFile(path, &bytes) ? DecodePng(bytes) : nullptr;
  // A failed load is stored as null too, so a missing picture is not read again on each repaint;
  // it stays null until ClearImageCache.
  cache.images[path] = image;
  return image;
}

// Surfaces obtained from GetImage earlier are invalid after this. Clearing the scaled parts under
// the same lock also matters for lookups: a new picture could get a freed one's address and would
// otherwise match its old parts.
void ClearImageCache() {
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  for (auto& entry : cache.images) {
    if (entry.second) cairo_surface_destroy(entry.second);
  }
  cache.images.clear();
  for (auto& entry : cache.scaled) cairo_surface_destroy(entry.second);
  cache.scaled.clear();
}

namespace {

// Draws `src` of `image` stretched to fill a target of `width` × `height`
// user units. A padded sub-surface: the edges neither blend with
// transparency nor bleed in pixels from outside the part.
void PaintPart(cairo_t* cr, cairo_surface_t* image, const UiRect& src, double width,
               double height) {
  // Leaves the context scaled and its source changed, and paints without bounds of its own;
  // callers must supply a clip or a surface of the right size, and restore the context if they go
  // on using it. `src` must not be empty, since its size is the divisor.
  cairo_scale(cr, width / src.width(), height / src.height());
  cairo_surface_t* part =
      cairo_surface_create_for_rectangle(image, src.left, src.top, src.width(), src.height());
  cairo_set_source_surface(cr, part, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_surface_destroy(part);
}

// `src` of `image` resampled for device scale `scale`, made once and cached;
// its own device scale makes it `src` sized in user units.
cairo_surface_t* ScaledPart(cairo_surface_t* image, const UiRect& src, double scale) {
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto key = std::make_tuple(image, src.left, src.top, src.right, src.bottom, scale);
  auto found = cache.scaled.find(key);
  if (found != cache.scaled.end()) return found->second;
  // Rounds to the nearest whole pixel: a part 33 wide at scale 1.25 is 41.25, so 41 pixels.
  const int w = static_cast<int>(src.width() * scale + 0.5);
  const int h = static_cast<int>(src.height() * scale + 0.5);
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(scaled);
  PaintPart(cr, image, src, w, h);
  cairo_destroy(cr);
  // Set only after painting, because w and h above are real pixels; set earlier, the scale would
  // be applied twice. At scale 2, a 200 pixel surface now counts as 100 user units.
  cairo_surface_set_device_scale(scaled, scale, scale);
  cache.scaled[key] = scaled;
  return scaled;
}

// The device scale of `cr` when its user space is only that scale (plus a
// translation) away from device pixels; 0 otherwise.
double PlainDeviceScale(cairo_t* cr) {
  // Cairo keeps the device scale out of the user matrix, so an unscaled context on a scale 2
  // surface has xx = yy = 1 and yields 2. The result 0 fails the caller's "greater than 1" test
  // and selects ordinary stretching.
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (sx != sy || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return 0;
  return sx;
}

}  // namespace

void DrawImagePart(cairo_t* cr, cairo_surface_t* image, const UiRect& source, const UiRect& dest) {
  if (!image || dest.empty()) return;
  UiRect whole{0, 0, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
  // The clipped part still fills all of `dest`: asking for 60 columns of a picture 40 wide, into
  // 60, stretches the 40 by 1.5.
  UiRect src = source.Intersect(whole);
  if (src.empty()) return;
  cairo_save(cr);
  // Padding extends the picture's edge pixels without limit, so this clip is what keeps the paint
  // inside `dest`.
  cairo_rectangle(cr, dest.left, dest.top, dest.width(), dest.height());
  cairo_clip(cr);
  const double scale = PlainDeviceScale(cr);
  if (scale > 1 && dest.width() == src.width() && dest.height() == src.height()) {
    // On a high-density display a picture drawn at its own size is
    // resampled once, then copied pixel for pixel on every repaint.
    cairo_set_source_surface(cr, ScaledPart(image, src, scale), dest.left, dest.top);
    cairo_paint(cr);
  } else {
    cairo_translate(cr, dest.left, dest.top);
    PaintPart(cr, image, src, dest.width(), dest.height());
  }
  cairo_restore(cr);
}

void DrawNineSlice(cairo_t* cr, cairo_surface_t* image, const UiRect& corner, const UiRect& dest) {
  if (!image || dest.empty()) return;
  const int iw = cairo_image_surface_get_width(image);
  const int ih = cairo_image_surface_get_height(image);
  // Four cut positions per axis bound three bands. A picture 30 wide with side corners of 10 is
  // cut at 0, 10, 20, 30; in a target 100 wide these land at 0, 10, 90, 100, so only the middle
  // band stretches, from 10 to 80.
  const int sx[4] = {0, corner.left, iw - corner.right, iw};
  const int sy[4] = {0, corner.top, ih - corner.bottom, ih};
  const int dx[4] = {dest.left, dest.left + corner.left, dest.right - corner.right, dest.right};
  const int dy[4] = {dest.top, dest.top + corner.top, dest.bottom - corner.bottom, dest.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      DrawImagePart(cr, image, UiRect{sx[col], sy[row], sx[col + 1], sy[row + 1]},
                    UiRect{dx[col], dy[row], dx[col + 1], dy[row + 1]});
    }
  }
}

void DrawTextLine(cairo_t* cr, const std::wstring& text, const UiRect& rect, const FontSpec& font,
                  unsigned argb, TextAlign align) {
  if (text.empty() || rect.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
  cairo_clip(cr);
  PangoLayout* layout = MakeLayout(cr, text, font);
  // Pango needs a width, in its own units, both to know where to put the ellipsis and to have room
  // to align in.
  pango_layout_set_width(layout, rect.width() * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout, align == TextAlign::kCenter  ? PANGO_ALIGN_CENTER
                                     : align == TextAlign::kRight ? PANGO_ALIGN_RIGHT
                                                                  : PANGO_ALIGN_LEFT);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  SetSourceArgb(cr, argb);
  cairo_move_to(cr, rect.left, rect.top + (rect.height() - height) / 2.0);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_restore(cr);
}

namespace {

// Runs `measure` on a layout of `text` on a scratch surface.
template <typename Measure>
int MeasureLayout(const std::wstring& text, const FontSpec& font, Measure measure) {
  // One pixel is enough, since the layout is only measured and never painted. No width is set on
  // it, so the result is for the full text without an ellipsis.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = MakeLayout(cr, text, font);
  int result = measure(layout);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return result;
}

}  // namespace

int MeasureTextWidth(const std::wstring& text, const FontSpec& font) {
  return MeasureLayout(text, font, [](PangoLayout* layout) {
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    return width;
  });
}

int CountUnknownGlyphs(const std::wstring& text, const FontSpec& font) {
  return MeasureLayout(text, font, pango_layout_get_unknown_glyphs_count);
}

}  // namespace toolkit
