#include <gtest/gtest.h>

#include <string>

#include "net/http_request.h"
#include "tests/support/tls_test_site.h"

namespace {

// Without a CA from the test, the system's own roots decide, and they know
// no test CA. (Wine's TLS verifies nothing without a CA it is given, so this
// holds for POSIX here; real Windows refuses the same way.)
TEST(HttpRequestSystemRootsTest, RefuseASiteOfATestCa) {
  const testsupport::TlsTestSites& sites = testsupport::GetTlsTestSites();
  ASSERT_TRUE(sites.ok);
  CHttpRequest request;
  std::string body;
  EXPECT_EQ(request.Request(sites.trusted.url + "/info", body, L"", "", 5),
            CHttpRequest::kOtherFailure);
  EXPECT_EQ(body, "");
}

}  // namespace
