#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/digest.h"
#include "platform/single_instance.h"

namespace platform {
namespace {

constexpr char kRequest[] = "present\n";
constexpr char kAnswer[] = "ok\n";
// A runtime folder longer than this leaves too little of the 108 bytes of a
// socket address for our file names (a title's 39-character prefix, then
// the process id and a serial number in hex); the /tmp fallback is used
// instead.
constexpr size_t kMaxRuntimeFolderLength = 48;

std::string FallbackRuntimeFolder() {
  const std::string folder = "/tmp/game-installer-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st;
  // lstat: a symbolic link planted by someone else must not redirect us.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    return std::string();
  }
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return std::string();
  return folder;
}

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Opens (creating when missing) `path` and takes a non-blocking exclusive
// flock on it. Returns the descriptor, or -1 with `*held` telling whether
// another process holds the lock.
int OpenAndLock(const std::string& path, bool* held) {
  *held = false;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *held = (errno == EWOULDBLOCK);
    close(fd);
    return -1;
  }
  return fd;
}

bool FillSocketAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address->sun_path)) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

// Waits up to `timeout_ms` for `fd` to become readable and reads what is there.
std::string ReadWithTimeout(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return std::string();
  char buffer[32];
  const ssize_t n = read(fd, buffer, sizeof(buffer));
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == geteuid();
}

constexpr char kSocketSuffix[] = ".sock";

// The start of the socket file names of every window with `title`:
// "window-<hash>-"; each window adds "<pid>-<serial>.sock" (hex).
std::string SocketPrefixForTitle(const std::wstring& title) {
  return HashedInstanceFileName("window-", title, "-");
}

std::string Hex(unsigned long value) {
  char text[2 * sizeof(value) + 1];
  std::snprintf(text, sizeof(text), "%lx", value);
  return text;
}

// Removes the socket at `path` when no live process owns it (its owner
// lock is free): what a process that died left behind.
void RemoveIfAbandoned(const std::string& path) {
  bool held = false;
  int lock = OpenAndLock(path + ".lock", &held);
  if (lock < 0) return;
  unlink(path.c_str());
  unlink((path + ".lock").c_str());
  close(lock);
}

// Sends the request to the server at `path`; true when it answered.
bool AskToPresent(const std::string& path, int timeout_ms) {
  sockaddr_un address;
  if (!FillSocketAddress(path, &address)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool answered = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
    answered = send(fd, kRequest, sizeof(kRequest) - 1, MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(sizeof(kRequest) - 1) &&
               ReadWithTimeout(fd, timeout_ms) == kAnswer;
  } else if (errno == ECONNREFUSED) {
    RemoveIfAbandoned(path);
  }
  close(fd);
  return answered;
}

gboolean OnListenReadable(gint, GIOCondition, gpointer data) {
  return static_cast<WindowPresenceService*>(data)->HandleReadable() ? G_SOURCE_CONTINUE
                                                                     : G_SOURCE_REMOVE;
}

}  // namespace

std::string InstanceRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative XDG variable counts as unset.
  struct stat st;
  if (runtime != nullptr && runtime[0] == '/' && std::strlen(runtime) <= kMaxRuntimeFolderLength &&
      stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::string folder(runtime);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  return FallbackRuntimeFolder();
}

std::string HashedInstanceFileName(const std::string& prefix, const std::wstring& name,
                                   const std::string& suffix) {
  const std::string digest =
      HexDigestOf(DigestKind::kSha256, name.data(), name.size() * sizeof(wchar_t));
  return prefix + digest.substr(0, 32) + suffix;
}

InstanceLock::InstanceLock(const std::wstring& name) {
  const std::string folder = InstanceRuntimeFolder();
  if (folder.empty()) return;
  bool held = false;
  fd_ = OpenAndLock(folder + "/" + HashedInstanceFileName("instance-", name, ".lock"), &held);
  if (fd_ >= 0) {
    state_ = InstanceLockState::kAcquired;
  } else if (held) {
    state_ = InstanceLockState::kAlreadyHeld;
  }
}

InstanceLock::~InstanceLock() { CloseQuietly(fd_); }

WindowPresenceService::WindowPresenceService(const std::wstring& title,
                                             std::function<void()> on_present)
    : on_present_(std::move(on_present)) {
  const std::string folder = InstanceRuntimeFolder();
  if (folder.empty()) return;
  // Every window serves a name of its own, so that each one stays findable
  // whichever of them ends first.
  static std::atomic<unsigned long> serial{0};
  const std::string socket_path = folder + "/" + SocketPrefixForTitle(title) +
                                  Hex(static_cast<unsigned long>(getpid())) + "-" + Hex(serial++) +
                                  kSocketSuffix;
  sockaddr_un address;
  if (!FillSocketAddress(socket_path, &address)) return;
  // Whoever holds the owner lock owns the socket name; a socket file left
  // behind by a process that died is then ours to replace.
  bool held = false;
  owner_lock_fd_ = OpenAndLock(socket_path + ".lock", &held);
  if (owner_lock_fd_ < 0) return;
  unlink(socket_path.c_str());
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd_ < 0 ||
      bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listen_fd_, 8) != 0) {
    CloseQuietly(listen_fd_);
    CloseQuietly(owner_lock_fd_);
    return;
  }
  socket_path_ = socket_path;
  watch_id_ = g_unix_fd_add(listen_fd_, G_IO_IN, &OnListenReadable, this);
}

WindowPresenceService::~WindowPresenceService() {
  if (watch_id_ != 0) g_source_remove(watch_id_);
  if (listen_fd_ >= 0) {
    unlink(socket_path_.c_str());
    unlink((socket_path_ + ".lock").c_str());  // still ours: we hold it
  }
  CloseQuietly(listen_fd_);
  CloseQuietly(owner_lock_fd_);
}

bool WindowPresenceService::HandleReadable() {
  int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) {
      return true;
    }
    watch_id_ = 0;  // the source goes away with our G_SOURCE_REMOVE
    return false;
  }
  // The client writes its request right after connecting; a client that does
  // not is dropped after a short wait so that the window never stalls long.
  const bool honoured = PeerIsSameUser(client) && ReadWithTimeout(client, 250) == kRequest;
  if (honoured) {
    (void)!send(client, kAnswer, sizeof(kAnswer) - 1, MSG_NOSIGNAL);
  }
  close(client);
  if (honoured && on_present_) on_present_();
  return true;
}

bool PresentRunningWindow(const std::wstring& title, int timeout_ms) {
  const std::string folder = InstanceRuntimeFolder();
  if (folder.empty()) return false;
  const std::string prefix = SocketPrefixForTitle(title);
  const std::string suffix = kSocketSuffix;
  std::vector<std::string> sockets;
  if (DIR* dir = opendir(folder.c_str())) {
    while (struct dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > prefix.size() + suffix.size() &&
          name.compare(0, prefix.size(), prefix) == 0 &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        sockets.push_back(folder + "/" + name);
      }
    }
    closedir(dir);
  }
  // Any window with the title will do, as a search by title finds any.
  for (const std::string& path : sockets) {
    if (AskToPresent(path, timeout_ms)) return true;
  }
  return false;
}

}  // namespace platform
