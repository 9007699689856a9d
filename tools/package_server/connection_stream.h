// One accepted client connection as the HTTP library reads and writes it:
// plain TCP or TLS, with bytes read ahead by the server (a checked request
// head) handed out before any more come from the connection.
//
// Thread: one worker at a time. Blocking calls, each bounded by the read or
// write time-out given at construction.
#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <string>

namespace package_server {

class ConnectionStream : public httplib::Stream {
 public:
  // `fd` is an accepted socket, `ssl` (may be null) a TLS session over it
  // whose handshake is done; the stream frees `ssl` but never closes `fd`.
  ConnectionStream(int fd, SSL* ssl, int read_timeout_ms, int write_timeout_ms);
  ~ConnectionStream() override;
  ConnectionStream(const ConnectionStream&) = delete;
  ConnectionStream& operator=(const ConnectionStream&) = delete;

  // Bytes the next reads hand out first, before the connection's own.
  void PutBack(const std::string& bytes) { pending_ = bytes + pending_; }

  // Reads what the connection has (read-ahead bytes first), waiting at most
  // `timeout_ms`. > 0: bytes read; 0: the peer closed; -1: error or time-out.
  ssize_t ReadWithin(char* out, size_t size, int timeout_ms);

  // httplib::Stream.
  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_; }

 private:
  bool WaitFor(short events, int timeout_ms) const;

  int fd_;
  SSL* ssl_;
  int read_timeout_ms_;
  int write_timeout_ms_;
  std::string pending_;
};

}  // namespace package_server
