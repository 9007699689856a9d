#include "package/file_follower.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_home.h"

namespace {

// Reads the file in pieces of `piece` bytes and keeps what it read; counts
// the generations it forgot.
class CopyingReader : public FileFollower::Reader {
 public:
  explicit CopyingReader(std::size_t piece) : piece_(piece) {}
  void Follow(FileFollower* file) override {
    std::vector<char> buffer(piece_);
    for (;;) {
      const int64_t read = file->ReadAt(copy.size(), buffer.data(), buffer.size());
      if (read <= 0) {
        last_result = read;
        return;
      }
      copy.append(buffer.data(), static_cast<std::size_t>(read));
    }
  }
  void Forget() override {
    copy.clear();
    ++forgotten;
  }

  // The thread's; read in WhenCaughtUp.
  std::string copy;
  int64_t last_result = 1;
  int forgotten = 0;

 private:
  const std::size_t piece_;
};

void Append(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

TEST(FileFollowerTest, ReadsWaitForWholePiecesUntilTheInputEnds) {
  const std::string path = testsupport::MakeTempDir("follow") + "/file";
  CopyingReader reader(1000);
  FileFollower follower(path, &reader);
  follower.Start();
  const std::string data(2500, 'x');
  Append(path, data);
  follower.OnContent(1999);
  // One whole piece is there, the second is not: the thread waits for it.
  EXPECT_EQ(follower.WhenCaughtUp(FileFollower::CaughtUp::kWaitsForBytes,
                                  [&] { return reader.copy.size(); }),
            1000u);
  follower.OnContent(1);
  EXPECT_EQ(follower.WhenCaughtUp(FileFollower::CaughtUp::kWaitsForBytes,
                                  [&] { return reader.copy.size(); }),
            2000u);
  // Someone waiting for everything gets the short piece at the end too.
  follower.OnContent(499);
  EXPECT_EQ(follower.WhenCaughtUp(FileFollower::CaughtUp::kEverything,
                                  [&] { return reader.copy.size(); }),
            2499u);
  // The end of the input hands out the rest, then ends the reading.
  follower.OnContent(1);
  follower.EndOfInput();
  EXPECT_EQ(
      follower.WhenCaughtUp(FileFollower::CaughtUp::kWaitsForBytes, [&] { return reader.copy; }),
      data);
  EXPECT_EQ(reader.last_result, 0);
  follower.Stop();
}

TEST(FileFollowerTest, ARestartReturnsOnlyOnceTheReaderForgotAndTheFileIsClosed) {
  const std::string path = testsupport::MakeTempDir("follow") + "/file";
  CopyingReader reader(4);
  FileFollower follower(path, &reader);
  follower.Start();
  Append(path, "old content");
  follower.OnContent(11);
  follower.WhenCaughtUp(FileFollower::CaughtUp::kEverything, [] {});

  follower.OnRestart();
  EXPECT_EQ(follower.WhenCaughtUp(FileFollower::CaughtUp::kWaitsForBytes,
                                  [&] { return reader.forgotten; }),
            1);
  // The file can go and come back under its name (Windows refuses that
  // while it is open); the new one is read from its start.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  Append(path, "new");
  follower.OnContent(3);
  EXPECT_EQ(follower.WhenCaughtUp(FileFollower::CaughtUp::kEverything, [&] { return reader.copy; }),
            "new");
}

TEST(FileFollowerTest, BytesReportedButMissingFromTheFileFailTheRead) {
  const std::string path = testsupport::MakeTempDir("follow") + "/file";
  CopyingReader reader(100);
  FileFollower follower(path, &reader);
  follower.Start();
  Append(path, "short");
  follower.OnContent(100);
  EXPECT_EQ(follower.WhenCaughtUp(FileFollower::CaughtUp::kEverything,
                                  [&] { return reader.last_result; }),
            -1);
  // Stop ends a thread that waits for a restart, and one that waits for
  // bytes (the second follower, nothing reported).
  follower.Stop();
  CopyingReader waiting(100);
  FileFollower idle(path, &waiting);
  idle.Start();
  idle.WhenCaughtUp(FileFollower::CaughtUp::kWaitsForBytes, [] {});
  idle.Stop();
  EXPECT_EQ(waiting.last_result, -1);
}

}  // namespace
