// The display set-up maps no OpenGL driver: the toolkit paints with cairo in
// memory, and a probed driver (Mesa's software renderer with LLVM on a
// machine without a GPU) costs tens of MiB of resident memory.
#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace
