// The shapes, clips and pictures of PixelCanvas.
#include "toolkit/pixel_canvas.h"

#include <algorithm>
#include <cmath>

namespace toolkit {
namespace {

// Shapes become a coverage of 0 to 255 for each pixel and pictures become a colour, and both end
// in Blend, which weighs them by the clip and composites them over the premultiplied surface.
// Logical rectangles pass through ToDevice first, then every paint loop is cut to the clip's
// bounds. Those bounds start as the whole surface and are only narrowed or restored, which keeps
// the unchecked pixel and mask indexing inside memory. Callers' colours are not premultiplied and
// go through Premultiply; picture pixels already are.
int Mul255(int a, int b) { return (a * b + 127) / 255; }

// 0xAARRGGBB made premultiplied.
std::uint32_t Premultiply(unsigned argb) {
  const int a = static_cast<int>(argb >> 24);
  std::uint32_t result = static_cast<std::uint32_t>(a) << 24;
  // Alpha is already in place, so only the three colour bytes are scaled: 0x80FF8000 becomes
  // 0x80804000.
  for (int shift = 0; shift < 24; shift += 8) {
    result |= static_cast<std::uint32_t>(Mul255((argb >> shift) & 0xFF, a)) << shift;
  }
  return result;
}

// A rectangle with elliptic corners, in device pixels (real coordinates).
struct RoundRect {
  double left, top, right, bottom;
  double rx, ry;  // 0 in either: square corners

  bool Inside(double x, double y) const {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    if (rx <= 0 || ry <= 0) return true;
    // Moves the point to the nearest corner centre. Between the centres the distance on that axis
    // is 0, so only corner points can fail the ellipse test. With left 0, right 20 and rx 5, x = 2
    // gives cx = 5 and dx = -0.6, while x = 10 gives dx = 0. The radii must not exceed half the
    // size.
    const double cx = x < left + rx ? left + rx : (x > right - rx ? right - rx : x);
    const double cy = y < top + ry ? top + ry : (y > bottom - ry ? bottom - ry : y);
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  }

  // Coverage 0..255 of device pixel (x, y): exact away from the corners, 16
  // samples near them.
  int Coverage(int x, int y) const {
    if (x + 1 <= left || x >= right || y + 1 <= top || y >= bottom) return 0;
    const bool inner_x = x >= left + rx && x + 1 <= right - rx;
    const bool inner_y = y >= top + ry && y + 1 <= bottom - ry;
    // Being clear of the arcs on one axis is enough, but the pixel must also lie wholly inside,
    // because the edges can be fractional.
    if ((inner_x || inner_y || rx <= 0 || ry <= 0) && x >= left && x + 1 <= right && y >= top &&
        y + 1 <= bottom) {
      return 255;
    }
    // Fractional straight edges are sampled too: with left = 1.5, pixel 1 has two of its four
    // sample columns inside, so 8 * 255 / 16 = 127.
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
      for (int sx = 0; sx < 4; ++sx) inside += Inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
    }
    return inside * 255 / 16;
  }
};

// Source pixels and weights that make one target pixel along one axis.
struct Taps {
  // weights[i] belongs to source pixel first + i, and the weights add up to 1 apart from float
  // rounding.
  int first = 0;
  std::vector<float> weights;
};

// For each of `count` target pixels, the taps of the part [begin, end) of
// the source axis: bilinear when enlarging (or at equal size, an exact
// copy), the average of the covered source pixels when shrinking. Pixels
// outside the part are never taken; its edge pixels extend outwards.
std::vector<Taps> AxisTaps(int begin, int end, int count) {
  std::vector<Taps> taps(count);
  // Needs a count above 0 and a part that is not empty; DrawPicture returns early otherwise.
  const double step = static_cast<double>(end - begin) / count;
  for (int i = 0; i < count; ++i) {
    const double centre = begin + (i + 0.5) * step;
    Taps& t = taps[i];
    if (step <= 1) {
      // Source pixel n has its centre at n + 0.5, hence the shift. Enlarging 4 pixels to 8, target
      // 1 has centre 0.75 and u = 0.25, so it takes pixels 0 and 1 at 0.75 and 0.25.
      const double u = centre - 0.5;
      int i0 = static_cast<int>(std::floor(u));
      const float frac = static_cast<float>(u - i0);
      int i1 = std::min(i0 + 1, end - 1);
      i0 = std::max(i0, begin);
      if (i1 < i0) i1 = i0;
      t.first = i0;
      // Both taps fall on one pixel at the edges of the part. In the same example target 0 has u =
      // -0.25, and pixel 0 gets the full weight.
      if (i1 == i0) {
        t.weights = {1.0f};
      } else {
        t.weights = {1.0f - frac, frac};
      }
      continue;
    }
    // The window is one step wide. Shrinking 3 pixels to 2, target 0 covers 0 to 1.5 and weighs
    // pixels 0 and 1 as 2/3 and 1/3.
    const double from = std::max<double>(begin, centre - step / 2);
    const double to = std::min<double>(end, centre + step / 2);
    const int first = static_cast<int>(std::floor(from));
    // A window that ends exactly on a pixel boundary must not take the next pixel: to = 2 gives
    // last = 1.
    const int last = std::min(end - 1, static_cast<int>(std::ceil(to)) - 1);
    t.first = first;
    for (int s = first; s <= last; ++s) {
      const double overlap = std::min<double>(s + 1, to) - std::max<double>(s, from);
      t.weights.push_back(static_cast<float>(overlap / (to - from)));
    }
  }
  return taps;
}

}  // namespace

