// Test helpers for the toolkit's tests: a resource folder with small
// pictures made at test time, and pixel access to rendered surfaces.
// Included by *_test.cc only.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_home.h"
#include "toolkit/paint_manager.h"
#include "toolkit/render_engine.h"
#include "toolkit/resource_manager.h"

namespace toolkit {
namespace testing_support {

// One solid colour per horizontal band of a picture: {width, argb}.
using Bands = std::vector<std::pair<int, unsigned>>;

// Writes a PNG of `height` rows made of the given vertical bands.
inline void WriteBandsPng(const std::string& path, const Bands& bands, int height) {
  int width = 0;
  for (const auto& band : bands) width += band.first;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  int x = 0;
  for (const auto& band : bands) {
    SetSourceArgb(cr, band.second);
    cairo_rectangle(cr, x, 0, band.first, height);
    cairo_fill(cr);
    x += band.first;
  }
  cairo_destroy(cr);
  ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(surface, path.c_str()));
  cairo_surface_destroy(surface);
}

// The colour at (x, y) of an image surface as 0xAARRGGBB (device pixels).
inline unsigned PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

// How many pixels of `rect` (device pixels) are within `tolerance` per
// channel of `argb`.
inline int CountColor(cairo_surface_t* surface, const UiRect& rect, unsigned argb,
                      int tolerance = 8) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      unsigned p = PixelAt(surface, x, y);
      bool close = true;
      for (int shift = 0; shift < 32; shift += 8) {
        int a = (p >> shift) & 0xFF, b = (argb >> shift) & 0xFF;
        if (a - b > tolerance || b - a > tolerance) close = false;
      }
      count += close;
    }
  }
  return count;
}

// A resource folder in the temporary HOME, used through kResourceTypeFile.
class ResourceFolder {
 public:
  ResourceFolder() : dir_(testsupport::MakeTempDir("res")) {
    CResourceManager::GetInstance().Reset();
    ClearImageCache();
    CResourceManager::GetInstance().SetResourceType(kResourceTypeFile);
    CResourceManager::GetInstance().SetResourcePath(testsupport_wide(dir_));
  }
  ~ResourceFolder() {
    CResourceManager::GetInstance().Reset();
    ClearImageCache();
  }

  const std::string& dir() const { return dir_; }
  void Write(const std::string& relative, const std::string& data) {
    ASSERT_TRUE(testsupport::WriteFile(dir_ + "/" + relative, data));
  }
  void Picture(const std::string& relative, const Bands& bands, int height) {
    Write(relative, "");
    WriteBandsPng(dir_ + "/" + relative, bands, height);
  }
  // Writes res.xml with `entries` (XML elements) and loads it.
  void ResourceList(const std::string& entries) {
    Write("res.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Res>" + entries + "</Res>");
    ASSERT_TRUE(CResourceManager::GetInstance().LoadResourceList(L"res.xml"));
  }

 private:
  static std::wstring testsupport_wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
  }
  std::string dir_;
};

// Renders `manager` and keeps the surface for pixel checks.
class Rendered {
 public:
  explicit Rendered(CPaintManagerUI& manager, double scale = 1.0)
      : surface_(manager.RenderToSurface(scale)) {}
  ~Rendered() {
    if (surface_) cairo_surface_destroy(surface_);
  }
  Rendered(const Rendered&) = delete;
  Rendered& operator=(const Rendered&) = delete;
  cairo_surface_t* get() const { return surface_; }
  unsigned At(int x, int y) const { return PixelAt(surface_, x, y); }
  int Count(const UiRect& rect, unsigned argb, int tolerance = 8) const {
    return CountColor(surface_, rect, argb, tolerance);
  }

 private:
  cairo_surface_t* surface_;
};

}  // namespace testing_support
}  // namespace toolkit
