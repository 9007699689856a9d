#include "platform/proxy_rules.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ProxyRulesTest, SplitsUrlsAndRefusesWhatIsNoUrl) {
  struct Case {
    const char* url;
    bool ok;
    const char* scheme;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"http://Packages.Example/package.zip?t=1", true, "http", "packages.example", 80},
      {"HTTPS://cdn.example:8443", true, "https", "cdn.example", 8443},
      {"https://user:secret@cdn.example/x", true, "https", "cdn.example", 443},
      {"http://[::1]:8080/x", true, "http", "::1", 8080},
      {"http://host:0/", false, "", "", 0},
      {"http://host:99999/", false, "", "", 0},
      {"http://host:80x/", false, "", "", 0},
      {"http:///path", false, "", "", 0},
      {"packages.example/x", false, "", "", 0},
  };
  for (const Case& c : cases) {
    UrlParts parts;
    EXPECT_EQ(SplitUrl(c.url, &parts), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(parts.scheme, c.scheme) << c.url;
    EXPECT_EQ(parts.host, c.host) << c.url;
    EXPECT_EQ(parts.port, c.port) << c.url;
  }
}

TEST(ProxyRulesTest, PicksTheProxyOfAWindowsListForTheScheme) {
  struct Case {
    const char* list;
    const char* scheme;
    const char* proxy;
  };
  const Case cases[] = {
      {"proxy.corp:8080", "http", "http://proxy.corp:8080"},
      {"proxy.corp:8080", "https", "http://proxy.corp:8080"},
      {"http=web:80;https=secure:443", "https", "http://secure:443"},
      {"http=web:80;https=secure:443", "http", "http://web:80"},
      {"http=web:80", "https", ""},
      {"HTTP=web:80 ftp=files:21", "http", "http://web:80"},
      {"https=secure:443;fallback:3128", "http", "http://fallback:3128"},
      {"socks=sox:1080", "https", "socks4://sox:1080"},
      {"http=web:80;socks=sox:1080", "https", "socks4://sox:1080"},
      {"https=;http=web:80", "https", ""},
      {"http://already.url:8080", "http", "http://already.url:8080"},
      {"", "http", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProxyFromWindowsList(c.list, c.scheme), c.proxy) << c.list << " for " << c.scheme;
  }
}

TEST(ProxyRulesTest, BypassListMatchesHostsByPatternSchemeAndPort) {
  struct Case {
    const char* bypass;
    const char* url;
    bool bypassed;
  };
  const Case cases[] = {
      {"packages.example", "http://PACKAGES.example/x", true},
      {"packages.example", "http://cdn.packages.example/x", false},
      {"*.example", "http://cdn.packages.example/x", true},
      {"*.example", "http://example/x", false},
      {"10.*", "http://10.1.2.3/x", true},
      {"10.*", "http://110.1.2.3/x", false},
      {"<local>", "http://intranet/x", true},
      {"<local>", "http://intranet.corp/x", false},
      {"<local>", "http://[::1]/x", false},
      {"a.example, b.example;c.example d.example", "http://c.example/x", true},
      {"packages.example:8080", "http://packages.example:8080/x", true},
      {"packages.example:8080", "http://packages.example/x", false},
      {"https://packages.example", "https://packages.example/x", true},
      {"https://packages.example", "http://packages.example/x", false},
      {"*", "https://anything.example/x", true},
      {"", "http://packages.example/x", false},
  };
  for (const Case& c : cases) {
    UrlParts parts;
    ASSERT_TRUE(SplitUrl(c.url, &parts)) << c.url;
    EXPECT_EQ(BypassesProxy(c.bypass, parts), c.bypassed) << c.bypass << " for " << c.url;
  }
}

}  // namespace
}  // namespace platform
