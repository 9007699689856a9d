// Connections that break off while the package downloads: cut, stalled past
// the low-speed limit, or refused with 503. The download continues from the
// bytes in the file, with growing pauses, and fails only when the
// reconnections are used up; a closed installer continues on its next
// start, unless the package changed on the server.
#include "install/download_resume.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "install/install_fixture_test.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace {

using installtest::PackageService;
using installtest::RecordingDelegate;
using installtest::ZipEntrySpec;
using testsupport::Reply;

constexpr int64_t kDataBytes = 2 * 1024 * 1024;
constexpr int64_t kCutAfter = 300 * 1024;

const std::string kData = testsupport::PatternBody(kDataBytes);

std::vector<ZipEntrySpec> LargePackage(const std::string& data = kData) {
  // Stored: the package is as large as its data.
  return {{"IHStarter.run", "#!/bin/sh\n"}, {"data/big.bin", data, false}};
}

DownLoadControl::TransferPatience QuickPatience() {
  DownLoadControl::TransferPatience patience;
  patience.first_reconnect_pause = std::chrono::milliseconds(20);
  return patience;
}

// Runs one installation to its end with `patience`.
void Install(const InstallConfig& config, RecordingDelegate* delegate,
             DownLoadControl::TransferPatience patience = QuickPatience()) {
  auto control = std::make_shared<DownLoadControl>(delegate, config);
  control->SetTransferPatience(patience);
  control->Start();
  EXPECT_TRUE(delegate->WaitForEnd(std::chrono::seconds(60)));
  control->Stop();
}

Reply Served(const PackageService& service) {
  Reply reply;
  reply.body = testsupport::ReadFile(service.PackagePath());
  reply.piece_bytes = 16 * 1024;
  return reply;
}

// Serves the package-info reply and the large package; what each request for
// the package gets is then set with RouteSequence. The whole package's reply.
Reply ServeLargePackage(PackageService* service) {
  service->ServePackage(LargePackage());
  service->ServeInfo("");
  return Served(*service);
}

Reply CutAfter(Reply reply, int64_t bytes) {
  reply.cut_after = bytes;
  return reply;
}

Reply Status(int status) {
  Reply reply;
  reply.status = status;
  reply.body = "busy";
  return reply;
}

// Progress never goes back: a reconnection goes on from where it was.
void ExpectSteadyProgress(const RecordingDelegate& delegate) {
  int last = 0;
  for (const installtest::Event& event : delegate.events()) {
    if (event.stage >= 0) continue;
    EXPECT_GE(event.progress, last);
    last = event.progress;
  }
}

std::string Installed(const InstallConfig& config, const std::string& name) {
  return testsupport::ReadFile(installtest::InstallDir(config) + name);
}

