/*
 * Turns picture bytes into cairo image surfaces and hands out scaled copies of their parts for
 * drawing. DecodePicture chooses by the leading bytes: PNG goes straight to cairo, the rest
 * through gdk-pixbuf and a repaint into a cairo surface. Either way yields one owned surface or
 * null, and the CairoPicture built on it keeps that surface and its scaled copies until it is
 * destroyed.
 */
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include <algorithm>
#include <cstring>

#include "toolkit/canvas_cairo_posix.h"

namespace toolkit {
namespace {

struct ReadCursor {
  const std::string* bytes;
  size_t offset;
};

// Cairo asks for the data piece by piece, so the offset carries over between calls. A request for
// more than is left fails whole, with nothing copied; the subtraction cannot wrap because the
// offset never passes the size.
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
  // Cairo reports failure through an error surface, not null, and that surface is still released.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// Any other format gdk-pixbuf reads (JPEG above all); the first frame of an
// animation.
cairo_surface_t* DecodeWithPixbuf(const std::string& bytes) {
  GdkPixbufAnimation* animation = LoadPixbufAnimation(bytes);
  if (!animation) return nullptr;
  GdkPixbuf* first = gdk_pixbuf_animation_get_static_image(animation);
  // The static image belongs to the animation, so its pixels are copied before the unref.
  cairo_surface_t* surface = first ? CairoSurfaceFromPixbuf(first) : nullptr;
  g_object_unref(animation);
  return surface;
}

}  // namespace

cairo_surface_t* CairoSurfaceFromPixbuf(const GdkPixbuf* pixbuf) {
  // The pixels as gdk_cairo_set_source_pixbuf converts them, without the
  // display that gdk_cairo_surface_create_from_pixbuf needs.
  const cairo_format_t format =
      gdk_pixbuf_get_n_channels(pixbuf) == 3 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  cairo_surface_t* surface = cairo_image_surface_create(format, gdk_pixbuf_get_width(pixbuf),
                                                        gdk_pixbuf_get_height(pixbuf));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return surface;
}

CairoPicture::CairoPicture(cairo_surface_t* surface) : surface_(surface) {}

CairoPicture::~CairoPicture() {
  for (auto& entry : scaled_) cairo_surface_destroy(entry.second);
  cairo_surface_destroy(surface_);
}

int CairoPicture::width() const { return cairo_image_surface_get_width(surface_); }

int CairoPicture::height() const { return cairo_image_surface_get_height(surface_); }

// The picture keeps ownership of the result, so callers must not destroy it. The lock spans lookup
// and painting, so threads asking for the same part share one surface.
cairo_surface_t* CairoPicture::ScaledPart(const UiRect& source, double scale) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto key = std::make_tuple(source.left, source.top, source.right, source.bottom, scale);
  auto found = scaled_.find(key);
  if (found != scaled_.end()) return found->second;
  // Rounds to the nearest pixel: 33 at scale 1.5 is 49.5, which becomes 50.
  const int w = static_cast<int>(source.width() * scale + 0.5);
  const int h = static_cast<int>(source.height() * scale + 0.5);
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(scaled);
  PaintPicturePart(cr, surface_, source, w, h);
  cairo_destroy(cr);
  // Set after painting, which works in plain pixels; from here on the surface measures in unscaled
  // units.
  cairo_surface_set_device_scale(scaled, scale, scale);
  scaled_[key] = scaled;
  return scaled;
}

std::unique_ptr<Picture> DecodePicture(const std::string& bytes) {
  static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
  const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
  cairo_surface_t* surface = png ? DecodePng(bytes) : DecodeWithPixbuf(bytes);
  if (!surface) return nullptr;
  return std::make_unique<CairoPicture>(surface);
}

}  // namespace toolkit
