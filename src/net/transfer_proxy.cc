/*
 * Turns the system's proxy answer for one URL into a single CURLOPT_PROXY value; null and the
 * empty string mean different things to libcurl.
 */
#include "net/transfer_proxy.h"

#include "platform/system_proxy.h"

namespace net {

void ApplySystemProxy(CURL* curl, const std::string& url) {
  const platform::ProxyChoice choice = platform::SystemProxyFor(url);
  switch (choice.kind) {
    case platform::ProxyChoice::Kind::kUnset:
      curl_easy_setopt(curl, CURLOPT_PROXY, nullptr);  // the environment's, if any
      break;
    case platform::ProxyChoice::Kind::kDirect:
      curl_easy_setopt(curl, CURLOPT_PROXY, "");  // "" also overrides the environment
      break;
    case platform::ProxyChoice::Kind::kProxy:
      // libcurl copies the string, so choice may die on return.
      curl_easy_setopt(curl, CURLOPT_PROXY, choice.proxy.c_str());
      break;
  }
}

}  // namespace net
