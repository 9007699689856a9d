/*
 * Decodes ZIP records from bytes already in memory; nothing here reads a file. FindZipEndRecord
 * searches the archive's tail, its result or the ZIP64 record its locator points to gives a
 * directory location, and PlaceZipDirectory checks that location and corrects it for leading
 * bytes. File headers take two steps: a VariableSize function tells from the fixed part how many
 * bytes follow, and the matching Parse function needs them all. Output fields may be partly filled
 * when a function returns false.
 */
#include "package/zip_records.h"

#include <limits>

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndRecordSignature = 0x06064b50;
constexpr uint16_t kZip64ExtraId = 0x0001;
// A field with all bits set says that its real value is in the ZIP64 data.
constexpr uint32_t kMarked32 = 0xFFFFFFFF;
constexpr uint16_t kMarked16 = 0xFFFF;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 50 4B gives
// 0x4B50.
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Le32(const unsigned char* p) {
  // The upper half is widened before the shift; as a plain int, a value from 0x8000 up would
  // overflow.
  return static_cast<uint32_t>(Le16(p)) | static_cast<uint32_t>(Le16(p + 2)) << 16;
}

uint64_t Le64(const unsigned char* p) {
  return static_cast<uint64_t>(Le32(p)) | static_cast<uint64_t>(Le32(p + 4)) << 32;
}

// The data of the ZIP64 block of an extra field; false when there is none.
// Blocks are walked while their lengths fit; a block that overruns the field
// ends the walk.
bool FindZip64Block(const unsigned char* extra, std::size_t extra_size, const unsigned char** data,
                    std::size_t* length) {
  std::size_t at = 0;
  while (at + 4 <= extra_size) {
    const uint16_t id = Le16(&extra[at]);
    const std::size_t block_length = Le16(&extra[at + 2]);
    const std::size_t begin = at + 4;
    // Keeps `at` within the field, so the subtraction cannot wrap; each step moves on by at least
    // 4, so even empty blocks end the walk.
    if (block_length > extra_size - begin) return false;
    if (id == kZip64ExtraId) {
      *data = &extra[begin];
      *length = block_length;
      return true;
    }
    at = begin + block_length;
  }
  return false;
}

// Reads 8 bytes from a ZIP64 block into `value` when `marked`, moving
// `*at` on; false when the block has no room for it.
bool TakeZip64Value(const unsigned char* block, std::size_t length, std::size_t* at, bool marked,
                    std::size_t width, uint64_t* value) {
  // A field that is not marked takes no room in the block, so the position stays.
  if (!marked) return true;
  // The width is compared first so that length - width cannot wrap. With length 16 and *at 8, an
  // 8-byte value just fits and leaves *at at 16.
  if (width > length || *at > length - width) return false;
  *value = width == 8 ? Le64(&block[*at]) : Le32(&block[*at]);
  *at += width;
  return true;
}

bool EndsInSeparator(const unsigned char* name, std::size_t size) {
  return size > 0 && (name[size - 1] == '/' || name[size - 1] == '\\');
}

}  // namespace

bool FindZipEndRecord(const unsigned char* tail, std::size_t tail_size, uint64_t file_size,
                      ZipEndRecord* end) {
  if (tail_size < kZipEndRecordSize || tail_size > file_size) return false;
  const uint64_t tail_start = file_size - tail_size;
  // tail_size stands for "none found", since no record can start there.
  std::size_t found = tail_size;
  // Scans backwards, from the last place a whole record fits down to 0 inclusive; the test runs
  // before the decrement.
  for (std::size_t at = tail_size - kZipEndRecordSize + 1; at-- > 0;) {
    if (Le32(&tail[at]) != kEndRecordSignature) continue;
    const std::size_t comment = Le16(&tail[at + 20]);
    // A comment ending exactly at the file's end beats any other candidate. In a 122-byte tail,
    // signature bytes at 90 with a comment length of 5 end at 117 and are only remembered; the
    // 22-byte record at 50 with a 50-byte comment ends at 122 and wins.
    if (at + kZipEndRecordSize + comment == tail_size) {
      found = at;
      break;
    }
    // Damaged or cut comments: the last record whose comment fits serves.
    if (found == tail_size && at + kZipEndRecordSize + comment <= tail_size) found = at;
  }
  if (found == tail_size) return false;
  const unsigned char* record = &tail[found];
  const uint16_t disk = Le16(record + 4);
  const uint16_t directory_disk = Le16(record + 6);
  if ((disk != 0 && disk != kMarked16) || (directory_disk != 0 && directory_disk != kMarked16)) {
    return false;
  }
  end->position = tail_start + found;
  end->entries = Le16(record + 10);
  end->directory_size = Le32(record + 12);
  end->directory_offset = Le32(record + 16);
  end->has_zip64_locator = false;
  end->zip64_record_position = 0;
  // The locator sits directly before the end record, so it is seen only when the tail reaches back
  // that far.
  if (found >= kZip64LocatorSize) {
    const unsigned char* locator = &tail[found - kZip64LocatorSize];
    if (Le32(locator) == kZip64LocatorSignature) {
      // One disk only: the record is on disk 0 of 1.
      if (Le32(locator + 4) != 0 || Le32(locator + 16) > 1) return false;
      end->has_zip64_locator = true;
      end->zip64_record_position = Le64(locator + 8);
    }
  }
  return true;
}

