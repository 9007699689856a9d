#include "package/pipelined_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/temp_home.h"

namespace {

// Pieces of uneven sizes, some empty, through one writer into several files
// in turn: every file holds exactly its pieces in order, whatever the number
// of buffers (one, two, several: each side sleeps until a batch is ready).
TEST(PipelinedWriterTest, EveryFileGetsItsPiecesInOrder) {
  const std::string dir = testsupport::MakeTempDir("writer");
  std::mt19937 random(7);
  for (const std::size_t buffers : {1u, 2u, 6u}) {
    PipelinedWriter writer(1000, buffers);
    for (int file_number = 0; file_number < 4; ++file_number) {
      const std::string path =
          dir + "/f" + std::to_string(buffers) + "_" + std::to_string(file_number);
      platform::ReplacementFile file;
      ASSERT_TRUE(file.Create(path));
      writer.Begin(&file);
      std::string expected;
      const int pieces = file_number == 0 ? 0 : 1 + static_cast<int>(random() % 300);
      for (int piece = 0; piece < pieces; ++piece) {
        char* buffer = writer.Acquire();
        const std::size_t size = random() % 5 == 0 ? 0 : 1 + random() % writer.buffer_size();
        for (std::size_t i = 0; i < size; ++i) {
          buffer[i] = static_cast<char>('a' + (expected.size() + i) % 26);
        }
        expected.append(buffer, size);
        ASSERT_TRUE(writer.Submit(size));
      }
      ASSERT_TRUE(writer.End());
      ASSERT_TRUE(file.Finish(0644, platform::LocalFileTime{2024, 1, 2, 3, 4, 5}));
      EXPECT_TRUE(testsupport::ReadFile(path) == expected)
          << buffers << " buffers, file " << file_number;
    }
  }
}

}  // namespace
