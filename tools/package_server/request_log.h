// The one log line written per request.
#pragma once

#include <ctime>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace package_server {

// "<UTC time> <client address> <method> <path> <status> <body bytes>", and
// for "/package/package-info" the op_id, game_id and branch_id asked for
// (other query parameters, such as the client id, are left out). Control
// characters and spaces from the request are written as "?" and "%20", so a
// request cannot forge or split log lines.
std::string FormatRequestLogLine(const httplib::Request& request, const httplib::Response& response,
                                 std::time_t now);

}  // namespace package_server
