#include "platform/proxy_rules.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/ascii_case.h"

namespace platform {
namespace {

std::vector<std::string> SplitList(const std::string& text, const std::string& separators) {
  std::vector<std::string> items;
  std::string item;
  for (char ch : text) {
    if (separators.find(ch) != std::string::npos ||
        std::isspace(static_cast<unsigned char>(ch)) != 0) {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += ch;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

int DefaultPort(const std::string& scheme) {
  if (scheme == "https") return 443;
  if (scheme == "http") return 80;
  if (scheme == "socks" || scheme == "socks4" || scheme == "socks5") return 1080;
  return 0;
}

// "digits" as 1..65535; 0 otherwise.
int ParsePort(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  for (char ch : text) {
    if (std::isdigit(static_cast<unsigned char>(ch)) == 0) return 0;
  }
  const int port = std::atoi(text.c_str());
  return port >= 1 && port <= 65535 ? port : 0;
}

// Splits "host[:port]" or "[v6]:port"; port 0 when absent, -1 when bad.
void SplitHostPort(const std::string& text, std::string* host, int* port) {
  *port = 0;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    *host = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos && close + 1 < text.size()) {
      *port = text[close + 1] == ':' ? ParsePort(text.substr(close + 2)) : 0;
      if (*port == 0) *port = -1;
    }
    return;
  }
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || text.find(':') != colon) {
    *host = text;  // no port, or a bare IPv6 address
    return;
  }
  *host = text.substr(0, colon);
  *port = ParsePort(text.substr(colon + 1));
  if (*port == 0) *port = -1;
}

// '*' matches any run of characters, everything else itself; both in lower
// case already.
bool WildcardMatch(const std::string& pattern, const std::string& text) {
  std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool SplitUrl(const std::string& url, UrlParts* parts) {
  const std::size_t mark = url.find("://");
  if (mark == std::string::npos || mark == 0) return false;
  UrlParts read;
  read.scheme = AsciiLower(url.substr(0, mark));
  std::string authority = url.substr(mark + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  int port = 0;
  SplitHostPort(authority, &read.host, &port);
  if (read.host.empty() || port < 0) return false;
  read.host = AsciiLower(read.host);
  read.port = port > 0 ? port : DefaultPort(read.scheme);
  *parts = read;
  return true;
}

std::string ProxyFromWindowsList(const std::string& list, const std::string& scheme) {
  std::string for_scheme, for_all, socks;
  for (const std::string& entry : SplitList(list, ";")) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) {
      if (for_all.empty()) for_all = entry;
      continue;
    }
    const std::string name = AsciiLower(entry.substr(0, eq));
    const std::string value = entry.substr(eq + 1);
    if (value.empty()) continue;
    if (name == scheme && for_scheme.empty()) for_scheme = value;
    if (name == "socks" && socks.empty()) socks = value;
  }
  if (!for_scheme.empty()) {
    return for_scheme.find("://") == std::string::npos ? "http://" + for_scheme : for_scheme;
  }
  if (!for_all.empty()) {
    return for_all.find("://") == std::string::npos ? "http://" + for_all : for_all;
  }
  if (!socks.empty()) return socks.find("://") == std::string::npos ? "socks4://" + socks : socks;
  return std::string();
}

bool BypassesProxy(const std::string& bypass_list, const UrlParts& url) {
  for (std::string entry : SplitList(bypass_list, ";,")) {
    entry = AsciiLower(entry);
    if (entry == "<local>") {
      if (url.host.find('.') == std::string::npos && url.host.find(':') == std::string::npos) {
        return true;
      }
      continue;
    }
    const std::size_t mark = entry.find("://");
    if (mark != std::string::npos) {
      if (entry.substr(0, mark) != url.scheme) continue;
      entry = entry.substr(mark + 3);
    }
    std::string host;
    int port = 0;
    SplitHostPort(entry, &host, &port);
    if (port < 0 || (port > 0 && port != url.port)) continue;
    if (WildcardMatch(host, url.host)) return true;
  }
  return false;
}

}  // namespace platform
