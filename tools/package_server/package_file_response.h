// The answer to a request for a package file.
#pragma once

#include <cstdint>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace package_server {

// Fills `response` for a GET (or HEAD) of the package file `name` under the
// canonical package folder `root`: 403 when the name is refused (".."
// components, a symbolic link leading out of the folder), 404 when there is
// no such file, else the file, as 206 with "Content-Range" for one
// satisfiable range, 416 with "Content-Range: bytes */<size>" for an
// unsatisfiable one, and 200 otherwise (no range, a unit other than bytes, a
// multi-range or malformed header, or an "If-Range" that names neither the
// file's ETag nor its Last-Modified date, both of which every answer
// carries). The Range value is read from kRequestedRangeHeader,
// where the server puts it (RewriteRangeHeader).
// The file is read in chunks while the response is written; with
// `bytes_per_second` above 0 at no more than that rate (0: as fast as the
// connection goes).
//
// The library would otherwise apply the request's ranges to the response a
// second time, without cutting them to the content's length; this function
// answers ranges itself and clears them from `request` for that reason.
void AnswerPackageFile(const std::string& root, const std::string& name, uint64_t bytes_per_second,
                       httplib::Request& request, httplib::Response& response);

}  // namespace package_server
