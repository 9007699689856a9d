// A file opened for reading at any offset, without a shared file position.
// Opened close-on-exec. Thread: one object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class RandomAccessFile {
 public:
  RandomAccessFile() = default;
  ~RandomAccessFile();  // closes
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;

  // Opens the file at the narrow (UTF-8) `path` for reading. False when it
  // cannot be opened or is a folder.
  bool Open(const std::string& path);

  // Size in bytes at opening time.
  uint64_t size() const { return size_; }

  // Reads up to `size` bytes at `offset` into `out`, fewer only at the end
  // of the file. -1 on a read error.
  int64_t ReadAt(uint64_t offset, char* out, std::size_t size);

  // Closes the file; false when closing reported an error.
  bool Close();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // HANDLE, null when closed
#else
  int fd_ = -1;
#endif
  uint64_t size_ = 0;
};

}  // namespace platform
