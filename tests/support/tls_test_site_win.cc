#include <cstdlib>
#include <fstream>
#include <map>

#include "tests/support/tls_test_site.h"

namespace testsupport {
namespace {

// A Linux path as Windows programs under Wine see it: the root is drive Z:.
std::string WinePath(const std::string& unix_path) {
  std::string path = "Z:" + unix_path;
  for (char& ch : path) {
    if (ch == '/') ch = '\\';
  }
  return path;
}

}  // namespace

const TlsTestSites& GetTlsTestSites() {
  static const TlsTestSites sites = [] {
    TlsTestSites read;
    const char* info = std::getenv("GWI_TLS_SITE_INFO");
    if (info == nullptr) return read;
    // "name=value" lines written by the native tls_test_site program.
    std::ifstream in(WinePath(info));
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    read.trusted = {values["trusted_url"], WinePath(values["trusted_ca"])};
    read.wrong_name = {values["wrong_name_url"], WinePath(values["wrong_name_ca"])};
    read.ok = !values["trusted_url"].empty() && !values["wrong_name_url"].empty() &&
              !values["trusted_ca"].empty() && !values["wrong_name_ca"].empty();
    return read;
  }();
  return sites;
}

}  // namespace testsupport
