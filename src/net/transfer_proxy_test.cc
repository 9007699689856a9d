/*
 * Sends HTTPS requests through a local proxy named in the user's settings and checks that they use
 * a CONNECT tunnel while certificate checks still apply. The trusted CA file is process-wide, so
 * it is set before each request.
 */
#include "net/transfer_proxy.h"

#include <gtest/gtest.h>

#include <string>

#include "net/http_request.h"
#include "net/transfer_security.h"
#include "tests/support/test_proxy.h"
#include "tests/support/tls_test_site.h"
#include "tests/support/user_proxy_setting.h"

namespace {

class TransferProxyTest : public testing::Test {
 protected:
  // Runs even after a failed ASSERT, so later tests do not inherit this CA file.
  void TearDown() override { net::SetTrustedCaFileForTesting(""); }
};

TEST_F(TransferProxyTest, HttpsGoesThroughTheUsersProxyInATunnelAndStillVerifies) {
  const testsupport::TlsTestSites& sites = testsupport::GetTlsTestSites();
  ASSERT_TRUE(sites.ok);
  testsupport::TestProxy proxy;
  ASSERT_TRUE(proxy.ok());
  ASSERT_TRUE(testsupport::SetUserProxy("127.0.0.1:" + std::to_string(proxy.port()), {}));

  CHttpRequest request;
  std::string body;
  net::SetTrustedCaFileForTesting(sites.trusted.ca_file);
  EXPECT_EQ(request.Request(sites.trusted.url + "/info", body, L"", "", 10), CHttpRequest::kOk);
  EXPECT_EQ(body, "secure");
  // The tunnel carries TLS end to end: a certificate for another name is
  // still refused.
  net::SetTrustedCaFileForTesting(sites.wrong_name.ca_file);
  body.clear();
  EXPECT_EQ(request.Request(sites.wrong_name.url + "/info", body, L"", "", 10),
            CHttpRequest::kOtherFailure);
  EXPECT_EQ(body, "");

  // Skips the three characters of "://", leaving the host:port form that CONNECT takes.
  const std::string host_port = sites.trusted.url.substr(sites.trusted.url.find("://") + 3);
  const std::vector<std::string> lines = proxy.RequestLines();
  // The refused request counts as well: CONNECT precedes the TLS handshake that rejects the
  // certificate.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "CONNECT " + host_port + " HTTP/1.1");
}

}  // namespace
