#include "package_server/request_head.h"

#include <algorithm>
#include <cctype>

#include "package_server/connection_stream.h"

namespace package_server {

const char kRequestedRangeHeader[] = "X-Package-Server-Range";

namespace {

// Where the head ends (one past its empty line), or npos.
std::size_t HeadEnd(const std::string& text) {
  const std::size_t crlf = text.find("\r\n\r\n");
  const std::size_t lf = text.find("\n\n");
  if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) return crlf + 4;
  return lf == std::string::npos ? std::string::npos : lf + 2;
}

bool SameName(const std::string& line, std::size_t colon, const std::string& name) {
  if (colon != name.size()) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) !=
        std::tolower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

HeadResult ReadRequestHead(ConnectionStream& stream, const HeadLimits& limits, std::string* head) {
  head->clear();
  const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
  char buffer[4096];
  std::size_t lines = 0;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return head->empty() ? HeadResult::kClosed : HeadResult::kTimedOut;
    // One read may bring more than the head: the rest goes back.
    const ssize_t got = stream.ReadWithin(buffer, sizeof(buffer), static_cast<int>(left.count()));
    if (got <= 0) {
      // Nothing more in time (-1) after part of a head has come: too slow.
      if (got == 0 || head->empty()) return HeadResult::kClosed;
      return HeadResult::kTimedOut;
    }
    const std::size_t old_size = head->size();
    const std::size_t searched_from = old_size < 3 ? 0 : old_size - 3;
    head->append(buffer, static_cast<std::size_t>(got));
    const std::size_t end = HeadEnd(head->substr(searched_from));
    const std::size_t head_size = end == std::string::npos ? head->size() : searched_from + end;
    if (head_size > limits.max_bytes) return HeadResult::kTooLarge;
    // Counted as the bytes come, so that a head sent byte by byte costs no
    // more than one sent at once.
    lines += static_cast<std::size_t>(
        std::count(head->begin() + static_cast<std::ptrdiff_t>(old_size),
                   head->begin() + static_cast<std::ptrdiff_t>(head_size), '\n'));
    // The request line and the empty line are no header lines.
    if (lines > limits.max_header_lines + 2) return HeadResult::kTooLarge;
    if (end != std::string::npos) {
      stream.PutBack(head->substr(head_size));
      head->resize(head_size);
      return HeadResult::kComplete;
    }
  }
}

std::string RewriteRangeHeader(const std::string& head) {
  static const std::string kRange = "Range";
  static const std::string kRenamed = kRequestedRangeHeader;
  std::string out;
  std::size_t start = 0;
  while (start < head.size()) {
    std::size_t end = head.find('\n', start);
    end = end == std::string::npos ? head.size() : end + 1;
    std::string line = head.substr(start, end - start);
    start = end;
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && SameName(line, colon, kRenamed)) continue;
    if (colon != std::string::npos && SameName(line, colon, kRange)) {
      line = kRenamed + line.substr(colon);
    }
    out += line;
  }
  return out;
}

}  // namespace package_server
