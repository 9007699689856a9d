// The canvas and pictures of this platform: cairo draws, pango lays out
// texts, cairo (PNG) and gdk-pixbuf (other formats) decode pictures.
// Included by *_posix.cc files only.
#pragma once

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <map>
#include <mutex>
#include <tuple>

#include "toolkit/canvas.h"
#include "toolkit/picture.h"

namespace toolkit {

// A decoded picture: a cairo image surface (ARGB32; RGB24 for a picture
// without alpha), plus the parts of it resampled for a high-density display,
// made once each.
class CairoPicture : public Picture {
 public:
  // Takes ownership of `surface`, an image surface in a good state.
  explicit CairoPicture(cairo_surface_t* surface);
  ~CairoPicture() override;
  CairoPicture(const CairoPicture&) = delete;
  CairoPicture& operator=(const CairoPicture&) = delete;

  int width() const override;
  int height() const override;
  cairo_surface_t* surface() const { return surface_; }

  // The part `source` (inside the picture) resampled for device scale
  // `scale`, with that device scale set so that it measures `source` in
  // user units. Owned by the picture. Any thread.
  cairo_surface_t* ScaledPart(const UiRect& source, double scale) const;

 private:
  cairo_surface_t* surface_;
  mutable std::mutex mutex_;
  mutable std::map<std::tuple<int, int, int, int, double>, cairo_surface_t*> scaled_;
};

// The picture in `bytes` as gdk-pixbuf reads it (any format it knows, still
// pictures as one frame); null when unreadable. The caller owns the result.
GdkPixbufAnimation* LoadPixbufAnimation(const std::string& bytes);

// Sets an 0xAARRGGBB colour as the source of `cr`.
void SetSourceArgb(cairo_t* cr, unsigned argb);

// An image surface with the pixels of `pixbuf`; null when it cannot be made.
cairo_surface_t* CairoSurfaceFromPixbuf(const GdkPixbuf* pixbuf);

// Draws the part `source` of `image` stretched to fill `width` × `height`
// user units from the origin. A padded sub-surface: the edges neither blend
// with transparency nor take in pixels from outside the part.
void PaintPicturePart(cairo_t* cr, cairo_surface_t* image, const UiRect& source, double width,
                      double height);

// A canvas over a cairo context that the caller owns and keeps alive; the
// context's transformation (a translation, a device scale) is the caller's.
class CairoCanvas : public Canvas {
 public:
  explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}

  double GetScale() const override;
  void Save() override;
  void Restore() override;
  void ClipRect(const UiRect& rect) override;
  void ClipRoundRect(const UiRect& rect, int rx, int ry) override;
  void FillRect(const UiRect& rect, unsigned argb) override;
  void FillGradient(const UiRect& rect, unsigned from, unsigned to, bool horizontal) override;
  void StrokeRoundRect(const UiRect& rect, int width, int rx, int ry, unsigned argb) override;
  void FillFrame(const UiRect& rect, const UiRect& widths, unsigned argb) override;
  void DrawPicture(const Picture& picture, const UiRect& source, const UiRect& dest) override;
  void DrawTextLine(const std::wstring& text, const UiRect& rect, const FontSpec& font,
                    unsigned argb, TextAlign align) override;
  int MeasureTextWidth(const std::wstring& text, const FontSpec& font) override;
  int CountUnknownGlyphs(const std::wstring& text, const FontSpec& font) override;

 private:
  cairo_t* cr_;
};

}  // namespace toolkit
