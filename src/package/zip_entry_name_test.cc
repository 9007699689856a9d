// Entry names that reach above the base folder only through a later ".."
// component or a NUL byte (found by fuzzing the extraction).
#include "package/zip_entry_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "package/zip_archive.h"
#include "package/zip_fixture_test.h"
#include "tests/support/temp_home.h"

namespace {

TEST(EntryNameTest, RefusesNamesThatClimbLaterOrEndAtANul) {
  const struct {
    std::string name;
    bool leaves;
  } cases[] = {
      {"./..", true},
      {".\\.\\..", true},
      {std::string("..\0/", 4), true},
      {std::string("..\0/a/b", 7), true},
      {std::string("./..\0\\x", 7), true},
      {"a/./..", false},
      {"a/..", false},
      {"...", false},
      {"./a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryNameLeavesBase(MakeEntryNameRelative(c.name)), c.leaves)
        << testing::PrintToString(c.name);
  }
}
}  // namespace
