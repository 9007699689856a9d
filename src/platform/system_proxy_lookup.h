// The system's half of SystemProxyFor (system_proxy.h), one per system;
// the portable half splits the URL and keeps the answers.
#pragma once

#include <string>

#include "platform/proxy_rules.h"
#include "platform/system_proxy.h"

namespace platform {

// True when libcurl's own environment rules decide (asked on every call).
bool ProxyLeftToEnvironment();

// Asks the system for `url` (split into `parts`). May block.
ProxyChoice LookUpSystemProxy(const std::string& url, const UrlParts& parts);

}  // namespace platform
