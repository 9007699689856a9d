// The central directory of a ZIP archive, read from any data source: where
// it is (the end record, and the ZIP64 end record when the archive has one:
// more than 65,535 entries, or a directory past 4 GiB), and each file header
// in it, read through one block buffer so that walking a directory of
// thousands of entries costs a few reads.
//
// One reader serves every system alike; sizes and offsets are 64-bit
// everywhere.
//
// Thread: one object is used by one thread at a time; the source must
// outlive it.
#pragma once

#include <cstdint>
#include <vector>

#include "package/zip_entry_data.h"
#include "package/zip_records.h"

class ZipDirectory {
 public:
  // Finds the directory of the archive in `source`, which holds
  // `file_size` bytes. False when the source holds no readable archive (no
  // end record, other disks, a directory outside the file).
  bool Open(ZipDataSource* source, uint64_t file_size);

  uint64_t entries() const { return location_.entries; }
  // Offset of the first file header; each header's record_size leads to the
  // next.
  uint64_t first_header() const { return location_.offset; }
  // Bytes before the archive proper; local header offsets count from there.
  uint64_t leading_bytes() const { return location_.leading_bytes; }

  // Reads the file header at `offset` (first_header(), or a header's offset
  // plus its record_size). False when it cannot be read, is no file header,
  // or reaches past the directory's end.
  bool ReadHeader(uint64_t offset, ZipCentralHeader* header);

 private:
  // Makes `size` bytes at `offset` available in the buffer; null when they
  // cannot be read.
  const unsigned char* Bytes(uint64_t offset, std::size_t size);

  ZipDataSource* source_ = nullptr;
  ZipDirectoryLocation location_;
  uint64_t directory_end_ = 0;
  std::vector<unsigned char> buffer_;
  uint64_t buffer_offset_ = 0;
  std::size_t buffer_filled_ = 0;
};

// Reads the local header of the entry `header` describes and checks it
// against the directory: the same method and name length, and, where the
// sizes come before the data, the same CRC-32 and sizes. Fills `data` with
// where the entry's data starts and what the directory says of it. False
// when the header cannot be read or does not agree, for an encrypted entry,
// and for a method other than stored or deflated.
bool OpenZipEntryData(ZipDataSource* source, uint64_t leading_bytes, const ZipCentralHeader& header,
                      ZipEntryData* data);
