/*
 * Normalises wide paths and answers questions about them through the platform layer.
 * NormalizePathSeparators is the common first step for IsFile, IsDirectory and GetParentFolder,
 * which apply it to a copy and leave the caller's text alone; FileExists passes its path on
 * unchanged.
 */
#include "util/path_utils.h"

#include "platform/executable_path.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/user_folders.h"
#include "util/replace_all.h"

namespace {

const std::wstring kSeparator(1, platform::kPathSeparator);

// The normalised path without trailing separators: the name a look-up of
// the entry itself uses. The root keeps its separator.
std::wstring EntryName(const std::wstring& path) {
  std::wstring name = path;
  // Runs are single after this, so "dir//" becomes "dir/" and then "dir"; the size test below
  // keeps a lone separator whole.
  NormalizePathSeparators(name);
  while (name.size() > 1 && name.back() == platform::kPathSeparator) name.pop_back();
  return name;
}

}  // namespace

void NormalizePathSeparators(std::wstring& path) {
  // Converting first turns mixed runs into plain ones that the loop below can collapse.
  ReplaceAll(path, std::wstring(1, platform::kAltPathSeparator), kSeparator);
  // Five separators shrink to three, then two, then one over successive passes.
  const std::wstring doubled = kSeparator + kSeparator;
  // One pass leaves a run of two where there were three: repeat.
  while (path.find(doubled) != std::wstring::npos) ReplaceAll(path, doubled, kSeparator);
}

bool FileExists(const std::wstring& path) {
  return platform::GetEntryType(path) == platform::EntryType::kFile;
}

bool IsFile(const std::wstring& path) {
  return platform::GetEntryType(EntryName(path)) == platform::EntryType::kFile;
}

bool IsDirectory(const std::wstring& path) {
  return platform::GetEntryType(EntryName(path)) == platform::EntryType::kDirectory;
}

std::wstring GetParentFolder(const std::wstring& path) {
  std::wstring normalised = path;
  NormalizePathSeparators(normalised);
  const size_t last = normalised.rfind(platform::kPathSeparator);
  // A path whose only separator comes first, such as "/file", also gives an empty text, because
  // the part before position 0 is empty.
  return last == std::wstring::npos ? std::wstring() : normalised.substr(0, last);
}

std::wstring GetExecutableStem() {
  const std::wstring path = platform::ExecutablePath();
  const size_t slash = path.rfind(platform::kPathSeparator);
  if (slash == std::wstring::npos) return std::wstring();
  const std::wstring name = path.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(0, dot);
}

std::wstring GetProgramFilesFolder() {
  static std::wstring cache;
  // The appended separator makes the stored text non-empty, so the lookup runs once even if the
  // platform returns an empty folder.
  if (cache.empty()) cache = platform::ProgramFilesFolder() + kSeparator;
  return cache;
}

int64_t GetFileSizeBytes(const std::wstring& path) {
  const int64_t size = platform::FileSize(path);
  // Negative sizes become 0, so callers cannot tell a failed query from an empty file.
  return size < 0 ? 0 : size;
}

uint64_t GetFreeDiskSpace(const std::wstring& folder) { return platform::FreeBytes(folder); }
