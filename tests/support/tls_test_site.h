// HTTPS sites on loopback for the TLS tests. Each answers "/info" with
// "secure" and "/pkg.zip" with "package".
//
//  - trusted: a certificate for "localhost" (and 127.0.0.1) signed by the CA
//    in its ca_file;
//  - wrong_name: a certificate signed by the CA in its own ca_file, but for
//    another host name ("other.example").
//
// Neither CA is trusted by the system: a client trusts one only when a test
// hands it the CA file. On POSIX the sites run in the test process (OpenSSL
// makes the certificates); on Windows they are served by the native
// tls_test_site program of the Linux build, which ctest starts before the
// Windows tests (GWI_TLS_SITE_INFO names the file it describes them in).
#pragma once

#include <string>

namespace testsupport {

struct TlsTestSite {
  std::string url;      // "https://localhost:<port>", no trailing "/"
  std::string ca_file;  // PEM file of the CA that signed the site's certificate
};

struct TlsTestSites {
  bool ok = false;  // false: the sites could not be set up (the test fails)
  TlsTestSite trusted;
  TlsTestSite wrong_name;
};

// The sites, set up on the first call and kept for the process's life.
const TlsTestSites& GetTlsTestSites();

}  // namespace testsupport
