// Files and folders written by the package extraction.
//
// Paths are narrow bytes as the file system takes them (UTF-8 by
// convention), absolute or relative to the current folder, with "/" as the
// separator. Nothing here follows a symbolic link at the final component of a
// path it creates, and every descriptor is opened close-on-exec.
//
// Thread: any; the objects are not shared between threads. All calls block on
// the file system.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A calendar time in the local time zone, as ZIP entries store it.
struct LocalFileTime {
  int year = 1980;  // full year
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Mode bits an extracted entry may carry: the permission bits without
// setuid, setgid, sticky and world-write. `stored_mode` is 0 when the entry
// has no Unix mode, which gives 0644 for files and 0755 for folders. A
// folder always keeps read, write and search for its owner, so that the rest
// of the package can be written into it.
unsigned SafeExtractMode(unsigned stored_mode, bool is_folder);

// Creates `path` and its missing parents as folders (0755 through the umask).
// True when `path` is a folder afterwards; false when a component is a file
// or cannot be created.
bool MakeFolders(const std::string& path);

// Creates the folders of `relative` ("a/b/c", "/"-separated) below the
// existing folder `base`, level by level. Never passes through a symbolic
// link: a level that is a link (to anything) fails, as does a level that is
// a file or a ".." level. True when every level is a folder afterwards.
bool MakeFoldersBelow(const std::string& base, const std::string& relative);

// Sets the mode and the modification and access times of an existing folder
// or file. False when either could not be set.
bool SetEntryAttributes(const std::string& path, unsigned mode, const LocalFileTime& time);

// Adds the owner's execute bit to an existing regular file. False when the
// file is missing, is a symbolic link or its mode cannot be changed.
bool MakeOwnerExecutable(const std::string& path);

// Removes the entry (file or link, read-only or not) that has the name
// `path`, so that a new file can take the name. True when nothing is left
// there; false when `path` is a folder or the entry cannot be removed.
bool RemoveForReplacement(const std::string& path);

// Creates the folder `path`, whose parent exists. False when anything exists
// at `path` already or the folder cannot be created.
bool MakeNewFolder(const std::string& path);

// Gives the closed file `from` the name `to`, on the same volume, with its
// content, mode and times; the caller has made the name free
// (RemoveForReplacement). False when it cannot be moved.
bool MoveFinishedFile(const std::string& from, const std::string& to);

// True when `path` (or, while it does not exist, its nearest existing
// parent) is on the same volume as the existing `existing`, so that a file
// can be moved between them by renaming.
bool OnSameVolume(const std::string& existing, const std::string& path);

// A file created anew in place of whatever entry (file or link) had the
// name: the old entry is removed first, so that a running, read-only or
// linked old file never stops an update and never receives the new bytes.
// An unfinished file (Abandon, or destruction before Finish) is removed.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Removes an existing non-folder entry at `path` and creates an empty file
  // there (owner read/write until Finish). False when `path` is a folder or
  // the file cannot be created.
  bool Create(const std::string& path);

  // Writes all `size` bytes. False on a write error (disk full...).
  bool Write(const char* data, std::size_t size);

  // Applies `mode` and `time`, closes the file and keeps it. False when any
  // of these fails; the file is then removed.
  bool Finish(unsigned mode, const LocalFileTime& time);

  // Closes and removes the file being written, if any.
  void Abandon();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // the file's HANDLE while it is written
#else
  int fd_ = -1;
#endif
  std::string path_;
};

}  // namespace platform