bool ReadZip64EndRecord(const unsigned char* bytes, std::size_t size,
                        ZipDirectoryLocation* location) {
  if (size < kZip64EndRecordSize || Le32(bytes) != kZip64EndRecordSignature) return false;
  if (Le32(bytes + 16) != 0 || Le32(bytes + 20) != 0) return false;
  const uint64_t entries_here = Le64(bytes + 24);
  const uint64_t entries = Le64(bytes + 32);
  // The entry count on this disk must equal the total, or part of the directory would be
  // elsewhere.
  if (entries_here != entries) return false;
  location->entries = entries;
  location->size = Le64(bytes + 40);
  location->offset = Le64(bytes + 48);
  location->leading_bytes = 0;
  return true;
}

ZipDirectoryLocation ZipDirectoryFromEndRecord(const ZipEndRecord& end) {
  ZipDirectoryLocation location;
  location.entries = end.entries;
  location.offset = end.directory_offset;
  location.size = end.directory_size;
  return location;
}

bool PlaceZipDirectory(uint64_t records_start, bool zip64, ZipDirectoryLocation* location) {
  // Checked before adding, as a wrapped sum could pass the comparison below.
  if (location->offset > std::numeric_limits<uint64_t>::max() - location->size) return false;
  const uint64_t directory_end = location->offset + location->size;
  if (directory_end > records_start) return false;
  // Without ZIP64, a gap between the directory's end and the records is taken as data put before
  // the archive. Offset 1000, size 300 and records at 1500 give 200 leading bytes and a real
  // offset of 1200. With ZIP64 the stored offset is used unchanged.
  location->leading_bytes = zip64 ? 0 : records_start - directory_end;
  location->offset += location->leading_bytes;
  // Every file header takes at least its fixed part.
  return location->entries <= location->size / kZipCentralHeaderSize;
}

// Needs only the fixed part, so a caller can learn how much more to load. Name, extra field and
// comment lengths are summed as size_t, beyond 16 bits.
bool ZipCentralHeaderVariableSize(const unsigned char* bytes, std::size_t size,
                                  std::size_t* variable_size) {
  if (size < kZipCentralHeaderSize || Le32(bytes) != kCentralHeaderSignature) return false;
  *variable_size = static_cast<std::size_t>(Le16(bytes + 28)) + Le16(bytes + 30) + Le16(bytes + 32);
  return true;
}

