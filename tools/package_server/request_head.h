// The head of one request (request line and header lines), read and checked
// before the HTTP library sees it: the library itself bounds neither the
// number nor the total size of the header lines, nor the time a client may
// take to send them, and it refuses a Range header it cannot parse where
// HTTP says to ignore it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace package_server {

class ConnectionStream;

// The name under which a request's "Range" header reaches the handlers
// (see RewriteRangeHeader).
extern const char kRequestedRangeHeader[];

struct HeadLimits {
  std::size_t max_bytes = 64 * 1024;  // request line and header lines together
  std::size_t max_header_lines = 100;
  // From the moment the server starts waiting for the head to its last
  // byte; an idle keep-alive connection ends at the same time.
  std::chrono::milliseconds timeout{10000};
};

enum class HeadResult {
  kComplete,  // `head` holds it, through the empty line that ends it
  kClosed,    // the peer closed (or failed) before sending a byte
  kTooLarge,  // more bytes or header lines than the limits allow
  kTimedOut,  // the head did not arrive in time, or reading failed, after
              // some bytes of it came
};

// Reads one head from `stream`. Bytes after the head stay in the stream for
// the library (a body, or the next request). Blocking, at most
// `limits.timeout`.
HeadResult ReadRequestHead(ConnectionStream& stream, const HeadLimits& limits, std::string* head);

// Renames every "Range" header line of `head` to kRequestedRangeHeader and
// drops lines that already carry that name, so that the library, which
// answers 416 to any Range value it cannot parse, leaves ranges to the
// package handler (which ignores an unknown unit and clamps the end as HTTP
// says).
std::string RewriteRangeHeader(const std::string& head);

}  // namespace package_server
