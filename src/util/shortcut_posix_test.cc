/*
 * Calls CreateShortcut in temporary folders and compares the text of the saved desktop entries,
 * then feeds command lists straight to the function that builds the Exec value. The first tests
 * cover a full entry, values derived from absent parameters, and refusals. The last one works
 * without any file, so a quoting error can be told apart from an error in writing the entry.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/desktop_entry.h"
#include "platform/executable_path.h"
#include "tests/support/temp_home.h"
#include "util/shortcut.h"
#include "util/text_convert.h"

namespace {

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

TEST(CreateShortcut, WritesAnExecutableDesktopEntryForATargetWithSpaces) {
  const std::string folder = testsupport::MakeTempDir("Desktop");
  const std::string install = testsupport::TempHome() + "/My Games/Big Game";
  // The empty arguments and empty icon must leave no trace: the exact comparison below has nothing
  // after the quoted program and no Icon line. The working folder keeps its trailing separator.
  EXPECT_TRUE(CreateShortcut(W(install + "/game launcher.run").c_str(), W(folder).c_str(),
                             L"Big Game.desktop", W(install + "/").c_str(), L"", L"", 0,
                             L"Big Game", 1));
  const std::string path = folder + "/Big Game.desktop";
  EXPECT_EQ(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Big Game\n"
      "Exec=\"" +
          install +
          "/game launcher.run\"\n"
          "Path=" +
          install +
          "/\n"
          "Terminal=false\n",
      testsupport::ReadFile(path));
  struct stat info;
  ASSERT_EQ(0, stat(path.c_str(), &info));
  // The owner must be able to execute the entry, and other users must not be able to write to it.
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  EXPECT_FALSE(info.st_mode & S_IWOTH);
}

// With no link name, "launch.run" loses its last extension and gains the link extension, giving
// "launch.desktop". The absent description then falls back to that file's stem, "launch".
TEST(CreateShortcut, DerivesTheNameAndTargetWhenAbsent) {
  const std::string folder = testsupport::MakeTempDir("menu");
  EXPECT_TRUE(CreateShortcut(L"/opt/game/launch.run", W(folder).c_str(), nullptr, nullptr,
                             L"--fast  -x", L"/opt/game/icon.png", 0, nullptr, 1));
  const std::string entry = testsupport::ReadFile(folder + "/launch.desktop");
  EXPECT_NE(std::string::npos, entry.find("Name=launch\n"));
  // The two spaces between the arguments come back as one: the argument text is split into words
  // and joined again, not copied.
  EXPECT_NE(std::string::npos, entry.find("Exec=/opt/game/launch.run --fast -x\n"));
  EXPECT_NE(std::string::npos, entry.find("Icon=/opt/game/icon.png\n"));
  // An absent working folder becomes an empty text, for which no Path line is written.
  EXPECT_EQ(std::string::npos, entry.find("Path="));

  // Without a target, the running program is the target.
  EXPECT_TRUE(CreateShortcut(nullptr, W(folder).c_str(), L"self.desktop", nullptr, nullptr, nullptr,
                             0, L"Self", 1));
  // The search text is unquoted, so it matches only while the test program's own path has no
  // character that needs quoting.
  EXPECT_NE(std::string::npos, testsupport::ReadFile(folder + "/self.desktop")
                                   .find("Exec=" + WideToUtf8(platform::ExecutablePath())));
}

TEST(CreateShortcut, FailsWithoutAPlaceToWrite) {
  const std::string folder = testsupport::MakeTempDir("links");
  EXPECT_FALSE(
      CreateShortcut(L"/a/b.run", nullptr, L"x.desktop", nullptr, nullptr, nullptr, 0, L"x", 1));
  // The description "x" does not help here: the file name can come only from the link name or from
  // a target with a separator.
  EXPECT_FALSE(CreateShortcut(L"no_folder.run", W(folder).c_str(), nullptr, nullptr, nullptr,
                              nullptr, 0, L"x", 1));
  // A missing folder is not created on the way; the write fails.
  EXPECT_FALSE(CreateShortcut(L"/a/b.run", W(folder + "/missing").c_str(), L"x.desktop", nullptr,
                              nullptr, nullptr, 0, L"x", 1));
}

// Two layers of escaping add up. Inside quotes a backslash is put before a quote, "$" or
// backslash, and then every backslash is doubled for the string value, so one backslash in an
// argument ends as four. A "%" is doubled without needing quotes, and an empty argument is kept as
// a pair of quotes.
TEST(DesktopExecValue, QuotesReservedCharactersAndFieldCodes) {
  const struct {
    std::vector<std::wstring> command;
    std::wstring exec;
  } kCases[] = {
      {{L"/bin/game"}, L"/bin/game"},
      {{L"/a b/game", L"x"}, L"\"/a b/game\" x"},
      {{L"/g", L"$HOME"}, L"/g \"\\\\$HOME\""},  // \$ then string escape
      {{L"/g", L"say \"hi\""}, L"/g \"say \\\\\"hi\\\\\"\""},
      {{L"/g", L"100%"}, L"/g 100%%"},
      {{L"/g", L"a;rm"}, L"/g \"a;rm\""},
      {{L"/g", L""}, L"/g \"\""},
      {{L"/g", L"back\\slash"}, L"/g \"back\\\\\\\\slash\""},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.exec, platform::DesktopExecValue(c.command));
}

}  // namespace
