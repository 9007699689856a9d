/*
 * Draws rectangles, gradients, outlines, frames and pictures through cairo, and builds the
 * offscreen bitmaps whose pixels can be read back or written as PNG. Coordinates are user units; a
 * bitmap's device scale turns them into device pixels. Drawing methods put their clip and source
 * between cairo_save and cairo_restore, so the caller's state comes back unchanged, while the two
 * clip methods narrow the clip until the caller's Restore. The current path is not part of what
 * cairo saves, so leftovers of earlier calls are cleared before a clip, stroke or frame path is
 * built.
 */
#include "toolkit/canvas_cairo_posix.h"

#include <cairo.h>

#include <algorithm>

#include "toolkit/bitmap.h"

namespace toolkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds a rectangle path with corner radii rx, ry (0: square corners).
void AddRoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
  // Capped at half a side, opposite corners can meet but not overlap: radii 8, 8 on a 20 × 10
  // rectangle become 8, 5.
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  // Centre and start angle of each corner, clockwise from the top right. For 0,0 to 20,20 with
  // radii 6 the first arc runs from (14, 0) to (20, 6); cairo_arc joins each next arc with a line,
  // which gives the straight sides.
  const double corners[4][3] = {{x + w - rx, y + ry, -kPi / 2},
                                {x + w - rx, y + h - ry, 0},
                                {x + rx, y + h - ry, kPi / 2},
                                {x + rx, y + ry, kPi}};
  for (const auto& c : corners) {
    // The scale turns a unit circle into the corner's ellipse. It is undone before the caller
    // strokes, as it would stretch the pen too.
    cairo_save(cr);
    cairo_translate(cr, c[0], c[1]);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, c[2], c[2] + kPi / 2);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}

// Paints `rect` (clipped to it) with the source `set_source` leaves.
template <typename SetSource>
void PaintInside(cairo_t* cr, const UiRect& rect, SetSource set_source) {
  if (rect.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
  cairo_clip(cr);
  // Runs after the save, so the source it sets is dropped again by the restore.
  set_source();
  cairo_paint(cr);
  cairo_restore(cr);
}

// The device scale of `cr` when its user space is only that scale (plus a
// translation) away from device pixels; 0 otherwise.
double PlainDeviceScale(cairo_t* cr) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The matrix leaves out the surface's device scale, so an untouched context on a scale 2 surface
  // has the identity here and yields 2. The translation is not tested.
  if (sx != sy || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return 0;
  return sx;
}

}  // namespace

void SetSourceArgb(cairo_t* cr, unsigned argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

void PaintPicturePart(cairo_t* cr, cairo_surface_t* image, const UiRect& source, double width,
                      double height) {
  // Leaves `cr` scaled, so the caller saves and restores around the call. `source` must not be
  // empty: its sides are divisors.
  cairo_scale(cr, width / source.width(), height / source.height());
  cairo_surface_t* part = cairo_surface_create_for_rectangle(image, source.left, source.top,
                                                             source.width(), source.height());
  cairo_set_source_surface(cr, part, 0, 0);
  // Set after the source, because it applies to the pattern that call has just made. Padding goes
  // on without end, so the caller's clip is what keeps the paint below inside the target.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_surface_destroy(part);
}

double CairoCanvas::GetScale() const {
  // The surface's device scale: what GTK sets for the window's monitor, and
  // what an offscreen bitmap is made with. A canvas transformation of the
  // caller's (a shadow's translation) does not change it.
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr_), &sx, &sy);
  return sx;
}

void CairoCanvas::Save() { cairo_save(cr_); }

void CairoCanvas::Restore() { cairo_restore(cr_); }

void CairoCanvas::ClipRect(const UiRect& rect) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, rect.left, rect.top, rect.width(), rect.height());
  // Intersects with the clip in force and uses up the path, so a clip can only get narrower until
  // Restore.
  cairo_clip(cr_);
}

void CairoCanvas::ClipRoundRect(const UiRect& rect, int rx, int ry) {
  cairo_new_path(cr_);
  AddRoundRectPath(cr_, rect.left, rect.top, rect.width(), rect.height(), rx, ry);
  cairo_clip(cr_);
}

void CairoCanvas::FillRect(const UiRect& rect, unsigned argb) {
  PaintInside(cr_, rect, [&] { SetSourceArgb(cr_, argb); });
}

void CairoCanvas::FillGradient(const UiRect& rect, unsigned from, unsigned to, bool horizontal) {
  PaintInside(cr_, rect, [&] {
    cairo_pattern_t* pattern = horizontal
                                   ? cairo_pattern_create_linear(rect.left, 0, rect.right, 0)
                                   : cairo_pattern_create_linear(0, rect.top, 0, rect.bottom);
    // `i` is also the stop's offset: `from` sits at 0, `to` at 1.
    for (int i = 0; i < 2; ++i) {
      unsigned c = i == 0 ? from : to;
      cairo_pattern_add_color_stop_rgba(pattern, i, ((c >> 16) & 0xFF) / 255.0,
                                        ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                        ((c >> 24) & 0xFF) / 255.0);
    }
    cairo_set_source(cr_, pattern);
    // The context holds its own reference from cairo_set_source.
    cairo_pattern_destroy(pattern);
  });
}