PixelCanvas::PixelCanvas(const PixelSurface& surface, double scale)
    : surface_(surface), scale_(scale) {
  clip_.bounds = UiRect{0, 0, surface.width, surface.height};
}

UiRect PixelCanvas::ToDevice(const UiRect& rect) const {
  // Rounds edges, not sizes, so rectangles that touch in logical units still touch on the device.
  // At scale 1.5, 0..1 becomes 0..2 and 1..2 becomes 2..3.
  auto at = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
  return UiRect{at(rect.left), at(rect.top), at(rect.right), at(rect.bottom)};
}

int PixelCanvas::ClipCoverage(int x, int y) const {
  if (!clip_.mask) return 255;
  // Mask rows are surface_.width apart, unlike the pixel rows, which use the stride.
  return (*clip_.mask)[static_cast<std::size_t>(y) * surface_.width + x];
}

void PixelCanvas::Blend(int x, int y, std::uint32_t colour, int coverage) {
  coverage = Mul255(coverage, ClipCoverage(x, y));
  if (coverage == 0) return;
  std::uint32_t& p = surface_.pixels[static_cast<std::size_t>(y) * surface_.stride + x];
  // What the sums below come to for the pixels that most pictures are made
  // of: fully opaque replaces, fully transparent keeps.
  if (coverage == 255 && (colour >> 24) == 255) {
    p = colour;
    return;
  }
  if (colour == 0) return;
  std::uint32_t source = colour;
  if (coverage < 255) {
    source = 0;
    // Alpha is scaled along with the colours, so the source stays premultiplied.
    for (int shift = 0; shift < 32; shift += 8) {
      source |= static_cast<std::uint32_t>(Mul255((colour >> shift) & 0xFF, coverage)) << shift;
    }
  }
  // The old pixel keeps what the source alpha leaves. 0x80804000 over opaque black has keep = 127
  // and gives 0xFF804000.
  const int keep = 255 - static_cast<int>(source >> 24);
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int value =
        static_cast<int>((source >> shift) & 0xFF) + Mul255((p >> shift) & 0xFF, keep);
    // Without the limit, a channel larger than its alpha could carry into the next byte.
    result |= static_cast<std::uint32_t>(std::min(value, 255)) << shift;
  }
  p = result;
}

template <typename Coverage>
void PixelCanvas::PaintCoverage(const UiRect& area, unsigned argb, Coverage coverage) {
  const UiRect box = area.Intersect(clip_.bounds);
  const std::uint32_t colour = Premultiply(argb);
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) Blend(x, y, colour, coverage(x, y));
  }
}

