// The bitmap WinCanvas paints into, and the canvas's system side: a memory
// DC for the texts.
#include "toolkit/canvas_win.h"

#include <windows.h>

#include "toolkit/bitmap.h"

namespace toolkit {

WinCanvas::WinCanvas(const PixelSurface& surface, double scale)
    : PixelCanvas(surface, scale), dc_(::CreateCompatibleDC(nullptr)) {}

WinCanvas::~WinCanvas() {
  if (dc_) ::DeleteDC(dc_);
}

namespace {

// Pixels in memory and a canvas on them.
class MemoryBitmap : public Bitmap {
 public:
  MemoryBitmap(int width, int height, double scale)
      : pixels_(static_cast<std::size_t>(width) * height, 0),
        canvas_(PixelSurface{pixels_.data(), width, height, width}, scale),
        width_(width),
        height_(height) {}

  Canvas& canvas() override { return canvas_; }
  PixelImage Pixels() const override { return PixelImage{width_, height_, pixels_}; }

 private:
  std::vector<std::uint32_t> pixels_;
  WinCanvas canvas_;
  int width_;
  int height_;
};

}  // namespace

std::unique_ptr<Bitmap> CreateBitmap(int width, int height, double scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return nullptr;
  const int device_width = static_cast<int>(width * scale + 0.5);
  const int device_height = static_cast<int>(height * scale + 0.5);
  if (device_width <= 0 || device_height <= 0) return nullptr;
  return std::make_unique<MemoryBitmap>(device_width, device_height, scale);
}

}  // namespace toolkit
