// The proxy of a transfer: what the user's system settings name for its URL
// (platform/system_proxy.h), or, when they name nothing, libcurl's own
// environment rules (http_proxy, https_proxy, all_proxy, no_proxy).
#pragma once

#include <curl/curl.h>

#include <string>

namespace net {

// Sets `curl`'s proxy for `url`. Call on the transfer's own thread, before
// curl_easy_perform: it may wait for a configuration script.
void ApplySystemProxy(CURL* curl, const std::string& url);

}  // namespace net
