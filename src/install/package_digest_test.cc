/*
 * Checks both digest classes against SHA-256 values computed separately over the same bytes.
 * PackageDigest is fed from memory, with varied piece sizes, restarts and malformed expectations.
 * FileFollowingDigest is fed through a real file in a temporary folder, where each piece must be
 * written before it is reported and a restart must come before the file is removed.
 */
#include "install/package_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "install/install_fixture_test.h"
#include "tests/support/temp_home.h"

namespace installtest {
namespace {

// The low byte of each generator output is kept. A fixed seed gives the same bytes on each run, so
// a failure can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Feeds `data` in pieces of the given sizes, repeating the pattern.
void Feed(PackageDigest* digest, const std::string& data, const std::vector<std::size_t>& pattern) {
  std::size_t at = 0;
  for (std::size_t i = 0; at < data.size(); ++i) {
    // The last piece is cut to what is left. With the pattern 1, 7, 4096 the pieces start at 0, 1,
    // 8 and 4104, and the next one is a single byte again.
    const std::size_t size = std::min(pattern[i % pattern.size()], data.size() - at);
    digest->OnContent(data.data() + at, size);
    at += size;
  }
}

TEST(PackageDigestTest, KnownDigestsInEitherCase) {
  PackageDigest empty;
  // This is the SHA-256 of empty input: a digest that has seen no content still has a value to
  // match.
  EXPECT_TRUE(empty.Matches("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
  PackageDigest abc;
  abc.OnContent("abc", 3);
  EXPECT_TRUE(abc.Matches("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  EXPECT_FALSE(abc.Matches("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST(PackageDigestTest, AnyWayOfCuttingTheContentGivesTheSameDigest) {
  // The downloader hands over pieces of any size, from one byte up.
  const std::string data = RandomBytes(3 * 1024 * 1024 + 12345, 7);
  const std::string expected = Sha256Hex(data);
  const std::vector<std::vector<std::size_t>> patterns = {
      {data.size()}, {1, 7, 4096}, {256 * 1024}, {256 * 1024 + 1, 255 * 1024}, {65536, 3}};
  for (const auto& pattern : patterns) {
    PackageDigest digest;
    Feed(&digest, data, pattern);
    EXPECT_TRUE(digest.Matches(expected)) << "first piece size " << pattern[0];
  }
}

TEST(PackageDigestTest, RestartForgetsEverythingBefore) {
  const std::string stale = RandomBytes(700 * 1024, 1);
  const std::string data = RandomBytes(900 * 1024, 2);
  PackageDigest digest;
  Feed(&digest, stale, {100 * 1024});
  digest.OnRestart();
  Feed(&digest, data, {100 * 1024});
  EXPECT_TRUE(digest.Matches(Sha256Hex(data)));
  // Had the restart kept the old state, the digest would cover both parts in a row, which is what
  // this line rules out.
  EXPECT_FALSE(digest.Matches(Sha256Hex(stale + data)));
}

TEST(PackageDigestTest, ContentAfterACheckContinuesTheDigest) {
  const std::string data = RandomBytes(600 * 1024, 3);
  // 307205 bytes, five past a multiple of SHA-256's 64-byte block, so the first check falls inside
  // a block and must not disturb the unfinished rest.
  const std::size_t half = 300 * 1024 + 5;
  PackageDigest digest;
  digest.OnContent(data.data(), half);
  EXPECT_TRUE(digest.Matches(Sha256Hex(data.substr(0, half))));
  digest.OnContent(data.data() + half, data.size() - half);
  EXPECT_TRUE(digest.Matches(Sha256Hex(data)));
}

TEST(PackageDigestTest, RejectsWhatIsNotADigest) {
  PackageDigest digest;
  const std::string good = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  // `good` is the digest of the empty input this object holds, so only the form can cause a
  // refusal: no text, 63 digits, 65 digits, and 64 characters starting with a letter beyond 'f' or
  // with a space.
  for (const std::string& expected :
       {std::string(), good.substr(1), good + "0", "g" + good.substr(1), " " + good.substr(1)}) {
    EXPECT_FALSE(digest.Matches(expected)) << "'" << expected << "'";
  }
}

// Appends `data` to the file at `path` in pieces and reports each piece once
// it is written, as the downloader does.
void AppendAndReport(FileFollowingDigest* digest, const std::string& path, const std::string& data,
                     std::size_t piece) {
  for (std::size_t at = 0; at < data.size(); at += piece) {
    const std::size_t size = std::min(piece, data.size() - at);
    {
      // The inner scope closes the stream, which flushes the piece to the file before OnContent
      // reports it. Append mode also creates the file when it is not there yet.
      std::ofstream out(path, std::ios::binary | std::ios::app);
      out.write(data.data() + at, static_cast<std::streamsize>(size));
    }
    digest->OnContent(data.data() + at, size);
  }
}

TEST(FileFollowingDigestTest, DigestsWhatIsReportedReadBackFromTheFile) {
  const std::string path = testsupport::MakeTempDir("digest") + "/package.tmp";
  const std::string first = RandomBytes(1500 * 1024 + 7, 4);
  const std::string second = RandomBytes(700 * 1024, 5);
  FileFollowingDigest digest(path);
  EXPECT_TRUE(digest.Matches(Sha256Hex("")));
  digest.OnRestart();
  // Fifteen full pieces and a last one of 7 bytes.
  AppendAndReport(&digest, path, first, 100 * 1024);
  EXPECT_TRUE(digest.Matches(Sha256Hex(first)));
  // No restart in between: the second part goes on from the first check, and the expected digest
  // covers both.
  AppendAndReport(&digest, path, second, 333 * 1024);
  EXPECT_TRUE(digest.Matches(Sha256Hex(first + second)));

  // A restart comes before the file is removed; the new file is read anew.
  digest.OnRestart();
  ASSERT_EQ(std::remove(path.c_str()), 0);
  EXPECT_TRUE(digest.Matches(Sha256Hex("")));
  AppendAndReport(&digest, path, second, 64 * 1024);
  EXPECT_TRUE(digest.Matches(Sha256Hex(second)));
  EXPECT_FALSE(digest.Matches(Sha256Hex(first + second)));
}

// Reports 307200 bytes while the file holds 1000. Neither the digest of the reported bytes nor
// that of the bytes present may match, and a restart with a complete file makes the same object
// usable again.
TEST(FileFollowingDigestTest, BytesMissingFromTheFileNeverMatchUntilARestart) {
  const std::string path = testsupport::MakeTempDir("digest") + "/package.tmp";
  const std::string data = RandomBytes(300 * 1024, 6);
  FileFollowingDigest digest(path);
  digest.OnRestart();
  ASSERT_TRUE(testsupport::WriteFile(path, data.substr(0, 1000)));
  digest.OnContent(data.data(), data.size());  // reported, but not in the file
  EXPECT_FALSE(digest.Matches(Sha256Hex(data)));
  EXPECT_FALSE(digest.Matches(Sha256Hex(data.substr(0, 1000))));

  digest.OnRestart();
  ASSERT_EQ(std::remove(path.c_str()), 0);
  AppendAndReport(&digest, path, data, 50 * 1024);
  EXPECT_TRUE(digest.Matches(Sha256Hex(data)));
}

}  // namespace
}  // namespace installtest
