/*
 * Tests the instance lock, the runtime folder, the hashed file names and the window presence
 * service on real files and sockets in the runtime folder. A service answers only when the default
 * GLib context runs, so the presence tests send their request from a second thread while PumpUntil
 * turns the loop on the test's own thread. Callbacks therefore run on the test thread.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "platform/single_instance.h"
#include "tests/support/temp_home.h"

// POSIX leaves this declaration to the program; posix_spawn below needs it to pass the environment
// on.
extern char** environ;

namespace platform {
namespace {

// Runs the default main context until `done` is ready (the service answers
// from it, as it does from the toolkit's loop).
template <typename T>
T PumpUntil(std::future<T>& done) {
  // The iteration must not block: once the request has been answered, nothing more may wake the
  // loop, and the finished future would go unnoticed. The short sleep keeps the polling from using
  // a full core.
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done.get();
}

TEST(InstanceLockTest, SecondHolderOfTheSameNameIsRefusedOthersAreNot) {
  auto first = std::make_unique<InstanceLock>(L"GameInstallVEXKITMutex-Iron Harbor");
  EXPECT_EQ(first->state(), InstanceLockState::kAcquired);

  // flock belongs to the open file description, and each InstanceLock opens the file anew, so two
  // locks conflict even within one process and no second process is needed.
  InstanceLock same(L"GameInstallVEXKITMutex-Iron Harbor");
  EXPECT_EQ(same.state(), InstanceLockState::kAlreadyHeld);
  InstanceLock branch(L"GameInstallVEXKITMutex-Iron Harbor_7");
  EXPECT_EQ(branch.state(), InstanceLockState::kAcquired);

  first.reset();
  InstanceLock after(L"GameInstallVEXKITMutex-Iron Harbor");
  EXPECT_EQ(after.state(), InstanceLockState::kAcquired);
}

// A program started while the lock is held must not keep it: the game's
// launcher outlives the installer, and a new installer must start normally.
TEST(InstanceLockTest, ProgramStartedByTheHolderDoesNotKeepTheLock) {
  auto lock = std::make_unique<InstanceLock>(L"launcher-inherits-nothing");
  ASSERT_EQ(lock->state(), InstanceLockState::kAcquired);
  pid_t child = 0;
  char sleep_path[] = "/bin/sleep";
  char seconds[] = "30";
  char* argv[] = {sleep_path, seconds, nullptr};
  // No file actions are given, so the child would inherit any descriptor that is not
  // close-on-exec.
  ASSERT_EQ(posix_spawn(&child, sleep_path, nullptr, nullptr, argv, environ), 0);

  // The child is still asleep here. Had it inherited the descriptor, it would share the same open
  // file description, and closing our copy would not release the lock.
  lock.reset();
  InstanceLock next(L"launcher-inherits-nothing");
  EXPECT_EQ(next.state(), InstanceLockState::kAcquired);

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(InstanceRuntimeFolderTest, UnusableVariableFallsBackToPrivateTmpFolder) {
  // A relative XDG variable counts as unset, and a missing folder cannot
  // hold anything; the /tmp fallback is then used, a private folder of ours.
  const std::string saved = std::getenv("XDG_RUNTIME_DIR");
  // Needs the variable to name an existing folder by an absolute path of at most 48 characters
  // with no trailing slash, since such a value comes back unchanged.
  EXPECT_EQ(InstanceRuntimeFolder(), saved);
  // The first value fails the check for a leading slash; the second is absolute but does not
  // exist.
  for (const std::string& unusable : {std::string("relative/run"), saved + "/missing"}) {
    setenv("XDG_RUNTIME_DIR", unusable.c_str(), 1);
    const std::string folder = InstanceRuntimeFolder();
    ASSERT_EQ(folder, "/tmp/game-installer-" + std::to_string(geteuid())) << unusable;
    struct stat st;
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, geteuid());
  }
  // Later tests in this process read the variable again, so it gets its old value back.
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(HashedInstanceFileNameTest, FixedLengthAndNoPathFromTheName) {
  const std::wstring names[] = {L"", L"Iron Harbor", L"../../etc/passwd", std::wstring(500, L'x'),
                                L"\u94c1\u6e2f"};
  std::set<std::string> seen;
  for (const auto& name : names) {
    const std::string file = HashedInstanceFileName("window-", name, ".sock");
    // "window-" is 7 characters, the shortened hash 32 and ".sock" 5, whatever the length of the
    // name.
    EXPECT_EQ(file.size(), 7u + 32u + 5u);
    EXPECT_EQ(file.find('/'), std::string::npos);
    EXPECT_EQ(file.find(".."), std::string::npos);
    seen.insert(file);
  }
  EXPECT_EQ(seen.size(), std::size(names));
  // The same name must give the same file each time, or a second process could not find the first.
  EXPECT_EQ(HashedInstanceFileName("a", L"same", ""), HashedInstanceFileName("a", L"same", ""));
}

TEST(WindowPresenceTest, RequestRunsTheCallbackOnTheLoopOfTheServingProcess) {
  int presented = 0;
  WindowPresenceService service(L"Install Game - Iron Harbor", [&] { ++presented; });
  ASSERT_TRUE(service.serving());

  // PresentRunningWindow blocks until it is answered. Called on this thread it would hold up the
  // very loop that has to answer, and time out.
  auto answered = std::async(std::launch::async,
                             [] { return PresentRunningWindow(L"Install Game - Iron Harbor"); });
  EXPECT_TRUE(PumpUntil(answered));
  // The service answers before it runs the callback, but both happen within one loop iteration on
  // this thread, so the count is settled once PumpUntil returns.
  EXPECT_EQ(presented, 1);

  // Another title is another window: nobody answers, nothing is presented.
  EXPECT_FALSE(PresentRunningWindow(L"Install Game - Iron Harbor_", 200));
  EXPECT_EQ(presented, 1);
}

// The socket files of `title`'s windows in the runtime folder.
std::vector<std::string> SocketFiles(const std::wstring& title) {
  std::vector<std::string> files;
  const std::string prefix = HashedInstanceFileName("window-", title, "-");
  for (const auto& entry : std::filesystem::directory_iterator(InstanceRuntimeFolder())) {
    const std::string name = entry.path().filename().string();
    // The owner lock beside each socket ends in ".sock.lock", so its extension is ".lock" and it
    // is not counted.
    if (name.compare(0, prefix.size(), prefix) == 0 && entry.path().extension() == ".sock") {
      files.push_back(entry.path().string());
    }
  }
  return files;
}

TEST(WindowPresenceTest, EveryWindowOfATitleServesAndTheOneLeftStaysFindable) {
  // Two installers of one game name whose product folders differ run side
  // by side; whichever ends first, a second start finds the other.
  const std::wstring title = L"Install Game - Iron Harbor";
  std::atomic<int> first_presented{0}, second_presented{0};
  auto first = std::make_unique<WindowPresenceService>(title, [&] { ++first_presented; });
  auto second = std::make_unique<WindowPresenceService>(title, [&] { ++second_presented; });
  ASSERT_TRUE(first->serving());
  ASSERT_TRUE(second->serving());
  // Both services have the same title and process id; the serial number in the file name keeps
  // them apart.
  EXPECT_EQ(SocketFiles(title).size(), 2u);

  first.reset();
  auto answered = std::async(std::launch::async, [&] { return PresentRunningWindow(title); });
  EXPECT_TRUE(PumpUntil(answered));
  EXPECT_EQ(first_presented.load(), 0);
  EXPECT_EQ(second_presented.load(), 1);

  second.reset();
  // No socket file is left to ask, so this returns without a running loop.
  EXPECT_FALSE(PresentRunningWindow(title, 200));
  EXPECT_TRUE(SocketFiles(title).empty());
}

TEST(WindowPresenceTest, SocketFileLeftByADeadProcessIsPassedOverAndRemoved) {
  const std::wstring title = L"Install Game - Stale";
  const std::string stale = InstanceRuntimeFolder() + "/" +
                            HashedInstanceFileName("window-", title, "-") + "7ffffffe-0.sock";
  // A plain file stands in for a dead socket: on Linux, connecting to either gives ECONNREFUSED,
  // which starts the clean-up. There is no lock file beside it, so its owner lock can be taken and
  // the file is removed.
  ASSERT_TRUE(testsupport::WriteFile(stale, "left behind"));
  EXPECT_FALSE(PresentRunningWindow(title, 200));
  struct stat st;
  EXPECT_NE(lstat(stale.c_str(), &st), 0) << "the dead process's socket file stays";

  // Beside a live window, whichever the search meets first.
  ASSERT_TRUE(testsupport::WriteFile(stale, "left behind"));
  std::atomic<int> presented{0};
  WindowPresenceService service(title, [&] { ++presented; });
  ASSERT_TRUE(service.serving());
  // The folder is read in no fixed order, so the stale file may come first; the search must then
  // go on to the live window.
  auto answered = std::async(std::launch::async, [&] { return PresentRunningWindow(title); });
  EXPECT_TRUE(PumpUntil(answered));
  EXPECT_EQ(presented.load(), 1);
}

TEST(WindowPresenceTest, ClientThatSendsNothingIsDroppedWithoutPresenting) {
  int presented = 0;
  const std::wstring title = L"Install Game - Silent";
  WindowPresenceService service(title, [&] { ++presented; });
  ASSERT_TRUE(service.serving());
  ASSERT_EQ(SocketFiles(title).size(), 1u);
  const std::string path = SocketFiles(title)[0];

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  // The connection completes in the listen queue before anyone accepts it, so the same thread can
  // connect and then serve.
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Called directly, without the loop. It waits up to 250 ms for a request, reads none and drops
  // the client, yet returns true because the listening socket still works.
  EXPECT_TRUE(service.HandleReadable());
  close(fd);
  EXPECT_EQ(presented, 0);

  // The service still answers proper requests afterwards.
  auto answered = std::async(std::launch::async, [&] { return PresentRunningWindow(title); });
  EXPECT_TRUE(PumpUntil(answered));
  EXPECT_EQ(presented, 1);
}

}  // namespace
}  // namespace platform