void PixelCanvas::PaintCoverageMap(const UiRect& area, unsigned argb, const std::uint8_t* coverage,
                                   int stride) {
  PaintCoverage(area, argb, [&](int x, int y) {
    // The offsets count from the unclipped area, so clipping does not shift the map.
    return coverage[static_cast<std::size_t>(y - area.top) * stride + (x - area.left)];
  });
}

void PixelCanvas::Save() { saved_.push_back(clip_); }

void PixelCanvas::Restore() {
  // A Restore without a matching Save leaves the clip as it is.
  if (saved_.empty()) return;
  clip_ = saved_.back();
  saved_.pop_back();
}

void PixelCanvas::ClipRect(const UiRect& rect) {
  // An existing mask stays valid, since it is indexed by surface position and not by the bounds.
  clip_.bounds = clip_.bounds.Intersect(ToDevice(rect));
}

void PixelCanvas::ClipRoundRect(const UiRect& rect, int rx, int ry) {
  const UiRect device = ToDevice(rect);
  clip_.bounds = clip_.bounds.Intersect(device);
  if (rx <= 0 || ry <= 0) return;
  // Built from the whole rectangle, not the narrowed bounds, so an outer clip cuts the corners off
  // instead of moving them.
  const RoundRect shape{static_cast<double>(device.left),
                        static_cast<double>(device.top),
                        static_cast<double>(device.right),
                        static_cast<double>(device.bottom),
                        std::min(rx * scale_, device.width() / 2.0),
                        std::min(ry * scale_, device.height() / 2.0)};
  // Always a new mask: saved clips may share the old one, and changing it would alter what Restore
  // brings back.
  auto mask = std::make_shared<std::vector<std::uint8_t>>(
      clip_.mask ? *clip_.mask
                 : std::vector<std::uint8_t>(
                       static_cast<std::size_t>(surface_.width) * surface_.height, 255));
  // Entries outside the bounds keep old values. Nothing reads them, because the bounds can only
  // shrink while this mask is in use.
  const UiRect& b = clip_.bounds;
  for (int y = b.top; y < b.bottom; ++y) {
    for (int x = b.left; x < b.right; ++x) {
      std::uint8_t& m = (*mask)[static_cast<std::size_t>(y) * surface_.width + x];
      m = static_cast<std::uint8_t>(Mul255(m, shape.Coverage(x, y)));
    }
  }
  clip_.mask = std::move(mask);
}

void PixelCanvas::FillRect(const UiRect& rect, unsigned argb) {
  PaintCoverage(ToDevice(rect), argb, [](int, int) { return 255; });
}

void PixelCanvas::FillGradient(const UiRect& rect, unsigned from, unsigned to, bool horizontal) {
  const UiRect device = ToDevice(rect);
  // Also keeps the division by length below from dividing by zero.
  if (device.empty()) return;
  const UiRect box = device.Intersect(clip_.bounds);
  const int length = horizontal ? device.width() : device.height();
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const int along = horizontal ? x - device.left : y - device.top;
      // Taken at pixel centres from the unclipped edge: a length of 4 gives 0.125, 0.375, 0.625
      // and 0.875.
      const double t = std::clamp((along + 0.5) / length, 0.0, 1.0);
      unsigned argb = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        argb |= static_cast<unsigned>(std::lround(a + (b - a) * t)) << shift;
      }
      Blend(x, y, Premultiply(argb), 255);
    }
  }
}

