// The pictures of the resource package, decoded once and kept for the
// process.
//
// Threads: any (one lock); the pictures themselves are immutable.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "toolkit/picture.h"

namespace toolkit {

// The picture for `file`: a picture id of the resource list, else a package
// path. Read and decoded on first use and cached for the process, also when
// it cannot be read (null then). The cache keeps ownership; the picture
// lives until ClearImageCache.
const Picture* GetImage(const std::wstring& file);

// A picture chosen for a display density, and how many of its pixels make
// one pixel of the 1x picture it stands for (2 for a name@2x.png picture).
struct ScaledImage {
  const Picture* picture = nullptr;
  int density = 1;
};

// The picture for `file` to draw on a canvas of `scale` device pixels per
// logical pixel. Above 1, the double-density picture beside it is taken when
// the package has one: the same package path with "@2x" before the
// extension ("img/back_img@2x.png"); a package without one (an operator's
// own art) gives the 1x picture. Cached like GetImage.
ScaledImage GetImageForScale(const std::wstring& file, double scale);

// The package path of the double-density picture for a 1x picture's path.
std::wstring DoubleDensityPath(const std::wstring& path);

// Reads and decodes pictures into the cache on a thread of its own while the
// caller goes on (GetImageForScale for each of `files` at `scale`), so that
// a window's first frame finds the pictures it shows already decoded. A
// picture asked for while the thread still decodes it is waited for, never
// decoded twice. The destructor waits for the thread.
class ImagePrefetch {
 public:
  ImagePrefetch(std::vector<std::wstring> files, double scale);
  ~ImagePrefetch();
  ImagePrefetch(const ImagePrefetch&) = delete;
  ImagePrefetch& operator=(const ImagePrefetch&) = delete;

 private:
  std::thread thread_;
};

// Drops every cached picture (tests that swap the resource package). No
// picture of the cache may be in use, and no ImagePrefetch may run.
void ClearImageCache();

}  // namespace toolkit
