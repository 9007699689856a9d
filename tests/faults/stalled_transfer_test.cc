// Servers that stop sending: a package body that stalls half-way, one whose
// connection is cut, and a package-info reply that never comes. A stalled
// transfer waits (the low-speed limit allows long pauses), so it ends when
// the user closes the window; a cut one continues where it broke off.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "install/install_fixture_test.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace {

using installtest::PackageService;
using installtest::RecordingDelegate;
using testsupport::Reply;

constexpr int64_t kPackageBytes = 2 * 1024 * 1024;
constexpr int64_t kSentBytes = 300 * 1024;

// Serves a package of about 2 MiB whose transfer `reply` shapes.
void ServeLargePackage(PackageService* service, const Reply& reply) {
  service->ServePackage({{"IHStarter.run", "#!/bin/sh\n"},
                         {"data/big.bin", testsupport::PatternBody(kPackageBytes), false}},
                        reply);
  service->ServeInfo("");
}

// Size of the partial package in the install folder's "Tmpdown" (beside
// it lies its resume record); -1 when there is none.
int64_t PartialFileSize(const InstallConfig& config) {
  std::error_code error;
  const auto size =
      std::filesystem::file_size(WideToUtf8(config.install_dir) + "Tmpdown/game_7_42.tmp", error);
  return error ? -1 : static_cast<int64_t>(size);
}

TEST(StalledTransferTest, BodyStalledHalfWayEndsWhenTheWindowCloses) {
  PackageService service;
  Reply reply;
  reply.stall_after = kSentBytes;
  ServeLargePackage(&service, reply);
  RecordingDelegate delegate;
  const InstallConfig config = installtest::MakeConfig(service);
  auto control = std::make_shared<DownLoadControl>(&delegate, config);
  control->Start();
  ASSERT_TRUE(delegate.WaitForProgress());
  // Nothing more comes: the run is still downloading a moment later.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(delegate.Stages(), "0,1");

  control->Stop();  // returns only after the run has ended
  EXPECT_EQ(delegate.Stages(), "0,1,4:102");
  // The part received stays for a later resume.
  EXPECT_EQ(PartialFileSize(config), kSentBytes);
}

TEST(StalledTransferTest, BodyCutAgainAndAgainArrivesPieceByPiece) {
  PackageService service;
  Reply reply;
  reply.cut_after = kSentBytes;
  ServeLargePackage(&service, reply);
  RecordingDelegate delegate;
  auto control = std::make_shared<DownLoadControl>(&delegate, installtest::MakeConfig(service));
  DownLoadControl::TransferPatience patience;
  patience.first_reconnect_pause = std::chrono::milliseconds(20);
  control->SetTransferPatience(patience);
  control->Start();
  ASSERT_TRUE(delegate.WaitForEnd());
  control->Stop();
  // Every connection brings 300 KiB more before it is cut: each reconnection
  // is the first after bytes arrived, and the package comes whole.
  const std::string stages = delegate.Stages();
  EXPECT_EQ(stages.substr(0, 9), "0,1,5:1,1") << stages;
  EXPECT_EQ(stages.find("5:2"), std::string::npos) << stages;
  EXPECT_EQ(stages.substr(stages.size() - 4), ",2,3") << stages;
  const auto requests = service.server.RequestsFor("/package.zip");
  ASSERT_GE(requests.size(), 7u);
  EXPECT_EQ(requests[1].Header("Range"), "bytes=" + std::to_string(kSentBytes) + "-");
}

TEST(StalledTransferTest, PackageInfoThatNeverComesEndsWhenTheWindowCloses) {
  PackageService service;
  Reply reply;
  reply.header_delay_ms = 600 * 1000;
  reply.body = "{\"code\":0,\"data\":{\"url\":\"" + service.server.Url("/package.zip") + "\"}}";
  service.server.Route("/package/package-info", reply);
  RecordingDelegate delegate;
  auto control = std::make_shared<DownLoadControl>(&delegate, installtest::MakeConfig(service));
  control->Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(delegate.Stages(), "");
  control->Stop();
  EXPECT_EQ(delegate.Stages(), "4:100");
}

}  // namespace
