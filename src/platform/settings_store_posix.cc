/*
 * Keeps all settings in one JSON file and parses it afresh on each call, so a SettingsKey holds
 * only its key path and sees what other processes have written. Readers take no lock: the rename
 * in ReplaceStore gives them either the old file or the new one, whole. Writers go through
 * ModifyStore, which takes the lock, reads the store, lets a callback edit the tree and replaces
 * the file. The read has to come after the lock, or a value written in between would be
 * overwritten.
 */
#include <fcntl.h>
#include <json/json.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "platform/ascii_case.h"
#include "platform/descriptor_io.h"
#include "platform/native_path.h"
#include "platform/settings_store.h"
#include "platform/utf8.h"
#include "platform/xdg_folders.h"

namespace platform {
namespace {

std::string StoreFolder() { return ToNativePath(XdgConfigHome()) + "/game-installer"; }
std::string StoreFile() { return StoreFolder() + "/registry.json"; }

bool SameName(const std::string& a, const std::string& b) { return EqualsIgnoringAsciiCase(a, b); }

// The member of `object` named `name` up to case, or nullptr.
template <typename JsonObject>
auto FindMember(JsonObject& object, const std::string& name) -> decltype(&object[name]) {
  // The JSON library looks names up by exact spelling, so the names are compared one by one.
  // `object` must be a JSON object, which callers check first; the result points into its tree.
  for (const std::string& member : object.getMemberNames()) {
    if (SameName(member, name)) return &object[member];
  }
  return nullptr;
}

// Readers treat kMissing and kUnreadable alike, as an empty store; only ModifyStore tells them
// apart, to move an unreadable file aside.
enum class ReadResult { kMissing, kRead, kUnreadable };

// `*root` ends up as an object whatever the result, so callers may search it without looking at
// the result.
ReadResult ReadStore(Json::Value* root) {
  *root = Json::Value(Json::objectValue);
  // A link in the store's place is never read through: it is unreadable and
  // set aside (the link itself) by the write.
  int fd = open(StoreFile().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // With O_NOFOLLOW a link fails with ELOOP, so it counts as unreadable, as does a file this user
  // may not open.
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnreadable;
  std::string text;
  if (!ReadAllFromDescriptor(fd, &text)) {
    close(fd);
    return ReadResult::kUnreadable;
  }
  close(fd);
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  Json::Value parsed;
  // Parsed into a separate value, so that a failure halfway leaves `*root` empty. Valid JSON such
  // as [1] is refused too, as its top level is no object.
  if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors) ||
      !parsed.isObject()) {
    return ReadResult::kUnreadable;
  }
  *root = parsed;
  return ReadResult::kRead;
}

// Holds the exclusive writer lock for its lifetime.
class StoreLock {
 public:
  // flock belongs to the open file description and each StoreLock opens its own, so threads of one
  // process exclude each other just as processes do.
  StoreLock() {
    std::string folder = StoreFolder();
    // Missing parents (~/.config itself) get the usual 0700 as well.
    for (std::size_t pos = folder.find('/', 1);; pos = folder.find('/', pos + 1)) {
      // For /home/u/.config/game-installer this tries /home, /home/u, /home/u/.config and then the
      // whole path. Errors are ignored because existing folders fail with EEXIST; a folder that is
      // really missing makes the open below fail.
      mkdir(folder.substr(0, pos).c_str(), 0700);
      if (pos == std::string::npos) break;
    }
    // O_NOFOLLOW: a link in the lock's place would create or lock its target.
    fd_ =
        open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      // A signal may interrupt the wait, which then starts again; any other error leaves the lock
      // not held.
      while (flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
          close(fd_);
          fd_ = -1;
          break;
        }
      }
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool ReplaceStore(const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  std::string text = Json::writeString(builder, root) + "\n";
  // In the store's own folder, because rename replaces a file atomically only within one file
  // system.
  std::string temp = StoreFile() + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The data is flushed before the rename, so that a crash cannot leave the store's name on a file
  // whose contents never reached the disk.
  bool ok =
      fchmod(fd, 0600) == 0 && WriteAllToDescriptor(fd, text.data(), text.size()) && fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), StoreFile().c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// One locked read-modify-write of the store. `change` edits the root object
// and returns false to abandon the write.
template <typename Change>
bool ModifyStore(Change change) {
  // Held until after the rename. `change` must not start another ModifyStore, which would wait for
  // this lock forever.
  StoreLock lock;
  if (!lock.held()) return false;
  Json::Value root;
  if (ReadStore(&root) == ReadResult::kUnreadable) {
    std::string aside = StoreFile() + ".unreadable-" + std::to_string(time(nullptr));
    if (rename(StoreFile().c_str(), aside.c_str()) != 0 && errno != ENOENT) return false;
  }
  if (!change(root)) return false;
  return ReplaceStore(root);
}

// The key object for `path` in `root`, created when missing or not an object.
Json::Value& KeyObject(Json::Value& root, const std::string& path) {
  Json::Value* key = FindMember(root, path);
  if (key == nullptr) key = &root[path];
  if (!key->isObject()) *key = Json::Value(Json::objectValue);
  return *key;
}

}  // namespace

std::wstring SettingsStorePath() { return FromNativePath(StoreFile()); }

bool SettingsKey::Create(const std::wstring& key_path) {
  key_path_.clear();
  if (key_path.empty()) return false;
  std::string path = EncodeUtf8(key_path);
  Json::Value root;
  ReadStore(&root);
  const Json::Value* existing = FindMember(root, path);
  // An existing key is opened without writing. KeyObject searches again under the lock, so a key
  // made by another process since this read keeps its values.
  if (existing == nullptr || !existing->isObject()) {
    if (!ModifyStore([&](Json::Value& r) {
          KeyObject(r, path);
          return true;
        })) {
      return false;
    }
  }
  key_path_ = key_path;
  return true;
}

bool SettingsKey::Open(const std::wstring& key_path) {
  key_path_.clear();
  Json::Value root;
  ReadStore(&root);
  const Json::Value* key = FindMember(root, EncodeUtf8(key_path));
  if (key == nullptr || !key->isObject()) return false;
  key_path_ = key_path;
  return true;
}

bool SettingsKey::SetString(const std::wstring& name, const std::wstring& text) {
  if (!is_open()) return false;
  std::string path = EncodeUtf8(key_path_);
  std::string value_name = EncodeUtf8(name);
  return ModifyStore([&](Json::Value& root) {
    Json::Value& key = KeyObject(root, path);
    Json::Value* value = FindMember(key, value_name);
    // Only a new name is added as spelled here; an existing value keeps its first spelling.
    if (value == nullptr) value = &key[value_name];
    *value = EncodeUtf8(text);
    return true;
  });
}

bool SettingsKey::ReadString(const std::wstring& name, std::wstring* text) const {
  if (!is_open()) return false;
  Json::Value root;
  ReadStore(&root);
  const Json::Value* key = FindMember(root, EncodeUtf8(key_path_));
  if (key == nullptr || !key->isObject()) return false;
  const Json::Value* value = FindMember(*key, EncodeUtf8(name));
  if (value == nullptr || !value->isString()) return false;
  *text = DecodeUtf8(value->asString());
  return true;
}

}  // namespace platform
