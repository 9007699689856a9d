// The rules that pick a proxy for a URL from the proxy settings of a
// system: the parts of a URL they look at, a Windows proxy list
// ("host:port", or "http=host:port;https=host:port;socks=host:port") and a
// Windows bypass list ("*.example.com;10.*;<local>"). Pure functions; the
// lookups themselves are in system_proxy.h.
#pragma once

#include <string>

namespace platform {

struct UrlParts {
  std::string scheme;  // lower case: "http", "https"
  std::string host;    // lower case, without brackets for IPv6
  int port = 0;        // the URL's port, or the scheme's default
};

// Splits "scheme://[user@]host[:port][/...]"; false when there is no scheme
// or host, or the port is not a number of 1..65535.
bool SplitUrl(const std::string& url, UrlParts* parts);

// The proxy that a Windows proxy list names for `scheme`, as a URL for
// libcurl ("http://host:port", "socks4://host:port"); empty when it names
// none. An entry "scheme=host:port" serves that scheme, an entry without
// "=" every scheme; "socks=" serves whatever has no entry of its own.
// Entries are separated by ';' or white space.
std::string ProxyFromWindowsList(const std::string& list, const std::string& scheme);

// Whether a Windows bypass list sends `url` past the proxy: entries
// separated by ';', ',' or white space, each a host pattern with '*' as a
// wildcard (case-insensitive), optionally with "scheme://" before it and
// ":port" after it, which then must match too; "<local>" matches every host
// name without a dot.
bool BypassesProxy(const std::string& bypass_list, const UrlParts& url);

}  // namespace platform
