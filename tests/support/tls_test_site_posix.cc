/*
 * Runs two HTTPS servers inside the test process, each with a certificate made for it, and
 * describes them in one TlsTestSites value. Serve builds one site and signals failure by an empty
 * url, from which GetTlsTestSites derives ok.
 */
#include <memory>

#include "tests/support/temp_home.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_http_server.h"
#include "tests/support/tls_test_site.h"

namespace testsupport {
namespace {

// One site: its server, with the two routes, kept for the process's life.
TlsTestSite Serve(const std::string& alt_names, std::unique_ptr<TestHttpServer>* server) {
  const TestCertificates certificates = MakeTestCertificates(MakeTempDir("tls"), alt_names);
  *server = std::make_unique<TestHttpServer>(certificates);
  if (!(*server)->ok()) return TlsTestSite{};
  Reply secure;
  secure.body = "secure";
  (*server)->Route("/info", secure);
  Reply package;
  package.body = "package";
  (*server)->Route("/pkg.zip", package);
  return TlsTestSite{"https://localhost:" + std::to_string((*server)->port()),
                     certificates.ca_file};
}

}  // namespace

const TlsTestSites& GetTlsTestSites() {
  // Statics own the servers, so they keep answering after the initializer below has returned their
  // addresses.
  static std::unique_ptr<TestHttpServer> trusted_server;
  static std::unique_ptr<TestHttpServer> impostor_server;
  // Initialized once: later calls, from other threads too, get the same sites and ports.
  static const TlsTestSites sites = [] {
    TlsTestSites made;
    made.trusted = Serve("IP:127.0.0.1,DNS:localhost", &trusted_server);
    // The url still says "localhost", which this certificate does not cover, so a client that
    // checks host names must reject the site.
    made.wrong_name = Serve("DNS:other.example", &impostor_server);
    made.ok = !made.trusted.url.empty() && !made.wrong_name.url.empty();
    return made;
  }();
  return sites;
}

}  // namespace testsupport
