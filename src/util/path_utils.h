// Path tests and measurements over wide-string paths. The native separator is
// platform::kPathSeparator ("/" on POSIX); NormalizePathSeparators also
// accepts platform::kAltPathSeparator ("\\"). None of these shows a message
// or logs: failure is reported only through the result. Blocking file-system
// calls; safe on any thread (GetProgramFilesFolder: see there).
#pragma once

#include <cstdint>
#include <string>

// Turns every alternative separator into the native one and collapses every
// run of separators into one, the leading run included ("a\\b//c" -> "a/b/c").
void NormalizePathSeparators(std::wstring& path);

// True when `path`, taken as it stands, names an existing entry that is not
// a folder.
bool FileExists(const std::wstring& path);

// True when the normalised path, trailing separators removed, names an
// existing non-folder entry / an existing folder ("/" stays the root folder).
// Empty paths give false.
// Symbolic links are followed.
bool IsFile(const std::wstring& path);
bool IsDirectory(const std::wstring& path);

// The normalised path up to its last separator, without it; empty when the
// path has no separator ("a/b/c.txt" -> "a/b", "a/b/" -> "a/b").
std::wstring GetParentFolder(const std::wstring& path);

// The running program's file name without folder and last extension
// ("setup.beta.run" -> "setup.beta"); empty when the name has no ".".
std::wstring GetExecutableStem();

// The programs folder with a trailing separator: the folder for 32-bit
// programs on Windows, $XDG_DATA_HOME (default ~/.local/share) on POSIX
// (platform::ProgramFilesFolder). Computed on the first call and cached
// for the life of the process; the first call must finish before another
// thread calls it (the window calls it at start-up).
std::wstring GetProgramFilesFolder();

// Size of an existing file in bytes; 0 for an empty path, a missing file or
// one that cannot be opened for reading.
int64_t GetFileSizeBytes(const std::wstring& path);

// Bytes free to the calling user on the file system holding `folder`
// (which must exist); 0 when the query fails.
uint64_t GetFreeDiskSpace(const std::wstring& folder);
