/*
 * Streams one entry's content: Begin picks the entry and clears the counters, repeated Read calls
 * hand out pieces while keeping a running CRC-32 and byte count, and Finish compares both with
 * what the directory said. Read pulls compressed bytes through FillInput only for deflated
 * entries; stored ones go straight into the caller's buffer. The zlib stream and the input block
 * are kept from one entry to the next, so Begin must reset them.
 */
#include "package/zip_entry_data.h"

#include <algorithm>

#include "package/zip_crc32.h"

namespace {

constexpr int kStored = 0;
constexpr int kDeflated = 8;
// Compressed bytes are read in blocks of this size.
constexpr std::size_t kInputSize = 128 * 1024;

}  // namespace

bool IsReadableZipMethod(int method) { return method == kStored || method == kDeflated; }

ZipEntryReader::ZipEntryReader() = default;

ZipEntryReader::~ZipEntryReader() {
  if (stream_ready_) inflateEnd(&stream_);
}

bool ZipEntryReader::Begin(ZipDataSource* source, const ZipEntryData& data) {
  if (!IsReadableZipMethod(data.method)) return false;
  source_ = source;
  data_ = data;
  read_compressed_ = 0;
  produced_ = 0;
  crc_ = 0;
  failed_ = false;
  stream_ended_ = false;
  if (data.method == kDeflated) {
    if (input_.empty()) input_.resize(kInputSize);
    if (!stream_ready_) {
      stream_ = z_stream{};
      // Negative window bits mean no zlib header or trailer, so zlib verifies no checksum itself;
      // the CRC kept in Read takes that role.
      if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return false;  // raw deflate
      stream_ready_ = true;
    } else if (inflateReset(&stream_) != Z_OK) {
      return false;
    }
    // inflateReset keeps the input pointers, and leftover bytes of the previous entry would
    // otherwise be inflated as the start of this one.
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
  }
  return true;
}

bool ZipEntryReader::FillInput() {
  const uint64_t left = data_.compressed_size - read_compressed_;
  if (left == 0) return false;
  const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(left, input_.size()));
  const int64_t got = source_->ReadAt(data_.offset + read_compressed_,
                                      reinterpret_cast<char*>(input_.data()), want);
  if (got <= 0) return false;
  // Only what really arrived is counted, so after a short read the next refill continues at the
  // right offset.
  read_compressed_ += static_cast<uint64_t>(got);
  stream_.next_in = input_.data();
  stream_.avail_in = static_cast<uInt>(got);
  return true;
}

int64_t ZipEntryReader::Read(char* out, std::size_t capacity) {
  if (failed_ || source_ == nullptr) return -1;
  // Like minizip, the content ends at the directory's size: whatever the
  // data holds beyond it is never given out.
  const std::size_t room =
      static_cast<std::size_t>(std::min<uint64_t>(capacity, data_.size - produced_));
  // With 10 bytes of content and a capacity of 4, calls give 4, 4, 2 and then 0 from here.
  if (room == 0 || stream_ended_) return 0;
  std::size_t got = 0;
  if (data_.method == kStored) {
    const uint64_t left = data_.compressed_size - read_compressed_;
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(left, room));
    if (want == 0) return 0;
    const int64_t read = source_->ReadAt(data_.offset + read_compressed_, out, want);
    if (read < 0) {
      failed_ = true;
      return -1;
    }
    if (read == 0) return 0;
    read_compressed_ += static_cast<uint64_t>(read);
    got = static_cast<std::size_t>(read);
  } else {
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(room);
    while (stream_.avail_out > 0) {
      // A refill overwrites the block next_in points into, so it waits until that block is used
      // up.
      if (stream_.avail_in == 0 && !FillInput()) break;  // the data ends here
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        stream_ended_ = true;
        break;
      }
      if (status != Z_OK) {
        failed_ = true;
        return -1;
      }
    }
    got = room - stream_.avail_out;
  }
  crc_ = ZipCrc32(crc_, reinterpret_cast<const unsigned char*>(out), got);
  produced_ += got;
  return static_cast<int64_t>(got);
}

bool ZipEntryReader::Finish() {
  const bool complete = !failed_ && produced_ == data_.size && crc_ == data_.crc;
  // Without a source, Read gives -1 until the next Begin.
  source_ = nullptr;
  return complete;
}
