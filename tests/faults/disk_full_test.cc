// The install folder's file system fills up: during the download, and during
// the extraction of a package that inflates beyond the free space. Either
// way the run ends with the download/extraction failure, and nothing is
// left half-written by the extraction.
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
  faults::SmallDisk disk(1 * kMiB);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  PackageService service;
  // Stored, not deflated: the package itself is 4 MiB.
  service.ServePackage({{"IHStarter.run", "#!/bin/sh\n"},
                        {"data/big.bin", testsupport::PatternBody(4 * kMiB), false}});
  service.ServeInfo("");
  RecordingDelegate delegate;
  installtest::RunInstallation(ConfigOnDisk(service, disk), &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,4:102");
}

TEST(DiskFullTest, ExtractionBeyondTheFreeSpaceFailsAndRemovesThePartFile) {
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
  EXPECT_EQ(delegate.Stages(), "0,1,2,4:102");

  const std::string folder = WideToUtf8(config.install_dir);
  EXPECT_EQ(testsupport::ReadFile(folder + "IHStarter.run"), "#!/bin/sh\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "data/zeros.bin"));
  // The part file's space was given back.
  EXPECT_GT(disk.FreeBytes(), 1 * kMiB);
}

}  // namespace
