/*
 * Runs a table of writes, each on a file of its own, and compares the whole file afterwards, so a
 * lost comment, a moved blank line or a changed line end fails as well. An empty `before` leaves
 * the file uncreated, which covers creation by the write itself. Each value is then read back
 * under the same names.
 */
#include <gtest/gtest.h>

#include "platform/ini_profile.h"
#include "platform/native_path.h"
#include "tests/support/temp_home.h"

namespace platform {
namespace {

TEST(IniProfileTest, WritesIntoExistingContent) {
  const struct {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"", "General", "version", "1.2", "[General]\nversion=1.2\n"},
      {"; note\n[General]\nver=1\nopid=7\n", "general", "VER", "2",
       "; note\n[General]\nVER=2\nopid=7\n"},
      {"[General]\nver=1\n\n[Other]\nx=y\n", "General", "gameid", "42",
       "[General]\nver=1\ngameid=42\n\n[Other]\nx=y\n"},
      {"[Other]\nx=y", "General", "sdkExe", "a b=c", "[Other]\nx=y\n[General]\nsdkExe=a b=c\n"},
      {"[General]\r\nver = 1\r\nx=2\r\n", "General", "ver", "3", "[General]\r\nver=3\r\nx=2\r\n"},
      {"[General]\nx=1\n[General2]\nver=1\n", "General", "ver", "\"raw\"",
       "[General]\nx=1\nver=\"raw\"\n[General2]\nver=1\n"},
  };
  std::string dir = testsupport::MakeTempDir("ini");
  int n = 0;
  for (const auto& c : cases) {
    // The number gives every case a new path, so no case starts from the result of the one before.
    std::string path = dir + "/gamecfg" + std::to_string(n++);
    if (*c.before) {
      ASSERT_TRUE(testsupport::WriteFile(path, c.before));
    }
    // Widening char by char is right only for ASCII text, which the table keeps to.
    std::wstring section(c.section, c.section + strlen(c.section));
    std::wstring key(c.key, c.key + strlen(c.key));
    std::wstring value(c.value, c.value + strlen(c.value));
    ASSERT_TRUE(WriteIniString(FromNativePath(path), section, key, value)) << c.before;
    EXPECT_EQ(testsupport::ReadFile(path), c.after) << c.before;
    std::wstring read;
    ASSERT_TRUE(ReadIniString(FromNativePath(path), section, key, &read));
    EXPECT_EQ(read, value);
  }
}
}  // namespace
}  // namespace platform
