// The test main must isolate every test from the real user's folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_home.h"

TEST(TempHomeTest, HomeAndXdgFoldersPointIntoAFreshTemporaryFolder) {
  const std::string home = testsupport::TempHome();
  // rfind with start position 0 can only match at the front, so 0 means "starts with".
  ASSERT_EQ(home.rfind("/tmp/gwi-test-", 0), 0u);
  EXPECT_EQ(std::getenv("HOME"), home);
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(name);
    // Must stop the test here: the next line builds a std::string, which a null pointer does not
    // allow.
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(std::string(value).rfind(home + "/", 0), 0u) << name;
  }
  const std::string dir = testsupport::MakeTempDir("t");
  // Folder "a" does not exist yet, so this also covers creating parents.
  ASSERT_TRUE(testsupport::WriteFile(dir + "/a/b.txt", "data"));
  EXPECT_EQ(testsupport::ReadFile(dir + "/a/b.txt"), "data");
}
