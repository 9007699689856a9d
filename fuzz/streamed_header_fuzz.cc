// The streaming's reading of a local header on any bytes at any position
// (they arrive from the network before the package's digest has matched):
// an entry it reports lies after its header, its data ends where the next
// header starts, and nothing wraps past 2^64.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "package/streamed_header.h"
#include "package/zip_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t position = 0;
  if (size < sizeof position) return 0;
  std::memcpy(&position, data, sizeof position);
  data += sizeof position;
  size -= sizeof position;
  const StreamedHeader header = ParseStreamedHeader(data, size, position);
  if (header.kind == StreamedHeader::Kind::kEnd) return 0;
  FUZZ_CHECK(header.data.offset >= position + kZipLocalHeaderSize);
  FUZZ_CHECK(header.data.offset - position <= size);
  FUZZ_CHECK(header.next >= header.data.offset);
  FUZZ_CHECK(header.next - header.data.offset == header.data.compressed_size);
  if (header.kind == StreamedHeader::Kind::kFileEntry) {
    FUZZ_CHECK(IsReadableZipMethod(header.data.method));
  }
  return 0;
}
