/*
 * Writes through the public calls into a file that does not exist and into one with foreign
 * content, then checks both the raw text and what is read back. The raw checks look for parts of
 * the text, not for an exact file, so the layout of added lines is left open.
 */
#include <gtest/gtest.h>

#include "platform/ini_profile.h"
#include "platform/utf8.h"
#include "tests/support/temp_home.h"

namespace platform {
namespace {

// The game's configuration file as the system's profile-string calls write
// it, with other content kept.
TEST(IniProfileWinTest, WritesKeysIntoNewAndExistingFiles) {
  const std::string dir = testsupport::MakeTempDir("ini");
  const std::wstring fresh = DecodeUtf8(dir + "/gamecfg");
  ASSERT_TRUE(WriteIniString(fresh, L"General", L"version", L"1.2"));
  ASSERT_TRUE(WriteIniString(fresh, L"General", L"sdkFloderName", L"Iron Harbor"));
  ASSERT_TRUE(WriteIniString(fresh, L"general", L"VERSION", L"1.3"));  // same key
  const std::string text = testsupport::ReadFile(dir + "/gamecfg");
  EXPECT_NE(text.find("[General]"), std::string::npos) << text;
  EXPECT_NE(text.find("sdkFloderName=Iron Harbor"), std::string::npos) << text;
  // A second line added in place of a replacement would leave the old "1.2" behind.
  EXPECT_EQ(text.find("1.2"), std::string::npos) << text;
  std::wstring value;
  ASSERT_TRUE(ReadIniString(fresh, L"GENERAL", L"version", &value));
  EXPECT_EQ(value, L"1.3");

  ASSERT_TRUE(testsupport::WriteFile(dir + "/other", "; note\r\n[Other]\r\nx=y\r\n"));
  const std::wstring other = DecodeUtf8(dir + "/other");
  ASSERT_TRUE(WriteIniString(other, L"General", L"gameid", L"42"));
  const std::string merged = testsupport::ReadFile(dir + "/other");
  // rfind from position 0 can match only at the very start, so the old content must still come
  // first, unchanged.
  EXPECT_EQ(merged.rfind("; note\r\n[Other]\r\nx=y\r\n", 0), 0u) << merged;
  ASSERT_TRUE(ReadIniString(other, L"Other", L"x", &value));
  EXPECT_EQ(value, L"y");
  ASSERT_TRUE(ReadIniString(other, L"General", L"gameid", &value));
  EXPECT_EQ(value, L"42");
  EXPECT_FALSE(ReadIniString(other, L"General", L"missing", &value));
}

}  // namespace
}  // namespace platform
