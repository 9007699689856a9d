#include "package_server/package_file_response.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "package_server/byte_range.h"
#include "package_server/package_path.h"
#include "package_server/request_head.h"

namespace package_server {
namespace {

constexpr size_t kChunkSize = 1 << 16;

std::string ContentTypeFor(const std::string& name) {
  const std::string zip = ".zip";
  if (name.size() >= zip.size() && name.compare(name.size() - zip.size(), zip.size(), zip) == 0) {
    return "application/zip";
  }
  return "application/octet-stream";
}

// The file's validators, as common servers make them: a strong ETag of
// its size and modification time, and that time as an HTTP date.
std::string EntityTag(const struct stat& info) {
  char tag[64];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx-%lx\"", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_mtim.tv_sec),
                static_cast<long>(info.st_mtim.tv_nsec));
  return tag;
}

std::string HttpDate(time_t time) {
  struct tm parts;
  char text[64];
  gmtime_r(&time, &parts);
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

struct FileDescriptor {
  explicit FileDescriptor(int fd) : fd(fd) {}
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

}  // namespace

void AnswerPackageFile(const std::string& root, const std::string& name, uint64_t bytes_per_second,
                       httplib::Request& request, httplib::Response& response) {
  request.ranges.clear();
  std::string path;
  switch (ResolvePackagePath(root, name, &path)) {
    case PackagePathResult::kOk:
      break;
    case PackagePathResult::kRefused:
      response.status = 403;
      response.set_content("forbidden\n", "text/plain");
      return;
    case PackagePathResult::kNotFound:
      response.status = 404;
      response.set_content("not found\n", "text/plain");
      return;
  }
  auto file = std::make_shared<FileDescriptor>(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file->fd < 0 || fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    response.status = 404;
    response.set_content("not found\n", "text/plain");
    return;
  }
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  const std::string etag = EntityTag(info);
  const std::string last_modified = HttpDate(info.st_mtim.tv_sec);
  // A range of the same file only: "If-Range" must name its ETag, or its
  // date (which a file changed twice within a second could share; the ETag
  // tells those apart).
  const std::string if_range = request.get_header_value("If-Range");
  ByteRange range;
  if (!request.has_header("If-Range") || if_range == etag || if_range == last_modified)
    range = ParseByteRange(request.get_header_value(kRequestedRangeHeader), size);
  response.set_header("Accept-Ranges", "bytes");
  response.set_header("ETag", etag);
  response.set_header("Last-Modified", last_modified);

  if (range.kind == ByteRange::Kind::kUnsatisfiable) {
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + std::to_string(size));
    return;
  }
  uint64_t first = 0;
  uint64_t length = size;
  response.status = 200;
  if (range.kind == ByteRange::Kind::kPartial) {
    first = range.first;
    length = range.last - range.first + 1;
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                             std::to_string(range.last) + "/" +
                                             std::to_string(size));
  }
  const std::string type = ContentTypeFor(name);
  if (length == 0) {
    response.set_content("", type);
    return;
  }
  const auto start = std::make_shared<std::chrono::steady_clock::time_point>();
  response.set_content_provider(
      static_cast<size_t>(length), type,
      [file, first, bytes_per_second, start](size_t offset, size_t count, httplib::DataSink& sink) {
        size_t chunk = std::min(count, kChunkSize);
        if (bytes_per_second > 0) {
          // Paced: about ten chunks a second, each sent when the rate allows.
          if (offset == 0) *start = std::chrono::steady_clock::now();
          chunk = std::min<size_t>(chunk, std::max<uint64_t>(1, bytes_per_second / 10));
          std::this_thread::sleep_until(
              *start + std::chrono::microseconds(offset * 1000000ull / bytes_per_second));
        }
        std::vector<char> buffer(chunk);
        const ssize_t read =
            pread(file->fd, buffer.data(), buffer.size(), static_cast<off_t>(first + offset));
        // A file cut short while it is being sent ends the connection; the
        // client sees fewer bytes than announced instead of wrong ones.
        if (read <= 0) return false;
        return sink.write(buffer.data(), static_cast<size_t>(read));
      });
}

}  // namespace package_server
