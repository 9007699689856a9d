#include <gio/gio.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/proxy_rules.h"
#include "platform/system_proxy_lookup.h"

namespace platform {
namespace {

// Whether a variable that libcurl reads by itself names a proxy (it takes
// http_proxy in lower case only; no_proxy alone names none).
bool EnvironmentNamesProxies() {
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The desktop's answer: the first proxy libcurl can speak, "direct://", or
// nothing when the resolver fails.
ProxyChoice AskDesktop(const std::string& url) {
  ProxyChoice choice;
  GProxyResolver* resolver = g_proxy_resolver_get_default();  // not ours to free
  if (resolver == nullptr) return choice;
  GError* error = nullptr;
  gchar** proxies = g_proxy_resolver_lookup(resolver, url.c_str(), nullptr, &error);
  if (proxies == nullptr) {
    g_clear_error(&error);
    return choice;
  }
  for (gchar** proxy = proxies; *proxy != nullptr; ++proxy) {
    const std::string candidate = *proxy;
    if (candidate == "direct://") {
      choice.kind = ProxyChoice::Kind::kDirect;
      break;
    }
    UrlParts parts;
    if (!SplitUrl(candidate, &parts)) continue;
    if (parts.scheme == "http" || parts.scheme == "https" || parts.scheme == "socks4" ||
        parts.scheme == "socks4a" || parts.scheme == "socks5") {
      choice.kind = ProxyChoice::Kind::kProxy;
      choice.proxy = candidate;
      break;
    }
    if (parts.scheme == "socks") {  // GLib's name for a SOCKS proxy of any version
      choice.kind = ProxyChoice::Kind::kProxy;
      choice.proxy = "socks5://" + candidate.substr(candidate.find("://") + 3);
      break;
    }
  }
  g_strfreev(proxies);
  return choice;
}

}  // namespace

bool ProxyLeftToEnvironment() { return EnvironmentNamesProxies(); }

ProxyChoice LookUpSystemProxy(const std::string& url, const UrlParts&) { return AskDesktop(url); }

}  // namespace platform
