// Test helpers for the toolkit's tests: a resource folder with small
// pictures made at test time, and pixel access to rendered surfaces.
// Included by *_test.cc only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"
#include "tests/support/temp_home.h"
#include "toolkit/bitmap.h"
#include "toolkit/image_cache.h"
#include "toolkit/paint_manager.h"
#include "toolkit/resource_manager.h"

namespace toolkit {
namespace testing_support {

// One solid colour per horizontal band of a picture: {width, argb}.
using Bands = std::vector<std::pair<int, unsigned>>;

// 0xAARRGGBB with the colour premultiplied by its alpha.
inline unsigned Premultiplied(unsigned argb) {
  const unsigned a = argb >> 24;
  unsigned result = a << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= ((((argb >> shift) & 0xFF) * a + 127) / 255) << shift;
  }
  return result;
}

// Writes a PNG of `height` rows made of the given vertical bands.
inline void WriteBandsPng(const std::string& path, const Bands& bands, int height) {
  PixelImage image;
  for (const auto& band : bands) image.width += band.first;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (const auto& band : bands) {
      image.pixels.insert(image.pixels.end(), band.first, Premultiplied(band.second));
    }
  }
  ASSERT_TRUE(WritePng(image, path));
}

// The colour at (x, y) of an image as 0xAARRGGBB, premultiplied (device
// pixels).
inline unsigned PixelAt(const PixelImage& image, int x, int y) { return image.At(x, y); }

// How many pixels of `rect` (device pixels) are within `tolerance` per
// channel of `argb`.
inline int CountColor(const PixelImage& image, const UiRect& rect, unsigned argb,
                      int tolerance = 8) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      unsigned p = PixelAt(image, x, y);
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

// The installer's real resource tree, as loose files.
inline std::string RealResourcesDir() { return TOOLKIT_TEST_RESOURCES_DIR; }

// Makes the real resource tree the resources, its resource list loaded.
inline bool UseRealResources() {
  CResourceManager& res = CResourceManager::GetInstance();
  res.Reset();
  ClearImageCache();
  res.SetResourceType(kResourceTypeFile);
  res.SetResourcePath(platform::DecodeUtf8(RealResourcesDir()));
  return res.LoadResourceList(L"res.xml");
}

// The control named `name` of `manager`; a failure when there is none.
inline CControlUI* FindControlOf(const CPaintManagerUI& manager, const wchar_t* name) {
  CControlUI* control = manager.FindControl(name);
  EXPECT_NE(nullptr, control) << platform::EncodeUtf8(name);
  return control;
}

// What the installer window does to the controls of the real skin when
// "Change" unfolds the folder row; the caller grows the client area to
// 920 × 496.
inline void UnfoldRealSkin(const CPaintManagerUI& manager) {
  FindControlOf(manager, L"back_img")->SetFixedHeight(496);
  FindControlOf(manager, L"back_img")
      ->SetAttribute(L"bkimage", L"file = 'img_back' source = '0,0,920,496'");
  FindControlOf(manager, L"customize_btn_open")->SetVisible(false);
  FindControlOf(manager, L"customize_btn_close")->SetVisible(true);
}

// Renders `manager` and keeps the pixels for checks.
class Rendered {
 public:
  explicit Rendered(CPaintManagerUI& manager, double scale = 1.0) : image_(manager.Render(scale)) {}
  const PixelImage& get() const { return image_; }
  unsigned At(int x, int y) const { return PixelAt(image_, x, y); }
  int Count(const UiRect& rect, unsigned argb, int tolerance = 8) const {
    return CountColor(image_, rect, argb, tolerance);
  }

 private:
  PixelImage image_;
};

}  // namespace testing_support
}  // namespace toolkit
