/*
 * Checks that RemoveProductFolder, given the install folder's path, deletes that path's parent
 * only when the parent bears the product's name and is empty.
 */
#include "uninstall_steps.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/utf8.h"
#include "tests/support/temp_home.h"

namespace demo {
namespace {

bool Exists(const std::string& path) {
  return platform::GetEntryType(platform::DecodeUtf8(path)) != platform::EntryType::kNone;
}

TEST(UninstallProductFolderTest, RemovesOnlyAnEmptyFolderNamedForTheProduct) {
  const std::string base = testsupport::MakeTempDir("games");
  ASSERT_TRUE(platform::MakeDirectory(platform::DecodeUtf8(base + "/Iron Harbor")));
  ASSERT_TRUE(platform::MakeDirectory(platform::DecodeUtf8(base + "/Other")));
  ASSERT_TRUE(testsupport::WriteFile(base + "/Kept/saves/slot1.sav", "user data"));

  // Three refusals in turn: the parent has another name, the parent still holds saves, and the
  // product name is empty.
  EXPECT_TRUE(RemoveProductFolder(base + "/Other/app", "Iron Harbor").empty());
  EXPECT_TRUE(RemoveProductFolder(base + "/Kept/app/", "Kept").empty());
  EXPECT_TRUE(RemoveProductFolder(base + "/Iron Harbor/app", "").empty());
  EXPECT_TRUE(Exists(base + "/Other"));
  EXPECT_TRUE(Exists(base + "/Kept/saves/slot1.sav"));

  // The app folder itself does not exist here, and the trailing slash must not change which parent
  // is found.
  EXPECT_EQ(RemoveProductFolder(base + "/Iron Harbor/app/", "Iron Harbor").size(), 1u);
  EXPECT_FALSE(Exists(base + "/Iron Harbor"));
}

}  // namespace
}  // namespace demo
