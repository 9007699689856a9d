/*
 * Works out the user's folders from the environment, the password database and user-dirs.dirs. The
 * helpers work on native byte strings and strip trailing slashes; the public functions convert the
 * finished path to a wide string. The applications and autostart folders are built by appending to
 * the data and configuration folders, so they follow the same variables and defaults. Nothing is
 * cached, so a changed variable or file shows on the next call.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/native_path.h"
#include "platform/xdg_folders.h"

namespace platform {
namespace {

// An XDG variable counts only when set to an absolute path.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::string();
  return value;
}

std::string HomeBytes() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  // The entry's strings lie in the local buffer, so the path has to be copied into the returned
  // string before the function ends. A missing user leaves `found` null even when the call returns
  // 0.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return std::string();
}

// A lone "/" is kept, since stripping it would turn the root into an empty path.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string XdgOrDefault(const char* name, const char* below_home) {
  std::string value = AbsoluteEnv(name);
  if (value.empty()) value = HomeBytes() + below_home;
  return WithoutTrailingSlashes(value);
}

// The value of `key` in a user-dirs.dirs file: a shell-style assignment whose
// double-quoted value is "$HOME/..." or an absolute path. Empty when absent
// or of another form.
std::string ReadUserDir(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  std::string result;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // The "=" is part of the comparison, so a longer key with the same beginning does not match,
    // nor does a space before the "=".
    if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
    const size_t open = line.find('"', start + key.size());
    const size_t close = line.rfind('"');
    // With a single quote on the line both searches find the same position, and the line is
    // skipped.
    if (open == std::string::npos || close <= open) continue;
    std::string value;
    for (size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close) ++i;  // shell escape
      value += line[i];
    }
    // The character after $HOME must be "/" or the end, so "$HOMEBODY/x" is not taken for a path
    // below the home folder.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
      result = HomeBytes() + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      // The loop goes on after a match, so the last usable assignment wins; a later unusable one
      // leaves the earlier result alone.
      result = value;
    }
  }
  return WithoutTrailingSlashes(result);
}

}  // namespace

std::wstring HomeFolder() { return FromNativePath(WithoutTrailingSlashes(HomeBytes())); }

std::wstring XdgDataHome() {
  return FromNativePath(XdgOrDefault("XDG_DATA_HOME", "/.local/share"));
}

std::wstring XdgConfigHome() { return FromNativePath(XdgOrDefault("XDG_CONFIG_HOME", "/.config")); }

std::wstring DesktopFolder() {
  std::string desktop = ReadUserDir(XdgOrDefault("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs",
                                    "XDG_DESKTOP_DIR");
  if (desktop.empty()) desktop = WithoutTrailingSlashes(HomeBytes()) + "/Desktop";
  return FromNativePath(desktop);
}

std::wstring ApplicationsFolder() { return XdgDataHome() + L"/applications"; }

}  // namespace platform

namespace platform {

std::wstring ProgramFilesFolder() { return XdgDataHome(); }

std::wstring ProgramsMenuFolder() { return ApplicationsFolder(); }

std::wstring AutostartEntriesFolder() { return XdgConfigHome() + L"/autostart"; }

}  // namespace platform
