/*
 * Checks the XDG folder functions against temporary home and configuration folders. The fixture
 * points HOME and XDG_CONFIG_HOME at them before each test, so the expected paths can be built
 * from the two folder names and the real user's settings play no part.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/utf8.h"
#include "platform/xdg_folders.h"
#include "tests/support/temp_home.h"

namespace {

std::wstring W(const std::string& s) { return platform::DecodeUtf8(s); }

class XdgFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = testsupport::MakeTempDir("home");
    config_ = testsupport::MakeTempDir("config");
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  std::string home_;
  std::string config_;
};

TEST_F(XdgFolders, UnsetEmptyOrRelativeVariablesFallBackToHome) {
  const struct {
    const char* value;  // nullptr: unset
    std::string expected;
  } kCases[] = {
      {nullptr, "/.local/share"},
      {"", "/.local/share"},
      {"relative/data", "/.local/share"},
      {"/abs/data/", "/abs/data"},
  };
  for (const auto& c : kCases) {
    if (c.value) {
      setenv("XDG_DATA_HOME", c.value, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    // The second character tells the two kinds of expectation apart: "/abs/data" is complete,
    // while "/.local/share" needs the home folder in front.
    const std::string expected = c.expected[1] == 'a' ? c.expected : home_ + c.expected;
    EXPECT_EQ(W(expected), platform::XdgDataHome()) << (c.value ? c.value : "unset");
    EXPECT_EQ(W(expected + "/applications"), platform::ApplicationsFolder());
  }
  // A relative value replaces the fixture's absolute one, so the default below HOME must come
  // back.
  setenv("XDG_CONFIG_HOME", "config", 1);
  EXPECT_EQ(W(home_ + "/.config"), platform::XdgConfigHome());
}

TEST_F(XdgFolders, DesktopComesFromUserDirsOrDefaults) {
  // The configuration folder has no user-dirs.dirs yet, so this covers the missing file.
  EXPECT_EQ(W(home_ + "/Desktop"), platform::DesktopFolder());
  const struct {
    std::string file;
    std::string expected;
  } kCases[] = {
      {"# XDG_DESKTOP_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
       home_ + "/Schreibtisch"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n  XDG_DESKTOP_DIR=\"/srv/desk top/\"\n", "/srv/desk top"},
      {"XDG_DESKTOP_DIR=\"relative\"\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOMEBODY/x\"\n", home_ + "/Desktop"},
  };
  // Each case replaces the file's content, and DesktopFolder reads it afresh. The cases cover a
  // commented line, an indented one with a trailing slash, a relative path and a name that merely
  // begins with $HOME.
  for (const auto& c : kCases) {
    ASSERT_TRUE(testsupport::WriteFile(config_ + "/user-dirs.dirs", c.file));
    EXPECT_EQ(W(c.expected), platform::DesktopFolder()) << c.file;
  }
}

}  // namespace
