// Pictures on Windows: GDI+ decodes them (PNG, JPEG, GIF with its frames
// composed) once, into premultiplied pixels the canvas draws from, and
// writes PNG files.
// clang-format off
// <windows.h> and <objidl.h> come before GDI+'s headers, which build on them
// and use min and max unqualified.
#include <windows.h>
#include <objidl.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <shlwapi.h>
// clang-format on

#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/utf8.h"
#include "toolkit/bitmap.h"
#include "toolkit/canvas_win.h"

namespace toolkit {
namespace {

// The pixels of the active frame of `image`, premultiplied; null when GDI+
// cannot give them.
std::unique_ptr<PixelPicture> ActiveFrame(Gdiplus::Bitmap& image) {
  const int width = static_cast<int>(image.GetWidth());
  const int height = static_cast<int>(image.GetHeight());
  if (width <= 0 || height <= 0) return nullptr;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  Gdiplus::BitmapData data{};
  data.Width = width;
  data.Height = height;
  data.Stride = width * 4;
  data.PixelFormat = PixelFormat32bppPARGB;
  data.Scan0 = pixels.data();
  Gdiplus::Rect all(0, 0, width, height);
  if (image.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                     PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
    return nullptr;
  }
  image.UnlockBits(&data);
  return std::make_unique<PixelPicture>(width, height, std::move(pixels));
}

// A GDI+ bitmap over a copy of `bytes`; null when they are no picture.
std::unique_ptr<Gdiplus::Bitmap> Open(const std::string& bytes) {
  if (bytes.empty() || !EnsureGdiplus()) return nullptr;
  IStream* stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                        static_cast<UINT>(bytes.size()));
  if (!stream) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream));
  stream->Release();  // the bitmap holds its own reference
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return image;
}

// Frames of an animation, all decoded, and the clock that picks one.
class FramesAnimation : public AnimatedPicture {
 public:
  FramesAnimation(std::vector<std::unique_ptr<PixelPicture>> frames, std::vector<int> delays_ms,
                  int loops)
      : frames_(std::move(frames)),
        delays_(std::move(delays_ms)),
        loops_(loops),
        start_(std::chrono::steady_clock::now()) {
    for (int d : delays_) cycle_ms_ += d;
  }

  bool IsAnimated() const override { return frames_.size() > 1; }
  const Picture& CurrentFrame() const override { return *frames_[current_]; }
  int CurrentDelayMs() const override { return remaining_ms_; }

  bool Advance() override {
    const std::size_t before = current_;
    Locate(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
               .count());
    return current_ != before;
  }

  // Finds the frame due `elapsed_ms` after decoding, and how long it stays.
  void Locate(long long elapsed_ms) {
    if (!IsAnimated() || cycle_ms_ <= 0) {
      remaining_ms_ = -1;
      return;
    }
    if (loops_ > 0 && elapsed_ms >= static_cast<long long>(cycle_ms_) * loops_) {
      current_ = frames_.size() - 1;  // a finished loop stays on its last frame
      remaining_ms_ = -1;
      return;
    }
    long long in_cycle = elapsed_ms % cycle_ms_;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (in_cycle < delays_[i]) {
        current_ = i;
        remaining_ms_ = static_cast<int>(delays_[i] - in_cycle);
        return;
      }
      in_cycle -= delays_[i];
    }
  }

 private:
  std::vector<std::unique_ptr<PixelPicture>> frames_;
  std::vector<int> delays_;
  int loops_;  // 0: for ever
  int cycle_ms_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::size_t current_ = 0;
  int remaining_ms_ = -1;
};

// The frame delays of `image` in milliseconds (GIF gives hundredths of a
// second; browsers show a delay under 20 ms as 100 ms, and so do we).
std::vector<int> FrameDelays(Gdiplus::Bitmap& image, UINT count) {
  std::vector<int> delays(count, 100);
  const UINT size = image.GetPropertyItemSize(PropertyTagFrameDelay);
  if (size == 0) return delays;
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (image.GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok) return delays;
  const UINT values = item->length / 4;
  for (UINT i = 0; i < count && i < values; ++i) {
    std::uint32_t centis = 0;
    std::memcpy(&centis, static_cast<const unsigned char*>(item->value) + 4 * i, 4);
    delays[i] = centis < 2 ? 100 : static_cast<int>(centis) * 10;
  }
  return delays;
}

// The loop count of `image`: 0 for ever (also when not given).
int LoopCount(Gdiplus::Bitmap& image) {
  const UINT size = image.GetPropertyItemSize(PropertyTagLoopCount);
  if (size == 0) return 0;
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (image.GetPropertyItem(PropertyTagLoopCount, size, item) != Gdiplus::Ok || item->length < 2) {
    return 0;
  }
  std::uint16_t loops = 0;
  std::memcpy(&loops, item->value, 2);
  return loops;
}

// The class id of GDI+'s PNG encoder.
bool PngEncoder(CLSID* clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  std::vector<unsigned char> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wcscmp(encoders[i].MimeType, L"image/png") == 0) {
      *clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool EnsureGdiplus() {
  static bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;  // GDI+ stays up until the process ends
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

std::unique_ptr<Picture> DecodePicture(const std::string& bytes) {
  std::unique_ptr<Gdiplus::Bitmap> image = Open(bytes);
  if (!image) return nullptr;
  return ActiveFrame(*image);
}

std::unique_ptr<AnimatedPicture> DecodeAnimation(const std::string& bytes) {
  std::unique_ptr<Gdiplus::Bitmap> image = Open(bytes);
  if (!image) return nullptr;
  GUID time = Gdiplus::FrameDimensionTime;
  UINT count = image->GetFrameCount(&time);
  std::vector<std::unique_ptr<PixelPicture>> frames;
  if (count <= 1) {
    std::unique_ptr<PixelPicture> only = ActiveFrame(*image);
    if (!only) return nullptr;
    frames.push_back(std::move(only));
    return std::make_unique<FramesAnimation>(std::move(frames), std::vector<int>{0}, 0);
  }
  for (UINT i = 0; i < count; ++i) {
    std::unique_ptr<PixelPicture> frame;
    if (image->SelectActiveFrame(&time, i) == Gdiplus::Ok) frame = ActiveFrame(*image);
    if (!frame) return nullptr;
    frames.push_back(std::move(frame));
  }
  auto animation = std::make_unique<FramesAnimation>(std::move(frames), FrameDelays(*image, count),
                                                     LoopCount(*image));
  animation->Locate(0);
  return animation;
}

bool WritePng(const PixelImage& image, const std::string& path) {
  if (image.empty() || !EnsureGdiplus()) return false;
  CLSID png;
  if (!PngEncoder(&png)) return false;
  // PNG keeps colours unpremultiplied.
  std::vector<std::uint32_t> straight(image.pixels.size());
  for (std::size_t i = 0; i < straight.size(); ++i) {
    const std::uint32_t p = image.pixels[i];
    const std::uint32_t a = p >> 24;
    std::uint32_t s = a << 24;
    if (a != 0) {
      for (int shift = 0; shift < 24; shift += 8) {
        s |= std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift;
      }
    }
    straight[i] = s;
  }
  Gdiplus::Bitmap bitmap(image.width, image.height, image.width * 4, PixelFormat32bppARGB,
                         reinterpret_cast<BYTE*>(straight.data()));
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return false;
  return bitmap.Save(platform::DecodeUtf8(path).c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace toolkit
