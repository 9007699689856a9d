// Symbolic links planted where the installer expects its own folders and
// files: nothing outside the install folder and the entries the installer
// owns may be read, written, re-moded or deleted through them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "install/autostart_entry.h"
#include "install/install_fixture_test.h"
#include "platform/xdg_folders.h"
#include "tests/support/temp_home.h"
#include "util/folder_utils.h"
#include "util/text_convert.h"

namespace installtest {
namespace {

using testsupport::MakeTempDir;
using testsupport::ReadFile;
using testsupport::WriteFile;

// What a tree holds: relative path -> content ("<dir>" for a folder), with
// each entry's mode and modification time, the tree's root included.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  PathList folders{Utf8ToWide(root)};
  ListSubdirectories(Utf8ToWide(root), folders, L"*");
  for (const std::wstring& wide_folder : folders) {
    const std::string folder = WideToUtf8(wide_folder);
    struct stat st;
    // lstat describes a link itself, so an entry turned into a link would show a different mode
    // even if its target looked the same.
    lstat(folder.c_str(), &st);
    // A folder's time moves when an entry is created, removed or renamed directly in it, so even a
    // file made and deleted again within the run is noticed.
    out[folder] = "<dir> " + std::to_string(st.st_mode) + " " + std::to_string(st.st_mtime);
    PathList files;
    ListFiles(wide_folder, files, L"*");
    for (const std::wstring& file : files) {
      const std::string path = WideToUtf8(file);
      lstat(path.c_str(), &st);
      out[path] = ReadFile(path) + " " + std::to_string(st.st_mode);
    }
  }
  return out;
}

// An outside folder with files and a subfolder, all with old times.
std::string MakeOutsideTree() {
  const std::string outside = MakeTempDir("outside");
  EXPECT_TRUE(WriteFile(outside + "/keep.txt", "precious"));
  EXPECT_TRUE(WriteFile(outside + "/sub/deeper.txt", "also precious"));
  // The snapshot keeps this mode, so a run that gave the folder 0755 or 0777 through a link would
  // show.
  chmod(outside.c_str(), 0750);
  const struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  // Comes after the writes above, which would set the folder's time to now again. Any later
  // creation or deletion in it moves the time on from 1000000000, a difference that whole seconds
  // are enough to show.
  utimensat(AT_FDCWD, outside.c_str(), old_times, 0);
  return outside;
}

// Plants `name` in the install folder as a link to a fresh outside tree,
// whose path it returns.
std::string PlantLinkToOutsideTree(const InstallConfig& config, const char* name) {
  const std::string outside = MakeOutsideTree();
  // The folder has to exist before the link can be put in it. Its path ends with a separator, so
  // the name is appended directly.
  CreateDirectoryPath(config.install_dir);
  EXPECT_EQ(symlink(outside.c_str(), (Narrow(config.install_dir) + name).c_str()), 0);
  return outside;
}

// True for a dangling link too, since lstat does not look at the target.
bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A link to a regular file gives false, which lets a test tell a replaced link from one still in
// place.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Plants the link where the run keeps its download folder. The run must end as usual and clear
// away the link alone, without emptying the folder behind it.
TEST(PlantedLinksTest, TmpdownLinkIsRemovedAsALinkAndItsTargetKept) {
  PackageService service;
  service.ServeInfo("");
  service.ServePackage(GamePackage());
  InstallConfig config = MakeConfig(service);
  const std::string dir = Narrow(config.install_dir);
  const std::string outside = PlantLinkToOutsideTree(config, "Tmpdown");
  const auto before = Snapshot(outside);

  RecordingDelegate delegate;
  RunInstallation(config, &delegate);

  EXPECT_EQ(delegate.Stages(), "0,1,2,3");
  EXPECT_EQ(Snapshot(outside), before) << "the link's target changed";
  struct stat st;
  // A failing lstat means that nothing has this name any more; stat would also fail for a dangling
  // link left there.
  EXPECT_NE(lstat((dir + "Tmpdown").c_str(), &st), 0) << "Tmpdown is left behind";
}

// Tmpdown is a real folder here and only the two files in it are links. The served ETag and the
// planted record agree, so a run that read the record through its link would have grounds to
// resume.
TEST(PlantedLinksTest, LinksInPlaceOfThePartialPackageOrItsRecordAreNeverFollowed) {
  PackageService service;
  service.ServeInfo("");
  Reply reply;
  reply.headers = {{"ETag", "\"v1\""}};
  service.ServePackage(GamePackage(), reply);
  InstallConfig config = MakeConfig(service);
  const std::string tmpdown = Narrow(config.install_dir) + "Tmpdown/";
  // A record that would fit, and a partial file, both reached only through
  // links to files outside.
  const std::string outside = MakeOutsideTree();
  const std::string record = "{\"url\":\"" + service.server.Url("/package.zip") +
                             "\",\"total\":-1,\"sha256\":\"\",\"etag\":\"\\\"v1\\\"\","
                             "\"last_modified\":\"\"}";
  ASSERT_TRUE(WriteFile(outside + "/record", record));
  ASSERT_TRUE(WriteFile(outside + "/partial", "PK\x03\x04 planted"));
  CreateDirectoryPath(Utf8ToWide(tmpdown));
  ASSERT_EQ(symlink((outside + "/record").c_str(), (tmpdown + "game_7_42.resume").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/partial").c_str(), (tmpdown + "game_7_42.tmp").c_str()), 0);
  const auto before = Snapshot(outside);

  RecordingDelegate delegate;
  RunInstallation(config, &delegate);

  EXPECT_EQ(delegate.Stages(), "0,1,2,3");
  // A resumed download would ask for the rest with a Range header; its absence shows the package
  // was fetched from the start.
  EXPECT_FALSE(service.server.RequestsFor("/package.zip").at(0).HasHeader("Range"));
  EXPECT_EQ(Snapshot(outside), before) << "a link's target changed";
}

TEST(PlantedLinksTest, ExtractionNeverPassesThroughALinkInTheInstallFolder) {
  struct Case {
    const char* name;
    std::vector<ZipEntrySpec> package;
  };
  const std::string launcher = "#!/bin/sh\necho starting\n";
  // Each package begins with the launcher, so only the path through `data` can stop it. The second
  // also carries a folder entry with mode 0777, which would show as a change from the outside
  // folder's 0750 if it were applied through the link.
  const Case cases[] = {
      {"file below the link", {{"IHStarter.run", launcher}, {"data/file.txt", "planted"}}},
      {"folder entry of the link",
       {{"IHStarter.run", launcher}, {"data/", "", true, 0040777}, {"data/file.txt", "x"}}},
      {"folder below the link", {{"IHStarter.run", launcher}, {"data/deep/", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageService service;
    service.ServeInfo("");
    service.ServePackage(c.package);
    InstallConfig config = MakeConfig(service);
    const std::string dir = Narrow(config.install_dir);
    const std::string outside = PlantLinkToOutsideTree(config, "data");
    const auto before = Snapshot(outside);

    RecordingDelegate delegate;
    RunInstallation(config, &delegate);

    // The run fails with 102 after stage 2 and never reaches 3, the stage that ends the successful
    // runs above.
    EXPECT_EQ(delegate.Stages(), "0,1,2,4:102");
    EXPECT_EQ(Snapshot(outside), before) << "something changed outside the install folder";
    EXPECT_TRUE(IsLink(dir + "data"));
  }
}

TEST(PlantedLinksTest, OwnFilesReplaceALinkInsteadOfWritingThroughIt) {
  // Each of the installer's own files, planted as a link to an outside file
  // that exists, and as a dangling link to one that does not.
  const std::string home = testsupport::TempHome();
  struct Case {
    const char* name;
    std::function<std::string(const InstallConfig&)> path;
  };
  const Case cases[] = {
      {"autostart entry",
       [](const InstallConfig& c) { return Narrow(AutostartEntryPath(c.sdk_flodername)); }},
      {"desktop shortcut",
       [](const InstallConfig&) {
         return Narrow(platform::DesktopFolder()) + "/Iron Harbor.desktop";
       }},
      {"menu shortcut",
       [](const InstallConfig&) {
         return Narrow(platform::ApplicationsFolder()) + "/Iron Harbor/Iron Harbor.desktop";
       }},
      {"game configuration",
       [](const InstallConfig& c) { return Narrow(c.install_dir) + "gamecfg"; }},
      {"settings store",
       [](const InstallConfig&) {
         return Narrow(platform::XdgConfigHome()) + "/game-installer/registry.json";
       }},
  };
  for (const bool dangling : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dangling ? ", dangling link" : ", link to a file"));
      PackageService service;
      service.ServeInfo("");
      service.ServePackage(GamePackage());
      InstallConfig config = MakeConfig(service);
      const std::string outside = MakeTempDir("outside") + "/target";
      if (!dangling) {
        ASSERT_TRUE(WriteFile(outside, "[General]\nsecret=outside\n"));
        chmod(outside.c_str(), 0600);
      }
      const std::string own = c.path(config);
      ASSERT_TRUE(WriteFile(own, ""));  // makes the folders
      // The name must be free, as symlink fails on an existing entry.
      unlink(own.c_str());
      ASSERT_EQ(symlink(outside.c_str(), own.c_str()), 0);

      RecordingDelegate delegate;
      RunInstallation(config, &delegate);

      EXPECT_EQ(delegate.Stages(), "0,1,2,3");
      struct stat st;
      if (dangling) {
        EXPECT_NE(lstat(outside.c_str(), &st), 0) << "the link's target was created";
      } else {
        EXPECT_EQ(ReadFile(outside), "[General]\nsecret=outside\n");
        ASSERT_EQ(stat(outside.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
      }
      EXPECT_TRUE(IsRegularFile(own)) << "the link is still there";
      // The marker would turn up here if the installer had loaded the old file through the link
      // and written it back with its own values.
      EXPECT_EQ(ReadFile(own).find("secret"), std::string::npos) << "read through the link";
      // Several of these files lie in folders of the user that the next run uses as well, so the
      // file is removed before the next case.
      unlink(own.c_str());
      unlink(outside.c_str());
    }
  }
}

}  // namespace
}  // namespace installtest
