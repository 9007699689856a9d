/*
 * Runs whole installations against a local package service and judges them by the reports a
 * delegate received and the files left on disk. Stages() turns the reports into text: 0 to 3 are
 * Initializing, Downloading, Installing and Completed, and 4 is a failure followed by its code. In
 * these tests 100 ends a run in the package-info request, 102 one that fails later, and 103 one
 * whose package lacks the launcher. RunInstallation drives a run to its end, while the stop tests
 * call Start and Stop themselves to interrupt it at a chosen point.
 */
#include "install/download_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "install/install_fixture_test.h"
#include "tests/support/temp_home.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace installtest {
namespace {

using testsupport::ReadFile;

TEST(DownLoadControlTest, SuccessfulRunReportsStagesAndProgressInOrder) {
  PackageService service;
  service.ServeInfo("\"version\":\"1.0.3\",\"ver\":103");
  Reply slow;
  // GamePackage must be larger than one piece, or the transfer could finish without a progress
  // report in between.
  slow.piece_bytes = 16 * 1024;  // several progress values
  service.ServePackage(GamePackage(), slow);
  InstallConfig config = MakeConfig(service);
  RecordingDelegate delegate;
  RunInstallation(config, &delegate);

  EXPECT_EQ(delegate.Stages(), "0,1,2,3");
  bool downloading = false, installing = false;
  int progress_reports = 0;
  for (const Event& e : delegate.events()) {
    if (e.stage == Downloading) downloading = true;
    if (e.stage == Installing) installing = true;
    // A negative stage marks an event as a progress report; the checks below apply to those alone.
    if (e.stage >= 0) continue;
    ++progress_reports;
    // The flags follow the order of events, so progress is accepted only after Downloading and
    // before Installing was reported.
    EXPECT_TRUE(downloading && !installing) << "progress outside the transfer";
    // The transfer fills only part of the scale: its reports stay between 2 and 82, both included.
    EXPECT_GE(e.progress, 2);
    EXPECT_LE(e.progress, 82);
  }
  // Without this, a run that reported no progress would pass the loop unnoticed.
  EXPECT_GT(progress_reports, 0);

  std::string dir = InstallDir(config);
  EXPECT_EQ(ReadFile(dir + "IHStarter.run"), "#!/bin/sh\necho starting\n");
  EXPECT_EQ(ReadFile(dir + "data/level1.pak").size(), 200000u);
  EXPECT_TRUE(IsStartableProgram(dir + "IHStarter.run")) << "the launcher must be startable";
  EXPECT_FALSE(Exists(dir + "Tmpdown"));
}

TEST(DownLoadControlTest, DownloadsToATimeStampedFileAndUrl) {
  PackageService service;
  // The archive has no launcher on purpose: the run then ends with 103 and leaves the download
  // where it can be compared.
  ASSERT_TRUE(WriteZip(service.PackagePath(), {{"readme.txt", "no launcher here"}}));
  RawFileHost host(ReadFile(service.PackagePath()));
  // A package URL that has a query already gets a second "?".
  service.ServeInfoBody(R"({"code":0,"data":{"url":")" + host.Url("/p/game.zip?a=1") + "\"}}");
  InstallConfig config = MakeConfig(service);
  RecordingDelegate delegate;
  // Clock readings before and after the run bracket the stamp, so the test needs no fixed time.
  int64_t before = static_cast<int64_t>(time(nullptr));
  RunInstallation(config, &delegate);
  int64_t after = static_cast<int64_t>(time(nullptr));
  EXPECT_EQ(delegate.Stages(), "0,1,2,4:103");

  auto lines = host.RequestLines();
  // A single request shows that a missing launcher does not cause a second download.
  ASSERT_EQ(lines.size(), 1u);
  const std::string prefix = "GET /p/game.zip?a=1?t=";
  ASSERT_EQ(lines[0].compare(0, prefix.size(), prefix), 0) << lines[0];
  // The stamp runs from the end of the prefix to the space before the protocol version in the
  // request line.
  std::string stamp =
      lines[0].substr(prefix.size(), lines[0].find(' ', prefix.size()) - prefix.size());
  int64_t t = std::stoll(stamp);
  EXPECT_GE(t, before);
  EXPECT_LE(t, after);
  // std::stoll stops at the first character that is not a digit, so "1700000000&b=2" would pass
  // the range checks. Converting back and comparing shows that the stamp is nothing but the
  // number.
  EXPECT_EQ(std::to_string(t), stamp);
  // "103" leaves the download in place, under the one name of the game's
  // package, where the next start finds it.
  std::string temp = InstallDir(config) + "Tmpdown/game_7_42.tmp";
  EXPECT_EQ(ReadFile(temp), ReadFile(service.PackagePath()));
  EXPECT_EQ(ReadFile(InstallDir(config) + "readme.txt"), "no launcher here");
}

