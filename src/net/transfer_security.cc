/*
 * Sets the protocol and TLS options on a transfer handle, reading a process-wide CA path that
 * tests can replace.
 */
#include "net/transfer_security.h"

namespace net {
namespace {

std::string& TestCaFile() {
  static std::string file;
  return file;
}

}  // namespace

void ApplyTransferSecurity(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // With an empty path, CURLOPT_CAINFO keeps libcurl's default.
  if (!TestCaFile().empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, TestCaFile().c_str());
}

void SetTrustedCaFileForTesting(const std::string& pem_file) { TestCaFile() = pem_file; }

}  // namespace net
