/*
 * Checks the exact text of two record blocks, then appends both to a real file and reads them back
 * joined in order.
 */
#include "run_record.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace demo {
namespace {

TEST(RunRecordTest, BlocksKeepEveryValueOnItsLineAndAppend) {
  const std::string first =
      FormatRunRecord("2026-12-16T18:00:00Z", 42, "C:\\Games\\a\nb", {"/flag=x", "two\r\nlines"});
  EXPECT_EQ(first,
            "run 2026-12-16T18:00:00Z pid 42\ncwd C:\\\\Games\\\\a\\nb\narg /flag=x\n"
            "arg two\\r\\nlines\nend\n");
  // With no arguments the block goes straight from cwd to end.
  const std::string second = FormatRunRecord("2026-12-16T18:00:01Z", 43, "/g", {});
  EXPECT_EQ(second, "run 2026-12-16T18:00:01Z pid 43\ncwd /g\nend\n");

  const std::string folder = testsupport::MakeTempDir("game");
  ASSERT_TRUE(AppendRunRecord(folder, first));
  ASSERT_TRUE(AppendRunRecord(folder, second));
  EXPECT_EQ(testsupport::ReadFile(folder + "/" + kRunRecordFile), first + second);
  // Opening the record creates a missing file but not a missing folder, so this append must report
  // failure.
  EXPECT_FALSE(AppendRunRecord(folder + "/missing", first));
}

}  // namespace
}  // namespace demo
