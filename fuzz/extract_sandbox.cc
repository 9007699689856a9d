/*
 * Gives fuzz targets a small file tree in which to extract hostile archives and detect writes that
 * escape the base folder. CreateSandbox must run first: it builds the tree and stores a snapshot
 * in g_before. For each input the caller writes the archive to SandboxPackage, then calls
 * ExtractPackage and CheckSandboxAndEmptyBase, which compares a new snapshot with the stored one
 * and clears the base folder. The paths and the snapshot are globals that stay fixed after setup.
 */
#include "extract_sandbox.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <tuple>

#include "fuzz_check.h"
#include "package/zip_archive.h"
#include "platform/native_path.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

using Entry = std::tuple<unsigned, long long, long long, long long>;  // mode, size, mtime s, ns

std::string g_sandbox;
std::string g_base;
std::string g_package;
std::map<std::string, Entry> g_before;

// lstat describes a link itself, not its target. A folder's size is recorded as 0 because it
// depends on the file system; its modification time still reveals an entry added or removed
// inside.
Entry Describe(const std::string& path) {
  struct stat st;
  FUZZ_CHECK(lstat(path.c_str(), &st) == 0);
  const bool folder = S_ISDIR(st.st_mode);
  return Entry(st.st_mode, folder ? 0 : st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

// Everything of the sandbox except the base folder's content and the input.
std::map<std::string, Entry> Snapshot() {
  std::map<std::string, Entry> entries;
  entries[g_sandbox] = Describe(g_sandbox);
  std::error_code error;
  fs::recursive_directory_iterator it(g_sandbox, error), end;
  FUZZ_CHECK(!error);
  for (; it != end; it.increment(error)) {
    FUZZ_CHECK(!error);
    const std::string path = it->path().string();
    // Every input rewrites the package, so its size and time are bound to differ.
    if (path == g_package) continue;
    if (path == g_base) {
      it.disable_recursion_pending();
      continue;
    }
    entries[path] = Describe(path);
  }
  return entries;
}

void WriteFile(const std::string& path, const char* text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  std::fputs(text, file);
  FUZZ_CHECK(std::fclose(file) == 0);
}

}  // namespace

void CreateSandbox() {
  // Memory-backed when available: every input writes files.
  std::string parent = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = parent + "/zip_extract_fuzz." + std::to_string(getpid()) + ".XXXXXX";
  FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
  g_sandbox = pattern;
  g_package = g_sandbox + "/package.zip";
  g_base = g_sandbox + "/outer/base";
  fs::create_directories(g_base);
  WriteFile(g_sandbox + "/outside.txt", "outside");
  WriteFile(g_sandbox + "/outer/neighbour.txt", "neighbour");
  WriteFile(g_package, "");  // so that writing an input later adds no entry
  // Taken last, since creating any file later would change its folder's time and fail every check.
  g_before = Snapshot();
  std::atexit([] {
    std::error_code error;
    fs::remove_all(g_sandbox, error);
  });
}

const std::string& SandboxPackage() { return g_package; }

void ExtractPackage() {
  ZipArchive archive;
  // An archive that does not open or count is an ordinary result for fuzzed input, so it ends
  // quietly; the base folder, however, must be accepted.
  if (!archive.Open(platform::FromNativePath(g_package))) return;
  FUZZ_CHECK(archive.SetBaseFolder(platform::FromNativePath(g_base)));
  int64_t count = 0;
  if (!archive.CountEntries(&count)) return;
  for (int64_t i = 0; i < count; ++i) {
    std::string name;
    if (!archive.ReadEntry(i, &name) || !archive.ExtractEntry(i, name)) break;
  }
  archive.Close();
}

void CheckSandboxAndEmptyBase() {
  const std::map<std::string, Entry> after = Snapshot();
  if (after != g_before) {
    for (const auto& [path, entry] : after) {
      auto it = g_before.find(path);
      if (it == g_before.end() || it->second != entry)
        std::fprintf(stderr, "changed outside the base folder: %s\n", path.c_str());
    }
    for (const auto& [path, entry] : g_before) {
      if (!after.count(path))
        std::fprintf(stderr, "removed outside the base folder: %s\n", path.c_str());
    }
    // The maps are known to differ here, so this aborts once the differing paths are printed.
    FUZZ_CHECK(after == g_before);
  }

  struct stat st;
  FUZZ_CHECK(lstat(g_base.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  std::error_code error;
  for (fs::recursive_directory_iterator it(g_base, error), end; it != end; it.increment(error)) {
    FUZZ_CHECK(!error);
    // symlink_status does not follow links, so a link is seen as a link and fails the check even
    // if it points to a regular file.
    const fs::file_status status = it->symlink_status();
    FUZZ_CHECK(fs::is_regular_file(status) || fs::is_directory(status));
    if (fs::is_directory(status)) {
      // The owner needs all three bits: a folder with mode 0500 fails.
      FUZZ_CHECK(lstat(it->path().c_str(), &st) == 0 && (st.st_mode & S_IRWXU) == S_IRWXU);
    }
  }
  for (const fs::directory_entry& child : fs::directory_iterator(g_base)) {
    fs::remove_all(child.path(), error);
    FUZZ_CHECK(!error);
  }
  // Restores the mode in case extraction changed it, so the next input starts from the same state.
  FUZZ_CHECK(chmod(g_base.c_str(), 0755) == 0);
}

}  // namespace fuzz
