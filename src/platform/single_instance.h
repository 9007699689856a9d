// One installer per game configuration, and a way for a second start to bring
// the running installer's window forward.
//
// On Windows these are the system's own: a named mutex (CreateMutexW, the
// name used as given, local to the logon session), and the window found by
// its title (FindWindowW) and brought forward.
//
// On POSIX, two independent pieces, keyed by two different names:
//  - InstanceLock: an advisory lock named after the configuration (the
//    installer's "mutex name"). The first process to take it holds it for its
//    whole life; a second process learns that one already runs.
//  - WindowPresenceService / PresentRunningWindow: local sockets named after
//    the window title. Every process that shows a window serves one of its
//    own from the main loop; a second process connects to any of them and
//    asks it to present its window.
//
// Names are never used as paths: each is hashed to a short fixed-length file
// name inside the per-user runtime folder ($XDG_RUNTIME_DIR, or a 0700 folder
// of ours under /tmp that must belong to the user). Every descriptor is opened
// close-on-exec, so programs started by the installer inherit none of them.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

#ifndef _WIN32
// The per-user folder that holds the lock and socket files, without a trailing
// separator: $XDG_RUNTIME_DIR when it names an existing folder by an absolute
// path short enough for socket addresses, else /tmp/game-installer-<uid>,
// created 0700 when missing. Empty when the
// fallback folder is not a real folder owned by the user with no group or
// other access (someone else's folder, a symbolic link): nothing is used then.
std::string InstanceRuntimeFolder();

// The file name (no folder) used for `name` with the given prefix and suffix:
// prefix + 32 lower-case hex digits of a SHA-256 over the name + suffix.
std::string HashedInstanceFileName(const std::string& prefix, const std::wstring& name,
                                   const std::string& suffix);
#endif

enum class InstanceLockState {
  kAcquired,     // this process holds the lock now
  kAlreadyHeld,  // another live process holds it
  kUnavailable,  // no runtime folder, or the lock file could not be opened/locked
                 // (Windows: the mutex could not be created)
};

// Takes the lock for `name` at construction, without blocking, and keeps it
// until destruction (or process end). Not copyable. Any thread.
class InstanceLock {
 public:
  explicit InstanceLock(const std::wstring& name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  InstanceLockState state() const { return state_; }

 private:
#ifdef _WIN32
  void* mutex_ = nullptr;  // HANDLE of the named mutex
#else
  int fd_ = -1;
#endif
  InstanceLockState state_ = InstanceLockState::kUnavailable;
};

// Serves "present the window" requests for `title`. On Windows the window
// itself answers to its title: nothing more is served, and serving() is
// true. On POSIX: served on the default GLib main context (the toolkit's
// main loop). `on_present` runs on the thread that
// runs that loop, once per request. Only requests from processes of the same
// user are honoured. Every service serves, also when others serve the same
// title (two installers of one game name and different product folders):
// each window stays findable, whichever ends first. serving() is false only
// when the socket could not be set up. Create and destroy on the main thread.
class WindowPresenceService {
 public:
  WindowPresenceService(const std::wstring& title, std::function<void()> on_present);
  ~WindowPresenceService();
  WindowPresenceService(const WindowPresenceService&) = delete;
  WindowPresenceService& operator=(const WindowPresenceService&) = delete;

#ifdef _WIN32
  bool serving() const { return true; }
#else
  bool serving() const { return listen_fd_ >= 0; }
#endif

#ifndef _WIN32
  // Accepts and answers one pending request, if any; called by the main-loop
  // watch. Returns false when the listening socket failed and serving stops.
  bool HandleReadable();
#endif

 private:
  std::function<void()> on_present_;
#ifndef _WIN32
  std::string socket_path_;
  int owner_lock_fd_ = -1;
  int listen_fd_ = -1;
  unsigned int watch_id_ = 0;
#endif
};

// Asks a process serving `title` to present its window: one of them, the
// first that answers (on Windows: the top-level window with that title, of
// any class, is brought to the foreground and shown normally, which also
// restores a minimised one). Blocks for at most `timeout_ms` waiting for each
// server's answer. True when a server took the request; false when nobody
// serves the title (no such window) or none answered. Removes socket files
// that processes which died left behind.
bool PresentRunningWindow(const std::wstring& title, int timeout_ms = 2000);

}  // namespace platform
