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

}  // namespace

const Picture* GetImage(const std::wstring& file) {
  if (file.empty()) return nullptr;
  CResourceManager& resources = CResourceManager::GetInstance();
  std::wstring path = resources.GetImagePath(file);
  if (path.empty()) path = file;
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

void ClearImageCache() {
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.images.clear();
}

}  // namespace toolkit
