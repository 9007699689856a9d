// PixelCanvas: the shapes, clips and pictures of a canvas computed by our own
// code on 32-bit premultiplied pixels in memory, the same on every system.
// Windows paints with it (GDI ignores alpha, and an exact, antialiased
// result the same as cairo's matters more there than drawing speed); texts
// are the system's, so a subclass draws them (WinCanvas).
//
// Threads and state: as Canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/picture.h"

namespace toolkit {

// A decoded picture a PixelCanvas draws: premultiplied 0xAARRGGBB pixels,
// row by row.
class PixelPicture : public Picture {
 public:
  PixelPicture(int width, int height, std::vector<std::uint32_t> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

// Pixels the canvas paints: premultiplied 0xAARRGGBB, `stride` pixels from
// one row to the next, owned by the caller.
struct PixelSurface {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// A canvas over a PixelSurface that outlives it, `scale` device pixels per
// logical pixel. Draws PixelPictures only.
class PixelCanvas : public Canvas {
 public:
  PixelCanvas(const PixelSurface& surface, double scale);
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  double GetScale() const override { return scale_; }
  void Save() override;
  void Restore() override;
  void ClipRect(const UiRect& rect) override;
  void ClipRoundRect(const UiRect& rect, int rx, int ry) override;
  void FillRect(const UiRect& rect, unsigned argb) override;
  void FillGradient(const UiRect& rect, unsigned from, unsigned to, bool horizontal) override;
  void StrokeRoundRect(const UiRect& rect, int width, int rx, int ry, unsigned argb) override;
  void FillFrame(const UiRect& rect, const UiRect& widths, unsigned argb) override;
  void DrawPicture(const Picture& picture, const UiRect& source, const UiRect& dest) override;

 protected:
  // `rect` in device pixels.
  UiRect ToDevice(const UiRect& rect) const;
  // The clip's bounding rectangle in device pixels.
  const UiRect& ClipBounds() const { return clip_.bounds; }
  // Paints `argb` over `area` (device pixels) where `coverage` says: one
  // byte a pixel of `area`, `stride` bytes a row, within the clip.
  void PaintCoverageMap(const UiRect& area, unsigned argb, const std::uint8_t* coverage,
                        int stride);

 private:
  // The clip in device pixels: a rectangle, and inside it an optional
  // coverage mask (one byte a pixel of the surface) for rounded clips.
  struct Clip {
    UiRect bounds;
    std::shared_ptr<const std::vector<std::uint8_t>> mask;
  };

  // Coverage 0..255 of the clip at device pixel (x, y) inside its bounds.
  int ClipCoverage(int x, int y) const;
  // Blends premultiplied `colour` at `coverage` (0..255) over pixel (x, y),
  // weighed by the clip there.
  void Blend(int x, int y, std::uint32_t colour, int coverage);
  // Paints `argb` over the device area where `coverage(x, y)` (0..255) says,
  // within `area` and the clip.
  template <typename Coverage>
  void PaintCoverage(const UiRect& area, unsigned argb, Coverage coverage);

  PixelSurface surface_;
  double scale_;
  Clip clip_;
  std::vector<Clip> saved_;
};

}  // namespace toolkit
