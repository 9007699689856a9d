// The per-user settings store. On Windows it is the registry's current-user
// hive (HKEY_CURRENT_USER, string values). On POSIX it stands in for that
// hive: $XDG_CONFIG_HOME/game-installer/registry.json, one JSON object that
// maps each key path (as first written, "\" separated, without the hive) to
// an object of value name -> string.
//
// Key paths and value names are compared case-insensitively (ASCII letters;
// other characters exactly), so "SOFTWARE\x" and "Software\X" are one key.
// The file has mode 0600. Every write is a read-modify-write under an
// exclusive lock on registry.lock (a separate file that is never replaced),
// written to a temporary file and renamed over the store: concurrent writers,
// in this process or others, never lose each other's values, and a reader
// never sees a half-written file. A store that cannot be read as such an
// object reads as empty; the first write moves it aside (renamed to
// "registry.json.unreadable-<seconds>", never deleted) and starts afresh.
// A symbolic link in the store's place counts as unreadable (it is never
// read or written through), and one in the lock's place makes every write
// fail.
//
// Thread: any; a SettingsKey object itself is not shared between threads.
// Every call blocks on the file system (and on another writer's lock).
#pragma once

#include <string>

namespace platform {

// Path of the store file (for tests and diagnostics); "HKEY_CURRENT_USER" on
// Windows.
std::wstring SettingsStorePath();

class SettingsKey {
 public:
  SettingsKey() = default;

  // Opens `key_path`, creating it (empty) when missing. False when the path
  // is empty or the store cannot be written.
  bool Create(const std::wstring& key_path);

  // Opens an existing key. False when the store holds no such key.
  bool Open(const std::wstring& key_path);

  // Sets value `name` of the open key to `text`, recreating the key if
  // another process removed it meanwhile. False when no key is open or the
  // store cannot be written.
  bool SetString(const std::wstring& name, const std::wstring& text);

  // Reads value `name` of the open key into `text`. False when no key is
  // open or the value does not exist as a string.
  bool ReadString(const std::wstring& name, std::wstring* text) const;

  void Close() { key_path_.clear(); }
  bool is_open() const { return !key_path_.empty(); }

 private:
  std::wstring key_path_;
};

}  // namespace platform
