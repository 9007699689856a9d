// An in-process HTTP(S) server for tests, listening on 127.0.0.1 only.
//
// Each route answers one path (the part of the target before "?") with a
// Reply that says what to send and how: status, headers, a body from memory
// or a file, Range honoured or ignored, gzip/deflate encoding, no length
// (chunked), trickling, stalling, or cutting the connection. Paths without a
// route answer 404. Every request is logged (method, target with query,
// headers) before it is answered.
//
// Threads: the server runs its own threads from construction to Stop() or
// destruction; routes may be set and the log read from any thread at any
// time. Stalled and trickling replies end promptly when the server stops.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/test_certificates.h"

namespace testsupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct LoggedRequest {
  std::string method;  // "GET", "HEAD", ...
  std::string target;  // path with query, as sent ("/file?t=1")
  HeaderList headers;  // in the order received

  // First value of the header `name` (case-insensitive); empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

enum class Encoding { kIdentity, kGzip, kDeflate };

struct Reply {
  int status = 200;
  std::string body;  // sent when `file` is empty
  std::string file;  // path of a file to stream instead of `body`
  // A text type (text/*, JSON, ...) lets the library gzip a chunked reply
  // by itself when the client accepts it; keep the default type with
  // `encoding` to avoid compressing twice.
  std::string content_type = "application/octet-stream";
  HeaderList headers;  // extra headers ("Location", "Set-Cookie", ...)
  // kGzip/kDeflate compress the body (zlib, deflate in its zlib wrapper as
  // HTTP means it) and send "Content-Encoding"; length and ranges then count
  // compressed bytes. Not for `file` bodies.
  Encoding encoding = Encoding::kIdentity;
  // true: a "Range: bytes=N-..." request gets 206 with that part (unless its
  // If-Range differs from the "ETag" of `headers`); false: the whole body
  // with 200, as some servers do.
  bool honour_range = true;
  bool chunked = false;  // no Content-Length, chunked transfer encoding
  // Body written in pieces of `piece_bytes` (0: 64 KiB), each after a pause
  // of `piece_delay_ms` (a slow trickle when both are small).
  size_t piece_bytes = 0;
  int piece_delay_ms = 0;
  // After this many body bytes of the reply: send nothing more until the
  // server stops (stall) / close the connection at once (cut). -1: never.
  int64_t stall_after = -1;
  int64_t cut_after = -1;
  // Pause before the status line and headers go out (wakes on Stop()).
  int header_delay_ms = 0;
};

// Answers with a status (usually 3xx) and a "Location" header.
Reply RedirectReply(const std::string& location, int status = 302);

// A deterministic body of `size` bytes (not a repeated short pattern, so a
// misplaced chunk shows as a mismatch).
std::string PatternBody(size_t size);

// Success when `actual` equals `expected` byte for byte; otherwise a short
// message with both sizes and the first differing offset (never the bytes).
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

class TestHttpServer {
 public:
  // Plain HTTP on 127.0.0.1:`port`; 0 picks a free port.
  explicit TestHttpServer(int port = 0);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  // HTTPS with the given certificate and key (where the library has TLS:
  // the Windows tests reach a native TLS server of the Linux build instead).
  TestHttpServer(const TestCertificates& tls, int port = 0);
#endif
  ~TestHttpServer();  // Stop()
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // False when the port could not be bound (then nothing is served).
  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" + path (https for the TLS variant).
  std::string Url(const std::string& path) const;

  // Sets (or replaces) the reply for `path` (no query).
  void Route(const std::string& path, Reply reply);
  // Replies for `path` in turn: the n-th request gets replies[n], and every
  // request after the last gets the last (a server that fails once, then
  // serves). Replaces a Route for the path.
  void RouteSequence(const std::string& path, std::vector<Reply> replies);
  // A handler of its own for `path`, for answers that depend on the request.
  void Handle(const std::string& path,
              std::function<void(const httplib::Request&, httplib::Response&)> handler);

  // Every request so far, in arrival order.
  std::vector<LoggedRequest> Requests() const;
  // The requests whose path (target without query) is `path`.
  std::vector<LoggedRequest> RequestsFor(const std::string& path) const;
  void ClearLog();

  // Wakes stalled replies, stops listening and joins the server's threads.
  // Idempotent.
  void Stop();

 private:
  void Start(int port);
  void Answer(const httplib::Request& request, httplib::Response& response);
  void SendReply(const Reply& reply, const httplib::Request& request, httplib::Response& response);
  // Sleeps up to `ms`; false when the server stops first.
  bool Pause(int ms);
  // Waits until the server stops.
  void WaitForStop();

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool tls_ = false;

  mutable std::mutex mutex_;
  std::condition_variable stop_signal_;
  bool stopping_ = false;
  std::map<std::string, Reply> routes_;
  std::map<std::string, std::pair<std::vector<Reply>, size_t>> sequences_;  // with the next index
  std::map<std::string, std::function<void(const httplib::Request&, httplib::Response&)>> handlers_;
  std::vector<LoggedRequest> log_;
};

}  // namespace testsupport
