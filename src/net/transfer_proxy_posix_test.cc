/*
 * Checks which proxy is used when the environment and the desktop settings both have a say, by
 * sending requests through CHttpRequest and counting the request lines each local proxy recorded.
 * Environment variables belong to the whole process, so each test unsets the one it set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "net/http_request.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_proxy.h"
#include "tests/support/user_proxy_setting.h"

namespace {

// The environment's proxy variables are the user's word for this one
// program: they win over the desktop's settings.
TEST(TransferProxyPosixTest, TheEnvironmentsProxyWinsOverTheDesktops) {
  testsupport::TestHttpServer server;
  testsupport::Reply reply;
  reply.body = "through the environment's proxy";
  server.Route("/info", reply);
  testsupport::TestProxy environment_proxy;
  testsupport::TestProxy desktop_proxy(/*refuse=*/true);
  ASSERT_TRUE(server.ok() && environment_proxy.ok() && desktop_proxy.ok());
  ASSERT_TRUE(testsupport::SetUserProxy("127.0.0.1:" + std::to_string(desktop_proxy.port()), {}));
  // The final 1 makes setenv replace a value inherited from the shell.
  ASSERT_EQ(setenv("http_proxy", environment_proxy.Url().c_str(), 1), 0);

  CHttpRequest request;
  std::string body;
  // Names under .test are reserved and do not resolve in public DNS, so the expected body shows
  // that a proxy received the name and passed the request to the local server's port.
  const std::string url = "http://nowhere.proxied.test:" + std::to_string(server.port()) + "/info";
  EXPECT_EQ(request.Request(url, body, L"", "", 10), CHttpRequest::kOk);
  EXPECT_EQ(body, "through the environment's proxy");
  EXPECT_EQ(environment_proxy.RequestLines().size(), 1u);
  EXPECT_TRUE(desktop_proxy.RequestLines().empty());
  unsetenv("http_proxy");
}

// no_proxy alone names no proxy: the desktop's still applies, and no_proxy
// keeps its hosts away from it.
TEST(TransferProxyPosixTest, NoProxyAloneLeavesTheDesktopsProxyInCharge) {
  testsupport::TestHttpServer server;
  testsupport::Reply reply;
  reply.body = "through the desktop's proxy";
  server.Route("/info", reply);
  testsupport::TestProxy desktop_proxy;
  ASSERT_TRUE(server.ok() && desktop_proxy.ok());
  ASSERT_TRUE(testsupport::SetUserProxy("127.0.0.1:" + std::to_string(desktop_proxy.port()), {}));
  ASSERT_EQ(setenv("no_proxy", "localhost", 1), 0);

  CHttpRequest request;
  std::string body;
  const std::string url = "http://nowhere.proxied.test:" + std::to_string(server.port()) + "/info";
  EXPECT_EQ(request.Request(url, body, L"", "", 10), CHttpRequest::kOk);
  EXPECT_EQ(body, "through the desktop's proxy");
  body.clear();
  // localhost matches no_proxy, so this request goes straight to the server.
  EXPECT_EQ(request.Request("http://localhost:" + std::to_string(server.port()) + "/info", body,
                            L"", "", 10),
            CHttpRequest::kOk);
  // The one line belongs to the first request; a count of 2 would mean that localhost had gone
  // through the proxy too.
  EXPECT_EQ(desktop_proxy.RequestLines().size(), 1u);
  unsetenv("no_proxy");
}

}  // namespace
