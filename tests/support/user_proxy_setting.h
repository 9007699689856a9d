// Sets the proxy of the current user's system settings for this test
// process, where the installer looks for it: on Windows the user's Internet
// settings (the DefaultConnectionSettings value under the test's scratch
// current-user hive, as the Internet options write it); on POSIX the GNOME
// desktop's proxy settings (a GSettings key file in the temporary
// XDG_CONFIG_HOME, read through GLib's proxy resolver; call before the
// first transfer of the process, which fixes the resolver).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fixed proxy `host_port` ("127.0.0.1:4711") for HTTP and HTTPS, passed
// by the hosts in `bypass`. False when the setting could not be written.
bool SetUserProxy(const std::string& host_port, const std::vector<std::string>& bypass);

}  // namespace testsupport
