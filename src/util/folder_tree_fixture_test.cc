/*
 * Builds the sample tree on disk; failed writes use EXPECT, since ASSERT cannot return from a
 * function with a result.
 */
#include "util/folder_tree_fixture_test.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace utiltest {

std::string MakeTree() {
  const std::string root = testsupport::MakeTempDir("tree");
  for (const char* file : {"a.txt", "noext", ".hidden", "d1/f1", "d1/d11/f11", "d2/f2"}) {
    EXPECT_TRUE(testsupport::WriteFile(root + "/" + file, file));
  }
  return root;
}

}  // namespace utiltest