void CairoCanvas::StrokeRoundRect(const UiRect& rect, int width, int rx, int ry, unsigned argb) {
  if (rect.empty() || width <= 0) return;
  cairo_save(cr_);
  cairo_new_path(cr_);
  SetSourceArgb(cr_, argb);
  // A stroke centred half a width inside the rectangle stays inside it.
  const double w = width;
  cairo_set_line_width(cr_, w);
  // Width 2 on 5,5 to 25,15 puts the centre line at 6,6 to 24,14, so the ink covers 5 to 7 on the
  // left. The radii belong to that centre line; the outer curve is half a width larger.
  AddRoundRectPath(cr_, rect.left + w / 2, rect.top + w / 2, rect.width() - w, rect.height() - w,
                   rx, ry);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::FillFrame(const UiRect& rect, const UiRect& widths, unsigned argb) {
  if (rect.empty()) return;
  cairo_save(cr_);
  cairo_new_path(cr_);
  SetSourceArgb(cr_, argb);
  const UiRect& r = rect;
  // Not a rectangle but four band thicknesses, one for each side.
  const UiRect& b = widths;
  // One path: where the bands overlap, the corners are filled once.
  cairo_rectangle(cr_, r.left, r.top, b.left, r.height());
  cairo_rectangle(cr_, r.right - b.right, r.top, b.right, r.height());
  cairo_rectangle(cr_, r.left, r.top, r.width(), b.top);
  cairo_rectangle(cr_, r.left, r.bottom - b.bottom, r.width(), b.bottom);
  // All four rectangles run the same way round, so under cairo's default winding rule an overlap
  // counts as inside.
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::DrawPicture(const Picture& picture, const UiRect& source, const UiRect& dest) {
  if (dest.empty()) return;
  const auto& image = static_cast<const CairoPicture&>(picture);
  // Only the source is cut, not `dest`: 15,5 to 40,30 of a 20 × 10 picture becomes 15,5 to 20,10
  // and is still stretched over the whole target.
  UiRect src = source.Intersect(UiRect{0, 0, image.width(), image.height()});
  if (src.empty()) return;
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, dest.left, dest.top, dest.width(), dest.height());
  cairo_clip(cr_);
  const double scale = PlainDeviceScale(cr_);
  if (scale > 1 && dest.width() == src.width() && dest.height() == src.height()) {
    // On a high-density display a picture drawn at its own size is
    // resampled once, then copied pixel for pixel on every repaint.
    cairo_set_source_surface(cr_, image.ScaledPart(src, scale), dest.left, dest.top);
    cairo_paint(cr_);
  } else {
    // PaintPicturePart draws from the origin, so the origin moves to the target first; the clip
    // already set stays where it was.
    cairo_translate(cr_, dest.left, dest.top);
    PaintPicturePart(cr_, image.surface(), src, dest.width(), dest.height());
  }
  cairo_restore(cr_);
}

namespace {

// An ARGB32 image surface and a context on it.
class CairoBitmap : public Bitmap {
 public:
  explicit CairoBitmap(cairo_surface_t* surface)
      : surface_(surface), cr_(cairo_create(surface)), canvas_(cr_) {}
  ~CairoBitmap() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  CairoBitmap(const CairoBitmap&) = delete;
  CairoBitmap& operator=(const CairoBitmap&) = delete;

  Canvas& canvas() override { return canvas_; }

  PixelImage Pixels() const override {
    // Finishes pending drawing before the memory is read directly.
    cairo_surface_flush(surface_);
    PixelImage image;
    image.width = cairo_image_surface_get_width(surface_);
    image.height = cairo_image_surface_get_height(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      // Rows lie `stride` bytes apart, which may exceed the width, so they are copied one by one
      // into a packed image.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      image.pixels.insert(image.pixels.end(), row, row + image.width);
    }
    return image;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  CairoCanvas canvas_;
};

}  // namespace

std::unique_ptr<Bitmap> CreateBitmap(int width, int height, double scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return nullptr;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width * scale + 0.5),
                                 static_cast<int>(height * scale + 0.5));
  // cairo reports failure through an error surface, not a null pointer.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Texts and pictures then render at full device resolution.
  cairo_surface_set_device_scale(surface, scale, scale);
  return std::make_unique<CairoBitmap>(surface);
}

bool WritePng(const PixelImage& image, const std::string& path) {
  if (image.empty()) return false;
  const int stride = static_cast<int>(image.width * sizeof(std::uint32_t));
  // The packed rows are handed over as they are, so cairo must want exactly this stride.
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width) != stride) return false;
  // cairo only reads the pixels while writing.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data()));
  cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32,
                                                                 image.width, image.height, stride);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace toolkit
