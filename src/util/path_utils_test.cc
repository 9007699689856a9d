/*
 * Checks the path helpers with tables of inputs and with real entries in temporary folders.
 * Expected texts are written with "/" and passed through Native, so the same tables hold whichever
 * separator the platform uses.
 */
#include "util/path_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/native_path.h"
#include "tests/support/temp_home.h"
#include "util/run_program.h"
#include "util/text_convert.h"

namespace {

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

// `path` written with "/" as this system writes it.
std::wstring Native(std::wstring path) {
  for (wchar_t& ch : path) {
    if (ch == L'/') ch = platform::kPathSeparator;
  }
  return path;
}

TEST(NormalizePathSeparators, CollapsesEveryRunToOneNativeSeparator) {
  // The mixed run "\\/" must become one separator, and a leading "//" is shortened like any other
  // run.
  const struct {
    std::wstring in, out;
  } kCases[] = {
      {L"a/b//c", L"a/b/c"},
      {L"a\\b\\c", L"a/b/c"},
      {L"a\\\\\\\\\\b", L"a/b"},  // run of five
      {L"//server/share", L"/server/share"},
      {L"\\/a/\\/b/", L"/a/b/"},
      {L"", L""},
  };
  for (const auto& c : kCases) {
    std::wstring path = c.in;
    NormalizePathSeparators(path);
    EXPECT_EQ(Native(c.out), path) << c.in;
  }
}

TEST(GetParentFolder, ReturnsTheFolderPartWithoutTrailingSeparator) {
  // A trailing separator counts as the last one, so "/a/" gives "/a" and not the folder above it.
  // A name without a separator and a file directly under the root both give an empty text.
  const struct {
    std::wstring in, out;
  } kCases[] = {
      {L"/a/b.txt", L"/a"}, {L"/a/", L"/a"},    {L"c:\\a\\b", L"c:/a"},
      {L"a//b", L"a"},      {L"file.txt", L""}, {L"/file", L""},
  };
  for (const auto& c : kCases) EXPECT_EQ(Native(c.out), GetParentFolder(c.in)) << c.in;
}

TEST(PathTests, TellFilesFromFolders) {
  const std::string dir = testsupport::MakeTempDir("paths");
  ASSERT_TRUE(testsupport::WriteFile(dir + "/file.bin", "x"));
  // The rows with trailing separators show where the functions differ: "file.bin/" is a file to
  // IsFile, which strips the separator, but not to FileExists.
  const struct {
    std::wstring path;
    bool exists, is_file, is_directory;
  } kCases[] = {
      {W(dir), false, false, true},
      {W(dir + "//"), false, false, true},
      {W(dir + "\\"), false, false, true},
      {W(dir + "/file.bin"), true, true, false},
      {W(dir + "/file.bin/"), false, true, false},  // FileExists takes the path as is
      {W(dir + "/missing"), false, false, false},
      {L"", false, false, false},
      {L"//", false, false, true},  // the root stays a folder
  };
  // The path is printed on failure because the three checks share one loop.
  for (const auto& c : kCases) {
    EXPECT_EQ(c.exists, FileExists(c.path)) << WideToUtf8(c.path);
    EXPECT_EQ(c.is_file, IsFile(c.path)) << WideToUtf8(c.path);
    EXPECT_EQ(c.is_directory, IsDirectory(c.path)) << WideToUtf8(c.path);
  }
}

TEST(GetFileSizeBytes, MeasuresExistingFilesOnly) {
  const std::string dir = testsupport::MakeTempDir("sizes");
  ASSERT_TRUE(testsupport::WriteFile(dir + "/empty", ""));
  // 70000 does not fit in 16 bits; a size cut to that width would read 4464.
  ASSERT_TRUE(testsupport::WriteFile(dir + "/data", std::string(70000, 'd')));
  EXPECT_EQ(70000, GetFileSizeBytes(W(dir + "/data")));
  // An empty file and a missing one give the same 0, so this result alone does not prove that a
  // file exists.
  EXPECT_EQ(0, GetFileSizeBytes(W(dir + "/empty")));
  EXPECT_EQ(0, GetFileSizeBytes(W(dir + "/missing")));
  EXPECT_EQ(0, GetFileSizeBytes(L""));
  EXPECT_EQ(0, GetFileSizeBytes(W(dir)));  // a folder is no file
}

TEST(GetFreeDiskSpace, ReportsSpaceOfAnExistingFolderOnly) {
  // Only a lower bound can be tested, as the free space varies by machine; the volume must not be
  // full.
  EXPECT_GT(GetFreeDiskSpace(W(testsupport::TempHome())), 0u);
  EXPECT_EQ(0u, GetFreeDiskSpace(W(testsupport::TempHome() + "/missing")));
}
}  // namespace
