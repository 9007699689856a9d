// The package server: answers "/package/package-info" from the catalogue and
// serves the package files under "/packages/<name>" with byte ranges.
//
// Threads: Start, then Serve on one thread (it blocks, accepts connections
// and answers them on a pool of worker threads, one connection each); Stop
// may be called from any thread, also before Serve has begun. The log sink
// is called once per request, from worker threads, one call at a time.
//
// Clients cannot starve it: every request head is read by the server itself
// within the limits of ServerOptions (number and total size of the header
// lines, time to send them; beyond them the client gets 431 or 408 and the
// connection ends), a connection that sends nothing ends after the same
// time, and the pool is sized for many slow or idle connections. Only then
// does the HTTP library see the request.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "package_server/catalogue.h"
#include "package_server/connection_stream.h"
#include "package_server/server_options.h"

namespace httplib {
class TaskQueue;
}

namespace package_server {

class PackageServer {
 public:
  using LogSink = std::function<void(const std::string& line)>;

  // `log` receives one line (without line end) per request; null writes
  // them to standard output.
  explicit PackageServer(ServerOptions options, LogSink log = nullptr);
  ~PackageServer();
  PackageServer(const PackageServer&) = delete;
  PackageServer& operator=(const PackageServer&) = delete;

  // Loads the catalogue, sets up HTTP or HTTPS and binds the listening
  // socket, so that connections are accepted (queued) from now on. Blocking.
  // False with a one-line reason in *error.
  bool Start(std::string* error);

  // Answers requests until Stop, then ends every connection and waits for
  // the workers. Blocking. False when Start did not succeed.
  bool Serve();

  // Makes Serve return; any thread; safe to call more than once.
  void Stop();

  // The port bound by Start (the chosen one when the options asked for 0).
  int port() const { return port_; }

  // "http://host:port" or "https://host:port" of the listening socket.
  std::string ListeningUrl() const;

  const Catalogue& catalogue() const { return catalogue_; }

 private:
  class RequestServer;

  void Route();
  std::string BaseUrlFor(const std::string& host_header) const;
  void WriteLog(const std::string& line);
  bool Listen(std::string* error);
  void ServeConnection(int fd);
  void Refuse(ConnectionStream& stream, int status);
  void CloseListener();

  ServerOptions options_;
  LogSink log_;
  std::mutex log_mutex_;
  Catalogue catalogue_;
  std::unique_ptr<RequestServer> server_;
  SSL_CTX* tls_ = nullptr;
  int listen_fd_ = -1;
  int wake_fds_[2] = {-1, -1};  // Stop writes to [1]; Serve polls [0]
  int port_ = 0;
  std::atomic<bool> stop_requested_{false};
  // Connections accepted and not yet ended, for Stop and the limit.
  std::mutex connections_mutex_;
  std::set<int> connections_;
};

}  // namespace package_server
