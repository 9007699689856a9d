#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/native_path.h"
#include "platform/program_start.h"

extern char** environ;

namespace platform {
namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
 public:
  explicit SpawnSetup(const ProgramStart& start) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    if (!start.working_folder.empty()) {
      ok_ = posix_spawn_file_actions_addchdir_np(&actions_,
                                                 ToNativePath(start.working_folder).c_str()) == 0;
    }
    // Whatever descriptor of ours lacks close-on-exec still stays with us.
    if (ok_) ok_ = posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
    // The child starts with no blocked signals and default dispositions,
    // whatever this process (or its toolkit) changed.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if (ok_) {
      ok_ = posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
            posix_spawnattr_setflags(&attributes_,
                                     POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  bool ok() const { return ok_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  bool ok_ = true;
};

// The program as an absolute path: the child changes folder before exec, so
// a relative name must be resolved against our own folder first.
std::string AbsoluteProgram(const std::wstring& program) {
  std::string path = ToNativePath(program);
  if (!path.empty() && path[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) != nullptr) path = std::string(cwd) + "/" + path;
  }
  return path;
}

// Starts the program; its pid, or -1 when it could not be started (glibc's
// posix_spawn reports a failed chdir or exec of the child).
pid_t Spawn(const ProgramStart& start) {
  if (start.program.empty()) return -1;
  SpawnSetup setup(start);
  if (!setup.ok()) return -1;
  const std::string program = AbsoluteProgram(start.program);
  std::vector<std::string> storage;
  storage.push_back(program);
  for (const std::wstring& argument : start.arguments) storage.push_back(ToNativePath(argument));
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(),
                  environ) != 0) {
    return -1;
  }
  return pid;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

bool StartProgramAndWait(const ProgramStart& start, uint32_t* exit_code) {
  const pid_t pid = Spawn(start);
  if (pid < 0) return false;
  const int status = WaitForExit(pid);
  uint32_t code = 0;
  if (status >= 0 && WIFEXITED(status)) code = static_cast<uint32_t>(WEXITSTATUS(status));
  if (status >= 0 && WIFSIGNALED(status)) code = 128u + static_cast<uint32_t>(WTERMSIG(status));
  if (exit_code != nullptr) *exit_code = code;
  return true;
}

bool StartProgramDetached(const ProgramStart& start) {
  const pid_t pid = Spawn(start);
  if (pid < 0) return false;
  // Reap the child whenever it ends, so it never lingers as a zombie while
  // we run; when we end first, it is handed to init.
  std::thread([pid] { WaitForExit(pid); }).detach();
  return true;
}

DesktopStart StartProgramAsDesktopUser(const ProgramStart& start) {
  // We run as the user of the desktop already.
  return StartProgramDetached(start) ? DesktopStart::kDirect : DesktopStart::kFailed;
}

}  // namespace platform
