#include "package_server/package_server.h"

#include <httplib.h>
#include <json/writer.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "package_server/package_file_response.h"
#include "package_server/package_info_reply.h"
#include "package_server/request_log.h"

namespace package_server {
namespace {

bool IsWildcardHost(const std::string& host) {
  return host.empty() || host == "0.0.0.0" || host == "::" || host == "[::]";
}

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

PackageServer::PackageServer(ServerOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)) {}

PackageServer::~PackageServer() { Stop(); }

bool PackageServer::Start(std::string* error) {
  if (!catalogue_.Load(options_.catalogue_path, options_.package_folder, error)) return false;
  if (!options_.cert_path.empty()) {
    auto tls =
        std::make_unique<httplib::SSLServer>(options_.cert_path.c_str(), options_.key_path.c_str());
    if (!tls->is_valid()) {
      *error =
          "cannot use the certificate " + options_.cert_path + " with the key " + options_.key_path;
      return false;
    }
    server_ = std::move(tls);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  Route();
  if (options_.port == 0) {
    port_ = server_->bind_to_any_port(options_.host);
  } else if (server_->bind_to_port(options_.host, options_.port)) {
    port_ = options_.port;
  }
  if (port_ <= 0) {
    *error = "cannot listen on " + options_.host + " port " + std::to_string(options_.port);
    server_.reset();
    port_ = 0;
    return false;
  }
  return true;
}

bool PackageServer::Serve() {
  if (!server_) return false;
  serving_ = true;
  const bool listened = stop_requested_ || server_->listen_after_bind();
  serve_ended_ = true;
  return listened;
}

void PackageServer::Stop() {
  stop_requested_ = true;
  if (!server_) return;
  // The library only stops a server whose accept loop has begun; wait for it
  // when Serve has been called but has not got that far yet.
  while (serving_ && !serve_ended_ && !server_->is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server_->stop();
}

std::string PackageServer::ListeningUrl() const {
  const std::string scheme = options_.cert_path.empty() ? "http" : "https";
  return scheme + "://" + HostForUrl(options_.host) + ":" + std::to_string(port_);
}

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
                 if (!options_.send_sha256 && reply.isMember("data")) {
                   reply["data"].removeMember("sha256");
                 }
                 Json::StreamWriterBuilder writer;
                 writer["indentation"] = "";
                 writer["emitUTF8"] = true;
                 // The library compresses this reply when the client accepts gzip.
                 response.set_content(Json::writeString(writer, reply) + "\n", "application/json");
               });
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
