/*
 * Locates a ZIP file's central directory from the end of the file, serves its headers through a
 * read buffer, and turns a header into the position of the entry's data. Open comes first and
 * fixes the directory's bounds; ReadHeader then works at offsets its caller supplies, starting
 * with the first header and adding record sizes. OpenZipEntryData is separate from that state: it
 * checks a central header against the local one in front of the data.
 */
#include "package/zip_directory.h"

#include <algorithm>
#include <limits>

namespace {

// Enough for the headers of a few hundred entries per read.
constexpr std::size_t kBlockSize = 64 * 1024;

// A short read counts as failure, just as an error does.
bool ReadExactly(ZipDataSource* source, uint64_t offset, unsigned char* out, std::size_t size) {
  return source->ReadAt(offset, reinterpret_cast<char*>(out), size) == static_cast<int64_t>(size);
}

}  // namespace

bool ZipDirectory::Open(ZipDataSource* source, uint64_t file_size) {
  source_ = source;
  // Discards bytes buffered from an earlier source, whose offsets could otherwise match.
  buffer_filled_ = 0;
  // The end record may be followed by a comment, so a stretch of the tail is searched, with room
  // for the ZIP64 locator that stands before the record. A smaller file is read whole.
  const std::size_t tail_size = static_cast<std::size_t>(
      std::min<uint64_t>(file_size, kZipEndSearchSize + kZip64LocatorSize));
  std::vector<unsigned char> tail(tail_size);
  if (tail_size == 0 || !ReadExactly(source, file_size - tail_size, tail.data(), tail_size)) {
    return false;
  }
  ZipEndRecord end;
  if (!FindZipEndRecord(tail.data(), tail.size(), file_size, &end)) return false;
  bool zip64 = false;
  if (end.has_zip64_locator) {
    unsigned char record[kZip64EndRecordSize];
    zip64 = end.zip64_record_position <= end.position - kZip64LocatorSize &&
            ReadExactly(source, end.zip64_record_position, record, sizeof record) &&
            ReadZip64EndRecord(record, sizeof record, &location_);
    // A locator whose record cannot be used fails the open; there is no falling back to the plain
    // end record.
    if (!zip64) return false;
  } else {
    location_ = ZipDirectoryFromEndRecord(end);
  }
  if (!PlaceZipDirectory(zip64 ? end.zip64_record_position : end.position, zip64, &location_)) {
    return false;
  }
  directory_end_ = location_.offset + location_.size;
  return true;
}

// The pointer holds until the next call, which may refill or move the buffer.
const unsigned char* ZipDirectory::Bytes(uint64_t offset, std::size_t size) {
  // Written as a subtraction because offset + size could wrap around.
  if (offset > directory_end_ || size > directory_end_ - offset) return nullptr;
  // With 65,536 bytes buffered from 1000, offset 66,000 lies 65,000 in and leaves 536: a request
  // for 46 is served, one for 600 reads again from 66,000.
  if (offset >= buffer_offset_ && offset - buffer_offset_ <= buffer_filled_ &&
      size <= buffer_filled_ - (offset - buffer_offset_)) {
    return buffer_.data() + (offset - buffer_offset_);
  }
  // Reads ahead a full block but not past the directory. One header can exceed a block, as its
  // three variable parts may reach 65,535 bytes each.
  const std::size_t want = static_cast<std::size_t>(
      std::min<uint64_t>(std::max(size, kBlockSize), directory_end_ - offset));
  if (buffer_.size() < want) buffer_.resize(want);
  // A failed read may have overwritten part of the buffer, so it counts as empty until the read
  // succeeds.
  buffer_filled_ = 0;
  if (!ReadExactly(source_, offset, buffer_.data(), want)) return nullptr;
  buffer_offset_ = offset;
  buffer_filled_ = want;
  return buffer_.data();
}

bool ZipDirectory::ReadHeader(uint64_t offset, ZipCentralHeader* header) {
  if (source_ == nullptr) return false;
  const unsigned char* fixed = Bytes(offset, kZipCentralHeaderSize);
  std::size_t variable = 0;
  if (fixed == nullptr || !ZipCentralHeaderVariableSize(fixed, kZipCentralHeaderSize, &variable)) {
    return false;
  }
  // This may refill the buffer, so `fixed` must not be used afterwards.
  const unsigned char* whole = Bytes(offset, kZipCentralHeaderSize + variable);
  return whole != nullptr && ParseZipCentralHeader(whole, kZipCentralHeaderSize + variable, header);
}

bool OpenZipEntryData(ZipDataSource* source, uint64_t leading_bytes, const ZipCentralHeader& header,
                      ZipEntryData* data) {
  if ((header.flags & kZipFlagEncrypted) != 0 || header.disk != 0 ||
      !IsReadableZipMethod(header.method) ||
      header.local_header_offset > std::numeric_limits<uint64_t>::max() - leading_bytes) {
    return false;
  }
  const uint64_t position = leading_bytes + header.local_header_offset;
  unsigned char fixed[kZipLocalHeaderSize];
  std::size_t variable = 0;
  // The local header has its own variable lengths, which may differ from the central ones, so the
  // start of the data can be learned only here.
  if (!ReadExactly(source, position, fixed, sizeof fixed) ||
      !ZipLocalHeaderVariableSize(fixed, sizeof fixed, &variable)) {
    return false;
  }
  std::vector<unsigned char> bytes(kZipLocalHeaderSize + variable);
  std::copy(fixed, fixed + sizeof fixed, bytes.begin());
  ZipLocalHeader local;
  if (!ReadExactly(source, position + kZipLocalHeaderSize, bytes.data() + kZipLocalHeaderSize,
                   variable) ||
      !ParseZipLocalHeader(bytes.data(), bytes.size(), &local)) {
    return false;
  }
  if (local.method != header.method || local.name_size != header.name.size()) return false;
  // With this flag the real values follow the data, so the local fields prove nothing and the
  // central ones are used.
  if ((local.flags & kZipFlagSizesAfterData) == 0 &&
      (local.crc != header.crc || local.size != header.size ||
       local.compressed_size != header.compressed_size)) {
    return false;
  }
  constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
  // The first test keeps the subtraction in the second from wrapping.
  if (local.header_size > kLargest - position ||
      header.compressed_size > kLargest - position - local.header_size) {
    return false;
  }
  // Counted from the start of the file, leading bytes included. `data` is filled only once the
  // checks have passed.
  data->offset = position + local.header_size;
  data->method = header.method;
  data->compressed_size = header.compressed_size;
  data->size = header.size;
  data->crc = header.crc;
  return true;
}
