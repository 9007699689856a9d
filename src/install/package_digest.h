// SHA-256 of a downloaded package, checked before anything of it is run.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/url_downloader.h"
#include "platform/digest.h"

// A running SHA-256. As the downloader's content observer it
// digests the package while the file is written, so checking it needs no
// second pass over the file. One thread at a time.
class PackageDigest : public UrlDownloader::ContentObserver {
 public:
  PackageDigest();
  // Starts again from an empty input.
  void OnRestart() override;
  void OnContent(const char* data, size_t size) override;
  // True when `expected` is 64 hexadecimal digits (either case) and equals
  // the digest of everything seen since the last restart. False when it is
  // not such a digest, or when the digest could not be computed.
  bool Matches(const std::string& expected) const;
  // The lower-case hexadecimal digest so far; empty on failure.
  std::string HexDigest() const { return digest_.HexDigest(); }

 private:
  platform::Digest digest_{platform::DigestKind::kSha256};
};

// The SHA-256 of the package file, read back from the file (the system's
// cache, just written) by a thread of its own as the downloader reports the
// bytes written: the transfer thread only counts them, and never waits for
// the digest. The thread lives as long as the object and keeps the file
// open while it has anything to read.
class FileFollowingDigest : public UrlDownloader::ContentObserver {
 public:
  // `path`: the downloader's target file, narrow (UTF-8).
  explicit FileFollowingDigest(std::string path);
  ~FileFollowingDigest() override;  // stops and joins the thread
  FileFollowingDigest(const FileFollowingDigest&) = delete;
  FileFollowingDigest& operator=(const FileFollowingDigest&) = delete;

  // Returns once the thread has let go of the file.
  void OnRestart() override;
  void OnContent(const char* data, size_t size) override;

  // Waits until every byte reported so far is digested, then compares as
  // PackageDigest::Matches does; false also when the file could not be
  // read back. Called on the thread that reports the content.
  bool Matches(const std::string& expected);
  // Waits as Matches does; the lower-case hexadecimal SHA-256 of every byte
  // reported so far, empty when the file could not be read back.
  std::string WaitForHexDigest();

 private:
  void Loop();
  // Waits until every byte reported so far is digested or the read-back
  // failed; false for the latter.
  bool WaitForAll(std::unique_lock<std::mutex>& lock);

  const std::string path_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t generation_ = 0;         // counts the restarts; guarded
  uint64_t reported_ = 0;           // bytes of this generation written; guarded
  uint64_t digested_ = 0;           // bytes of this generation digested; guarded
  uint64_t digest_generation_ = 0;  // the restart digest_ starts from; guarded
  bool failed_ = false;             // the file could not be read back; guarded
  bool stopping_ = false;           // guarded
  bool idle_ = false;               // the thread waits for content; guarded
  int waiting_for_all_ = 0;         // Matches calls waiting; guarded
  PackageDigest digest_;            // the thread's, until digested_ == reported_
  std::thread thread_;
};
