#include "startup/instance_names.h"

#include <gtest/gtest.h>

namespace {

InstallConfig Config(bool main_branch, const char* branch_id, const wchar_t* folder) {
  InstallConfig config;
  config.game_name = L"Iron Harbor";
  config.main_branch = main_branch;
  config.branch_id = branch_id;
  config.sdk_flodername = folder;
  return config;
}

TEST(InstanceNamesTest, TitleAndLockNameFollowTheBranch) {
  const struct {
    InstallConfig config;
    const wchar_t* title;
    const wchar_t* mutex;
  } cases[] = {
      {Config(true, "", L"Iron Harbor"), L"Install Game - Iron Harbor",
       L"GameInstallVEXKITMutex-Iron Harbor"},
      // A branch id on the main branch changes neither name.
      {Config(true, "7", L"Iron Harbor"), L"Install Game - Iron Harbor",
       L"GameInstallVEXKITMutex-Iron Harbor"},
      // The loader already gave the product folder its branch suffix.
      {Config(false, "7", L"Iron Harbor_7"), L"Install Game - Iron Harbor_7",
       L"GameInstallVEXKITMutex-Iron Harbor_7"},
      // A non-main branch without an id: a lone "_" on the title only.
      {Config(false, "", L"Iron Harbor"), L"Install Game - Iron Harbor_",
       L"GameInstallVEXKITMutex-Iron Harbor"},
      {Config(false, "\xE6\xB5\x8B", L"Iron Harbor_\u6d4b"), L"Install Game - Iron Harbor_\u6d4b",
       L"GameInstallVEXKITMutex-Iron Harbor_\u6d4b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComposeWindowTitle(c.config), c.title);
    EXPECT_EQ(ComposeMutexName(c.config), c.mutex);
  }
}

}  // namespace
