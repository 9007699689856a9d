// Entries of the package inflated while it downloads.
//
// A ZIP package has each entry's local header and data before its
// directory, at the end. As the downloader reports bytes written, the thread
// of this object reads the package back (from the system's cache, as the
// digest does), follows the local headers and writes each file entry's
// checked content (size and CRC-32 of the local header) into a file of the
// folder "<package>.streamed". The extraction takes such a file instead of
// inflating the entry again when the directory describes the same data:
// offset, method, sizes and CRC-32. Nothing here is placed in the install
// folder: the digest check, the order of placing and every rule of the
// extraction apply as before.
//
// The streaming ends at the first local header that does not give the
// entry's sizes (a data descriptor follows its data), an encrypted entry,
// anything that is no local header (the directory, or bytes before the
// archive), or an entry that fails: the extraction inflates what is left.
//
// Thread: the observer calls and EndOfInput come from the transfer's
// thread, Take from any (the extraction's workers). Memory: the buffers of
// one entry being written, under 1 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "package/file_follower.h"
#include "package/prepared_entries.h"
#include "platform/sync.h"
#include "util/content_observer.h"

class ZipEntryCopier;

class StreamedEntries final : public ContentObserver,
                              public PreparedEntries,
                              private FileFollower::Reader {
 public:
  // `package`: the downloader's target file, narrow (UTF-8). The folder is
  // made beside it with the first entry; when it cannot be, nothing is
  // streamed.
  explicit StreamedEntries(std::string package);
  // Stops and joins the thread, then removes the folder with whatever was
  // not taken.
  ~StreamedEntries() override;
  StreamedEntries(const StreamedEntries&) = delete;
  StreamedEntries& operator=(const StreamedEntries&) = delete;

  // Returns once the thread has let go of the package and removed every
  // entry written from it.
  void OnRestart() override { follower_.OnRestart(); }
  void OnContent(const char*, size_t size) override { follower_.OnContent(size); }

  // The package grows no more: the entry being written is finished with the
  // bytes there are, and no other is started.
  void EndOfInput() { follower_.EndOfInput(); }

  bool Take(const ZipEntryData& data, const std::string& path) override;

  // Waits until the thread has gone as far as the bytes reported so far
  // allow, or has ended the streaming.
  void WaitUntilCaughtUp();

  // Entries taken so far.
  int taken();

  // Bytes of the entries written and not yet taken: room on the disk that
  // their extraction will not need again.
  uint64_t written_bytes();

 private:
  class GrowingPackage;

  void Follow(FileFollower* file) override;
  void Forget() override;
  // Writes one entry's content into its file; true when it is complete,
  // checked and kept.
  bool WriteEntry(ZipEntryCopier* copier, GrowingPackage* source, const ZipEntryData& data);
  std::string EntryPath(uint64_t offset) const;

  const std::string package_;
  const std::string folder_;
  bool folder_made_ = false;    // the thread's, read after it ends
  bool folder_failed_ = false;  // the thread's

  platform::Mutex mutex_;
  platform::ConditionVariable changed_;
  bool writing_ = false;                      // an entry is being written; guarded
  uint64_t writing_offset_ = 0;               // its data offset; guarded
  std::map<uint64_t, ZipEntryData> written_;  // by data offset; guarded
  int taken_ = 0;                             // guarded
  FileFollower follower_;
};