TEST(DownloadResumeRecordTest, ParsesOnlyWhatItWroteAndFitsOnlyTheSamePackage) {
  DownloadResumeRecord record;
  record.url = "https://cdn.example/games/harbor.zip?token=1";
  record.total = 6'400'000'000;
  record.sha256 = "AB12";
  record.etag = "\"v1\"";
  DownloadResumeRecord read;
  ASSERT_TRUE(ParseResumeRecord(SerializeResumeRecord(record), &read));
  EXPECT_EQ(read.url, record.url);
  EXPECT_EQ(read.total, record.total);
  EXPECT_EQ(read.etag, record.etag);
  EXPECT_EQ(SerializeResumeRecord(read), SerializeResumeRecord(record));
  for (const char* damaged : {"", "[]",
                              "{\"url\":\"\",\"total\":1,\"sha256\":\"\",\"etag\":\"\","
                              "\"last_modified\":\"\"}",
                              "{\"url\":\"u\",\"total\":\"1\",\"sha256\":\"\",\"etag\":\"\","
                              "\"last_modified\":\"\"}",
                              "{\"url\":\"u\",\"total\":1}", "{\"url\":\"u\""}) {
    EXPECT_FALSE(ParseResumeRecord(damaged, &read)) << damaged;
  }

  const struct {
    const char* url;
    const char* sha256;
    bool fits;
  } cases[] = {
      {"https://cdn.example/games/harbor.zip?token=2", "ab12", true},  // another signed link
      {"https://cdn.example/games/harbor.zip", "AB12", true},
      {"https://cdn.example/games/harbor-2.zip?token=1", "AB12", false},
      {"https://cdn.example/games/harbor.zip?token=1", "CD34", false},
      {"https://cdn.example/games/harbor.zip?token=1", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ResumeRecordFits(record, c.url, c.sha256), c.fits) << c.url;
  // With no digest on either side, only a validator lets the server tell.
  record.sha256.clear();
  EXPECT_TRUE(ResumeRecordFits(record, record.url, ""));
  record.etag.clear();
  EXPECT_FALSE(ResumeRecordFits(record, record.url, ""));
  record.last_modified = "Tue, 15 Dec 2026 10:00:00 GMT";
  EXPECT_TRUE(ResumeRecordFits(record, record.url, ""));
}

TEST(DroppedConnectionTest, EachKindOfBreakContinuesFromTheBytesInTheFile) {
  const struct {
    const char* what;
    bool cut, stall;
    int status;
  } cases[] = {
      {"cut", true, false, 0},
      {"stalled", false, true, 0},
      {"503", false, false, 503},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackageService service;
    const Reply whole = ServeLargePackage(&service);
    Reply first = c.status != 0 ? Status(c.status) : CutAfter(whole, c.cut ? kCutAfter : -1);
    if (c.stall) first.stall_after = kCutAfter;
    service.server.RouteSequence("/package.zip", {first, whole});
    RecordingDelegate delegate;
    const InstallConfig config = installtest::MakeConfig(service);
    DownLoadControl::TransferPatience patience = QuickPatience();
    patience.low_speed_seconds = 1;
    patience.low_speed_bytes_per_second = 1000;
    Install(config, &delegate, patience);

    EXPECT_EQ(delegate.Stages(), "0,1,5:1,1,2,3");
    EXPECT_TRUE(testsupport::SameBytes(Installed(config, "data/big.bin"), kData));
    const auto requests = service.server.RequestsFor("/package.zip");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].HasHeader("Range"));
    EXPECT_EQ(requests[1].Header("Range"),
              c.status != 0 ? "" : "bytes=" + std::to_string(kCutAfter) + "-");
    // The request keeps its "?t=" suffix.
    EXPECT_EQ(requests[1].target, requests[0].target);
    ExpectSteadyProgress(delegate);
  }
}

