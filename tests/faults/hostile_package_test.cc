// Packages that fight the installation: entries that would put a folder
// where the launcher belongs, and entries that declare or inflate to far
// more than they carry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fault_fixture.h"
#include "install/install_fixture_test.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace {

using installtest::PackageService;
using installtest::RecordingDelegate;
using installtest::ZipEntrySpec;

constexpr uint64_t kMiB = 1024 * 1024;
const char kLauncher[] = "#!/bin/sh\necho starting\n";

// Compared before and after a run to see whether a shortcut was added. The iterator throws when
// the Desktop folder is missing, so the temporary HOME must already have one.
std::size_t DesktopEntries() {
  std::size_t count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(testsupport::TempHome() + "/Desktop")) {
    (void)entry;
    ++count;
  }
  return count;
}

// One installation, with how far it raised the process's peak resident
// memory above what the process held when it started.
struct MeasuredRun {
  bool measured = false;  // false: the kernel does not let the peak be reset
  std::string stages;
  uint64_t memory_growth = 0;
};

// Build the package and its service before calling this, so that their resident memory is already
// in the baseline and is not counted as growth. When the reset fails, nothing is installed and
// stages stays empty, so callers must check measured before they look at the other results.
MeasuredRun InstallMeasuringMemory(const InstallConfig& config) {
  MeasuredRun run;
  const uint64_t resident = faults::ResetPeakMemory();
  if (resident == 0) return run;
  RecordingDelegate delegate;
  installtest::RunInstallation(config, &delegate);
  run.measured = true;
  run.stages = delegate.Stages();
  run.memory_growth = faults::PeakMemory() - resident;
  return run;
}

// Uses lstat, so a symbolic link to a folder does not count as one; a missing path gives false.
bool IsFolder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// In the first two cases no entries clash, but a folder ends up at the launcher's path, and the
// run ends with 103. In the other three a file and a folder compete for that path, and the run
// ends with 102. Whichever was there first stays: the launcher in the third and fourth cases, the
// folder in the fifth.
TEST(HostilePackageTest, FolderInPlaceOfTheLauncherNeverRegisters) {
  const struct {
    const char* what;
    bool launcher_installed_before;
    std::vector<ZipEntrySpec> entries;
    const char* stages;
    bool launcher_is_file_after;
  } cases[] = {
      {"folder entry only",
       false,
       {{"IHStarter.run/", ""}, {"uninstall.exe", "u"}},
       "0,1,2,4:103",
       false},
      {"file inside a launcher folder only",
       false,
       {{"IHStarter.run/x.txt", "x"}},
       "0,1,2,4:103",
       false},
      {"folder entry over an installed launcher",
       true,
       {{"IHStarter.run/", ""}},
       "0,1,2,4:102",
       true},
      {"file below the launcher just extracted",
       false,
       {{"IHStarter.run", kLauncher}, {"IHStarter.run/inner.txt", "x"}},
       "0,1,2,4:102",
       true},
      {"launcher after a folder of its name",
       false,
       {{"IHStarter.run/x.txt", "x"}, {"IHStarter.run", kLauncher}},
       "0,1,2,4:102",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackageService service;
    service.ServePackage(c.entries);
    service.ServeInfo("");
    const InstallConfig config = installtest::MakeConfig(service);
    const std::string folder = WideToUtf8(config.install_dir);
    if (c.launcher_installed_before) {
      ASSERT_TRUE(testsupport::WriteFile(folder + "IHStarter.run", kLauncher));
    }
    // Taken for each case, because all cases share one temporary HOME and only a change counts.
    const std::size_t shortcuts = DesktopEntries();
    RecordingDelegate delegate;
    installtest::RunInstallation(config, &delegate);

    EXPECT_EQ(delegate.Stages(), c.stages);
    if (c.launcher_is_file_after) {
      EXPECT_EQ(testsupport::ReadFile(folder + "IHStarter.run"), kLauncher);
    } else {
      EXPECT_TRUE(IsFolder(folder + "IHStarter.run"));
    }
    // Nothing registered: no game configuration, no desktop shortcut.
    EXPECT_FALSE(std::filesystem::exists(folder + "gamecfg"));
    EXPECT_EQ(DesktopEntries(), shortcuts);
  }
}

TEST(HostilePackageTest, EntryDeclaringGigabytesFailsWithoutTakingMemoryOrDisk) {
  PackageService service;
  service.ServePackage(
      {{"IHStarter.run", kLauncher}, {"data/bomb.bin", std::string(100000, 'b'), false}});
  // The archive is first built with honest headers, then read back, edited and routed again under
  // the same URL.
  std::string package = testsupport::ReadFile(service.PackagePath());
  // 0xFFFFFFF0 is 4294967280 bytes, just under 4 GiB, while the entry carries 100000. It stays
  // below 0xFFFFFFFF, which in a ZIP header means that the size is held in a ZIP64 field.
  ASSERT_TRUE(faults::SetDeclaredSize(&package, "data/bomb.bin", 0xFFFFFFF0u));
  testsupport::Reply reply;
  reply.body = package;
  service.server.Route("/package.zip", reply);
  service.ServeInfo("");
  const InstallConfig config = installtest::MakeConfig(service);
  const MeasuredRun run = InstallMeasuringMemory(config);
  if (!run.measured) GTEST_SKIP() << "the kernel does not let this process reset its peak memory";
  EXPECT_EQ(run.stages, "0,1,2,4:102");
  EXPECT_LT(run.memory_growth, 64 * kMiB);
  // The stored entry holds about 98 KiB, so a larger file could only come from trusting the
  // declared size, for example by extending the output in advance.
  EXPECT_LT(faults::LargestFileBelow(WideToUtf8(config.install_dir)), 1 * kMiB);
}

TEST(HostilePackageTest, EntryInflatingAThousandfoldIsStreamedToDisk) {
  constexpr uint64_t kInflated = 256 * kMiB;
  PackageService service;
  service.ServePackage(
      {{"IHStarter.run", kLauncher}, {"data/zeros.bin", std::string(kInflated, '\0')}});
  // Makes sure the entry really was compressed: 268435456 / 500 allows at most about 524 KiB for
  // the package. Otherwise the test would say nothing about inflation.
  ASSERT_LT(std::filesystem::file_size(service.PackagePath()), kInflated / 500);
  service.ServeInfo("");
  const InstallConfig config = installtest::MakeConfig(service);
  // The 256 MiB text above is gone again; only what the run takes counts.
  const MeasuredRun run = InstallMeasuringMemory(config);
  if (!run.measured) GTEST_SKIP() << "the kernel does not let this process reset its peak memory";
  EXPECT_EQ(run.stages, "0,1,2,3");
  // A quarter of the inflated size, so holding the whole entry in memory would exceed it.
  EXPECT_LT(run.memory_growth, 64 * kMiB);
  EXPECT_EQ(std::filesystem::file_size(WideToUtf8(config.install_dir) + "data/zeros.bin"),
            kInflated);
}

}  // namespace
