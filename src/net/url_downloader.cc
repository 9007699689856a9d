#include "net/url_downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

#include "net/transfer_canceller.h"
#include "net/transfer_proxy.h"
#include "net/transfer_security.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/random_access_file.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

constexpr uint32_t kForcedReportMs = 500;
// Larger reads than libcurl's 16 KiB default.
constexpr long kReceiveBufferBytes = 256 * 1024;
// libcurl hands the body over in pieces of at most 16 KiB whatever it
// reads at once; they are gathered and written once per read, or at this
// size. A write call per 16 KiB cost the 1 GiB benchmark installation a
// third more processor time in the kernel.
constexpr std::size_t kWriteBytes = 256 * 1024;

uint32_t TickCountMs() {
  auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

bool FitsRecord(const std::wstring& text) {
  return text.size() <= UrlDownloader::kMaxRememberedLength;
}

// The value of header line `line` when its name is `name` (ASCII, any
// case), without surrounding white space; false for another header.
bool HeaderValue(const std::string& line, const char* name, std::string* value) {
  const std::size_t colon = line.find(':');
  const std::string prefix = name;
  if (colon != prefix.size()) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  std::size_t begin = colon + 1, end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
  *value = line.substr(begin, end - begin);
  return true;
}

}  // namespace

const char UrlDownloader::kUserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/85.0.4183.102 Safari/537.36 vex_kit/ netcore";

struct UrlDownloader::Curl {
  CURL* handle = nullptr;
  curl_slist* headers = nullptr;
  net::TransferCanceller canceller;
};

// libcurl's callbacks; `self` is the downloader.
struct UrlDownloader::Hooks {
  static size_t Write(char* data, size_t size, size_t count, void* self);
  static size_t Header(char* data, size_t size, size_t count, void* self);
  static int Progress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);
};

UrlDownloader::UrlDownloader() : curl_(std::make_unique<Curl>()) {}

UrlDownloader::~UrlDownloader() { CleanUp(); }

void UrlDownloader::Cancel() { curl_->canceller.Cancel(); }

bool UrlDownloader::MayContinueLater(Outcome outcome) {
  return outcome == Outcome::kInterrupted || outcome == Outcome::kServerError;
}

bool UrlDownloader::Prepare(Delegate* delegate, const double& weight, const int& base) {
  delegate_ = delegate;
  weight_ = weight;
  base_ = base;
  if (curl_->handle != nullptr || last_result_ != 0) CleanUp();
  curl_->canceller.Reset();
  curl_->handle = curl_easy_init();
  if (curl_->handle == nullptr) return false;
  // Cancelled before it began: leave the file and the record as they are.
  if (curl_->canceller.ShouldAbort()) return Fail();
  curl_easy_setopt(curl_->handle, CURLOPT_WRITEFUNCTION, &Hooks::Write);
  return true;
}

void UrlDownloader::SetResumeInfo(const std::wstring& url, const std::wstring& path,
                                  int64_t expected_total) {
  int64_t size = IsFile(path) ? GetFileSizeBytes(path) : 0;
  if (!url.empty() && !path.empty() && size > 0 &&
      (expected_total <= 0 || expected_total >= size)) {
    Remember(url, path, size);
  }
}

void UrlDownloader::Remember(const std::wstring& url, const std::wstring& path, int64_t point) {
  if (FitsRecord(url) && FitsRecord(path)) {
    remembered_url_ = url;
    remembered_path_ = path;
    resume_point_ = point;
  } else {
    remembered_url_.clear();
    remembered_path_.clear();
    resume_point_ = 0;
  }
}

