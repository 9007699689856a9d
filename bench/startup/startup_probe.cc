// Starts the installer again and again on the X display and measures the time
// from the start of the process to the first frame that shows the skin (the
// start button's yellow at its place in the window), then, after the last
// start, the memory of the idle installer. Every start gets a fresh HOME and
// runtime folder, so no earlier run is found by the single-instance guard.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char kTitle[] = "Install Game - Iron Harbor";
// A point inside the start button (client coordinates of the skin).
constexpr int kProbeX = 460, kProbeY = 330;

Window FindWindow(Display* display, Window parent) {
  Window root_return, parent_return, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::strcmp(name, kTitle) == 0) found = children[i];
      XFree(name);
    }
    if (found == 0) found = FindWindow(display, children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// True when the pixel at the probe point shows the start button's yellow.
bool SkinPainted(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
    return false;
  }
  XImage* image = XGetImage(display, window, kProbeX, kProbeY, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  return red > 200 && green > 150 && blue < 120;
}

void PrintMemory(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Rss:", 0) == 0 || line.rfind("Pss:", 0) == 0 ||
        line.rfind("Private_Dirty:", 0) == 0) {
      std::printf("idle %s\n", line.c_str());
    }
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0 || line.rfind("Threads:", 0) == 0) {
      std::printf("idle %s\n", line.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <installer> [runs]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    char home[] = "/tmp/startup-probe-XXXXXX";
    if (mkdtemp(home) == nullptr) return 1;
    const std::string base = home;
    setenv("HOME", home, 1);
    setenv("XDG_RUNTIME_DIR", home, 1);
    setenv("XDG_CONFIG_HOME", (base + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "/.cache").c_str(), 1);

    char* child_argv[] = {argv[1], nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, child_argv, environ) != 0) return 1;
    bool painted = false;
    while (!painted && Clock::now() - start < std::chrono::seconds(30)) {
      const Window window = FindWindow(display, DefaultRootWindow(display));
      painted = window != 0 && SkinPainted(display, window);
      if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!painted) {
      std::fprintf(stderr, "run %d: no painted window after 30 s\n", run);
    } else {
      times.push_back(ms);
      std::printf("run %d: first painted frame after %.1f ms\n", run, ms);
    }
    if (run == runs - 1 && painted) {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      PrintMemory(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::system(("rm -rf '" + base + "'").c_str());
  }
  if (times.empty()) return 1;
  std::sort(times.begin(), times.end());
  std::printf("first painted frame: median %.1f ms, min %.1f ms, max %.1f ms (%zu runs)\n",
              times[times.size() / 2], times.front(), times.back(), times.size());
  XCloseDisplay(display);
  return 0;
}
