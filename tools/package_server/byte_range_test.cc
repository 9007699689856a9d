/*
 * Checks ParseByteRange with a table of headers, file sizes and expected results. The rows cover
 * plain, open and suffix ranges, the edges of the file, an empty file, text that falls back to the
 * whole file, and numbers beyond 32 and 64 bits.
 */
#include "package_server/byte_range.h"

#include <gtest/gtest.h>

namespace package_server {
namespace {

TEST(ParseByteRangeTest, InterpretsHeadersAgainstTheFileSize) {
  using Kind = ByteRange::Kind;
  // first and last are inclusive and count only for kPartial rows; the zeros in other rows are
  // fillers.
  struct Case {
    const char* header;
    uint64_t size;
    Kind kind;
    uint64_t first, last;
  } cases[] = {
      {"", 100, Kind::kWhole, 0, 0},
      {"bytes=0-0", 100, Kind::kPartial, 0, 0},
      {"bytes=10-", 100, Kind::kPartial, 10, 99},
      {" Bytes=10-20 ", 100, Kind::kPartial, 10, 20},
      {"bytes=90-1000", 100, Kind::kPartial, 90, 99},
      {"bytes=-10", 100, Kind::kPartial, 90, 99},
      {"bytes=-1000", 100, Kind::kPartial, 0, 99},
      {"bytes=100-", 100, Kind::kUnsatisfiable, 0, 0},
      {"bytes=-0", 100, Kind::kUnsatisfiable, 0, 0},
      {"bytes=0-", 0, Kind::kUnsatisfiable, 0, 0},
      {"bytes=-5", 0, Kind::kUnsatisfiable, 0, 0},
      {"bytes=20-10", 100, Kind::kWhole, 0, 0},
      {"bytes=1-2,4-5", 100, Kind::kWhole, 0, 0},
      {"items=1-2", 100, Kind::kWhole, 0, 0},
      {"bytes=a-5", 100, Kind::kWhole, 0, 0},
      {"bytes=-", 100, Kind::kWhole, 0, 0},
      {"bytes=5", 100, Kind::kWhole, 0, 0},
      // Positions past any file: an end is cut to the last byte, a start is
      // past the end.
      {"bytes=99999999999999999999999-", 100, Kind::kUnsatisfiable, 0, 0},
      {"bytes=0-99999999999999999999999", 100, Kind::kPartial, 0, 99},
      {"bytes=-99999999999999999999999", 100, Kind::kPartial, 0, 99},
      {"bytes=4294967296-", 5000000000, Kind::kPartial, 4294967296, 4999999999},
  };
  for (const Case& c : cases) {
    // Adds the header to a failure message, since all rows fail at the same source lines.
    SCOPED_TRACE(c.header);
    const ByteRange range = ParseByteRange(c.header, c.size);
    EXPECT_EQ(range.kind, c.kind);
    // For the other kinds only the kind is checked, as the positions carry no meaning there.
    if (c.kind == Kind::kPartial) {
      EXPECT_EQ(range.first, c.first);
      EXPECT_EQ(range.last, c.last);
    }
  }
}

}  // namespace
}  // namespace package_server
