// The pictures of the resource package, decoded once and kept for the
// process.
//
// Threads: any (one lock); the pictures themselves are immutable.
#pragma once

#include <string>

#include "toolkit/picture.h"

namespace toolkit {

// The picture for `file`: a picture id of the resource list, else a package
// path. Read and decoded on first use and cached for the process, also when
// it cannot be read (null then). The cache keeps ownership; the picture
// lives until ClearImageCache.
const Picture* GetImage(const std::wstring& file);

// Drops every cached picture (tests that swap the resource package). No
// picture of the cache may be in use.
void ClearImageCache();

}  // namespace toolkit
