// ContentObserver: sees the bytes of a file in order from byte 0 while
// another part of the program writes them.
//
// The writer (the package download) reports first the part already on disk
// when it continues a file, then every chunk as it is written. Calls come
// on the writer's thread.
//
// An observer may also read the bytes back from the file itself, on any
// thread: bytes reported since the last OnRestart stay in the file as
// reported until the next OnRestart, which comes before the file is removed,
// cut or written anew.
#pragma once

#include <cstddef>

class ContentObserver {
 public:
  virtual ~ContentObserver() = default;
  // The file starts again from byte 0: forget what was seen so far.
  virtual void OnRestart() = 0;
  // The next `size` bytes of the file, already written to it.
  virtual void OnContent(const char* data, std::size_t size) = 0;
};
