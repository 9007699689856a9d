// package_server: the reference package-info service and package host.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "package_server/package_server.h"
#include "package_server/server_options.h"

namespace {

bool WritePortFile(const std::string& path, int port) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << port << "\n";
    if (!file.flush()) return false;
  }
  // Renamed into place, so a script polling for the file never reads half of it.
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  package_server::ServerOptions options;
  std::string error;
  if (!package_server::ParseServerOptions(arguments, &options, &error)) {
    std::fprintf(stderr, "package_server: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(package_server::ServerUsage().c_str(), stdout);
    return 0;
  }

  // SIGINT and SIGTERM are taken by a thread of ours (blocked here, before
  // the library starts its workers, so they inherit the mask).
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  package_server::PackageServer server(options);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "package_server: %s\n", error.c_str());
    return 1;
  }
  if (!options.port_file.empty() && !WritePortFile(options.port_file, server.port())) {
    std::fprintf(stderr, "package_server: cannot write %s\n", options.port_file.c_str());
    return 1;
  }
  std::printf("package_server: %s/package/package-info serves %zu package(s) from %s\n",
              server.ListeningUrl().c_str(), server.catalogue().entries().size(),
              server.catalogue().package_folder().c_str());
  std::fflush(stdout);

  std::thread signal_waiter([&server, stop_signals] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    server.Stop();
  });
  const bool served = server.Serve();
  if (!served) {
    std::fprintf(stderr, "package_server: cannot listen\n");
    // Wakes the waiting thread so the process can end.
    kill(getpid(), SIGTERM);
  }
  signal_waiter.join();
  return served ? 0 : 1;
}
