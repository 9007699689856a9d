// Test-time TLS material: a fresh certificate authority and a server
// certificate it signs, written as PEM files. Nothing here is trusted by the
// system; a client trusts the CA only when a test hands it the CA file.
#pragma once

#include <string>

namespace testsupport {

struct TestCertificates {
  std::string ca_file;    // the CA's certificate (PEM)
  std::string cert_file;  // the server's certificate, signed by the CA (PEM)
  std::string key_file;   // the server's private key (PEM, unencrypted)
};

// Makes a new P-256 CA and a server certificate for `alt_names` (an OpenSSL
// subjectAltName value such as "IP:127.0.0.1,DNS:localhost"), valid from an
// hour ago for a day, and writes the three files into `dir` (which must
// exist). Blocking. Aborts the test process when OpenSSL fails, since no TLS
// test can run without the files.
TestCertificates MakeTestCertificates(const std::string& dir,
                                      const std::string& alt_names = "IP:127.0.0.1,DNS:localhost");

}  // namespace testsupport
