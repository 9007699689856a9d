/*
 * Looks up a resource of the test executable itself and checks that both name and type must match.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/embedded_resources.h"

namespace platform {
namespace {

// testdata/test_resources.rc, compiled into this executable by windres.
TEST(EmbeddedResourcesWinTest, FindsTheExecutablesOwnResourceByNameAndType) {
  const void* data = nullptr;
  std::size_t size = 0;
  ASSERT_TRUE(FindEmbeddedResource(L"IDR_ZIPRES1", L"ZIPRES", &data, &size));
  EXPECT_EQ(std::string(static_cast<const char*>(data), size),
            std::string("PK\003\004 resource bytes of the test\n"));
  // Both outputs still hold the earlier hit, so the next two checks prove that a miss clears them.
  EXPECT_FALSE(FindEmbeddedResource(L"IDR_ZIPRES2", L"ZIPRES", &data, &size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(FindEmbeddedResource(L"IDR_ZIPRES1", L"OTHER", &data, &size));
}

}  // namespace
}  // namespace platform
