// The security options every transfer of ours shares: HTTP and HTTPS only,
// also after a redirect, and TLS that verifies the server's certificate and
// host name against the system's trusted roots.
#pragma once

#include <curl/curl.h>

#include <string>

namespace net {

// Applies the options above to `curl`. Call on the transfer's own thread,
// before curl_easy_perform. Results of curl_easy_setopt are not looked at: an
// option this libcurl does not know leaves the transfer refusing more, never
// less (protocols default to what the library was built with).
void ApplyTransferSecurity(CURL* curl);

// Tests only: also trust the CA certificates in `pem_file` (replacing the
// system's roots for later transfers); empty restores the system's roots.
// Production code never calls it and reads no setting that adds trust.
// Not synchronised with running transfers: set it before starting them.
void SetTrustedCaFileForTesting(const std::string& pem_file);

}  // namespace net
