// The proxy the user's system settings name for a URL: on Windows the
// user's Internet settings (a fixed proxy with its bypass list, or an
// automatic configuration script or detection, through WinHTTP); on POSIX
// the desktop's settings where GLib's proxy resolver offers them. When a
// proxy variable of the environment (http_proxy, https_proxy, all_proxy)
// names a proxy, libcurl's own rules decide (no_proxy included) and the
// desktop's settings are not asked.
//
// Thread-safe; may block while a configuration script is fetched or run
// (call it on the transfer's thread). Lookups are kept for the process's
// life per scheme and host.
#pragma once

#include <string>

namespace platform {

struct ProxyChoice {
  enum class Kind {
    kUnset,   // the system names nothing: libcurl's environment rules apply
    kDirect,  // no proxy for this URL
    kProxy,   // through `proxy`
  };
  Kind kind = Kind::kUnset;
  std::string proxy;  // a URL for libcurl: "http://host:port", "socks5://host:port"
};

ProxyChoice SystemProxyFor(const std::string& url);

}  // namespace platform
