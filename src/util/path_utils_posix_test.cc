/*
 * Checks the path functions whose answers come from the process itself: its environment and its
 * executable name. The first test changes a variable around a cached value; the second runs a
 * renamed copy of this test program to see a different name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "tests/support/temp_home.h"
#include "util/path_utils.h"
#include "util/run_program.h"
#include "util/text_convert.h"

namespace {

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

TEST(GetProgramFilesFolder, IsTheDataHomeWithSeparatorAndStaysCached) {
  // XDG_DATA_HOME must be set before this runs, since a string cannot be built from a null
  // pointer.
  const std::string data_home = std::getenv("XDG_DATA_HOME");
  EXPECT_EQ(W(data_home + "/"), GetProgramFilesFolder());
  setenv("XDG_DATA_HOME", "/elsewhere", 1);
  EXPECT_EQ(W(data_home + "/"), GetProgramFilesFolder());
  // Restored so later tests in this process see the original folder.
  setenv("XDG_DATA_HOME", data_home.c_str(), 1);
}

TEST(GetExecutableStem, KeepsEverythingBeforeTheLastDot) {
  // Run as a copy named setup.beta.run, this test checks the stem there.
  if (const char* expected = std::getenv("EXPECTED_EXECUTABLE_STEM")) {
    EXPECT_EQ(W(expected), GetExecutableStem());
    return;
  }
  EXPECT_EQ(L"", GetExecutableStem());  // "util_tests" has no dot
  const std::string copy = testsupport::MakeTempDir("stem") + "/setup.beta.run";
  ASSERT_TRUE(testsupport::WriteFile(copy, testsupport::ReadFile("/proc/self/exe")));
  ASSERT_EQ(0, chmod(copy.c_str(), 0755));
  // The child inherits this variable and so takes the branch above, which also keeps it from
  // launching another copy.
  setenv("EXPECTED_EXECUTABLE_STEM", "setup.beta", 1);
  // Starts as a failure, so the 0 expected below has to come from the child.
  uint32_t exit_code = 1;
  EXPECT_TRUE(RunProgram(W(copy), L"--gtest_filter=GetExecutableStem.*", nullptr, true, false,
                         nullptr, &exit_code));
  unsetenv("EXPECTED_EXECUTABLE_STEM");
  EXPECT_EQ(0u, exit_code);
}

}  // namespace
