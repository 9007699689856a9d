// The ZIP record readers on any bytes (they read the package as it arrives,
// before its digest has matched): no read outside the bytes given, and what
// they report stays inside them.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "package/zip_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZipLocalHeader local;
  if (ParseZipLocalHeader(data, size, &local)) {
    FUZZ_CHECK(local.header_size <= size);
    FUZZ_CHECK(local.name_size + kZipLocalHeaderSize <= local.header_size);
  }
  ZipCentralHeader central;
  if (ParseZipCentralHeader(data, size, &central)) {
    FUZZ_CHECK(central.record_size <= size);
    FUZZ_CHECK(central.name.size() + kZipCentralHeaderSize <= central.record_size);
  }
  // The same bytes as the tail of a larger file.
  ZipEndRecord end;
  const uint64_t file_size = static_cast<uint64_t>(size) + 1000;
  if (FindZipEndRecord(data, size, file_size, &end)) {
    FUZZ_CHECK(end.position >= 1000 && end.position + kZipEndRecordSize <= file_size);
    ZipDirectoryLocation location = ZipDirectoryFromEndRecord(end);
    if (PlaceZipDirectory(end.position, false, &location)) {
      FUZZ_CHECK(location.offset + location.size <= end.position);
    }
  }
  if (size >= kZip64EndRecordSize) {
    ZipDirectoryLocation location;
    if (ReadZip64EndRecord(data, size, &location) &&
        PlaceZipDirectory(file_size, true, &location)) {
      FUZZ_CHECK(location.offset + location.size <= file_size);
    }
  }
  return 0;
}