bool UrlDownloader::Download(const std::wstring& url, const std::wstring& path) {
  outcome_ = Outcome::kFailed;
  transfer_bytes_ = 0;
  etag_.clear();
  last_modified_.clear();
  body_begun_ = refused_ = file_failed_ = false;
  if (curl_->handle == nullptr) return false;
  // Cancelled before it began: leave the file and the record as they are.
  if (curl_->canceller.ShouldAbort()) {
    outcome_ = Outcome::kCancelled;
    return Fail();
  }
  if (url == remembered_url_ && path == remembered_path_ && FitsRecord(url) && FitsRecord(path) &&
      !url.empty()) {
    resume_offset_ = resume_point_;
  } else {
    Remember(url, path, 0);
  }
  url_ = url;
  path_ = path;

  std::wstring folder = GetParentFolder(path_);
  if (!folder.empty() && !IsDirectory(folder)) CreateDirectoryPath(folder);
  // The observer hears of the restart before the file is removed or cut.
  if (observer_ != nullptr) observer_->OnRestart();
  if (resume_offset_ == 0 && IsFile(path_)) platform::RemoveFile(path_);
  if (!OpenTarget() || !ObserveExistingContent()) {
    outcome_ = Outcome::kFileError;
    return Fail();
  }

  curl_->headers = curl_slist_append(curl_->headers, "Expect:");
  curl_->headers =
      curl_slist_append(curl_->headers, (std::string("User-Agent: ") + kUserAgent).c_str());
  if (resume_offset_ > 0 && !if_range_.empty()) {
    curl_->headers = curl_slist_append(curl_->headers, ("If-Range: " + if_range_).c_str());
  }
  const std::string utf8_url = WideToUtf8(url_);
  curl_easy_setopt(curl_->handle, CURLOPT_HTTPHEADER, curl_->headers);
  curl_->canceller.Attach(curl_->handle);
  curl_easy_setopt(curl_->handle, CURLOPT_URL, utf8_url.c_str());
  curl_easy_setopt(curl_->handle, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl_->handle, CURLOPT_HEADERFUNCTION, &Hooks::Header);
  curl_easy_setopt(curl_->handle, CURLOPT_HEADERDATA, this);
  // An error answer's body is not the file: it never reaches it.
  curl_easy_setopt(curl_->handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl_->handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_->handle, CURLOPT_XFERINFOFUNCTION, &Hooks::Progress);
  curl_easy_setopt(curl_->handle, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl_->handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl_->handle, CURLOPT_MAXREDIRS, 9L);
  curl_easy_setopt(curl_->handle, CURLOPT_AUTOREFERER, 1L);
  curl_easy_setopt(curl_->handle, CURLOPT_LOW_SPEED_LIMIT, low_speed_bytes_);
  curl_easy_setopt(curl_->handle, CURLOPT_LOW_SPEED_TIME, low_speed_seconds_);
  curl_easy_setopt(curl_->handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  net::ApplyTransferSecurity(curl_->handle);
  net::ApplySystemProxy(curl_->handle, utf8_url);
  const std::string range = std::to_string(resume_offset_) + "-";
  if (resume_offset_ > 0) curl_easy_setopt(curl_->handle, CURLOPT_RANGE, range.c_str());

  // A Cancel() that came before this point has no socket to shut down.
  last_result_ =
      curl_->canceller.ShouldAbort() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl_->handle);
  curl_->canceller.ForgetSocket();
  outcome_ = OutcomeOf(last_result_);
  if (last_result_ != CURLE_OK) return Fail();
  long status = 0;
  bool ok =
      curl_easy_getinfo(curl_->handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 400;
  if (!CleanUp()) {
    outcome_ = Outcome::kFileError;
    return false;
  }
  return ok;
}

UrlDownloader::Outcome UrlDownloader::OutcomeOf(int result) const {
  if (curl_->canceller.ShouldAbort()) return Outcome::kCancelled;
  if (refused_) return Outcome::kRefused;
  if (file_failed_) return Outcome::kFileError;
  long status = 0;
  switch (static_cast<CURLcode>(result)) {
    case CURLE_OK:
      return Outcome::kComplete;
    case CURLE_HTTP_RETURNED_ERROR:
      curl_easy_getinfo(curl_->handle, CURLINFO_RESPONSE_CODE, &status);
      if (status == 416) return Outcome::kRangeNotSatisfiable;
      return status >= 500 ? Outcome::kServerError : Outcome::kHttpError;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return Outcome::kInterrupted;
    case CURLE_WRITE_ERROR:
      return Outcome::kFileError;
    default:
      return Outcome::kFailed;
  }
}

bool UrlDownloader::OpenTarget() {
  // Append mode keeps what is there; every write goes to the end, which is
  // the resume offset once the size has been checked below.
  // Never through a link planted at the target's name.
  file_ = platform::OpenFileForAppend(path_);
  if (file_ == nullptr) return false;
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (resume_offset_ > 0 && GetFileSizeBytes(path_) != resume_offset_) {
    if (!platform::TruncateOpenFile(file_)) {
      resume_point_ = 0;
      return false;
    }
    resume_point_ = 0;
    resume_offset_ = 0;
  }
  return true;
}

bool UrlDownloader::ObserveExistingContent() {
  if (observer_ == nullptr || resume_offset_ <= 0) return true;
  platform::RandomAccessFile file;
  if (!file.Open(platform::ToNativePath(path_))) return false;
  std::vector<char> buffer(256 * 1024);
  int64_t done = 0;
  while (done < resume_offset_) {
    const size_t want =
        static_cast<size_t>(std::min<int64_t>(resume_offset_ - done, buffer.size()));
    const int64_t got = file.ReadAt(static_cast<uint64_t>(done), buffer.data(), want);
    if (got <= 0) break;
    observer_->OnContent(buffer.data(), static_cast<size_t>(got));
    done += got;
  }
  return done == resume_offset_;
}

bool UrlDownloader::Fail() {
  CleanUp();
  return false;
}

bool UrlDownloader::WritePending() {
  if (pending_.empty()) return true;
  const size_t written =
      file_ != nullptr ? std::fwrite(pending_.data(), 1, pending_.size(), file_) : 0;
  if (observer_ != nullptr && written > 0) observer_->OnContent(pending_.data(), written);
  // The resume point is what the file holds: a later request continues there.
  transfer_bytes_ += static_cast<int64_t>(written);
  resume_point_ = resume_offset_ + transfer_bytes_;
  const bool complete = written == pending_.size();
  if (!complete) file_failed_ = true;
  pending_.clear();
  return complete;
}

bool UrlDownloader::CleanUp() {
  // Bytes received before a failure stay in the file for a resume.
  const bool written = WritePending();
  last_result_ = 0;
  resume_offset_ = 0;
  if (curl_->handle != nullptr) {
    curl_easy_setopt(curl_->handle, CURLOPT_NOPROGRESS, 1L);
    curl_easy_cleanup(curl_->handle);
    curl_->handle = nullptr;
  }
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  curl_slist_free_all(curl_->headers);
  curl_->headers = nullptr;
  return written;
}

void UrlDownloader::RestartIfWholeFileSent() {
  if (resume_offset_ <= 0) return;
  long status = 0;
  if (curl_easy_getinfo(curl_->handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
      status != 200) {
    return;
  }
  // No byte of this reply has been written yet (the hooks call this first),
  // so cutting the file leaves it empty for the whole body.
  if (observer_ != nullptr) observer_->OnRestart();
  platform::TruncateOpenFile(file_);
  resume_offset_ = 0;
  resume_point_ = 0;
}

bool UrlDownloader::BeginBody() {
  body_begun_ = true;
  RestartIfWholeFileSent();
  DownloadResponse response;
  curl_easy_getinfo(curl_->handle, CURLINFO_RESPONSE_CODE, &response.status);
  response.offset = resume_offset_;
  curl_off_t length = -1;
  if (curl_easy_getinfo(curl_->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
      length >= 0) {
    response.total = resume_offset_ + static_cast<int64_t>(length);
  }
  response.etag = etag_;
  response.last_modified = last_modified_;
  if (delegate_ != nullptr && !delegate_->OnResponse(response)) {
    refused_ = true;
    return false;
  }
  return true;
}

size_t UrlDownloader::Hooks::Header(char* data, size_t size, size_t count, void* self) {
  auto* downloader = static_cast<UrlDownloader*>(self);
  const std::string line(data, size * count);
  // Each response (a redirect's too) starts with its status line.
  if (line.compare(0, 5, "HTTP/") == 0) {
    downloader->etag_.clear();
    downloader->last_modified_.clear();
    return size * count;
  }
  std::string value;
  if (HeaderValue(line, "ETag", &value)) {
    // A weak validator cannot ask for a range of the same bytes.
    downloader->etag_ = value.compare(0, 2, "W/") == 0 ? std::string() : value;
  } else if (HeaderValue(line, "Last-Modified", &value)) {
    downloader->last_modified_ = value;
  }
  return size * count;
}

size_t UrlDownloader::Hooks::Write(char* data, size_t size, size_t count, void* self) {
  auto* downloader = static_cast<UrlDownloader*>(self);
  if (!downloader->body_begun_ && !downloader->BeginBody()) return 0;
  std::vector<char>& pending = downloader->pending_;
  if (pending.capacity() < kWriteBytes) pending.reserve(kWriteBytes);
  pending.insert(pending.end(), data, data + size * count);
  // A failed write ends the transfer.
  if (pending.size() >= kWriteBytes && !downloader->WritePending()) return 0;
  return size * count;
}

int UrlDownloader::Hooks::Progress(void* self, curl_off_t total, curl_off_t now, curl_off_t,
                                   curl_off_t) {
  auto* downloader = static_cast<UrlDownloader*>(self);
  if (downloader == nullptr) return 0;
  if (downloader->curl_->canceller.ShouldAbort()) return 1;
  // libcurl calls this after each read and at least once a second: what a
  // read brought reaches the file (and the observer) without waiting for a
  // whole piece, however slowly it comes. A failed write ends the transfer.
  if (!downloader->WritePending()) return 1;
  downloader->OnTransferProgress(static_cast<double>(total), static_cast<double>(now));
  return 0;
}

void UrlDownloader::OnTransferProgress(double total, double now) {
  if (curl_->handle == nullptr || total <= 0 || now <= 0) return;
  RestartIfWholeFileSent();
  long status = 0;
  curl_easy_getinfo(curl_->handle, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) return;
  total_bytes_ = resume_offset_ + static_cast<int64_t>(total);
  received_bytes_ = resume_offset_ + static_cast<int64_t>(now);

  curl_off_t speed_sample = 0;
  curl_easy_getinfo(curl_->handle, CURLINFO_SPEED_DOWNLOAD_T, &speed_sample);
  double speed = static_cast<double>(speed_sample);
  uint32_t now_ms = TickCountMs();
  if (static_cast<uint32_t>(now_ms - last_forced_report_) >= kForcedReportMs) {
    last_forced_report_ = now_ms;
    Report(received_bytes_, total_bytes_, speed, 1);
  }
  Report(received_bytes_, total_bytes_, speed, 0);
  if (delegate_ != nullptr) delegate_->OnSpeed(&speed);
}

void UrlDownloader::Report(int64_t received, int64_t total, double speed, int forced) {
  if (weight_ <= 0) return;
  double percent = static_cast<double>(received) / static_cast<double>(total) * 100.0;
  int whole_percent = std::min(static_cast<int>(percent), 100);
  int value = static_cast<int>(whole_percent * weight_);
  if (value != last_progress_value_ || forced == 1) {
    if (delegate_ != nullptr) {
      int one = 1;
      delegate_->OnProgressValue(base_ + value, &one);
      delegate_->OnProgress(base_ + value, received, total, speed, &forced);
    }
    last_progress_value_ = value;
  }
}
