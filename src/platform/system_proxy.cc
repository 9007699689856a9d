#include "platform/system_proxy.h"

#include <map>
#include <mutex>

#include "platform/proxy_rules.h"
#include "platform/system_proxy_lookup.h"

namespace platform {

ProxyChoice SystemProxyFor(const std::string& url) {
  UrlParts parts;
  if (!SplitUrl(url, &parts) || ProxyLeftToEnvironment()) return ProxyChoice();
  static std::mutex mutex;
  static std::map<std::string, ProxyChoice> known;
  const std::string key = parts.scheme + "://" + parts.host;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
  }
  // Not under the lock: a lookup may take seconds, and two transfers asking
  // at once for the same host get the same answer.
  const ProxyChoice choice = LookUpSystemProxy(url, parts);
  std::lock_guard<std::mutex> lock(mutex);
  known.emplace(key, choice);
  return choice;
}

}  // namespace platform
