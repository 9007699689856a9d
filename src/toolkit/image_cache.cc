#include "toolkit/image_cache.h"

#include <map>
#include <memory>
#include <mutex>

#include "toolkit/resource_manager.h"

namespace toolkit {
namespace {

struct ImageCache {
  std::mutex mutex;
  std::map<std::wstring, std::unique_ptr<Picture>> images;  // by package path; null: unreadable
};

ImageCache& Cache() {
  static ImageCache* cache = new ImageCache;  // lives as long as the process
  return *cache;
}

// The package path of a picture id or path.
std::wstring PackagePath(const std::wstring& file) {
  std::wstring path = CResourceManager::GetInstance().GetImagePath(file);
  return path.empty() ? file : path;
}

const Picture* GetImageAt(const std::wstring& path) {
  CResourceManager& resources = CResourceManager::GetInstance();
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto found = cache.images.find(path);
  if (found != cache.images.end()) return found->second.get();
  std::string bytes;
  std::unique_ptr<Picture> image =
      resources.ReadFile(path, &bytes) ? DecodePicture(bytes) : nullptr;
  const Picture* result = image.get();
  cache.images[path] = std::move(image);
  return result;
}

}  // namespace

const Picture* GetImage(const std::wstring& file) {
  if (file.empty()) return nullptr;
  return GetImageAt(PackagePath(file));
}

std::wstring DoubleDensityPath(const std::wstring& path) {
  const size_t name = path.find_last_of(L"/\\");
  const size_t dot = path.rfind(L'.');
  const size_t at =
      dot == std::wstring::npos || (name != std::wstring::npos && dot < name) ? path.size() : dot;
  return path.substr(0, at) + L"@2x" + path.substr(at);
}

ScaledImage GetImageForScale(const std::wstring& file, double scale) {
  if (file.empty()) return ScaledImage();
  const std::wstring path = PackagePath(file);
  if (scale > 1) {
    if (const Picture* sharp = GetImageAt(DoubleDensityPath(path))) return ScaledImage{sharp, 2};
  }
  return ScaledImage{GetImageAt(path), 1};
}

void ClearImageCache() {
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.images.clear();
}

}  // namespace toolkit
