/*
 * Writes the proxy settings as a GSettings key file, then points GLib at it through environment
 * variables of this process.
 */
#include <cstdlib>

#include "tests/support/temp_home.h"
#include "tests/support/user_proxy_setting.h"

namespace testsupport {

bool SetUserProxy(const std::string& host_port, const std::vector<std::string>& bypass) {
  const std::size_t colon = host_port.rfind(':');
  const std::string host = host_port.substr(0, colon);
  const std::string port = host_port.substr(colon + 1);
  // Builds a GSettings list of strings: "localhost" and "a.test" become ['localhost', 'a.test'],
  // no entries become [].
  std::string ignore = "[";
  for (const std::string& entry : bypass) {
    // A size above 1 means an entry already follows the "[".
    if (ignore.size() > 1) ignore += ", ";
    ignore += "'" + entry + "'";
  }
  ignore += "]";
  std::string keyfile = "[system/proxy]\nmode='manual'\nignore-hosts=" + ignore + "\n";
  for (const char* scheme : {"http", "https"}) {
    keyfile +=
        std::string("[system/proxy/") + scheme + "]\nhost='" + host + "'\nport=" + port + "\n";
  }
  // Without this variable nothing is written and the call fails; the environment is changed only
  // once the file was written.
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  if (config_home == nullptr) return false;
  // GLib takes GNOME's settings only on a GNOME desktop.
  return WriteFile(std::string(config_home) + "/glib-2.0/settings/keyfile", keyfile) &&
         setenv("GSETTINGS_BACKEND", "keyfile", 1) == 0 &&
         setenv("XDG_CURRENT_DESKTOP", "GNOME", 1) == 0;
}

}  // namespace testsupport
