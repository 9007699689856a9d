// A forward proxy for tests on 127.0.0.1: plain HTTP requests in absolute
// form ("GET http://host:port/path HTTP/1.1") and CONNECT tunnels (HTTPS).
// Whatever host a request names is reached at 127.0.0.1 on the port it
// names, so a test can give its server a host name that exists nowhere:
// only a request that went through the proxy arrives. A refusing proxy
// answers every request with "403 Forbidden".
//
// Threads: the proxy runs its own threads from construction to Stop() or
// destruction; the log may be read from any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_sockets.h"

namespace testsupport {

class TestProxy {
 public:
  explicit TestProxy(bool refuse = false);
  ~TestProxy();  // Stop()
  TestProxy(const TestProxy&) = delete;
  TestProxy& operator=(const TestProxy&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  std::string Url() const;  // "http://127.0.0.1:<port>"

  // The request line of every request so far, in arrival order
  // ("GET http://packages.test:4711/info HTTP/1.1", "CONNECT localhost:4712
  // HTTP/1.1").
  std::vector<std::string> RequestLines() const;

  // Ends every connection and joins the threads. Idempotent.
  void Stop();

 private:
  void AcceptLoop();
  void Serve(sockets::Socket client);
  // Copies bytes both ways until either side ends or the proxy stops.
  void Relay(sockets::Socket client, sockets::Socket upstream);

  const bool refuse_;
  sockets::Socket listener_ = sockets::kNoSocket;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<std::string> request_lines_;
};

}  // namespace testsupport
