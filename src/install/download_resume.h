// What a partly downloaded package leaves for the next start of the
// installer, so that a closed, crashed or rebooted run continues where it
// stopped instead of from byte 0.
//
// The package downloads to a fixed name in "Tmpdown" with a small record
// beside it (JSON): the package URL as the service named it (the request's
// "?t=" suffix is not part of it), the file's whole size, the reply's
// SHA-256 if it had one, and the server's validator (a strong ETag, or
// Last-Modified). The next run keeps both only for the same package, and
// asks with If-Range, so a package changed on the server starts again from
// byte 0.
//
// Record and partial file are read and written as everything else of the
// install folder: never through a link, regular files only; a damaged or
// foreign record counts as none.
//
// Thread: plain functions, any thread.
#pragma once

#include <cstdint>
#include <string>

struct DownloadResumeRecord {
  std::string url;            // the package URL, as the package-info reply gave it
  int64_t total = -1;         // bytes of the whole package; -1 when not announced
  std::string sha256;         // the reply's digest text; empty for none
  std::string etag;           // a strong ETag; empty for none
  std::string last_modified;  // as the server sent it; empty for none

  // The If-Range value: the ETag, else the date; empty when neither.
  std::string Validator() const { return !etag.empty() ? etag : last_modified; }
};

// The record as the file holds it, and back. Parsing fails (false, `record`
// untouched) for anything but an object with a non-empty "url" string and
// members of the right types.
std::string SerializeResumeRecord(const DownloadResumeRecord& record);
bool ParseResumeRecord(const std::string& text, DownloadResumeRecord* record);

// True when a download of `url` whose reply named `sha256` (empty: none)
// may continue the file `record` describes: the same URL path (scheme, host
// and path; the query may differ, as signed download links do), and the
// same digest when either names one; with no digest on either side, the
// record must hold a validator for the server to check.
bool ResumeRecordFits(const DownloadResumeRecord& record, const std::string& url,
                      const std::string& sha256);

// The record at `path`; false when there is none or it is damaged or no
// regular file.
bool ReadResumeRecord(const std::wstring& path, DownloadResumeRecord* record);
// Replaces the record at `path` (never written through a link).
bool WriteResumeRecord(const std::wstring& path, const DownloadResumeRecord& record);
