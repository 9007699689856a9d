/*
 * Runs an httplib server on a thread of its own and answers from tables that tests fill in. A
 * request is first logged, then Answer() looks up its path and SendReply() turns the Reply found
 * into headers and a body provider, which the library calls piece by piece after SendReply() has
 * returned. One mutex guards the tables, the log and the stop flag; it is never held while a
 * custom handler or SendReply() runs, because both may wait or lock it again. Every wait for a
 * delay or stall also watches the stop flag, so Stop() can join the thread.
 */
#include "tests/support/test_http_server.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/ascii_case.h"
#include "platform/random_access_file.h"

namespace testsupport {
namespace {

// Used when a reply leaves `piece_bytes` at 0: a 300000-byte body goes out as two pieces of 131072
// bytes and one of 37856.
constexpr size_t kDefaultPiece = 128 * 1024;

std::string Compress(const std::string& data, Encoding encoding) {
  z_stream stream{};
  // 15 window bits: the zlib wrapper ("deflate" in HTTP); +16: gzip.
  int window_bits = encoding == Encoding::kGzip ? 15 + 16 : 15;
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    std::abort();
  }
  // deflateBound gives the largest possible result, so one deflate call with Z_FINISH is enough;
  // the string is cut to the real length afterwards.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Where a reply's body bytes come from: memory or an open file.
class BodySource {
 public:
  // `size_` is taken from the member, as the parameter has been moved from by then; this relies on
  // `body_` being declared before `size_`.
  explicit BodySource(std::string body) : body_(std::move(body)), size_(body_.size()) {}
  struct FromFile {
    std::string path;
  };
  // A file that cannot be opened leaves an empty source of size 0.
  explicit BodySource(const FromFile& file) {
    from_file_ = file_.Open(file.path);
    size_ = from_file_ ? static_cast<size_t>(file_.size()) : 0;
  }
  BodySource(const BodySource&) = delete;
  BodySource& operator=(const BodySource&) = delete;

  size_t size() const { return size_; }

  // Up to `n` bytes from `offset` into `buffer`; how many were read.
  size_t Read(size_t offset, size_t n, std::string& buffer) {
    // Cuts the request to what is left: with size 10 and offset 8, n = 5 becomes 2. The inner min
    // keeps the unsigned subtraction from wrapping.
    n = std::min(n, size_ - std::min(offset, size_));
    if (!from_file_) {
      buffer.assign(body_, offset, n);
      return n;
    }
    buffer.resize(n);
    const int64_t got = file_.ReadAt(offset, &buffer[0], n);
    // A failed read gives an empty buffer, which makes write_piece end the reply.
    buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return buffer.size();
  }

 private:
  std::string body_;
  platform::RandomAccessFile file_;
  bool from_file_ = false;
  size_t size_ = 0;
};

bool PathMatches(const std::string& target, const std::string& path) {
  // Without a "?", find gives npos and the whole target is compared. "/a?x=1" matches "/a", but
  // "/ab" does not.
  return target.compare(0, target.find('?'), path) == 0;
}

}  // namespace

std::string LoggedRequest::Header(const std::string& name) const {
  for (const auto& header : headers) {
    if (platform::EqualsIgnoringAsciiCase(header.first, name)) return header.second;
  }
  return std::string();
}

bool LoggedRequest::HasHeader(const std::string& name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
    return platform::EqualsIgnoringAsciiCase(header.first, name);
  });
}

Reply RedirectReply(const std::string& location, int status) {
  Reply reply;
  reply.status = status;
  reply.headers.emplace_back("Location", location);
  return reply;
}

std::string PatternBody(size_t size) {
  std::string body(size, '\0');
  // A xorshift generator with a fixed start value, so a shorter body is always a prefix of a
  // longer one. The start value must not be 0, which the shifts and XORs would never leave.
  uint32_t state = 2463534242u;
  for (size_t i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    body[i] = static_cast<char>(state);
  }
  return body;
}

testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // Stops at the end of the shorter string: "abc" against "abcd" reports offset 3.
  auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return testing::AssertionFailure()
         << "got " << actual.size() << " bytes, expected " << expected.size()
         << "; first difference at offset " << (mismatch.first - actual.begin());
}

