#include <windows.h>
#include <winhttp.h>

#include <initializer_list>
#include <string>

#include "platform/proxy_rules.h"
#include "platform/system_library_win.h"
#include "platform/system_proxy_lookup.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr int kScriptTimeoutMs = 5000;

// Proxy lists and bypass lists are host names and ports: ASCII in practice;
// anything else becomes '?' and matches nothing.
std::string Narrow(const wchar_t* wide) {
  std::string text;
  if (wide == nullptr) return text;
  for (; *wide != L'\0'; ++wide) text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
  return text;
}

// The user's Internet settings, copied out of WinHTTP's allocations.
struct InternetSettings {
  bool read = false;
  bool auto_detect = false;
  std::wstring auto_config_url;
  std::string proxy;
  std::string bypass;
};

InternetSettings ReadInternetSettings() {
  InternetSettings settings;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return settings;
  settings.read = true;
  settings.auto_detect = config.fAutoDetect != FALSE;
  if (config.lpszAutoConfigUrl != nullptr) settings.auto_config_url = config.lpszAutoConfigUrl;
  settings.proxy = Narrow(config.lpszProxy);
  settings.bypass = Narrow(config.lpszProxyBypass);
  for (LPWSTR text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass}) {
    if (text != nullptr) GlobalFree(text);
  }
  return settings;
}

ProxyChoice FromLists(const std::string& proxies, const std::string& bypass,
                      const UrlParts& parts) {
  ProxyChoice choice;
  choice.kind = ProxyChoice::Kind::kDirect;
  if (BypassesProxy(bypass, parts)) return choice;
  choice.proxy = ProxyFromWindowsList(proxies, parts.scheme);
  if (!choice.proxy.empty()) choice.kind = ProxyChoice::Kind::kProxy;
  return choice;
}

// Runs the configuration script (named, or found by detection); false when
// there is none or it cannot be fetched or run.
bool AskScript(const InternetSettings& settings, const std::string& url, const UrlParts& parts,
               ProxyChoice* choice) {
  HINTERNET session = WinHttpOpen(L"proxy lookup", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) return false;
  // A configuration script that does not come within seconds is none: the
  // transfer waits for this lookup, and so does a player who closes the
  // window meanwhile.
  WinHttpSetTimeouts(session, kScriptTimeoutMs, kScriptTimeoutMs, kScriptTimeoutMs,
                     kScriptTimeoutMs);
  WINHTTP_AUTOPROXY_OPTIONS options = {};
  if (!settings.auto_config_url.empty()) {
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = settings.auto_config_url.c_str();
  } else {
    // Detection over DHCP makes WinHTTP load dhcpcsvc.dll by name. Loaded
    // from the system folder first, it is the one WinHTTP gets, also where
    // the search could not be narrowed to that folder (Windows 7 without
    // SetDefaultDllDirectories).
    LoadSystemLibrary(L"dhcpcsvc.dll");
    options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info = {};
  const std::wstring wide_url = DecodeUtf8(url);
  const bool found = WinHttpGetProxyForUrl(session, wide_url.c_str(), &options, &info) != FALSE;
  if (found) {
    if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy != nullptr) {
      *choice = FromLists(Narrow(info.lpszProxy), Narrow(info.lpszProxyBypass), parts);
    } else {
      *choice = ProxyChoice();
      choice->kind = ProxyChoice::Kind::kDirect;
    }
  }
  if (info.lpszProxy != nullptr) GlobalFree(info.lpszProxy);
  if (info.lpszProxyBypass != nullptr) GlobalFree(info.lpszProxyBypass);
  WinHttpCloseHandle(session);
  return found;
}

}  // namespace

bool ProxyLeftToEnvironment() { return false; }

ProxyChoice LookUpSystemProxy(const std::string& url, const UrlParts& parts) {
  const InternetSettings settings = ReadInternetSettings();
  ProxyChoice choice;
  if (!settings.read) return choice;
  // A script or detection first; when it gives nothing, the fixed proxy,
  // as the system's own programs do.
  if ((settings.auto_detect || !settings.auto_config_url.empty()) &&
      AskScript(settings, url, parts, &choice)) {
    return choice;
  }
  if (!settings.proxy.empty()) return FromLists(settings.proxy, settings.bypass, parts);
  return choice;
}

}  // namespace platform
