// SHA-256 of a downloaded package, checked before anything of it is run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "package/file_follower.h"
#include "platform/digest.h"
#include "util/content_observer.h"

// A running SHA-256. As the downloader's content observer it
// digests the package while the file is written, so checking it needs no
// second pass over the file. One thread at a time.
class PackageDigest : public ContentObserver {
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
class FileFollowingDigest final : public ContentObserver, private FileFollower::Reader {
 public:
  // `path`: the downloader's target file, narrow (UTF-8).
  explicit FileFollowingDigest(std::string path);
  ~FileFollowingDigest() override;  // stops and joins the thread
  FileFollowingDigest(const FileFollowingDigest&) = delete;
  FileFollowingDigest& operator=(const FileFollowingDigest&) = delete;

  // Returns once the thread has let go of the file.
  void OnRestart() override { follower_.OnRestart(); }
  void OnContent(const char*, size_t size) override { follower_.OnContent(size); }

  // Waits until every byte reported so far is digested, then compares as
  // PackageDigest::Matches does; false also when the file could not be
  // read back. Called on the thread that reports the content.
  bool Matches(const std::string& expected);
  // Waits as Matches does; the lower-case hexadecimal SHA-256 of every byte
  // reported so far, empty when the file could not be read back.
  std::string WaitForHexDigest();

 private:
  void Follow(FileFollower* file) override;
  void Forget() override;

  // The thread's; read by others once it has caught up.
  PackageDigest digest_;
  bool failed_ = false;
  FileFollower follower_;
};
