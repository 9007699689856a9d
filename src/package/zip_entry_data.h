// The content of one ZIP entry, read from the package file directly: the
// compressed bytes in large blocks at the entry's data offset, inflated (or
// copied, for a stored entry) into the caller's pieces, with the CRC-32 and
// the size checked against the directory's at the end. minizip reads an
// entry in 16 KiB pieces, copies each through its own buffer and checks
// with the table-driven CRC; for a large entry those were most of the time
// spent besides inflating.
//
// Thread: one object is used by one thread at a time.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/random_access_file.h"

// What the directory says of an entry's data.
struct ZipEntryData {
  uint64_t offset = 0;  // of the first compressed byte in the package
  int method = 0;       // 0 stored, 8 deflated
  uint64_t compressed_size = 0;
  uint64_t size = 0;  // inflated
  uint32_t crc = 0;
};

// True for the methods entries can be read with: stored and deflated.
bool IsReadableZipMethod(int method);

// Where entries' compressed bytes are read from.
class ZipDataSource {
 public:
  virtual ~ZipDataSource() = default;
  // Up to `size` bytes at `offset` into `out`, fewer only where the data
  // ends; -1 when they cannot be read.
  virtual int64_t ReadAt(uint64_t offset, char* out, std::size_t size) = 0;
};

// The package file, read through a handle of its own.
class ZipFileSource : public ZipDataSource {
 public:
  // `path`: narrow (UTF-8). False when the file cannot be opened.
  bool Open(const std::string& path) { return file_.Open(path); }
  // Bytes in the file when it was opened.
  uint64_t size() const { return file_.size(); }
  int64_t ReadAt(uint64_t offset, char* out, std::size_t size) override {
    return file_.ReadAt(offset, out, size);
  }

 private:
  platform::RandomAccessFile file_;
};

class ZipEntryReader {
 public:
  ZipEntryReader();
  ~ZipEntryReader();
  ZipEntryReader(const ZipEntryReader&) = delete;
  ZipEntryReader& operator=(const ZipEntryReader&) = delete;

  // Starts reading `data` from `source`, which stays alive until Finish().
  // False for a method other than stored or deflated.
  bool Begin(ZipDataSource* source, const ZipEntryData& data);
  // Up to `capacity` bytes of the content into `out`: the count, 0 once the
  // entry's size is reached or its data ends, -1 when the data cannot be
  // read or inflated. Never more than the directory's size in all.
  int64_t Read(char* out, std::size_t capacity);
  // After Read gave 0: true when exactly the directory's size came out and
  // its CRC-32 matches.
  bool Finish();

 private:
  // Refills the input block; false when no compressed byte is left or the
  // file cannot be read.
  bool FillInput();

  ZipDataSource* source_ = nullptr;
  ZipEntryData data_;
  uint64_t read_compressed_ = 0;  // compressed bytes taken from the file
  uint64_t produced_ = 0;         // content bytes given out
  uint32_t crc_ = 0;
  bool failed_ = false;
  bool stream_ended_ = false;
  z_stream stream_{};
  bool stream_ready_ = false;  // inflateInit2 succeeded once; reset per entry
  std::vector<unsigned char> input_;
};