bool ParseZipCentralHeader(const unsigned char* bytes, std::size_t size, ZipCentralHeader* header) {
  std::size_t variable = 0;
  // The first call also proves that the fixed part is there, which keeps the subtraction after it
  // from wrapping.
  if (!ZipCentralHeaderVariableSize(bytes, size, &variable) ||
      size - kZipCentralHeaderSize < variable) {
    return false;
  }
  const std::size_t name_size = Le16(bytes + 28);
  const std::size_t extra_size = Le16(bytes + 30);
  header->version_made_by = Le16(bytes + 4);
  header->flags = Le16(bytes + 8);
  header->method = Le16(bytes + 10);
  header->dos_time = Le16(bytes + 12);
  header->dos_date = Le16(bytes + 14);
  header->crc = Le32(bytes + 16);
  header->compressed_size = Le32(bytes + 20);
  header->size = Le32(bytes + 24);
  header->disk = Le16(bytes + 34);
  header->external_attributes = Le32(bytes + 38);
  header->local_header_offset = Le32(bytes + 42);
  const unsigned char* name = bytes + kZipCentralHeaderSize;
  header->name.assign(reinterpret_cast<const char*>(name), name_size);
  // Counts the comment too, though it is not kept, because the next header starts after it.
  header->record_size = kZipCentralHeaderSize + variable;

  // The marks are noted before any value is replaced, since TakeZip64Value overwrites the fields
  // they are read from.
  const bool size_marked = header->size == kMarked32;
  const bool compressed_marked = header->compressed_size == kMarked32;
  const bool offset_marked = header->local_header_offset == kMarked32;
  const bool disk_marked = header->disk == kMarked16;
  if (!size_marked && !compressed_marked && !offset_marked && !disk_marked) return true;
  const unsigned char* block = nullptr;
  std::size_t length = 0;
  if (!FindZip64Block(name + name_size, extra_size, &block, &length)) return false;
  std::size_t at = 0;
  uint64_t disk = header->disk;
  // The block holds only the marked values, in this fixed order. With size and offset marked, size
  // is at 0 and offset at 8; another order of calls would swap them.
  if (!TakeZip64Value(block, length, &at, size_marked, 8, &header->size) ||
      !TakeZip64Value(block, length, &at, compressed_marked, 8, &header->compressed_size) ||
      !TakeZip64Value(block, length, &at, offset_marked, 8, &header->local_header_offset) ||
      !TakeZip64Value(block, length, &at, disk_marked, 4, &disk)) {
    return false;
  }
  header->disk = static_cast<uint32_t>(disk);
  return true;
}

bool ZipLocalHeaderVariableSize(const unsigned char* bytes, std::size_t size,
                                std::size_t* variable_size) {
  if (size < kZipLocalHeaderSize || Le32(bytes) != kLocalHeaderSignature) return false;
  *variable_size = static_cast<std::size_t>(Le16(bytes + 26)) + Le16(bytes + 28);
  return true;
}

bool ParseZipLocalHeader(const unsigned char* bytes, std::size_t size, ZipLocalHeader* header) {
  std::size_t variable = 0;
  if (!ZipLocalHeaderVariableSize(bytes, size, &variable) ||
      size - kZipLocalHeaderSize < variable) {
    return false;
  }
  header->flags = Le16(bytes + 6);
  header->method = Le16(bytes + 8);
  header->crc = Le32(bytes + 14);
  header->compressed_size = Le32(bytes + 18);
  header->size = Le32(bytes + 22);
  header->name_size = Le16(bytes + 26);
  const std::size_t extra_size = Le16(bytes + 28);
  const unsigned char* name = bytes + kZipLocalHeaderSize;
  header->is_folder = EndsInSeparator(name, header->name_size);
  // The local extra field can differ in length from the directory's, so the start of the data must
  // be worked out from this header.
  header->header_size = kZipLocalHeaderSize + variable;

  const bool size_marked = header->size == kMarked32;
  const bool compressed_marked = header->compressed_size == kMarked32;
  if (!size_marked && !compressed_marked) return true;
  const unsigned char* block = nullptr;
  std::size_t length = 0;
  // Sizes that follow the data need not be in the header at all.
  if (!FindZip64Block(name + header->name_size, extra_size, &block, &length)) {
    // When this accepts the header, the marked sizes keep 0xFFFFFFFF and are not real sizes.
    return (header->flags & kZipFlagSizesAfterData) != 0;
  }
  // A local header's block should carry both sizes, whichever is marked.
  const bool both = length >= 16;
  // With 16 bytes and only the size marked, both are read, at 0 and 8; with 8 bytes and only the
  // compressed size marked, that one is read at 0.
  std::size_t at = 0;
  return TakeZip64Value(block, length, &at, both || size_marked, 8, &header->size) &&
         TakeZip64Value(block, length, &at, both || compressed_marked, 8, &header->compressed_size);
}

// Unpacks the bit fields: date 0x52CF is 2021-06-15 and time 0x53CA is 10:30:20. Seconds are
// stored halved, so they come out even. Values are not range-checked; a stored month of 0 is
// returned as 0.
ZipDosTime ZipTimeFromDos(uint16_t dos_date, uint16_t dos_time) {
  ZipDosTime time;
  time.year = 1980 + (dos_date >> 9);
  time.month = (dos_date >> 5) & 0x0F;
  time.day = dos_date & 0x1F;
  time.hour = dos_time >> 11;
  time.minute = (dos_time >> 5) & 0x3F;
  time.second = (dos_time & 0x1F) * 2;
  return time;
}
