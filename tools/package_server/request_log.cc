/*
 * Builds one space-separated log line from a request and its response, passing the request's text
 * through Printable so that a field cannot add a space or a line break.
 */
#include "package_server/request_log.h"

#include <httplib.h>

namespace package_server {
namespace {

// The unsigned loop variable keeps bytes from 0x80 up, as in UTF-8 text, from comparing as
// negative; they pass unchanged.
std::string Printable(const std::string& text) {
  std::string result;
  for (unsigned char c : text) {
    if (c == ' ') {
      result += "%20";
    } else if (c < 0x20 || c == 0x7f) {
      result.push_back('?');
    } else {
      result.push_back(static_cast<char>(c));
    }
  }
  return result;
}

std::string BodyBytes(const httplib::Response& response) {
  const std::string length = response.get_header_value("Content-Length");
  return length.empty() ? std::to_string(response.body.size()) : length;
}

}  // namespace

std::string FormatRequestLogLine(const httplib::Request& request, const httplib::Response& response,
                                 std::time_t now) {
  char time_text[32] = "-";
  std::tm utc;
  // When the conversion fails, time_text stays "-" and the later fields keep their positions.
  if (gmtime_r(&now, &utc) != nullptr)
    std::strftime(time_text, sizeof time_text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = std::string(time_text) + " " + Printable(request.remote_addr) + " " +
                     Printable(request.method) + " " + Printable(request.path) + " " +
                     std::to_string(response.status) + " " + BodyBytes(response);
  if (request.path == "/package/package-info") {
    for (const char* name : {"op_id", "game_id", "branch_id"}) {
      if (request.has_param(name)) {
        line += std::string(" ") + name + "=" + Printable(request.get_param_value(name));
      }
    }
  }
  return line;
}

}  // namespace package_server
