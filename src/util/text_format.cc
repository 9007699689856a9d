#include "util/text_format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// Rewrites a wide format so that "%s" and "%c" take wide arguments (glibc's
// wide printf takes narrow ones for them); "%S" becomes the narrow "%s".
// A conversion that already names a length ("%ls", "%hs") stays as it is.
std::wstring WideArgumentFormat(const wchar_t* format) {
  std::wstring out;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    out += *p;
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') {
      out += *p;
      continue;
    }
    bool has_length = false;
    while (*p != L'\0' && std::wcschr(L"-+ #0123456789.*$'I", *p) != nullptr) out += *p++;
    while (*p != L'\0' && std::wcschr(L"hlLqjzt", *p) != nullptr) {
      has_length = true;
      out += *p++;
    }
    if (*p == L'\0') break;
    if ((*p == L's' || *p == L'c') && !has_length) {
      out += L'l';
      out += *p;
    } else if (*p == L'S' && !has_length) {
      out += L's';
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

std::string FormatString(const char* format, ...) {
  char buffer[kMaxFormattedLength + 1] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return std::string(buffer);
}

std::wstring FormatWideString(const wchar_t* format, ...) {
  const std::wstring wide_format = WideArgumentFormat(format);
  // vswprintf fails instead of cutting when the output does not fit, so
  // retry with larger buffers and cut afterwards. A failure that is not about
  // room (an unconvertible narrow argument) keeps failing: stop at the cap
  // and keep what the zeroed buffer received.
  constexpr size_t kMaxAttempt = size_t{1} << 20;
  std::vector<wchar_t> buffer(kMaxFormattedLength + 1);
  for (;;) {
    std::fill(buffer.begin(), buffer.end(), L'\0');
    va_list args;
    va_start(args, format);
    const int written = std::vswprintf(buffer.data(), buffer.size(), wide_format.c_str(), args);
    va_end(args);
    if (written >= 0 || buffer.size() >= kMaxAttempt) break;
    buffer.resize(buffer.size() * 4);
  }
  buffer.back() = L'\0';
  std::wstring result(buffer.data());  // up to the first NUL
  if (result.size() > kMaxFormattedLength) result.resize(kMaxFormattedLength);
  return result;
}

std::wstring FormatByteSize(int64_t bytes) {
  // Single precision on purpose: the thresholds below depend on it.
  const float kPerKibi = 1.0f / 1024.0f;
  float value = static_cast<float>(static_cast<double>(bytes));
  value *= kPerKibi;
  value *= kPerKibi;
  if (static_cast<double>(value) > 1024.000001) {
    value *= kPerKibi;
    return FormatWideString(L"%0.2fGB", static_cast<double>(value));
  }
  return FormatWideString(L"%0.2fMB", static_cast<double>(value));
}

std::string FormatSpeed(double bytes_per_second) {
  double value = bytes_per_second;
  const char* unit = "byte";
  if (value > 1073741824.0) {
    value /= 1073741824.0;
    unit = "G";
  } else if (value > 1048576.0) {
    value /= 1048576.0;
    unit = "M";
  } else if (value > 1024.0) {
    value /= 1024.0;
    unit = "KB";
  }
  char buffer[128] = {};
  if (value > 0) std::snprintf(buffer, sizeof(buffer), "%.1f%s/S", value, unit);
  return std::string(buffer);
}
