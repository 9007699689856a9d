// A read-only ZIP archive held in memory, read with minizip through its I/O
// function table (no temporary file).
//
// Not thread-safe: one reader at a time (CResourceManager serialises its
// calls). The archive's bytes are not copied and must outlive the object.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace toolkit {

// The read position in the archive's bytes (minizip's stream).
struct MemoryZipStream {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

class MemoryZip {
 public:
  // Opens the archive of `size` bytes at `data`; `password` is handed to
  // minizip for encrypted entries only (traditional PKWARE encryption) and
  // ignored for plain ones. Debian's minizip is built without decryption, so
  // there an encrypted entry never reads. Returns null when `data` is null,
  // `size` is 0 or the bytes hold no ZIP archive.
  static std::unique_ptr<MemoryZip> Open(const void* data, std::size_t size,
                                         const std::string& password);
  ~MemoryZip();

  MemoryZip(const MemoryZip&) = delete;
  MemoryZip& operator=(const MemoryZip&) = delete;

  // Reads the entry whose name is exactly `name` (UTF-8, "/" separated) into
  // `*bytes`. False, with `*bytes` empty, when there is no such entry, the
  // password does not fit or the data is damaged (bad deflate stream or CRC).
  bool Read(const std::string& name, std::string* bytes);

 private:
  MemoryZip() = default;

  MemoryZipStream buffer_;
  std::string password_;
  void* unz_ = nullptr;  // unzFile
};

}  // namespace toolkit
