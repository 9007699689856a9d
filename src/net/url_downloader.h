// UrlDownloader: fetches one URL into one file over a single libcurl transfer,
// continuing a partly downloaded file when it can, and reports progress to a
// Delegate.
//
// Calling order for one download: Prepare(), then SetResumeInfo() (optional),
// then Download(). Download() consumes what Prepare() made: each Download()
// needs its own Prepare(). The resume record (remembered URL, path and resume
// point) lives as long as the object and survives failed downloads, so a retry
// of the same URL into the same file continues where the last one stopped.
//
// Threads: Prepare(), SetResumeInfo() and Download() on one thread (Download()
// blocks it until the transfer ends; every Delegate call happens on it, inside
// Download()). Cancel() may come from any other thread at any time. The
// object starts no threads and opens one connection at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "util/content_observer.h"

// What a server sends for a download, known when its body begins.
struct DownloadResponse {
  long status = 0;            // 200, or 206 for a resumed request
  int64_t offset = 0;         // where the body starts in the file
  int64_t total = -1;         // the whole file's size; -1 when not announced
  std::string etag;           // a strong ETag, empty when none
  std::string last_modified;  // the Last-Modified date as sent, empty when none
};

class UrlDownloader {
 public:
  // Receives progress reports, on the thread that runs Download().
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // `value` is base + weight x percentage (rounded down); `forced` points
    // at 1 when the half-second timer forced the report, 0 when the value
    // changed. Bytes include the resumed part of the file.
    virtual void OnProgress(int /*value*/, int64_t /*received*/, int64_t /*total*/,
                            double /*speed*/, const int* /*forced*/) {}
    // The same value; `one` points at an int holding 1.
    virtual void OnProgressValue(int /*value*/, int* /*one*/) {}
    // The library's average speed of this transfer, bytes per second, after
    // every progress sample with data.
    virtual void OnSpeed(const double* speed) = 0;
    // The server has begun to send the file (a status below 400, before the
    // first byte of the body is written): `response` says what it sends.
    // False ends the transfer at once (Outcome::kRefused); the file keeps
    // what it held.
    virtual bool OnResponse(const DownloadResponse& /*response*/) { return true; }
  };

  // How the last Download() ended.
  enum class Outcome {
    kComplete,             // the whole file is there
    kCancelled,            // Cancel() ended it
    kInterrupted,          // the connection failed, dropped or stalled below the
                           // low-speed limit: the server may continue later
    kServerError,          // the server answered 5xx: it may continue later
    kHttpError,            // any other status of 400 or above
    kRangeNotSatisfiable,  // 416 to a resumed request: nothing after the resume point
    kRefused,              // the delegate's OnResponse said no
    kFileError,            // the file could not be opened, placed or written
    kFailed,               // any other failure
  };

  // True for the outcomes after which the same download may continue with
  // a later request: kInterrupted and kServerError.
  static bool MayContinueLater(Outcome outcome);

  // The User-Agent value every download sends.
  static const char kUserAgent[];
  // Longest URL or path (in characters) the resume record keeps; a longer one
  // is not remembered, so its download always starts from the beginning.
  static constexpr size_t kMaxRememberedLength = 260;

  UrlDownloader();
  virtual ~UrlDownloader();
  UrlDownloader(const UrlDownloader&) = delete;
  UrlDownloader& operator=(const UrlDownloader&) = delete;

  // Stores the delegate (not owned, may be null; it must outlive Download()),
  // the weight and the base of the progress value, cleans up what a previous
  // transfer left, clears an earlier Cancel(), and makes a new transfer
  // handle. False only when no handle can be made.
  bool Prepare(Delegate* delegate, const double& weight, const int& base);

  // Offers the file at `path` as the start of a resumed download of `url`:
  // when both are given (and not longer than kMaxRememberedLength), the file
  // exists with a size above 0, and `expected_total` is 0 or less or at least
  // that size, the record becomes (url, path, size). Otherwise nothing
  // changes.
  void SetResumeInfo(const std::wstring& url, const std::wstring& path, int64_t expected_total);

  // Fetches `url` (HTTP or HTTPS, redirects followed) into `path`, creating
  // missing folders. When url and path equal the remembered ones exactly, the
  // transfer asks for the bytes from the resume point on and appends them to
  // the file (a file whose size no longer matches is cut and fetched whole;
  // a server that answers with the whole file restarts it from byte 0);
  // otherwise an old file is deleted and the whole URL fetched. True when the
  // transfer ended without a library error and the final status is below 400
  // (or could not be read). False on any failure, after Cancel(), or without
  // Prepare(); the partly written file then stays, and the resume point
  // records how far it got: the bytes in the file. The body of an error
  // answer (status >= 400) is never written, so a later request continues
  // the file where it stands. last_outcome() tells how it ended.
  bool Download(const std::wstring& url, const std::wstring& path);

  // Sets the observer of the file's content for the following downloads (not
  // owned; null, the default, for none). It must outlive Download().
  void SetContentObserver(ContentObserver* observer) { observer_ = observer; }

  // A resumed request carries "If-Range: <validator>" (an ETag or an HTTP
  // date the server gave for the file): a server whose file has changed
  // since then answers with the whole new file, which restarts the file from
  // byte 0. Empty (the default): no If-Range.
  void SetIfRange(const std::string& validator) { if_range_ = validator; }

  // The transfer is abandoned when it averages under `bytes_per_second`
  // for `seconds` (default: 50 bytes a second for 1000 s).
  void SetLowSpeedLimit(long bytes_per_second, long seconds) {
    low_speed_bytes_ = bytes_per_second;
    low_speed_seconds_ = seconds;
  }

  // How the last Download() ended, and the body bytes it wrote to the file.
  Outcome last_outcome() const { return outcome_; }
  int64_t last_transfer_bytes() const { return transfer_bytes_; }

  // Any thread: shuts the running transfer's connection down, so Download()
  // returns false promptly; a Cancel() that comes before the connection is
  // open (name resolution, file preparation) makes the next transfer hook
  // fail the download. Stays in force until the next Prepare(). Calling it
  // again does nothing more.
  void Cancel();

  // The resume record, for inspection.
  int64_t resume_point() const { return resume_point_; }
  const std::wstring& remembered_url() const { return remembered_url_; }
  const std::wstring& remembered_path() const { return remembered_path_; }

 private:
  // Before the first byte of a response's body: restarts the file for a
  // whole-file answer and asks the delegate; false ends the transfer.
  bool BeginBody();
  Outcome OutcomeOf(int result) const;
  bool OpenTarget();
  // Shows the observer the file as it stands before the transfer writes.
  bool ObserveExistingContent();
  // Writes the body gathered so far to the file and shows it to the
  // observer; false when not all of it could be written.
  bool WritePending();
  bool Fail();
  // Writes what is gathered, then lets go of the transfer and the file.
  // False when the gathered bytes could not all be written.
  bool CleanUp();
  void Remember(const std::wstring& url, const std::wstring& path, int64_t point);
  // A 200 answer to a ranged request carries the whole file: start it again.
  void RestartIfWholeFileSent();
  void OnTransferProgress(double total, double now);
  void Report(int64_t received, int64_t total, double speed, int forced);

  int last_result_ = 0;
  uint32_t last_forced_report_ = 0;
  int last_progress_value_ = 0;
  int64_t total_bytes_ = 0;
  int64_t received_bytes_ = 0;
  int64_t resume_offset_ = 0;
  std::wstring url_;
  std::wstring path_;
  double weight_ = 0;
  int base_ = 0;
  int64_t resume_point_ = 0;
  std::wstring remembered_url_;
  std::wstring remembered_path_;
  std::FILE* file_ = nullptr;
  std::vector<char> pending_;  // body received and not yet written
  // libcurl's handle, header list and canceller, and its callbacks: kept
  // out of this header.
  struct Curl;
  struct Hooks;
  std::unique_ptr<Curl> curl_;
  std::string if_range_;
  long low_speed_bytes_ = 50;
  long low_speed_seconds_ = 1000;
  // The response being received: its validators, and whether its body has
  // begun (BeginBody ran).
  std::string etag_;
  std::string last_modified_;
  bool body_begun_ = false;
  bool refused_ = false;
  bool file_failed_ = false;
  Outcome outcome_ = Outcome::kFailed;
  int64_t transfer_bytes_ = 0;
  Delegate* delegate_ = nullptr;
  ContentObserver* observer_ = nullptr;
};
