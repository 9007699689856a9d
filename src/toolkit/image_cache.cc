#include "toolkit/image_cache.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "toolkit/resource_manager.h"

namespace toolkit {
namespace {

struct CachedImage {
  bool ready = false;                // false while one thread reads and decodes it
  std::unique_ptr<Picture> picture;  // null: unreadable
};

struct ImageCache {
  std::mutex mutex;
  std::condition_variable decoded;             // some picture became ready
  std::map<std::wstring, CachedImage> images;  // by package path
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

// Decodes outside the lock, so that one thread's decoding does not hold up
// another thread that wants a different picture.
const Picture* GetImageAt(const std::wstring& path) {
  ImageCache& cache = Cache();
  std::unique_lock<std::mutex> lock(cache.mutex);
  auto [found, inserted] = cache.images.try_emplace(path);
  CachedImage& entry = found->second;  // map nodes stay where they are
  if (!inserted) {
    cache.decoded.wait(lock, [&entry] { return entry.ready; });
    return entry.picture.get();
  }
  lock.unlock();
  std::string bytes;
  std::unique_ptr<Picture> image =
      CResourceManager::GetInstance().ReadFile(path, &bytes) ? DecodePicture(bytes) : nullptr;
  lock.lock();
  entry.picture = std::move(image);
  entry.ready = true;
  cache.decoded.notify_all();
  return entry.picture.get();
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

ImagePrefetch::ImagePrefetch(std::vector<std::wstring> files, double scale)
    : thread_([files = std::move(files), scale] {
        for (const std::wstring& file : files) GetImageForScale(file, scale);
      }) {}

ImagePrefetch::~ImagePrefetch() { thread_.join(); }

void ClearImageCache() {
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.images.clear();
}

}  // namespace toolkit
