/*
 * Exercises Catalogue::Load against real files in a temporary folder. The fixture creates one
 * small package inside the folder and one beside it, and its Load helper wraps the given entries
 * in a catalogue file before loading it. One test follows a good catalogue through to the lookups;
 * the other feeds in faulty ones and looks for a telling word in each error.
 */
#include "package_server/catalogue.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace package_server {
namespace {

// sha256("abc"), a published test vector.
const char kAbcSha256[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::MakeTempDir("packages");
    ASSERT_TRUE(testsupport::WriteFile(folder_ + "/abc.zip", "abc"));
    // Really exists, one level above the package folder, so the "../outside.zip" case is refused
    // for where the file lies and not because it is missing.
    ASSERT_TRUE(testsupport::WriteFile(folder_ + "/../outside.zip", "abc"));
  }

  // Takes only the inside of the "packages" array, so a case can pass one entry, several joined by
  // commas, or text that breaks the JSON.
  bool Load(const std::string& packages_json, std::string* error) {
    EXPECT_TRUE(testsupport::WriteFile(folder_ + "/catalogue.json",
                                       "{\"packages\": [" + packages_json + "]}"));
    return catalogue_.Load(folder_ + "/catalogue.json", folder_, error);
  }

  std::string folder_;
  Catalogue catalogue_;
};

TEST_F(CatalogueTest, LoadsEntriesAndChecksTheGivenDigest) {
  std::string error;
  // The given digest is compared without regard to letter case.
  ASSERT_TRUE(Load(R"({"op_id": "1", "game_id": "2", "file": "abc.zip", "ver": 7,
                       "sha256": "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
                      {"op_id": "1", "game_id": "2", "branch_id": "b", "file": "abc.zip"})",
                   &error))
      << error;
  ASSERT_EQ(catalogue_.entries().size(), 2u);
  // The first entry gives no branch_id and is therefore found under "".
  const PackageEntry* main = catalogue_.Find("1", "2", "");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->sha256, kAbcSha256);
  EXPECT_EQ(main->size, 3u);
  // -1 can't come from a catalogue, as negative values are refused, so it stands clearly for an
  // absent "ver".
  EXPECT_EQ(main->ver.value_or(-1), 7);
  EXPECT_FALSE(main->version.has_value());
  EXPECT_NE(catalogue_.Find("1", "2", "b"), nullptr);
  EXPECT_EQ(catalogue_.Find("1", "2", "c"), nullptr);
  EXPECT_TRUE(catalogue_.HasGame("1", "2"));
  // The same ids swapped, to show that op_id and game_id are not interchangeable.
  EXPECT_FALSE(catalogue_.HasGame("2", "1"));
}

TEST_F(CatalogueTest, RefusesBrokenCatalogues) {
  const char* entry = R"({"op_id": "1", "game_id": "2", "file": "abc.zip"})";
  struct Case {
    std::string packages;
    // Kept to a fragment, so the rest of the message can be reworded without touching the test.
    const char* reason;  // part of the error
  } cases[] = {
      {R"({"op_id": "1", "file": "abc.zip"})", "game_id"},
      {R"({"op_id": "", "game_id": "2", "file": "abc.zip"})", "op_id"},
      {R"({"op_id": 1, "game_id": "2", "file": "abc.zip"})", "op_id"},
      {R"({"op_id": "1", "game_id": "2", "file": "missing.zip"})", "missing"},
      {R"({"op_id": "1", "game_id": "2", "file": "../outside.zip"})", "outside"},
      {R"({"op_id": "1", "game_id": "2", "file": "/etc/passwd"})", "outside"},
      {R"({"op_id": "1", "game_id": "2", "file": "abc.zip", "sha256": "00"})", "sha256"},
      {R"({"op_id": "1", "game_id": "2", "file": "abc.zip", "sha256": ")" + std::string(64, '0') +
           "\"}",
       "does not match"},
      {R"({"op_id": "1", "game_id": "2", "file": "abc.zip", "ver": -1})", "ver"},
      {R"({"op_id": "1", "game_id": "2", "file": "abc.zip", "ver": 1.5})", "ver"},
      {R"({"op_id": "1", "game_id": "2", "file": "abc.zip", "source_type_new": [1]})",
       "source_type_new"},
      {std::string(entry) + "," + entry, "repeats"},
      {"not json", "not JSON"},
  };
  for (const Case& c : cases) {
    // Names the failing catalogue text in the test output, since all cases share the same two
    // expectations.
    SCOPED_TRACE(c.packages);
    std::string error;
    EXPECT_FALSE(Load(c.packages, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // Load opens the catalogue before it resolves the folder, so this fails at its first check.
  EXPECT_FALSE(catalogue_.Load(folder_ + "/none.json", folder_, &error));
  EXPECT_FALSE(catalogue_.Load(folder_ + "/catalogue.json", folder_ + "/nowhere", &error));
}

}  // namespace
}  // namespace package_server
