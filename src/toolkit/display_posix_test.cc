// The display set-up maps no OpenGL driver: the toolkit paints with cairo in
// memory, and a probed driver (Mesa's software renderer with LLVM on a
// machine without a GPU) costs tens of MiB of resident memory. Nor does it
// start the accessibility bridge where no screen reader could reach it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "toolkit/display.h"

namespace {

TEST(DisplayTest, InitialisingMapsNoOpenGlDriver) {
  if (!toolkit::InitDisplay()) GTEST_SKIP() << "no display";
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    EXPECT_EQ(line.find("_dri.so"), std::string::npos) << line;
    EXPECT_EQ(line.find("libLLVM"), std::string::npos) << line;
  }
}

// GTK's accessibility bridge is left out only when no screen reader could
// reach the process: no accessibility bus and no session bus, named or at
// its usual place. Each case is a process of its own (InitDisplay answers
// once per process). Returns whether the bridge was left out, or nothing
// without a display.
std::optional<bool> BridgeLeftOut(const char* session_bus, bool bus_socket_file) {
  char runtime[] = "/tmp/display-test-XXXXXX";
  if (mkdtemp(runtime) == nullptr) return std::nullopt;
  setenv("XDG_RUNTIME_DIR", runtime, 1);
  if (bus_socket_file) std::ofstream(std::string(runtime) + "/bus") << "";
  unsetenv("AT_SPI_BUS_ADDRESS");
  unsetenv("NO_AT_BRIDGE");
  if (session_bus != nullptr) {
    setenv("DBUS_SESSION_BUS_ADDRESS", session_bus, 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  const bool shown = toolkit::InitDisplay();
  std::remove((std::string(runtime) + "/bus").c_str());
  rmdir(runtime);
  if (!shown) return std::nullopt;
  const char* left_out = getenv("NO_AT_BRIDGE");
  return left_out != nullptr && std::string(left_out) == "1";
}

TEST(DisplayTest, NoBusAtAllLeavesTheAccessibilityBridgeOut) {
  const std::optional<bool> left_out = BridgeLeftOut(nullptr, false);
  if (!left_out) GTEST_SKIP() << "no display";
  EXPECT_TRUE(*left_out);
}

TEST(DisplayTest, ANamedSessionBusKeepsTheAccessibilityBridge) {
  const std::optional<bool> left_out = BridgeLeftOut("unix:path=/nonexistent/bus", false);
  if (!left_out) GTEST_SKIP() << "no display";
  EXPECT_FALSE(*left_out);
}

TEST(DisplayTest, ASessionBusInTheRuntimeFolderKeepsTheAccessibilityBridge) {
  const std::optional<bool> left_out = BridgeLeftOut(nullptr, true);
  if (!left_out) GTEST_SKIP() << "no display";
  EXPECT_FALSE(*left_out);
}

}  // namespace
