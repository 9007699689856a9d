/*
 * Turns a Range header into byte positions within a file of known size. ParseByteRange strips the
 * unit, splits the range at its dash and parses each side with ParseNumber. Text it cannot use
 * gives a default ByteRange, the whole file; syntax is checked before the size, so only a
 * well-formed range can be unsatisfiable.
 */
#include "package_server/byte_range.h"

#include <cctype>
#include <limits>

namespace package_server {
namespace {

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// Decimal digits only; false on anything else. A number too large for 64
// bits is still a position, past the end of any file: it becomes the
// largest value.
bool ParseNumber(const std::string& text, uint64_t* value) {
  if (text.empty()) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so the sum cannot wrap: 18446744073709551615 is still computed
    // exactly, and one more gives the largest value too. The loop goes on after that, so a later
    // non-digit still fails.
    if (result > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
      result = std::numeric_limits<uint64_t>::max();
    } else {
      result = result * 10 + digit;
    }
  }
  *value = result;
  return true;
}

ByteRange Partial(uint64_t first, uint64_t last) {
  ByteRange range;
  range.kind = ByteRange::Kind::kPartial;
  range.first = first;
  range.last = last;
  return range;
}

ByteRange Unsatisfiable() {
  ByteRange range;
  range.kind = ByteRange::Kind::kUnsatisfiable;
  return range;
}

}  // namespace

ByteRange ParseByteRange(const std::string& header, uint64_t size) {
  const std::string value = Trim(header);
  const std::string unit = "bytes=";
  // A bare "bytes=" names no range; the check also keeps value[i] below within the text.
  if (value.size() <= unit.size()) return ByteRange();
  for (size_t i = 0; i < unit.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(value[i])) != unit[i]) return ByteRange();
  }
  const std::string range_text = Trim(value.substr(unit.size()));
  if (range_text.find(',') != std::string::npos) return ByteRange();
  const size_t dash = range_text.find('-');
  if (dash == std::string::npos) return ByteRange();
  const std::string first_text = Trim(range_text.substr(0, dash));
  const std::string last_text = Trim(range_text.substr(dash + 1));

  // Suffix form, the last n bytes: for size 100, "-10" gives 90 to 99 and "-1000" gives 0 to 99.
  // The test for size 0 keeps size - 1 from wrapping.
  if (first_text.empty()) {
    uint64_t suffix = 0;
    if (!ParseNumber(last_text, &suffix)) return ByteRange();
    if (suffix == 0 || size == 0) return Unsatisfiable();
    return Partial(suffix >= size ? 0 : size - suffix, size - 1);
  }

  uint64_t first = 0;
  if (!ParseNumber(first_text, &first)) return ByteRange();
  // An open end, as in "10-", starts as the largest value and is cut to the last byte below.
  uint64_t last = std::numeric_limits<uint64_t>::max();
  if (!last_text.empty()) {
    if (!ParseNumber(last_text, &last)) return ByteRange();
    if (last < first) return ByteRange();
  }
  // This also catches every range of an empty file, so size - 1 below cannot wrap.
  if (first >= size) return Unsatisfiable();
  return Partial(first, last >= size ? size - 1 : last);
}

}  // namespace package_server
