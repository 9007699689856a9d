/*
 * Checks the refusals: an empty section, "=" in a key, a line break in a value and a folder that
 * does not exist.
 */
#include "platform/ini_profile.h"

#include <gtest/gtest.h>

#include "platform/native_path.h"
#include "tests/support/temp_home.h"

namespace platform {
namespace {

TEST(IniProfileTest, RefusesBadNamesAndMissingFolders) {
  std::string dir = testsupport::MakeTempDir("ini");
  std::wstring file = FromNativePath(dir + "/gamecfg");
  EXPECT_FALSE(WriteIniString(file, L"", L"k", L"v"));
  EXPECT_FALSE(WriteIniString(file, L"General", L"a=b", L"v"));
  EXPECT_FALSE(WriteIniString(file, L"General", L"k", L"line\nbreak"));
  EXPECT_FALSE(WriteIniString(FromNativePath(dir + "/missing/gamecfg"), L"S", L"k", L"v"));
  // No write to this path has succeeded, so the read finds nothing.
  std::wstring value;
  EXPECT_FALSE(ReadIniString(file, L"General", L"k", &value));
}

}  // namespace
}  // namespace platform