TEST(DownLoadControlTest, OtherFilesOfEarlierRunsAreClearedBeforeANewDownload) {
  PackageService service;
  service.ServeInfo("");
  service.ServePackage({{"readme.txt", "no launcher here"}});  // ends with "103"
  InstallConfig config = MakeConfig(service);
  const std::string temp = InstallDir(config) + "Tmpdown/";
  // What older installers left: parts under their own time stamps, and a
  // partial package without a record of what it is.
  ASSERT_TRUE(testsupport::WriteFile(temp + "game_7_42_1700000000.tmp", std::string(5000, 'x')));
  ASSERT_TRUE(testsupport::WriteFile(temp + "game_7_42_1700000100.tmp", std::string(7000, 'y')));
  ASSERT_TRUE(testsupport::WriteFile(temp + "game_7_42.tmp", std::string(3000, 'z')));
  RecordingDelegate delegate;
  RunInstallation(config, &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,2,4:103");

  PathList left;
  ListFiles(Utf8ToWide(temp), left, L"*");
  // Two files remain: the new package and its .resume record. The two time-stamped parts are gone.
  ASSERT_EQ(left.size(), 2u) << "old parts are still there";
  // The 3000 bytes of 'z' must not survive as the start of the new file.
  EXPECT_EQ(ReadFile(temp + "game_7_42.tmp"), ReadFile(service.PackagePath()));
  EXPECT_NE(ReadFile(temp + "game_7_42.resume").find("\"url\""), std::string::npos);
  // A Range header would mean the run tried to continue the partial file, which has no record to
  // say what it belongs to.
  EXPECT_FALSE(service.server.RequestsFor("/package.zip").at(0).HasHeader("Range"));
}

TEST(DownLoadControlTest, FailuresEndWithTheirCode) {
  struct Case {
    const char* name;
    const char* info;  // reply body; nullptr: a normal reply
    std::vector<ZipEntrySpec> package;
    int package_status;
    const char* stages;
  };
  std::vector<ZipEntrySpec> good = GamePackage();
  // The stages show how far a case gets. A bad info reply ends before stage 0, even if it carries
  // a URL; a 404 ends in the download, before stage 2; an unusable archive or a missing launcher
  // shows only once stage 2 has begun.
  const Case cases[] = {
      {"info refused", "{\"code\":1,\"data\":{\"url\":\"http://127.0.0.1:1/x\"}}", good, 200,
       "4:100"},
      {"info not json", "<html>busy</html>", good, 200, "4:100"},
      {"package missing", nullptr, good, 404, "0,1,4:102"},
      {"empty archive", nullptr, {}, 200, "0,1,2,4:102"},
      {"launcher missing", nullptr, {{"other.txt", "x"}}, 200, "0,1,2,4:103"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageService service;
    if (c.info) {
      service.ServeInfoBody(c.info);
    } else {
      service.ServeInfo("");
    }
    Reply reply;
    reply.status = c.package_status;
    service.ServePackage(c.package, reply);
    InstallConfig config = MakeConfig(service);
    RecordingDelegate delegate;
    auto start = std::chrono::steady_clock::now();
    RunInstallation(config, &delegate);
    EXPECT_EQ(delegate.Stages(), c.stages);
    if (std::string(c.name) == "empty archive") {
      // Two attempts, each followed by its pause; a package that cannot be
      // extracted is not kept for the next start.
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
      EXPECT_FALSE(IsDirectory(config.install_dir + L"Tmpdown"));
    }
    // rfind with position 0 matches only at the start, so this picks the two cases whose names
    // begin with "info". They must end without asking for the package.
    if (std::string(c.name).rfind("info", 0) == 0) {
      EXPECT_TRUE(service.server.RequestsFor("/package.zip").empty());
    }
  }
}

TEST(DownLoadControlTest, DamagedLastEntryKeepsEarlierEntriesAndFails) {
  PackageService service;
  service.ServeInfo("");
  std::vector<ZipEntrySpec> entries = GamePackage();
  // This entry comes last, so the others are extracted before the damage is met. Its text has to
  // appear unchanged in the archive for the marker search to find it.
  entries.push_back({"last.bin", "MARKER-of-the-damaged-entry", false});
  service.ServePackage(entries);
  std::size_t at = FindInFile(service.PackagePath(), "MARKER");
  ASSERT_NE(at, std::string::npos);
  // Offset 2 hits the R of MARKER, which alters the entry's data and leaves the archive's
  // structure intact.
  ASSERT_TRUE(FlipByte(service.PackagePath(), at + 2));
  Reply damaged;
  // The file is read again after the flip, so the route serves the damaged bytes.
  damaged.body = ReadFile(service.PackagePath());
  service.server.Route("/package.zip", damaged);
  InstallConfig config = MakeConfig(service);
  RecordingDelegate delegate;
  RunInstallation(config, &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,2,4:102");
  // Extraction is not rolled back: an earlier entry stays although the run failed, while the
  // damaged one leaves no file.
  EXPECT_EQ(ReadFile(InstallDir(config) + "uninstall.exe"), "uninstaller");
  EXPECT_FALSE(Exists(InstallDir(config) + "last.bin"));
}

TEST(DownLoadControlTest, EntryNamesStayInsideTheInstallFolder) {
  PackageService service;
  service.ServeInfo("");
  std::vector<ZipEntrySpec> entries = GamePackage();
  // A drive prefix is dropped rather than refused: C:\evil.dll becomes evil.dll in the install
  // folder and the run succeeds.
  entries.push_back({"C:\\evil.dll", "drive"});
  service.ServePackage(entries);
  InstallConfig config = MakeConfig(service);
  RecordingDelegate delegate;
  RunInstallation(config, &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,2,3");
  EXPECT_EQ(ReadFile(InstallDir(config) + "evil.dll"), "drive");

  PackageService second;
  second.ServeInfo("");
  // A parent step, in contrast, fails the run with 102 instead of being stripped.
  second.ServePackage({{"IHStarter.run", "x"}, {"..\\evil2.dll", "parent"}});
  InstallConfig config2 = MakeConfig(second);

  RecordingDelegate delegate2;
  RunInstallation(config2, &delegate2);
  EXPECT_EQ(delegate2.Stages(), "0,1,2,4:102");
  std::string parent = Narrow(config2.install_dir) + "../";
  EXPECT_FALSE(Exists(parent + "evil2.dll"));
  // Where a backslash is an ordinary character, the entry could also become a file literally named
  // ..\evil2.dll, so that name is looked for in both folders.
  EXPECT_FALSE(Exists(parent + "..\\evil2.dll"));
  EXPECT_FALSE(Exists(Narrow(config2.install_dir) + "..\\evil2.dll"));
}

// A non-empty string has to match the package's SHA-256, so "not hex" fails just like a wrong
// digest. An empty string, null or a value of another type counts as no digest, and the package
// installs.
TEST(DownLoadControlTest, PackageDigestIsCheckedBeforeExtraction) {
  const struct {
    const char* name;
    const char* member;  // "data"."sha256" as sent; "MATCHING" is replaced
    bool installs;
  } cases[] = {
      {"matching, either case", "\"MATCHING\"", true},
      {"mismatching", "\"0000000000000000000000000000000000000000000000000000000000000000\"",
       false},
      {"no digest at all", "\"not hex\"", false},
      // A service that sends the member empty names no digest.
      {"null", "null", true},
      {"empty", "\"\"", true},
      {"number", "12", true},
      {"object", "{}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackageService service;
    service.ServePackage(GamePackage());
    std::string digest = Sha256Hex(ReadFile(service.PackagePath()));
    // Raises every second character, giving a digest of mixed case that must still match. Digits
    // are unchanged by toupper.
    for (std::size_t i = 0; i < digest.size(); i += 2)
      digest[i] = static_cast<char>(toupper(digest[i]));
    std::string member = c.member;
    if (member == "\"MATCHING\"") member = "\"" + digest + "\"";
    service.ServeInfo("\"sha256\":" + member);
    InstallConfig config = MakeConfig(service);
    RecordingDelegate delegate;
    RunInstallation(config, &delegate);
    // A mismatch is found only after stage 2 was reported, yet before an entry is written, as the
    // next two checks show.
    EXPECT_EQ(delegate.Stages(), c.installs ? "0,1,2,3" : "0,1,2,4:102");
    EXPECT_EQ(Exists(InstallDir(config) + "IHStarter.run"), c.installs);
    EXPECT_EQ(Exists(InstallDir(config) + "data"), c.installs);
    // A package that does not match is not kept for the next start, and
    // nothing inflated beside it is left.
    if (!c.installs) EXPECT_FALSE(Exists(InstallDir(config) + "Tmpdown"));
  }
}

TEST(DownLoadControlTest, StopDuringSlowTransferEndsWith102AfterTheRun) {
  PackageService service;
  service.ServeInfo("");
  Reply trickle;
  trickle.piece_bytes = 1024;
  // The 64 KiB entry alone takes 64 pieces of 1024 bytes, 64 * 50 ms = 3.2 s, which leaves time to
  // stop in the middle.
  trickle.piece_delay_ms = 50;
  std::vector<ZipEntrySpec> entries = GamePackage();
  entries.push_back({"data/stored.bin", std::string(64 * 1024, 'S'), false});  // 3 s of trickle
  service.ServePackage(entries, trickle);
  InstallConfig config = MakeConfig(service);
  RecordingDelegate delegate;
  // The control gets a pointer to the delegate, so the delegate is declared first and is destroyed
  // after this reference is released.
  auto control = std::make_shared<DownLoadControl>(&delegate, config);
  control->Start();
  // Waiting for progress makes sure that Stop meets a running transfer and not the info request,
  // which would end with 100.
  ASSERT_TRUE(delegate.WaitForProgress());
  auto start = std::chrono::steady_clock::now();
  control->Stop();
  // Stop returns only after the run has sent its last report.
  EXPECT_EQ(delegate.Stages(), "0,1,4:102");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(DownLoadControlTest, StopDuringPackageInfoRequestReturnsPromptly) {
  PackageService service;
  Reply stalled;
  stalled.body = "{}";
  // The server holds its headers back for 60 s, so Stop can return within the 10 s allowed below
  // only by breaking off the wait.
  stalled.header_delay_ms = 60000;
  service.server.Route("/package/package-info", stalled);
  InstallConfig config = MakeConfig(service);
  RecordingDelegate delegate;
  auto control = std::make_shared<DownLoadControl>(&delegate, config);
  control->Start();
  // Let the request reach the server.
  for (int i = 0; i < 200 && service.server.Requests().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The loop above gives up after 200 * 10 ms = 2 s; without this check, a stop before the request
  // was sent could pass for an aborted one.
  ASSERT_FALSE(service.server.Requests().empty());
  auto start = std::chrono::steady_clock::now();
  control->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(delegate.Stages(), "4:100");
}

TEST(DownLoadControlTest, StopRightAfterStartNeverDownloads) {
  PackageService service;
  service.ServeInfo("");
  service.ServePackage(GamePackage());
  InstallConfig config = MakeConfig(service);
  RecordingDelegate delegate;
  auto control = std::make_shared<DownLoadControl>(&delegate, config);
  control->Start();
  control->Stop();
  std::string stages = delegate.Stages();
  // Both results are valid because Stop races with the run's thread: it may land in the info
  // request, or after it, when stages 0 and 1 are already reported.
  EXPECT_TRUE(stages == "4:100" || stages == "0,1,4:102") << stages;
  EXPECT_FALSE(Exists(InstallDir(config) + "IHStarter.run"));
}

// A delegate whose first report of `stage` throws, as a faulty receiver might.
class ThrowingDelegate : public RecordingDelegate {
 public:
  explicit ThrowingDelegate(int stage) : stage_(stage) {}
  void OnStatus(int stage, const std::wstring& text) override {
    // Recorded before the throw, so the report that failed still appears in Stages().
    RecordingDelegate::OnStatus(stage, text);
    if (stage == stage_) throw std::runtime_error("receiver failed");
  }

 private:
  int stage_;
};

// An exception from the receiver is turned into an ordinary failure report. Thrown at stage 0, it
// skips the download and gives "0,4:102"; the info request was already over, hence 102 and not
// 100.
TEST(DownLoadControlTest, ExceptionEscapingAStepEndsTheRunWithItsCode) {
  const struct {
    int throwing_stage;
    const char* stages;
  } cases[] = {
      {Initializing, "0,4:102"},
      {Installing, "0,1,2,4:102"},
      {Completed, "0,1,2,3"},  // the run had ended: nothing more is sent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stages);
    PackageService service;
    service.ServeInfo("");
    service.ServePackage(GamePackage());
    ThrowingDelegate delegate(c.throwing_stage);
    RunInstallation(MakeConfig(service), &delegate);
    EXPECT_EQ(delegate.Stages(), c.stages);
  }
}

TEST(DownLoadControlTest, ConstructorCreatesTheInstallFolder) {
  PackageService service;
  InstallConfig config = MakeConfig(service);
  // The test creates none of a, b and c, so the constructor has to make the whole chain.
  config.install_dir = Utf8ToWide(testsupport::TempHome()) + L"/a/b/c/";
  RecordingDelegate delegate;
  auto control = std::make_shared<DownLoadControl>(&delegate, config);
  EXPECT_TRUE(IsDirectory(config.install_dir));
  // Nothing is reported before Start is called.
  EXPECT_TRUE(delegate.events().empty());
}
}  // namespace
}  // namespace installtest
