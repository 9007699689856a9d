// A settings store that cannot be read: the installation still completes,
// and the damaged store is kept as it was beside a fresh one (never
// overwritten or deleted); members of a readable store that the installer
// does not know are kept.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <sstream>

#include "install/install_fixture_test.h"
#include "platform/native_path.h"
#include "platform/settings_store.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using installtest::PackageService;
using installtest::RecordingDelegate;

std::string StorePath() { return platform::ToNativePath(platform::SettingsStorePath()); }

// Runs a whole installation of the default package.
std::string Install() {
  PackageService service;
  service.ServePackage(installtest::GamePackage());
  service.ServeInfo("\"version\":\"1.0\",\"ver\":7");
  RecordingDelegate delegate;
  installtest::RunInstallation(installtest::MakeConfig(service), &delegate);
  return delegate.Stages();
}

// Files of the store's folder other than the store and its lock file.
std::vector<fs::path> SetAsideFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(StorePath()).parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name != "registry.json" && name != "registry.lock") files.push_back(entry.path());
  }
  return files;
}

// The store as JSON; null when it is not a JSON object.
Json::Value ReadStore() {
  Json::Value root;
  std::istringstream store(testsupport::ReadFile(StorePath()));
  if (!Json::parseFromStream(Json::CharReaderBuilder(), store, &root, nullptr) ||
      !root.isObject()) {
    return Json::Value();
  }
  return root;
}

bool HasUninstallEntry(const Json::Value& root) {
  for (const std::string& key : root.getMemberNames()) {
    if (key.find("Uninstall") != std::string::npos) return true;
  }
  return false;
}

TEST(CorruptSettingsTest, UnreadableStoreIsSetAsideAndReplaced) {
  const std::string damaged[] = {
      std::string("\0\xff{not json", 11),
      "{\"Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run\": {\"x\": \"y\"",
      "[\"an\", \"array\"]",
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    fs::remove_all(fs::path(StorePath()).parent_path());
    ASSERT_TRUE(testsupport::WriteFile(StorePath(), bytes));

    EXPECT_EQ(Install(), "0,1,2,3");

    const std::vector<fs::path> aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(aside[0].string()), bytes);
    EXPECT_TRUE(HasUninstallEntry(ReadStore()));
  }
}

TEST(CorruptSettingsTest, UnexpectedMembersOfAReadableStoreAreKept) {
  ASSERT_TRUE(testsupport::WriteFile(
      StorePath(), "{\"Software\\\\Other\": 5, \"Software\\\\Else\": {\"v\": [1]}}"));
  EXPECT_EQ(Install(), "0,1,2,3");
  const Json::Value root = ReadStore();
  EXPECT_EQ(root["Software\\Other"], Json::Value(5));
  EXPECT_EQ(root["Software\\Else"]["v"][0], Json::Value(1));
  EXPECT_TRUE(HasUninstallEntry(root));
  EXPECT_TRUE(SetAsideFiles().empty());
}

TEST(CorruptSettingsTest, StoreThatIsAFolderIsSetAsideWithItsContent) {
  ASSERT_TRUE(testsupport::WriteFile(StorePath() + "/keep.txt", "keep"));
  EXPECT_EQ(Install(), "0,1,2,3");
  const std::vector<fs::path> aside = SetAsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(testsupport::ReadFile(aside[0].string() + "/keep.txt"), "keep");
  EXPECT_TRUE(HasUninstallEntry(ReadStore()));
}

}  // namespace
