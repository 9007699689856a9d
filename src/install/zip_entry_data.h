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
#include <vector>

namespace platform {
class RandomAccessFile;
}

// What the directory says of an entry's data.
struct ZipEntryData {
  uint64_t offset = 0;  // of the first compressed byte in the package
  int method = 0;       // 0 stored, 8 deflated
  uint64_t compressed_size = 0;
  uint64_t size = 0;  // inflated
  uint32_t crc = 0;
};

class ZipEntryReader {
 public:
  ZipEntryReader();
  ~ZipEntryReader();
  ZipEntryReader(const ZipEntryReader&) = delete;
  ZipEntryReader& operator=(const ZipEntryReader&) = delete;

  // Starts reading `data` from `file`, which stays open until Finish().
  // False for a method other than stored or deflated.
  bool Begin(platform::RandomAccessFile* file, const ZipEntryData& data);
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

  platform::RandomAccessFile* file_ = nullptr;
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
