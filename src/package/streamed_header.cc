/*
 * Works out where one entry's data and the next local header lie; the result stays kEnd until the
 * last assignment, so each early return ends the streaming.
 */
#include "package/streamed_header.h"

#include <limits>

#include "package/zip_records.h"

StreamedHeader ParseStreamedHeader(const unsigned char* bytes, std::size_t size,
                                   uint64_t position) {
  StreamedHeader result;
  ZipLocalHeader header;
  if (!ParseZipLocalHeader(bytes, size, &header) ||
      (header.flags & (kZipFlagEncrypted | kZipFlagSizesAfterData)) != 0) {
    return result;
  }
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  // Subtracting avoids a sum that wraps: at position 2^64 - 21, only 20 bytes are left for a
  // 35-byte header.
  if (header.header_size > kMax - position) return result;
  ZipEntryData& data = result.data;
  data.method = header.method;
  data.crc = header.crc;
  data.compressed_size = header.compressed_size;
  data.size = header.size;
  data.offset = position + header.header_size;
  if (data.compressed_size > kMax - data.offset) return result;
  result.next = data.offset + data.compressed_size;
  // A skipped entry has its next set too.
  result.kind = header.is_folder || !IsReadableZipMethod(data.method)
                    ? StreamedHeader::Kind::kOtherEntry
                    : StreamedHeader::Kind::kFileEntry;
  return result;
}