TestHttpServer::TestHttpServer(int port) {
  server_ = std::make_unique<httplib::Server>();
  Start(port);
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
TestHttpServer::TestHttpServer(const TestCertificates& tls, int port) : tls_(true) {
  server_ = std::make_unique<httplib::SSLServer>(tls.cert_file.c_str(), tls.key_file.c_str());
  if (!server_->is_valid()) {
    std::fprintf(stderr, "test server: TLS set-up failed\n");
    // Start() is skipped, so `port_` stays 0, ok() is false and there is no thread to join.
    return;
  }
  Start(port);
}
#endif

TestHttpServer::~TestHttpServer() { Stop(); }

void TestHttpServer::Start(int port) {
  // In seconds; limits how long an idle kept-alive connection can hold a server thread.
  server_->set_keep_alive_timeout(1);
  // Runs before routing, so requests that end in 404 are logged as well. Unhandled lets the
  // library carry on to the handlers below.
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    LoggedRequest logged{request.method, request.target, {}};
    for (const auto& header : request.headers) logged.headers.push_back(header);
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(std::move(logged));
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto answer = [this](const httplib::Request& request, httplib::Response& response) {
    Answer(request, response);
  };
  // Matches every path, leaving the choice to Answer(), so routes can change while the server
  // runs. The library sends HEAD requests through the GET handlers too.
  server_->Get(".*", answer);
  server_->Post(".*", answer);

  if (port == 0) {
    // Binding happens here and not on the thread, so the port is known when the constructor
    // returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : 0;
  }
  if (port_ <= 0) {
    port_ = 0;
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only works once the accept loop runs.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TestHttpServer::Url(const std::string& path) const {
  return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

void TestHttpServer::Route(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Answer() looks at sequences before routes, so an old sequence would hide the new reply.
  sequences_.erase(path);
  routes_[path] = std::move(reply);
}

void TestHttpServer::RouteSequence(const std::string& path, std::vector<Reply> replies) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_.erase(path);
  // An empty list is not stored, because Answer() computes replies.size() - 1, which would wrap
  // around.
  if (!replies.empty()) sequences_[path] = {std::move(replies), 0};
}

void TestHttpServer::Handle(
    const std::string& path,
    std::function<void(const httplib::Request&, httplib::Response&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A handler wins over a Route or RouteSequence for the same path, whichever was set first.
  handlers_[path] = std::move(handler);
}

std::vector<LoggedRequest> TestHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::vector<LoggedRequest> TestHttpServer::RequestsFor(const std::string& path) const {
  std::vector<LoggedRequest> found;
  // Requests() returns a copy of the log, so moving entries out of it leaves the log intact.
  for (auto& request : Requests()) {
    if (PathMatches(request.target, path)) found.push_back(std::move(request));
  }
  return found;
}

void TestHttpServer::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

void TestHttpServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that a waiter cannot miss it between checking the flag and going to
    // sleep. The wake-up must come before the join, which would otherwise wait for stalled
    // replies.
    stopping_ = true;
  }
  stop_signal_.notify_all();
  // False after an earlier Stop() or when Start() never got a port.
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

bool TestHttpServer::Pause(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // wait_for returns the flag's value: true when stopping, which becomes false here, and false
  // after the full time. The mutex is released during the wait, so other requests go on.
  return !stop_signal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void TestHttpServer::WaitForStop() {
  std::unique_lock<std::mutex> lock(mutex_);
  stop_signal_.wait(lock, [this] { return stopping_; });
}

// Looks for a handler, then a sequence, then a route, and answers 404 if there is none.
void TestHttpServer::Answer(const httplib::Request& request, httplib::Response& response) {
  Reply reply;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    auto handler = handlers_.find(request.path);
    if (handler != handlers_.end()) {
      // Copied so that the table may change while it runs, and called unlocked because it may use
      // this server's own methods, which lock the same mutex.
      auto handle = handler->second;
      lock.unlock();
      handle(request, response);
      return;
    }
    auto sequence = sequences_.find(request.path);
    if (sequence != sequences_.end()) {
      std::vector<Reply>& replies = sequence->second.first;
      size_t& next = sequence->second.second;
      // With two replies, requests 0, 1, 2 and 3 get indexes 0, 1, 1 and 1. `next` refers into the
      // table, so it must be advanced before unlocking.
      reply = replies[std::min(next, replies.size() - 1)];
      ++next;
      lock.unlock();
      SendReply(reply, request, response);
      return;
    }
    auto route = routes_.find(request.path);
    if (route == routes_.end()) {
      response.status = 404;
      response.set_content("no route", "text/plain");
      return;
    }
    reply = route->second;
  }
  // The block above has released the mutex, which Pause() and WaitForStop() lock themselves.
  SendReply(reply, request, response);
}

void TestHttpServer::SendReply(const Reply& reply, const httplib::Request& request,
                               httplib::Response& response) {
  if (reply.header_delay_ms > 0 && !Pause(reply.header_delay_ms)) return;

  response.status = reply.status;
  for (const auto& header : reply.headers) response.set_header(header.first, header.second);
  if (reply.encoding != Encoding::kIdentity) {
    response.set_header("Content-Encoding", reply.encoding == Encoding::kGzip ? "gzip" : "deflate");
  }
  // The request object is ours to change here (the library hands it const):
  // clearing its ranges makes the library send the whole body.
  auto& ranges = const_cast<httplib::Request&>(request).ranges;
  // If-Range: a range of the same file only; another file goes out whole.
  std::string etag;
  for (const auto& header : reply.headers) {
    if (header.first == "ETag") etag = header.second;
  }
  const bool same_file =
      !request.has_header("If-Range") || request.get_header_value("If-Range") == etag;
  // Whole-body cases drop the ranges and keep the reply's own status; only a 200 with a range left
  // becomes 206.
  if (!reply.honour_range || reply.status != 200 || reply.chunked || !same_file) {
    ranges.clear();
  } else if (!ranges.empty()) {
    response.status = 206;
  }

  // Shared with the providers, which outlive this call. Compressing up front makes size() the
  // compressed length, which the library needs for Content-Length and ranges.
  std::shared_ptr<BodySource> source =
      reply.file.empty() ? std::make_shared<BodySource>(reply.encoding == Encoding::kIdentity
                                                            ? reply.body
                                                            : Compress(reply.body, reply.encoding))
                         : std::make_shared<BodySource>(BodySource::FromFile{reply.file});
  const size_t piece = reply.piece_bytes > 0 ? reply.piece_bytes : kDefaultPiece;
  // Counts the body bytes of this reply, not the file offset: with `cut_after` 10, a range from
  // 1000 still sends 10 bytes. The pointer lets all copies of the lambda share one count.
  auto sent = std::make_shared<int64_t>(0);

  // Writes the next piece from `offset`, at most `limit` bytes; false ends
  // the reply (stall and cut included), which closes the connection.
  auto write_piece = [this, reply, source, piece, sent](size_t offset, size_t limit,
                                                        httplib::DataSink& sink) {
    int64_t allowed = static_cast<int64_t>(std::min(piece, limit));
    for (int64_t stop_at : {reply.stall_after, reply.cut_after}) {
      // Trims the piece to end exactly at the limit: with pieces of 100 and a stall at 250, the
      // third is 50 bytes and the next call gets 0.
      if (stop_at >= 0) allowed = std::min(allowed, stop_at - *sent);
    }
    if (allowed <= 0) {
      // Only a stall holds the connection open until the stop; a cut falls through and closes it
      // at once.
      if (reply.stall_after >= 0 && *sent >= reply.stall_after) WaitForStop();
      return false;
    }
    if (reply.piece_delay_ms > 0 && !Pause(reply.piece_delay_ms)) return false;
    std::string buffer;
    size_t n = source->Read(offset, static_cast<size_t>(allowed), buffer);
    // Ends the reply when the source gives nothing or the client no longer takes data.
    if (n == 0 || !sink.write(buffer.data(), n)) return false;
    *sent += static_cast<int64_t>(n);
    return true;
  };

  if (reply.chunked) {
    response.set_chunked_content_provider(
        reply.content_type, [source, write_piece](size_t offset, httplib::DataSink& sink) {
          // Without a length the library cannot tell where the body ends, so done() has to say so;
          // an empty body gets there on the first call.
          if (offset >= source->size()) {
            sink.done();
            return true;
          }
          return write_piece(offset, source->size() - offset, sink);
        });
  } else {
    // The library knows the total here and passes an offset and length already narrowed to the
    // requested range.
    response.set_content_provider(
        source->size(), reply.content_type,
        [write_piece](size_t offset, size_t length, httplib::DataSink& sink) {
          return write_piece(offset, length, sink);
        });
  }
}

}  // namespace testsupport
