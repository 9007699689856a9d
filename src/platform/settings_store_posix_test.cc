/*
 * Runs SettingsKey against the real store file and checks both what the calls return and what lies
 * on the disk. Values are written through one object and read through another, so nothing can pass
 * by being remembered in memory. The last test forks two writers to put the lock and the rename
 * under real contention.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/native_path.h"
#include "platform/settings_store.h"
#include "tests/support/temp_home.h"

namespace platform {
namespace {

std::string StoreFile() { return ToNativePath(SettingsStorePath()); }

TEST(SettingsStoreTest, KeysAndNamesMatchWhateverTheirCase) {
  SettingsKey key;
  ASSERT_TRUE(key.Create(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"));
  ASSERT_TRUE(key.SetString(L"Iron Harbor", L"\"/games/ih/IHStarter.exe\"  /auto_start=1 "));

  SettingsKey other;
  ASSERT_TRUE(other.Open(L"Software\\microsoft\\windows\\currentversion\\run"));
  std::wstring text;
  ASSERT_TRUE(other.ReadString(L"IRON HARBOR", &text));
  EXPECT_EQ(text, L"\"/games/ih/IHStarter.exe\"  /auto_start=1 ");
  // A write under another spelling replaces the value, it adds no second one.
  ASSERT_TRUE(other.SetString(L"iron harbor", L"Ünïcødé 游戏"));
  ASSERT_TRUE(key.ReadString(L"Iron Harbor", &text));
  EXPECT_EQ(text, L"Ünïcødé 游戏");
  std::string file = testsupport::ReadFile(StoreFile());
  // JSON escapes each backslash, so the four in this literal are the two characters that stand in
  // the file.
  EXPECT_NE(file.find("SOFTWARE\\\\Microsoft"), std::string::npos) << file;  // as first written
  EXPECT_EQ(file.find("currentversion"), std::string::npos) << file;
  EXPECT_EQ(file.find("iron harbor"), std::string::npos) << file;

  EXPECT_FALSE(other.ReadString(L"missing", &text));
  SettingsKey absent;
  EXPECT_FALSE(absent.Open(L"Software\\Nothing"));
  EXPECT_FALSE(absent.SetString(L"a", L"b"));
  EXPECT_FALSE(absent.Create(L""));
}

TEST(SettingsStoreTest, StoreIsPrivateAndAnUnreadableOneIsMovedAside) {
  std::string file = StoreFile();
  // Planted before any key is created, so the first write meets a file that does not parse.
  ASSERT_TRUE(testsupport::WriteFile(file, "{ this is not json"));
  SettingsKey key;
  EXPECT_FALSE(key.Open(L"Software\\X"));  // reads as empty
  // The first write: it renames the broken file and starts a new store. The Open above only read,
  // and left it in place.
  ASSERT_TRUE(key.Create(L"Software\\X"));
  ASSERT_TRUE(key.SetString(L"v", L"1"));

  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string folder = file.substr(0, file.rfind('/'));
  bool kept = false;
  std::string listing;
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr);
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    listing += name + " ";
    // The name ends in the time of the move, so the file is found by its prefix and its unchanged
    // contents.
    if (name.rfind("registry.json.unreadable-", 0) == 0 &&
        testsupport::ReadFile(folder + "/" + name) == "{ this is not json") {
      kept = true;
    }
  }
  closedir(dir);
  EXPECT_TRUE(kept) << listing;
}

// The children use different keys but share one file, so a write based on an outdated read would
// drop the other child's values.
TEST(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValues = 60;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      SettingsKey key;
      std::wstring path = L"Software\\Writer" + std::to_wstring(child);
      bool ok = key.Create(path);
      for (int i = 0; ok && i < kValues; ++i) {
        // The ranges do not overlap: value 5 is "5" from child 0 and "1005" from child 1, so a
        // mix-up would show.
        ok = key.SetString(L"value" + std::to_wstring(i), std::to_wstring(child * 1000 + i));
      }
      // Leaves at once, so that the child neither goes on with the parent's tests nor runs its
      // exit handlers.
      _exit(ok ? 0 : 1);
    }
  }
  // Both writers must have ended before the store is checked.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int child = 0; child < 2; ++child) {
    SettingsKey key;
    ASSERT_TRUE(key.Open(L"software\\writer" + std::to_wstring(child)));
    for (int i = 0; i < kValues; ++i) {
      std::wstring text;
      ASSERT_TRUE(key.ReadString(L"value" + std::to_wstring(i), &text)) << child << " " << i;
      EXPECT_EQ(text, std::to_wstring(child * 1000 + i));
    }
  }
}

}  // namespace
}  // namespace platform
