// The install folder's file system has no room: for the package (found as
// soon as its size is announced), for what it unpacks to (found before
// anything is extracted), or, for a package of unannounced size, it fills up
// during the download. Each ends with the download/extraction failure, the
// first two with the disk-space warning too, and nothing half-written is
// left where the game goes.
#include <gtest/gtest.h>

#include <filesystem>

#include "install/install_fixture_test.h"
#include "small_disk.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace {

using installtest::PackageService;
using installtest::RecordingDelegate;
using installtest::ZipEntrySpec;

constexpr uint64_t kMiB = 1024 * 1024;

InstallConfig ConfigOnDisk(const PackageService& service, const faults::SmallDisk& disk) {
  InstallConfig config = installtest::MakeConfig(service);
  config.install_dir = Utf8ToWide(disk.path()) + L"/Iron Harbor/";
  return config;
}

TEST(DiskFullTest, DownloadLargerThanTheFreeSpaceFails) {
  for (bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "size announced" : "chunked");
    faults::SmallDisk disk(1 * kMiB);
    if (!disk.ok()) GTEST_SKIP() << disk.error();
    PackageService service;
    testsupport::Reply reply;
    reply.chunked = !announced;
    // Stored, not deflated: the package itself is 4 MiB.
    service.ServePackage({{"IHStarter.run", "#!/bin/sh\n"},
                          {"data/big.bin", testsupport::PatternBody(4 * kMiB), false}},
                         reply);
    service.ServeInfo("");
    RecordingDelegate delegate;
    installtest::RunInstallation(ConfigOnDisk(service, disk), &delegate);
    EXPECT_EQ(delegate.Stages(), "0,1,4:102");
    // With its size known, the package is refused before a byte is written.
    EXPECT_EQ(delegate.insufficient_space_reports(), announced ? 1 : 0);
    if (announced) EXPECT_GT(disk.FreeBytes(), 900 * 1024u);
  }
}

TEST(DiskFullTest, PackageThatUnpacksBeyondTheFreeSpaceFailsBeforeExtracting) {
  faults::SmallDisk disk(2 * kMiB);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  PackageService service;
  // A few KiB to download, 8 MiB once inflated.
  service.ServePackage(
      {{"IHStarter.run", "#!/bin/sh\n"}, {"data/zeros.bin", std::string(8 * kMiB, '\0')}});
  service.ServeInfo("");
  RecordingDelegate delegate;
  const InstallConfig config = ConfigOnDisk(service, disk);
  installtest::RunInstallation(config, &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,4:102");
  EXPECT_EQ(delegate.insufficient_space_reports(), 1);

  const std::string folder = WideToUtf8(config.install_dir);
  EXPECT_FALSE(std::filesystem::exists(folder + "IHStarter.run"));
  EXPECT_FALSE(std::filesystem::exists(folder + "data/zeros.bin"));
}

}  // namespace
