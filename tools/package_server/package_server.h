// The package server: answers "/package/package-info" from the catalogue and
// serves the package files under "/packages/<name>" with byte ranges.
//
// Threads: Start, then Serve on one thread (it blocks and answers requests on
// the library's worker threads); Stop may be called from any thread, also
// before Serve has begun listening. The log sink is called once per request,
// from worker threads, one call at a time.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "package_server/catalogue.h"
#include "package_server/server_options.h"

namespace httplib {
class Server;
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

  // Answers requests until Stop. Blocking. False when it could not listen.
  bool Serve();

  // Makes Serve return; any thread; safe to call more than once.
  void Stop();

  // The port bound by Start (the chosen one when the options asked for 0).
  int port() const { return port_; }

  // "http://host:port" or "https://host:port" of the listening socket.
  std::string ListeningUrl() const;

  const Catalogue& catalogue() const { return catalogue_; }

 private:
  void Route();
  std::string BaseUrlFor(const std::string& host_header) const;
  void WriteLog(const std::string& line);

  ServerOptions options_;
  LogSink log_;
  std::mutex log_mutex_;
  Catalogue catalogue_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  // Stop and Serve each set their flag before looking at the other's, so a
  // Stop that comes before Serve has begun is never lost.
  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> serving_{false};
  std::atomic<bool> serve_ended_{false};
};

}  // namespace package_server
