/*
 * Runs the uninstall steps on real files in temporary folders and checks both what disappears and
 * what stays. The first test chains two steps: ReadManifest filters the list file, and its result
 * tells RemoveGameFiles what to delete. The other two put one installation's shortcuts and
 * settings beside look-alikes of another, then compare the number of reported removals with what
 * is left on disk.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/temp_home.h"
#include "uninstall_steps.h"

namespace demo {
namespace {

// lstat looks at the link itself, so a link whose target is missing still counts as present.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

TEST(UninstallFilesTest, RemovesTheGamesFilesAndKeepsTheUsers) {
  const std::string base = testsupport::MakeTempDir("games");
  const std::string folder = base + "/Iron Harbor";
  const std::string outside = base + "/outside.txt";
  ASSERT_TRUE(testsupport::WriteFile(outside, "keep"));
  for (const char* name : {"IHStarter.exe", "uninstall.exe", "data/ships.csv", "maps/a/b.map",
                           "gamecfg", "launch_record.txt", "Tmpdown/game_1_2_3.tmp"}) {
    ASSERT_TRUE(testsupport::WriteFile(folder + "/" + name, "x"));
  }
  ASSERT_TRUE(testsupport::WriteFile(folder + "/saves/slot1.sav", "user data"));
  ASSERT_TRUE(testsupport::WriteFile(folder + "/data/mod.txt", "user data"));
  // A listed name that is a link to a file outside: the link goes, its target stays.
  ASSERT_EQ(symlink(outside.c_str(), (folder + "/data/link.txt").c_str()), 0);
  // The list mixes CRLF and LF endings and holds a parent path, an absolute path and a "./" path.
  // data/mod.txt is on disk but not listed, which makes it the user's.
  ASSERT_TRUE(testsupport::WriteFile(
      folder + "/" + kManifestFile,
      "IHStarter.exe\r\nuninstall.exe\ndata/ships.csv\ndata/link.txt\nmaps/a/b.map\n"
      "../outside.txt\n/etc/hostname\n./gamecfg\nuninstall.list\n"));

  const std::vector<std::string> manifest = ReadManifest(folder);
  // Order is kept and the CR is stripped; ../outside.txt, /etc/hostname and ./gamecfg are dropped.
  EXPECT_EQ(manifest,
            (std::vector<std::string>{"IHStarter.exe", "uninstall.exe", "data/ships.csv",
                                      "data/link.txt", "maps/a/b.map", "uninstall.list"}));
  RemoveGameFiles(folder, manifest);

  // gamecfg, launch_record.txt and Tmpdown go although the manifest lacks them. maps goes because
  // a/b.map was all it held; data is not in this list, since mod.txt keeps it.
  for (const char* gone : {"IHStarter.exe", "uninstall.exe", "data/ships.csv", "data/link.txt",
                           "maps", "gamecfg", "launch_record.txt", "Tmpdown", kManifestFile}) {
    EXPECT_FALSE(Exists(folder + "/" + gone)) << gone;
  }
  EXPECT_EQ(testsupport::ReadFile(folder + "/saves/slot1.sav"), "user data");
  EXPECT_EQ(testsupport::ReadFile(folder + "/data/mod.txt"), "user data");
  EXPECT_EQ(testsupport::ReadFile(outside), "keep");

  // Once the user's files are gone too, a second run removes the folder.
  ASSERT_EQ(unlink((folder + "/saves/slot1.sav").c_str()), 0);
  ASSERT_EQ(unlink((folder + "/data/mod.txt").c_str()), 0);
  ASSERT_EQ(rmdir((folder + "/saves").c_str()), 0);
  // ships.csv went in the first run; its absence must not stop the call from removing the empty
  // data folder and then the game folder.
  RemoveGameFiles(folder, {"data/ships.csv"});
  EXPECT_FALSE(Exists(folder));
}

TEST(UninstallShortcutsTest, RemovesOnlyEntriesThatRunThisLauncher) {
  const std::string desktop = testsupport::MakeTempDir("Desktop");
  const std::string menu = testsupport::MakeTempDir("applications");
  const std::string launcher = "/games/Iron Harbor/IHStarter.exe";
  const std::string ours = "[Desktop Entry]\nType=Application\nExec=\"" + launcher + "\"\n";
  // The launcher's path stands in the Comment line here, so a search over the whole text would
  // match wrongly; Exec decides.
  const std::string other =
      "[Desktop Entry]\nType=Application\nExec=\"/games/Other/IHStarter.exe\"\n"
      "Comment=not " +
      launcher + "\n";
  ASSERT_TRUE(testsupport::WriteFile(desktop + "/Iron Harbor.desktop", ours));
  ASSERT_TRUE(testsupport::WriteFile(desktop + "/Other.desktop", other));
  ASSERT_TRUE(testsupport::WriteFile(menu + "/Iron Harbor/Iron Harbor.desktop", ours));
  ASSERT_TRUE(testsupport::WriteFile(menu + "/Other/Other.desktop", other));

  const std::vector<std::string> removed = RemoveShortcuts(launcher, {desktop, menu});
  // Two .desktop files plus the menu's Iron Harbor folder, empty once its file is gone.
  EXPECT_EQ(removed.size(), 3u);
  EXPECT_FALSE(Exists(desktop + "/Iron Harbor.desktop"));
  EXPECT_FALSE(Exists(menu + "/Iron Harbor"));
  EXPECT_TRUE(Exists(desktop + "/Other.desktop"));
  EXPECT_TRUE(Exists(menu + "/Other/Other.desktop"));
}

TEST(UninstallSettingsTest, RemovesThisInstallationsEntriesOnly) {
  const std::string store_folder = testsupport::MakeTempDir("game-installer");
  const std::string store = store_folder + "/registry.json";
  const std::string folder = "/games/Iron Harbor";
  const std::string launcher = folder + "/IHStarter.exe";
  // InstallLocation ends in a slash while folder does not, and the Run value has a lower-case name
  // and arguments after the quoted path; both must still match.
  ASSERT_TRUE(testsupport::WriteFile(store, R"({
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Iron Harbor":
        {"InstallLocation": "/games/Iron Harbor/", "DisplayName": "Iron Harbor"},
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run":
        {"iron harbor": "\"/games/Iron Harbor/IHStarter.exe\"   /auto_start=1 ",
         "Other": "\"/games/Other/x\""},
    "Software\\Microsoft\\Iron Harbor\\adsdata": {"ad_id": "7"},
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other":
        {"InstallLocation": "/games/Other/"}})"));

  // Another folder's installation of the same product is not ours to remove.
  EXPECT_TRUE(RemoveSettingsEntries(store, "Iron Harbor", "/elsewhere", "/elsewhere/IHStarter.exe")
                  .empty());
  // The Uninstall key, the Run value and the adsdata key.
  EXPECT_EQ(RemoveSettingsEntries(store, "Iron Harbor", folder, launcher).size(), 3u);

  Json::Value root;
  std::string errors;
  std::istringstream text(testsupport::ReadFile(store));
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &root, &errors)) << errors;
  // JsonCpp returns member names in byte order, so SOFTWARE comes before Software.
  EXPECT_EQ(
      root.getMemberNames(),
      (std::vector<std::string>{"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                                "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other"}));
  EXPECT_EQ(root["SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"].getMemberNames(),
            std::vector<std::string>{"Other"});
  struct stat info;
  ASSERT_EQ(stat(store.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace demo
