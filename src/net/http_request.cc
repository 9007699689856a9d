#include "net/http_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "net/transfer_proxy.h"
#include "net/transfer_security.h"
#include "platform/file_system.h"

namespace {

int TranslateResult(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return CHttpRequest::kOk;
    case CURLE_OPERATION_TIMEDOUT:
      return CHttpRequest::kTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
      return CHttpRequest::kHostNotResolved;
    case CURLE_COULDNT_CONNECT:
      return CHttpRequest::kConnectFailed;
    case CURLE_HTTP_RETURNED_ERROR:
      return CHttpRequest::kHttpError;
    default:
      return CHttpRequest::kOtherFailure;
  }
}

}  // namespace

CHttpRequest::~CHttpRequest() { CloseStream(); }

int CHttpRequest::Request(const std::string& url, std::string& body,
                          const std::wstring& target_file, const std::string& cookie, int timeout) {
  if (url.empty() || busy_) return kOtherFailure;
  busy_ = true;
  cookie_.clear();
  ReleaseBuffer();
  CloseStream();

  url_ = url;
  target_file_ = target_file;
  cookie_ = cookie;
  CURLcode code = static_cast<CURLcode>(Transfer(timeout));
  if (buffer_length_ > 0) body.assign(buffer_.get(), buffer_length_);
  busy_ = false;
  return TranslateResult(code);
}

int CHttpRequest::Transfer(int timeout) {
  CURLcode code = CURLE_BAD_FUNCTION_ARGUMENT;
  CURL* curl = curl_easy_init();
  if (curl != nullptr) {
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    net::ApplyTransferSecurity(curl);
    net::ApplySystemProxy(curl, url_);
    if (!cookie_.empty()) curl_easy_setopt(curl, CURLOPT_COOKIE, cookie_.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Older libcurl follows redirects without end: a server redirecting to
    // itself would hold the request forever.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CHttpRequest::WriteHook);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (timeout != -1) {
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout));
      curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout) + 2);
    }
    // The abort: socket hooks plus a progress hook that stops the transfer
    // while it resolves or waits.
    canceller_.Attach(curl);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CHttpRequest::ProgressHook);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    code = canceller_.ShouldAbort() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
  }
  if (code != CURLE_OK) std::fprintf(stderr, "curl error: %d \n", static_cast<int>(code));
  CloseStream();
  if (curl != nullptr) curl_easy_cleanup(curl);
  canceller_.ForgetSocket();
  return code;
}

size_t CHttpRequest::WriteHook(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<CHttpRequest*>(self);
  if (!request->target_file_.empty()) return request->WriteToFile(data, size, count);
  return request->WriteToBuffer(data, size * count);
}

int CHttpRequest::ProgressHook(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CHttpRequest*>(self)->canceller_.ShouldAbort() ? 1 : 0;
}

size_t CHttpRequest::WriteToFile(const char* data, size_t size, size_t count) {
  if (target_stream_ == nullptr) {
    // The file starts empty; it is never written through a link.
    target_stream_ = platform::OpenFileForAppend(target_file_);
    // Any count other than the one given aborts the transfer (write error).
    if (target_stream_ == nullptr) return 0;
    if (!platform::TruncateOpenFile(target_stream_)) return 0;
  }
  return std::fwrite(data, size, count, target_stream_);
}

size_t CHttpRequest::WriteToBuffer(const char* data, size_t n) {
  if (data == nullptr || n == 0) return n;
  if (body_limit_ > 0 && static_cast<uint64_t>(buffer_length_) + n > body_limit_) {
    // Refused while it arrives: a compressed reply may decode to far more
    // than it took on the wire.
    ReleaseBuffer();
    return 0;  // any count other than n aborts the transfer (write error)
  }
  if (!buffer_) {
    buffer_.reset(new (std::nothrow) char[kBufferStep]);
    if (!buffer_) return n;
    storage_size_ = kBufferStep;
    buffer_capacity_ = kBufferStep;
  }
  const uint64_t needed = static_cast<uint64_t>(buffer_length_) + n;
  if (needed > buffer_capacity_) {
    const uint64_t missing = needed - buffer_capacity_;
    const uint64_t steps = (missing + kBufferStep - 1) / kBufferStep;
    const uint64_t capacity = buffer_capacity_ + steps * kBufferStep;
    if (capacity > kMaxBuffer) return n;  // dropped, yet consumed: the body ends short
    if (capacity > storage_size_ && !GrowStorage(capacity)) return n;
    buffer_capacity_ = static_cast<uint32_t>(capacity);
  }
  std::memcpy(buffer_.get() + buffer_length_, data, n);
  buffer_length_ += static_cast<uint32_t>(n);
  return n;
}

bool CHttpRequest::GrowStorage(uint64_t at_least) {
  // The capacity grows by 10240-byte steps, but moving the whole body at
  // every step would cost time quadratic in its size: the block behind it
  // doubles instead (never beyond the limit), so most steps move nothing.
  const uint64_t size =
      std::min<uint64_t>(std::max<uint64_t>(at_least, 2ull * storage_size_), kMaxBuffer);
  std::unique_ptr<char[]> larger(new (std::nothrow) char[size]);
  if (!larger) return false;
  std::memcpy(larger.get(), buffer_.get(), buffer_length_);
  buffer_ = std::move(larger);
  storage_size_ = static_cast<uint32_t>(size);
  return true;
}

void CHttpRequest::ReleaseBuffer() {
  buffer_.reset();
  storage_size_ = 0;
  buffer_capacity_ = 0;
  buffer_length_ = 0;
}

void CHttpRequest::CloseStream() {
  if (target_stream_ != nullptr) {
    std::fclose(target_stream_);
    target_stream_ = nullptr;
  }
}
