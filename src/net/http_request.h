// CHttpRequest: one blocking HTTP(S) GET over libcurl, collecting the body in
// memory or writing it into a file.
//
// Threads: an object serves one thread at a time; Request() blocks that
// thread until the transfer has ended. Abort() is the one call another
// thread may make. Lifetime: one owner creates, uses and destroys it; the
// object keeps the last body until the next Request() or its destruction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "net/transfer_canceller.h"

class CHttpRequest {
 public:
  // Result codes of Request().
  static constexpr int kOk = 0;
  static constexpr int kTimedOut = 1;         // libcurl 28
  static constexpr int kHostNotResolved = 2;  // libcurl 6
  static constexpr int kConnectFailed = 3;    // libcurl 7
  static constexpr int kHttpError = 4;        // libcurl 22
  static constexpr int kOtherFailure = 6;     // anything else; empty URL; busy

  // The memory buffer's capacity grows in steps of kBufferStep up to
  // kMaxBuffer bytes; chunks that no longer fit are dropped (the result stays
  // 0). The storage behind it grows by doubling, so a large body costs
  // linear time.
  static constexpr uint32_t kBufferStep = 10240;
  static constexpr uint32_t kMaxBuffer = 102400000;
  // Redirects one request follows at most; one more fails it (result 6).
  static constexpr long kMaxRedirects = 30;

  CHttpRequest() = default;
  ~CHttpRequest();
  CHttpRequest(const CHttpRequest&) = delete;
  CHttpRequest& operator=(const CHttpRequest&) = delete;

  // A memory-mode body whose decoded length would exceed `bytes` ends the
  // transfer as soon as it does, with result 6; nothing of it is kept and
  // `body` is left as it was. 0 (the default) sets no limit but kMaxBuffer.
  // Applies to the following requests.
  void SetBodyLimit(uint32_t bytes) { body_limit_ = bytes; }

  // GETs `url` (HTTP or HTTPS only, at most kMaxRedirects redirects
  // followed, "gzip, deflate" replies decoded, TLS peer and host verified).
  // With an empty `target_file` the body is collected in memory and, when
  // at least one byte arrived, replaces `body`; otherwise `body` is left as
  // it was. With a target file, the file is created (replacing an old one)
  // on the first chunk of body data; `body` is untouched. A non-empty `cookie` is sent as
  // the Cookie header. `timeout` in seconds bounds the connection phase to
  // `timeout` and the whole transfer to `timeout` + 2; -1 sets no bound.
  // A status of 400 or above is not a failure: the error page is the body.
  // Returns one of the codes above; 6 at once, touching nothing, for an
  // empty URL or a call while a request runs on this object. A failed
  // transfer writes "curl error: <libcurl code> \n" to standard error.
  int Request(const std::string& url, std::string& body, const std::wstring& target_file,
              const std::string& cookie, int timeout);

  // Any thread: ends a running request promptly with result 6 (the
  // connection is shut down, or the transfer stops at its next hook). Sticky:
  // every later Request() on this object fails the same way, so an abort
  // that comes just before a request starts is not lost.
  void Abort() { canceller_.Cancel(); }

  bool busy() const { return busy_; }
  // The memory buffer: bytes held and capacity (0 while none is held).
  uint32_t buffer_length() const { return buffer_length_; }
  uint32_t buffer_capacity() const { return buffer_capacity_; }

 private:
  static size_t WriteHook(char* data, size_t size, size_t count, void* self);
  static int ProgressHook(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  int Transfer(int timeout);
  size_t WriteToFile(const char* data, size_t size, size_t count);
  size_t WriteToBuffer(const char* data, size_t n);
  bool GrowStorage(uint64_t at_least);
  void ReleaseBuffer();
  void CloseStream();

  bool busy_ = false;
  uint32_t body_limit_ = 0;
  std::string cookie_;
  std::string url_;
  std::wstring target_file_;
  std::FILE* target_stream_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  uint32_t buffer_capacity_ = 0;  // the limit chunks are measured against
  uint32_t buffer_length_ = 0;
  uint32_t storage_size_ = 0;  // bytes allocated behind buffer_ (>= capacity)
  net::TransferCanceller canceller_;
};
