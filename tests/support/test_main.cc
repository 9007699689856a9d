// GoogleTest main of every test executable: a fresh temporary HOME first.
#include <gtest/gtest.h>

#include <clocale>

namespace testsupport {
void SetUpTempHome();
void RemoveTempHome();
}  // namespace testsupport

int main(int argc, char** argv) {
  testsupport::SetUpTempHome();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  testsupport::RemoveTempHome();
  return result;
}
