// tls_test_site INFO_FILE: serves the TLS test sites (tls_test_site.h) on
// loopback for the Windows tests under Wine, writes their addresses and CA
// files into INFO_FILE ("name=value" lines, written whole by a rename) and
// serves until it is terminated.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/tls_test_site.h"

namespace testsupport {
void SetUpTempHome();
void RemoveTempHome();
}  // namespace testsupport

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tls_test_site INFO_FILE\n");
    return 2;
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // before the servers' threads start

  testsupport::SetUpTempHome();
  const testsupport::TlsTestSites& sites = testsupport::GetTlsTestSites();
  if (!sites.ok) {
    std::fprintf(stderr, "tls_test_site: the sites could not be set up\n");
    testsupport::RemoveTempHome();
    return 1;
  }
  const std::string info = argv[1];
  {
    std::ofstream out(info + ".tmp");
    out << "trusted_url=" << sites.trusted.url << "\n"
        << "trusted_ca=" << sites.trusted.ca_file << "\n"
        << "wrong_name_url=" << sites.wrong_name.url << "\n"
        << "wrong_name_ca=" << sites.wrong_name.ca_file << "\n";
  }
  std::rename((info + ".tmp").c_str(), info.c_str());
  int signal_number = 0;
  sigwait(&stop, &signal_number);
  std::remove(info.c_str());
  testsupport::RemoveTempHome();
  return 0;
}
