// Command-line options of package_server.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "package_server/request_head.h"

namespace package_server {

struct ServerOptions {
  std::string catalogue_path;  // default: catalogue.json in the package folder
  std::string package_folder;  // default: the catalogue's folder
  std::string host = "127.0.0.1";
  int port = 8080;        // 0: any free port
  std::string base_url;   // start of package URLs; default from the listening address
  std::string cert_path;  // HTTPS when both are given (PEM files)
  std::string key_path;
  std::string port_file;      // where to write the port once listening
  std::string sign_key_path;  // P-256 private key (PEM): sign every package served
  uint64_t throttle = 0;      // bytes per second for each package download; 0: no limit
  // False: package info without "sha256", as a service that sends no digest
  // answers (the installer then checks none).
  bool send_sha256 = true;
  bool help = false;

  // Not options of the command line: what keeps clients from starving the
  // server (tests shorten them).
  HeadLimits head_limits;
  // Connections served at the same time, each by a thread of its own; more
  // wait for a free one, up to max_connections, beyond which new ones are
  // closed at once.
  std::size_t workers = 64;
  std::size_t max_connections = 512;
  // Requests one connection may make; each head is checked anew.
  std::size_t max_requests_per_connection = 100;
};

// The text --help prints.
std::string ServerUsage();

// Parses the arguments after the program name ("--name value" or
// "--name=value"). False with a one-line reason in *error for an unknown
// option, a missing or malformed value, neither a catalogue nor a package
// folder, or only one of --cert and --key. With --help it returns true at once
// with `help` set. Fills in the defaults that depend on other options.
bool ParseServerOptions(const std::vector<std::string>& arguments, ServerOptions* options,
                        std::string* error);

}  // namespace package_server
