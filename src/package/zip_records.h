// The records of a ZIP archive, read from bytes: the end of the central
// directory (with its ZIP64 locator and record), the central directory's file
// headers and the local headers, ZIP64 extra fields included.
//
// Pure functions over caller-given bytes, which may come from the network
// before any digest has matched: every length is checked against the bytes
// given, every sum of offsets against overflow; nothing is read outside
// them. Every size and offset is 64-bit on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Fixed parts of the records, in bytes.
inline constexpr std::size_t kZipLocalHeaderSize = 30;
inline constexpr std::size_t kZipCentralHeaderSize = 46;
inline constexpr std::size_t kZipEndRecordSize = 22;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndRecordSize = 56;
// The end record's comment is at most this long: the record lies within
// the last kZipEndSearchSize bytes of an archive.
inline constexpr std::size_t kZipEndSearchSize = kZipEndRecordSize + 0xFFFF;

// General purpose flags.
inline constexpr uint16_t kZipFlagEncrypted = 1;
inline constexpr uint16_t kZipFlagSizesAfterData = 8;

// Where an archive's central directory is, from its end records.
struct ZipDirectoryLocation {
  uint64_t entries = 0;
  uint64_t offset = 0;  // of the first file header, in the file
  uint64_t size = 0;    // bytes of all file headers
  // Bytes before the archive proper (a self-extracting stub): the
  // directory's offsets are relative to where the archive starts.
  uint64_t leading_bytes = 0;
};

// What the end of an archive says, before the ZIP64 record is read.
struct ZipEndRecord {
  uint64_t position = 0;  // of the end record in the file
  uint64_t entries = 0;
  uint64_t directory_offset = 0;
  uint64_t directory_size = 0;
  // A ZIP64 locator precedes the end record: the ZIP64 end record at
  // `zip64_record_position` holds the directory's true location.
  bool has_zip64_locator = false;
  uint64_t zip64_record_position = 0;
};

// Finds the end record in `tail`, the last bytes of a file of `file_size`
// bytes (`tail` ends where the file ends), searching backwards for a record
// whose comment reaches exactly to the end (or, failing that, the last
// record whose comment fits). Reads the ZIP64 locator right before it when
// `tail` holds it. False when there is no end record, or the archive spans
// several disks.
bool FindZipEndRecord(const unsigned char* tail, std::size_t tail_size, uint64_t file_size,
                      ZipEndRecord* end);

// Reads the ZIP64 end record (`bytes` at end.zip64_record_position, at
// least kZip64EndRecordSize of them) into `location`: its values are the
// archive's, whatever the plain end record holds beside its markers. False
// when the bytes are no ZIP64 end record or name other disks.
bool ReadZip64EndRecord(const unsigned char* bytes, std::size_t size,
                        ZipDirectoryLocation* location);

// The directory's location from the plain end record alone (no ZIP64).
ZipDirectoryLocation ZipDirectoryFromEndRecord(const ZipEndRecord& end);

// Checks `location` against where the end records lie (`records_start`: the
// ZIP64 end record's position, or the end record's): the directory must end
// at or before them. Sets leading_bytes from the gap, when the directory
// ends earlier than they begin and no ZIP64 record is used. False when the
// directory cannot lie where it claims.
bool PlaceZipDirectory(uint64_t records_start, bool zip64, ZipDirectoryLocation* location);

// One file header of the central directory.
struct ZipCentralHeader {
  uint16_t version_made_by = 0;  // host system in the high byte
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;
  uint64_t size = 0;  // inflated
  uint32_t disk = 0;
  uint32_t external_attributes = 0;
  uint64_t local_header_offset = 0;  // relative to the archive's start
  std::string name;                  // as stored (bytes)
  // Bytes of the whole record: the next one follows right after.
  std::size_t record_size = 0;
};

// The length of the name, extra field and comment of the file header whose
// fixed part starts `bytes` (kZipCentralHeaderSize of them); false when the
// bytes do not start a file header.
bool ZipCentralHeaderVariableSize(const unsigned char* bytes, std::size_t size,
                                  std::size_t* variable_size);

// Reads the file header in `bytes` (its fixed part and its variable part),
// taking every value marked 0xFFFFFFFF (0xFFFF for the disk) from the ZIP64
// extra field in its order: size, compressed size, local header offset,
// disk. False when the bytes hold no complete file header or a marked value
// is missing from the extra field.
bool ParseZipCentralHeader(const unsigned char* bytes, std::size_t size, ZipCentralHeader* header);

// One local header.
struct ZipLocalHeader {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;
  uint64_t size = 0;  // inflated
  std::size_t name_size = 0;
  bool is_folder = false;  // the name ends in "/" or "\"
  // Bytes of the header with its name and extra field: the entry's data
  // starts this far from the header's first byte.
  std::size_t header_size = 0;
};

// The length of the name and extra field of the local header whose fixed
// part starts `bytes` (kZipLocalHeaderSize of them); false when the bytes do
// not start a local header.
bool ZipLocalHeaderVariableSize(const unsigned char* bytes, std::size_t size,
                                std::size_t* variable_size);

// Reads the local header in `bytes` (its fixed part, name and extra field).
// Sizes marked 0xFFFFFFFF come from the ZIP64 extra field, which in a local
// header should carry both (the size first); a shorter one carries those
// marked, in that order. With kZipFlagSizesAfterData the header's sizes and
// CRC-32 may be 0: they follow the data. False when the bytes hold no
// complete local header or a marked size is missing.
bool ParseZipLocalHeader(const unsigned char* bytes, std::size_t size, ZipLocalHeader* header);

// An MS-DOS date and time as fields: year, month 1-12, day, hour, minute,
// second (even).
struct ZipDosTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
ZipDosTime ZipTimeFromDos(uint16_t dos_date, uint16_t dos_time);
