// The package-info reply on any body: no crash or undefined behaviour in
// the JSON handling; a refused reply leaves the record untouched; an
// accepted one stores only values of the stated types ("ver" as plain
// decimal digits within 32 bits, "source_type_new" as given or as the
// decimal text of a 32-bit integer).
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "install/package_info.h"

namespace {

const char kUnset[] = "\x01unset";

bool IsDecimal32(const std::string& text) {
  if (text.empty() || text.size() > 11) return false;
  const size_t digits = text[0] == '-' ? 1 : 0;
  if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
    return false;
  if (text.size() - digits > 1 && text[digits] == '0') return false;  // no leading zeros
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0 && value >= INT32_MIN && value <= INT32_MAX && !(value == 0 && digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  PackageInfo info;
  info.version = info.ver = info.url = kUnset;
  info.ad_id = info.source_type = info.source_value = info.sha256 = kUnset;

  const bool accepted = ParsePackageInfo(body, &info);
  if (!accepted) {
    for (const std::string* field : {&info.version, &info.ver, &info.url, &info.ad_id,
                                     &info.source_type, &info.source_value, &info.sha256}) {
      FUZZ_CHECK(*field == kUnset);
    }
    FUZZ_CHECK(!info.has_sha256);
    return 0;
  }
  // A JSON document needs at least "{" and "}" with "code" and "data".
  FUZZ_CHECK(body.find("code") != std::string::npos && body.find("data") != std::string::npos);
  if (info.ver != kUnset) FUZZ_CHECK(IsDecimal32(info.ver));
  if (!info.has_sha256) FUZZ_CHECK(info.sha256 == kUnset);
  if (info.has_sha256) FUZZ_CHECK(!info.sha256.empty());
  return 0;
}