void PixelCanvas::StrokeRoundRect(const UiRect& rect, int width, int rx, int ry, unsigned argb) {
  if (rect.empty() || width <= 0) return;
  const UiRect d = ToDevice(rect);
  const double w = width * scale_;
  // The outline is a line `w` wide centred half a width inside the
  // rectangle; its corner arcs have the radii asked for there.
  double crx = std::min(rx * scale_, (d.width() - w) / 2);
  double cry = std::min(ry * scale_, (d.height() - w) / 2);
  // One radius without room makes both square.
  if (crx <= 0 || cry <= 0) crx = cry = 0;
  const RoundRect outer{static_cast<double>(d.left),  static_cast<double>(d.top),
                        static_cast<double>(d.right), static_cast<double>(d.bottom),
                        crx > 0 ? crx + w / 2 : 0,    cry > 0 ? cry + w / 2 : 0};
  // Inset by the full line width. Radii of 6 with a width of 2 at scale 1 give 7 on the outer
  // shape and 5 on this one.
  const RoundRect inner{d.left + w,
                        d.top + w,
                        d.right - w,
                        d.bottom - w,
                        std::max(crx - w / 2, 0.0),
                        std::max(cry - w / 2, 0.0)};
  PaintCoverage(d, argb, [&](int x, int y) {
    const int out = outer.Coverage(x, y);
    // A line that fills the rectangle leaves no hole, so the outer shape is painted whole.
    if (out == 0 || inner.right <= inner.left || inner.bottom <= inner.top) return out;
    return std::max(out - inner.Coverage(x, y), 0);
  });
}

void PixelCanvas::FillFrame(const UiRect& rect, const UiRect& widths, unsigned argb) {
  const UiRect d = ToDevice(rect);
  // Converting the inner edges, not the widths, keeps them on the same rounding as other
  // rectangles. At scale 1.5, a left edge of 1 with width 1 runs from 2 to 3.
  const UiRect inside = ToDevice(UiRect{rect.left + widths.left, rect.top + widths.top,
                                        rect.right - widths.right, rect.bottom - widths.bottom});
  PaintCoverage(d, argb, [&](int x, int y) { return inside.Contains(x, y) ? 0 : 255; });
}

void PixelCanvas::DrawPicture(const Picture& picture, const UiRect& source, const UiRect& dest) {
  // The cast is unchecked, so the picture must be a PixelPicture.
  const auto& image = static_cast<const PixelPicture&>(picture);
  // Only the source is trimmed to the picture; what remains is stretched over the whole
  // destination.
  const UiRect src = source.Intersect(UiRect{0, 0, image.width(), image.height()});
  const UiRect d = ToDevice(dest);
  if (src.empty() || d.empty()) return;
  const UiRect box = d.Intersect(clip_.bounds);
  if (box.empty()) return;
  if (src.width() == d.width() && src.height() == d.height()) {
    // At its own size every target pixel is one source pixel: what the taps
    // below would weigh as 1 and 0.
    for (int y = box.top; y < box.bottom; ++y) {
      const int source_y = src.top + (y - d.top);
      for (int x = box.left; x < box.right; ++x) {
        Blend(x, y, image.At(src.left + (x - d.left), source_y), 255);
      }
    }
    return;
  }
  // Weights are separable, so one list per axis serves all pixels. The lists span the unclipped
  // destination, hence the lookups relative to d.
  const std::vector<Taps> xs = AxisTaps(src.left, src.right, d.width());
  const std::vector<Taps> ys = AxisTaps(src.top, src.bottom, d.height());
  for (int y = box.top; y < box.bottom; ++y) {
    const Taps& ty = ys[y - d.top];
    for (int x = box.left; x < box.right; ++x) {
      const Taps& tx = xs[x - d.left];
      float sum[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < ty.weights.size(); ++j) {
        for (std::size_t i = 0; i < tx.weights.size(); ++i) {
          const float w = ty.weights[j] * tx.weights[i];
          const std::uint32_t p =
              image.At(tx.first + static_cast<int>(i), ty.first + static_cast<int>(j));
          // Averaging premultiplied channels stops transparent pixels from tinting the result:
          // opaque red and a fully transparent pixel in equal parts give 0x80800000.
          for (int c = 0; c < 4; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
        }
      }
      std::uint32_t colour = 0;
      for (int c = 0; c < 4; ++c) {
        colour |= static_cast<std::uint32_t>(std::clamp(static_cast<int>(sum[c] + 0.5f), 0, 255))
                  << (8 * c);
      }
      Blend(x, y, colour, 255);
    }
  }
}

}  // namespace toolkit
