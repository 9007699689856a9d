/*
 * Runs an HTTP or HTTPS server that owns its sockets, accept loop and reading of request heads,
 * and leaves to the HTTP library the answering of requests whose head has been accepted. Start
 * loads and signs the catalogue, prepares TLS, adds the routes and binds; Serve then polls the
 * listening socket beside a wake pipe and hands accepted connections to a pool. A worker reads a
 * head, puts it back into the stream and lets the library answer, until the connection ends. The
 * mutex-guarded set of open descriptors is shared by Serve and the workers, so that Serve can wake
 * blocked workers before it joins them.
 */
#include "package_server/package_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <json/writer.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "package_server/package_file_response.h"
#include "package_server/package_info_reply.h"
#include "package_server/package_signer.h"
#include "package_server/request_head.h"
#include "package_server/request_log.h"

namespace package_server {
namespace {

// These spellings stand for every local address, so none of them can be put into a URL for a
// client; BaseUrlFor then turns to the Host header.
bool IsWildcardHost(const std::string& host) {
  return host.empty() || host == "0.0.0.0" || host == "::" || host == "[::]";
}

// An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1" becomes
// "[::1]", and "[::1]" stays as it is.
std::string HostForUrl(const std::string& host) {
  if (host.find(':') != std::string::npos && host.front() != '[') return "[" + host + "]";
  return host;
}

// A Host header fit to be copied into a URL: a name or address and a port.
bool IsPlainHostHeader(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The library's request handling (routes, compression, the logger) over a
// stream whose head this server has already read and checked.
class PackageServer::RequestServer : public httplib::Server {
 public:
  // Answers one request from `stream`; `last` makes it close the
  // connection. False when the connection is to end.
  bool AnswerOne(httplib::Stream& stream, bool last) {
    // The library can answer successfully and still want the connection ended, which it tells
    // through `closed`, so both results count.
    bool closed = false;
    const bool ok = process_request(stream, last, closed, nullptr);
    return ok && !closed;
  }

  // The library sends a streamed body only while it believes its listening
  // socket open; ours stands in for it. -1 ends bodies being sent.
  void SetListeningSocket(int fd) { svr_sock_ = fd < 0 ? INVALID_SOCKET : fd; }
};

PackageServer::PackageServer(ServerOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)) {}

PackageServer::~PackageServer() {
  // Stop writes to the wake pipe, so it comes before CloseListener. Nothing here waits for Serve:
  // it must have returned before the object is destroyed, because it and its workers use these
  // descriptors and the TLS context.
  Stop();
  CloseListener();
  if (tls_ != nullptr) SSL_CTX_free(tls_);
}

bool PackageServer::Start(std::string* error) {
  if (!catalogue_.Load(options_.catalogue_path, options_.package_folder, error)) return false;
  if (!options_.sign_key_path.empty()) {
    PackageSigner signer;
    if (!signer.Load(options_.sign_key_path, error)) return false;
    // Works on the digests of the entries just loaded, so the catalogue has to come first. The
    // signer lives only for this block; requests are answered with the signatures made here.
    if (!catalogue_.SignEntries(
            [&signer](const PackageEntry& entry) { return signer.SignDigest(entry.sha256); })) {
      *error = "cannot sign the packages with " + options_.sign_key_path;
      return false;
    }
  }
  if (!options_.cert_path.empty()) {
    // A certificate and key that do not belong together fail here, at the start, and not in the
    // handshakes of clients. On failure `tls_` stays set and the destructor frees it.
    tls_ = SSL_CTX_new(TLS_server_method());
    if (tls_ == nullptr ||
        SSL_CTX_use_certificate_chain_file(tls_, options_.cert_path.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_, options_.key_path.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(tls_) != 1) {
      *error =
          "cannot use the certificate " + options_.cert_path + " with the key " + options_.key_path;
      return false;
    }
  }
  server_ = std::make_unique<RequestServer>();
  // A GET carries no body worth more than its head.
  server_->set_payload_max_length(options_.head_limits.max_bytes);
  server_->set_keep_alive_max_count(options_.max_requests_per_connection);
  // The library takes whole seconds, so a limit of 300 ms would be cut to 0; it is raised to 1. A
  // limit of 1500 ms is cut to 1 as well.
  server_->set_keep_alive_timeout(std::max<time_t>(
      1, std::chrono::duration_cast<std::chrono::seconds>(options_.head_limits.timeout).count()));
  Route();
  if (!Listen(error)) {
    server_.reset();
    return false;
  }
  return true;
}

bool PackageServer::Listen(std::string* error) {
  std::string host = options_.host;
  // Brackets belong to the URL form of an IPv6 address and getaddrinfo does not take them: "[::1]"
  // becomes "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(options_.port);
  if (getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found) == 0) {
    // Stops at the first address that can be bound, so a name with both an IPv4 and an IPv6
    // address is served on one of them.
    for (addrinfo* at = found; at != nullptr && listen_fd_ < 0; at = at->ai_next) {
      const int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
      if (fd < 0) continue;
      const int yes = 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
      if (bind(fd, at->ai_addr, at->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
        listen_fd_ = fd;
      } else {
        close(fd);
      }
    }
    freeaddrinfo(found);
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof(bound);
  // The port is read back from the socket because with port 0 the kernel has just chosen one.
  if (listen_fd_ >= 0 &&
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  }
  // `port_` is still 0 when no address could be bound or the port could not be read, so one test
  // covers both. The wake pipe is made here, before Serve runs, so that an early Stop can already
  // leave its byte in it.
  if (port_ <= 0 || pipe2(wake_fds_, O_CLOEXEC) != 0) {
    *error = "cannot listen on " + options_.host + " port " + std::to_string(options_.port);
    CloseListener();
    port_ = 0;
    return false;
  }
  return true;
}

void PackageServer::CloseListener() {
  // Setting each descriptor to -1 makes a second call harmless: after a failed Listen the
  // destructor comes here again.
  for (int* fd : {&listen_fd_, &wake_fds_[0], &wake_fds_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool PackageServer::Serve() {
  if (!server_ || listen_fd_ < 0) return false;
  server_->SetListeningSocket(listen_fd_);
  httplib::ThreadPool pool(options_.workers);
  while (!stop_requested_) {
    // The wake pipe lets Stop end a wait that has no timeout. Its byte is not read, so the pipe
    // stays readable.
    pollfd waiting[2] = {{listen_fd_, POLLIN, 0}, {wake_fds_[0], POLLIN, 0}};
    if (poll(waiting, 2, -1) < 0 && errno != EINTR) break;
    if (stop_requested_ || (waiting[1].revents & POLLIN) != 0) break;
    if ((waiting[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard<std::mutex> lock(connections_mutex_);
      // The set holds connections being served and those still queued for a worker, and the limit
      // covers both together.
      if (connections_.size() >= options_.max_connections) {
        close(fd);  // beyond what waits for a worker: refused at once
        continue;
      }
      // Entered before the task is queued, so that the worker's erase cannot come first and the
      // shutdown below also reaches connections still waiting for a worker.
      connections_.insert(fd);
    }
    pool.enqueue([this, fd] { ServeConnection(fd); });
  }
  server_->SetListeningSocket(-1);
  {
    // Wakes every worker blocked on its connection; each then ends it.
    std::lock_guard<std::mutex> lock(connections_mutex_);
    // This is shutdown and not close because the worker still owns the descriptor. The lock holds
    // off a worker about to erase and close it, so the number cannot meanwhile belong to something
    // else.
    for (int fd : connections_) shutdown(fd, SHUT_RDWR);
  }
  // Joins the workers after they have emptied the queue. A connection first picked up after Stop
  // finds the flag set, skips the request loop and is closed.
  pool.shutdown();
  return true;
}

void PackageServer::Stop() {
  // The flag is set before the byte is written, so a Serve woken by the byte finds it set. Before
  // Start there is no pipe, and the flag alone keeps the loop from starting.
  stop_requested_ = true;
  if (wake_fds_[1] >= 0) (void)!write(wake_fds_[1], "x", 1);
}

void PackageServer::ServeConnection(int fd) {
  const int timeout_ms = static_cast<int>(options_.head_limits.timeout.count());
  // A backstop for reads and writes inside the TLS library as well.
  const timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  // With 1500 ms `limit` is 1 s and 500000 microseconds. It is set before the handshake, since
  // SSL_accept works on the socket directly and not through ConnectionStream.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
  SSL* ssl = nullptr;
  if (tls_ != nullptr) {
    ssl = SSL_new(tls_);
    // After a failed handshake `ssl` is null while `tls_` is not, so the test below skips the
    // requests and the client gets no plain HTTP answer.
    if (ssl != nullptr && (SSL_set_fd(ssl, fd) != 1 || SSL_accept(ssl) != 1)) {
      SSL_free(ssl);
      ssl = nullptr;
    }
  }
  if (tls_ == nullptr || ssl != nullptr) {
    ConnectionStream stream(fd, ssl, timeout_ms, timeout_ms);
    // `count` is the number of the request at hand: with a limit of 100 the hundredth is answered
    // as the last one and the connection ends after it.
    for (std::size_t count = 1; !stop_requested_; ++count) {
      std::string head;
      const HeadResult read = ReadRequestHead(stream, options_.head_limits, &head);
      if (read == HeadResult::kTooLarge) Refuse(stream, 431);
      if (read == HeadResult::kTimedOut) Refuse(stream, 408);
      // Both refusals end here too, since the rest of a refused head cannot be told from a new
      // request. Other incomplete reads end without an answer.
      if (read != HeadResult::kComplete) break;
      stream.PutBack(RewriteRangeHeader(head));
      if (!server_->AnswerOne(stream, count >= options_.max_requests_per_connection)) break;
    }
  }
  {
    std::lock_guard<std::mutex> lock(connections_mutex_);
    // Erased before the close: once closed, the number can be given to the next accepted
    // connection, and a late erase would remove that one from the set.
    connections_.erase(fd);
  }
  close(fd);
}

// Writes the answer by hand because the library has not seen this request. Its head was not
// parsed, so the log shows "-" for method and path.
void PackageServer::Refuse(ConnectionStream& stream, int status) {
  const std::string reason = status == 431 ? "Request Header Fields Too Large" : "Request Timeout";
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  stream.write(answer.data(), answer.size());
  httplib::Request request;
  request.method = "-";
  request.path = "-";
  stream.get_remote_ip_and_port(request.remote_addr, request.remote_port);
  httplib::Response response;
  response.status = status;
  WriteLog(FormatRequestLogLine(request, response, std::time(nullptr)));
  // Closing with unread bytes from the client resets the connection, which
  // can take the answer with it: end our side, then read and drop what
  // still comes, for a short while and a bounded amount (a client that goes
  // on sending loses the answer).
  shutdown(stream.socket(), SHUT_WR);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  size_t dropped = 0;
  char ignored[16384];
  // The drain ends at the byte limit, after half a second or when the client ends its side. The
  // poll below waits at most 100 ms, so a silent client cannot hold up the check of the time.
  while (dropped < options_.head_limits.max_bytes && std::chrono::steady_clock::now() < until) {
    pollfd readable{stream.socket(), POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    const ssize_t got = recv(stream.socket(), ignored, sizeof(ignored), MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) break;
    dropped += static_cast<size_t>(got);
  }
}

std::string PackageServer::ListeningUrl() const {
  const std::string scheme = options_.cert_path.empty() ? "http" : "https";
  return scheme + "://" + HostForUrl(options_.host) + ":" + std::to_string(port_);
}

// The order is the configured base URL, the bound host, the client's Host header, and loopback
// last. Bound to every address, a header "box:8080" is used as it is, while "box/x" fails the
// character check and gives the loopback URL.
std::string PackageServer::BaseUrlFor(const std::string& host_header) const {
  if (!options_.base_url.empty()) return options_.base_url;
  if (!IsWildcardHost(options_.host)) return ListeningUrl();
  // Listening on every address: answer with the address the client used.
  const std::string scheme = options_.cert_path.empty() ? "http" : "https";
  if (IsPlainHostHeader(host_header)) return scheme + "://" + host_header;
  return scheme + "://127.0.0.1:" + std::to_string(port_);
}

void PackageServer::WriteLog(const std::string& line) {
  std::lock_guard<std::mutex> lock(log_mutex_);
  if (log_) {
    log_(line);
  } else {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  }
}

void PackageServer::Route() {
  server_->Get("/package/package-info",
               [this](const httplib::Request& request, httplib::Response& response) {
                 PackageQuery query;
                 query.op_id = request.get_param_value("op_id");
                 query.game_id = request.get_param_value("game_id");
                 query.branch_id = request.get_param_value("branch_id");
                 Json::Value reply = BuildPackageInfoReply(
                     catalogue_, query, BaseUrlFor(request.get_header_value("Host")));
                 // The test for "data" is needed because operator[] on a missing member would add
                 // it, and a refusal must not have one.
                 if (!options_.send_sha256 && reply.isMember("data")) {
                   reply["data"].removeMember("sha256");
                 }
                 Json::StreamWriterBuilder writer;
                 writer["indentation"] = "";
                 writer["emitUTF8"] = true;
                 // The library compresses this reply when the client accepts gzip.
                 response.set_content(Json::writeString(writer, reply) + "\n", "application/json");
               });
  // The library decodes the path before it matches, so "%2e%2e" arrives in the captured name as
  // ".." and the check of the name sees it.
  server_->Get(
      R"(/packages/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        // The request object belongs to the library's connection and
        // is not itself const; see AnswerPackageFile for why it changes.
        AnswerPackageFile(catalogue_.package_folder(), request.matches[1], options_.throttle,
                          const_cast<httplib::Request&>(request), response);
      });
  server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    WriteLog(FormatRequestLogLine(request, response, std::time(nullptr)));
  });
}

}  // namespace package_server
