// The byte range a client asks for with a "Range" request header.
#pragma once

#include <cstdint>
#include <string>

namespace package_server {

struct ByteRange {
  enum class Kind {
    kWhole,          // no usable range: answer 200 with the whole file
    kPartial,        // answer 206 with bytes first..last (inclusive)
    kUnsatisfiable,  // answer 416 with "Content-Range: bytes */<size>"
  };
  Kind kind = Kind::kWhole;
  uint64_t first = 0;
  uint64_t last = 0;
};

// Interprets the value of a "Range" header for a file of `size` bytes.
// Handles one range of the "bytes" unit: "a-b", "a-" and the suffix form
// "-n"; an end past the file, however large, is cut to the file's last
// byte. An empty, invalid or multi-range header, or one of another unit,
// asks for the whole file (a server may ignore a Range header). A range starting at or after the
// end of the file, a zero-length suffix, or any range of an empty file is unsatisfiable.
ByteRange ParseByteRange(const std::string& header, uint64_t size);

}  // namespace package_server