TEST(DroppedConnectionTest, ReconnectionsAreCountedAfreshOnceBytesArrive) {
  PackageService service;
  const Reply whole = ServeLargePackage(&service);
  // Four failures, then a transfer that brings bytes and breaks off, then
  // four more: nine reconnections in all, never more than five in a row.
  service.server.RouteSequence("/package.zip", {Status(503), Status(502), Status(503), Status(500),
                                                CutAfter(whole, kCutAfter), Status(503),
                                                Status(503), Status(503), Status(503), whole});
  RecordingDelegate delegate;
  const InstallConfig config = installtest::MakeConfig(service);
  Install(config, &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,5:1,5:2,5:3,5:4,1,5:1,5:2,5:3,5:4,5:5,1,2,3");
  EXPECT_TRUE(testsupport::SameBytes(Installed(config, "data/big.bin"), kData));
}

TEST(DroppedConnectionTest, FailsWhenTheReconnectionsAreUsedUp) {
  PackageService service;
  ServeLargePackage(&service);
  service.server.RouteSequence("/package.zip", {Status(503)});
  RecordingDelegate delegate;
  Install(installtest::MakeConfig(service), &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,5:1,5:2,5:3,5:4,5:5,4:102");
  EXPECT_EQ(service.server.RequestsFor("/package.zip").size(), 6u);
}

TEST(DroppedConnectionTest, ClientErrorsAreNotRetried) {
  PackageService service;
  const Reply whole = ServeLargePackage(&service);
  service.server.RouteSequence("/package.zip", {Status(404), whole});
  RecordingDelegate delegate;
  Install(installtest::MakeConfig(service), &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,4:102");
  EXPECT_EQ(service.server.RequestsFor("/package.zip").size(), 1u);
}

TEST(DroppedConnectionTest, ClosingTheWindowEndsThePauseAtOnce) {
  PackageService service;
  ServeLargePackage(&service);
  service.server.RouteSequence("/package.zip", {Status(503)});
  RecordingDelegate delegate;
  auto control = std::make_shared<DownLoadControl>(&delegate, installtest::MakeConfig(service));
  DownLoadControl::TransferPatience patience;
  patience.first_reconnect_pause = std::chrono::hours(1);
  control->SetTransferPatience(patience);
  control->Start();
  ASSERT_TRUE(delegate.WaitForStage(Reconnecting));
  control->Stop();  // would wait an hour if the pause did not end
  EXPECT_EQ(delegate.Stages(), "0,1,5:1,4:102");
}

// The first run is closed half-way; what a second run of the same installer
// asks for, and what it installs.
class NextStartTest : public ::testing::Test {
 protected:
  // Serves `package` with an ETag, stalling after kCutAfter bytes, and closes
  // the first run once those have arrived.
  void RunAndClose(const std::string& etag, const std::string& info_members) {
    service_.ServePackage(LargePackage());
    service_.ServeInfo(info_members);
    Reply stalled = Served(service_);
    stalled.headers = {{"ETag", etag}};
    stalled.stall_after = kCutAfter;
    service_.server.RouteSequence("/package.zip", {stalled});
    config_ = installtest::MakeConfig(service_);
    RecordingDelegate first;
    auto control = std::make_shared<DownLoadControl>(&first, config_);
    control->Start();
    // The stalled reply has sent all it will once progress says so.
    while (PartialSize() < kCutAfter) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    control->Stop();
    EXPECT_EQ(first.Stages(), "0,1,4:102");
    service_.server.ClearLog();
  }

  int64_t PartialSize() {
    std::error_code error;
    const auto size = std::filesystem::file_size(
        installtest::InstallDir(config_) + "Tmpdown/game_7_42.tmp", error);
    return error ? -1 : static_cast<int64_t>(size);
  }

  PackageService service_;
  InstallConfig config_;
};

TEST_F(NextStartTest, ContinuesWhereTheClosedRunStopped) {
  RunAndClose("\"v1\"", "");
  // What else lay in the folder goes; the partial package and its record stay.
  const std::string tmpdown = installtest::InstallDir(config_) + "Tmpdown/";
  testsupport::WriteFile(tmpdown + "game_7_42_1700000000.tmp", "an older run's");
  Reply whole = Served(service_);
  whole.headers = {{"ETag", "\"v1\""}};
  service_.server.Route("/package.zip", whole);
  RecordingDelegate second;
  Install(config_, &second);
  EXPECT_EQ(second.Stages(), "0,1,2,3");
  const auto requests = service_.server.RequestsFor("/package.zip");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Range"), "bytes=" + std::to_string(kCutAfter) + "-");
  EXPECT_EQ(requests[0].Header("If-Range"), "\"v1\"");
  EXPECT_TRUE(testsupport::SameBytes(Installed(config_, "data/big.bin"), kData));
  // The first progress report of the second run counts the kept bytes.
  for (const installtest::Event& event : second.events()) {
    if (event.stage < 0) {
      EXPECT_GE(event.progress, 2 + static_cast<int>(kCutAfter * 100 / (kDataBytes + 200) * 0.8));
      break;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(tmpdown));
}

TEST_F(NextStartTest, PackageChangedOnTheServerStartsFromZero) {
  RunAndClose("\"v1\"", "");
  const std::string new_data = testsupport::PatternBody(kDataBytes / 2);
  service_.ServePackage(LargePackage(new_data));
  Reply changed = Served(service_);
  changed.headers = {{"ETag", "\"v2\""}};
  service_.server.Route("/package.zip", changed);
  RecordingDelegate second;
  Install(config_, &second);
  EXPECT_EQ(second.Stages(), "0,1,2,3");
  const auto requests = service_.server.RequestsFor("/package.zip");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("If-Range"), "\"v1\"");  // answered with 200 and v2
  EXPECT_TRUE(testsupport::SameBytes(Installed(config_, "data/big.bin"), new_data));
}

TEST_F(NextStartTest, AnotherDigestInTheReplyStartsFromZero) {
  RunAndClose("\"v1\"", "\"sha256\":\"" + std::string(64, 'a') + "\"");
  const std::string package = testsupport::ReadFile(service_.PackagePath());
  service_.ServeInfo("\"sha256\":\"" + installtest::Sha256Hex(package) + "\"");
  Reply whole = Served(service_);
  whole.headers = {{"ETag", "\"v1\""}};
  service_.server.Route("/package.zip", whole);
  RecordingDelegate second;
  Install(config_, &second);
  EXPECT_EQ(second.Stages(), "0,1,2,3");
  const auto requests = service_.server.RequestsFor("/package.zip");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].HasHeader("Range"));
}

}  // namespace
