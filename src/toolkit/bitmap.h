// A bitmap in memory and the canvas that paints into it: the offscreen mode
// (pixel tests, screenshots) and text measuring outside painting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/canvas.h"

namespace toolkit {

// Pixels row by row from the top-left, each 0xAARRGGBB with the colour
// premultiplied by its alpha: in memory on a little-endian machine the bytes
// B, G, R, A, as in cairo's ARGB32 images and 32-bit Windows DIBs. Empty:
// width and height 0.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool empty() const { return pixels.empty(); }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class Bitmap {
 public:
  virtual ~Bitmap() = default;
  // The canvas that paints into the bitmap, in logical pixels; it lives as
  // long as the bitmap.
  virtual Canvas& canvas() = 0;
  // A copy of the pixels painted so far (device pixels).
  virtual PixelImage Pixels() const = 0;
};

// A transparent bitmap of `width` × `height` logical pixels at `scale`
// device pixels each (rounded to whole pixels). Null when the sizes are not
// positive or the bitmap cannot be made.
std::unique_ptr<Bitmap> CreateBitmap(int width, int height, double scale = 1.0);

// Writes `image` as a PNG file at `path` (a native path). False when the
// image is empty or the file cannot be written.
bool WritePng(const PixelImage& image, const std::string& path);

}  // namespace toolkit
