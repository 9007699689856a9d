// The user's proxy settings carry both requests of an installation: the
// package-info request and the download.
#include <gtest/gtest.h>

#include <string>

#include "install/install_fixture_test.h"
#include "tests/support/test_proxy.h"
#include "tests/support/user_proxy_setting.h"

namespace installtest {
namespace {

// A host name that no resolver knows: only a request through the proxy,
// which reaches every host at 127.0.0.1, arrives.
const char kProxiedHost[] = "packages.proxied.test";

class UserProxyTest : public testing::Test {
 protected:
  // The service's URLs with `host` in place of 127.0.0.1.
  std::string ServiceUrl(const std::string& host, const std::string& path) const {
    return "http://" + host + ":" + std::to_string(service_.server.port()) + path;
  }

  // Serves the package and points the configuration at the service by
  // `host`, for the package-info request and the package alike.
  InstallConfig ServeThrough(const std::string& host) {
    service_.ServePackage(GamePackage());
    service_.ServeInfoBody("{\"code\":0,\"msg\":\"ok\",\"data\":{\"url\":\"" +
                           ServiceUrl(host, "/package.zip") + "\"}}");
    InstallConfig config = MakeConfig(service_);
    config.info_url = ServiceUrl(host, "/package/package-info") + "?code=qx_dl_installer";
    return config;
  }

  PackageService service_;
};

TEST_F(UserProxyTest, BothRequestsGoThroughTheProxyAndTheGameInstalls) {
  testsupport::TestProxy proxy;
  ASSERT_TRUE(proxy.ok());
  ASSERT_TRUE(
      testsupport::SetUserProxy("127.0.0.1:" + std::to_string(proxy.port()), {"localhost"}));
  const InstallConfig config = ServeThrough(kProxiedHost);
  RecordingDelegate delegate;
  RunInstallation(config, &delegate);

  EXPECT_TRUE(Exists(InstallDir(config) + "data/level1.pak")) << delegate.Stages();
  const std::vector<std::string> lines = proxy.RequestLines();
  ASSERT_EQ(lines.size(), 2u) << delegate.Stages();
  const std::string origin = ServiceUrl(kProxiedHost, "");
  EXPECT_EQ(lines[0].rfind("GET " + origin + "/package/package-info?code=qx_dl_installer", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("GET " + origin + "/package.zip", 0), 0u) << lines[1];
  EXPECT_EQ(service_.server.RequestsFor("/package.zip").size(), 1u);
}

TEST_F(UserProxyTest, ABypassedHostIsReachedDirectly) {
  testsupport::TestProxy proxy;
  ASSERT_TRUE(proxy.ok());
  ASSERT_TRUE(testsupport::SetUserProxy("127.0.0.1:" + std::to_string(proxy.port()),
                                        {"localhost", "127.0.0.1"}));
  const InstallConfig config = ServeThrough("127.0.0.1");
  RecordingDelegate delegate;
  RunInstallation(config, &delegate);

  EXPECT_TRUE(Exists(InstallDir(config) + "data/level1.pak")) << delegate.Stages();
  EXPECT_TRUE(proxy.RequestLines().empty());
  EXPECT_EQ(service_.server.RequestsFor("/package/package-info").size(), 1u);
}

TEST_F(UserProxyTest, AProxyThatRefusesFailsThePackageInfoRequest) {
  testsupport::TestProxy proxy(/*refuse=*/true);
  ASSERT_TRUE(proxy.ok());
  ASSERT_TRUE(testsupport::SetUserProxy("127.0.0.1:" + std::to_string(proxy.port()), {}));
  const InstallConfig config = ServeThrough(kProxiedHost);
  RecordingDelegate delegate;
  RunInstallation(config, &delegate);

  const std::string stages = delegate.Stages();
  EXPECT_EQ(stages.substr(stages.rfind(',') + 1), std::to_string(Failed) + ":100") << stages;
  EXPECT_EQ(proxy.RequestLines().size(), 1u);
  EXPECT_TRUE(service_.server.Requests().empty());
  EXPECT_FALSE(Exists(InstallDir(config) + "data"));
}

}  // namespace
}  // namespace installtest
