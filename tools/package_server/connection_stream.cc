/*
 * Carries bytes between the HTTP library and one socket, through OpenSSL when a session was given
 * and with recv and send otherwise. Reads drain pending_ first, then whatever TLS has already
 * decrypted, and only then wait on the socket. Every wait goes through WaitFor, and a time-out
 * comes back to the caller as -1, like an error.
 */
#include "package_server/connection_stream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace package_server {
namespace {

void NumericAddress(const sockaddr_storage& address, socklen_t length, std::string* ip, int* port) {
  char host[NI_MAXHOST] = {};
  char service[NI_MAXSERV] = {};
  // The numeric flags keep this from making a name lookup, which could block. On failure the
  // outputs keep their old values.
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof(host), service,
                  sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    *ip = host;
    *port = std::atoi(service);
  }
}

}  // namespace

ConnectionStream::ConnectionStream(int fd, SSL* ssl, int read_timeout_ms, int write_timeout_ms)
    : fd_(fd), ssl_(ssl), read_timeout_ms_(read_timeout_ms), write_timeout_ms_(write_timeout_ms) {}

ConnectionStream::~ConnectionStream() {
  if (ssl_ != nullptr) {
    // Sends the TLS closing alert over the socket, so the owner must close the descriptor only
    // after this stream is destroyed.
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
}

bool ConnectionStream::WaitFor(short events, int timeout_ms) const {
  pollfd wanted{fd_, events, 0};
  for (;;) {
    const int ready = poll(&wanted, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    // Errors and hang-ups also make poll return above 0; the read or write that follows then
    // reports them. A time-out gives 0, hence false.
    return ready > 0;
  }
}

ssize_t ConnectionStream::ReadWithin(char* out, size_t size, int timeout_ms) {
  // Put-back bytes are returned alone, without waiting for more: with 10 pending, a read of 4
  // returns 4 and leaves 6, and a read of 100 returns 10.
  if (!pending_.empty()) {
    const size_t count = std::min(size, pending_.size());
    std::memcpy(out, pending_.data(), count);
    pending_.erase(0, count);
    return static_cast<ssize_t>(count);
  }
  if (ssl_ != nullptr) {
    // Decrypted bytes may already wait inside the TLS session.
    if (SSL_pending(ssl_) <= 0 && !WaitFor(POLLIN, timeout_ms)) return -1;
    // SSL_read takes an int, so the size is capped at 2^30 before the cast.
    const int got = SSL_read(ssl_, out, static_cast<int>(std::min<size_t>(size, 1 << 30)));
    if (got > 0) return got;
    // Only the peer's closing alert counts as an orderly end; other failures give -1.
    return SSL_get_error(ssl_, got) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
  }
  if (!WaitFor(POLLIN, timeout_ms)) return -1;
  for (;;) {
    const ssize_t got = recv(fd_, out, size, 0);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

// Buffered bytes have to be checked first, because poll sees only the socket and would wait
// although data is at hand.
bool ConnectionStream::is_readable() const {
  return !pending_.empty() || (ssl_ != nullptr && SSL_pending(ssl_) > 0) ||
         WaitFor(POLLIN, read_timeout_ms_);
}

bool ConnectionStream::is_writable() const { return WaitFor(POLLOUT, write_timeout_ms_); }

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  return ReadWithin(ptr, size, read_timeout_ms_);
}

// May send less than `size`; the result says how much went out, and the caller has to send the
// rest.
ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (!WaitFor(POLLOUT, write_timeout_ms_)) return -1;
  if (ssl_ != nullptr) {
    const int sent = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
    return sent > 0 ? sent : -1;
  }
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE.
    const ssize_t sent = send(fd_, ptr, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    return sent;
  }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    NumericAddress(address, length, &ip, &port);
  }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    NumericAddress(address, length, &ip, &port);
  }
}

}  // namespace package_server
