/*
 * Builds a two-level certificate chain in memory and writes it out as PEM files. Each certificate
 * is filled in, given its extensions and only then signed, since the signature covers all that
 * came before. The CA has to be complete before the server certificate starts, which takes its
 * issuer name and key identifier from it. Failed steps that go through Check() end the process, so
 * no partial result is returned.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/test_certificates.h"

namespace testsupport {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "test certificates: %s failed\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// The caller owns the key and frees it with EVP_PKEY_free.
EVP_PKEY* NewKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  Check(key != nullptr, "EC key generation");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context gives OpenSSL both certificates, so that "hash" can be computed from the subject's
  // key and "keyid" looked up in the issuer. For the CA, both are the same certificate.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "certificate extension");
  Check(X509_add_ext(cert, ext, -1) == 1, "adding an extension");
  // X509_add_ext stored a copy, so this one is still ours to free.
  X509_EXTENSION_free(ext);
}

// A certificate for `common_name` with `key`'s public half; signed by
// `issuer_key` and named after `issuer` (itself when null).
X509* NewCertificate(const char* common_name, EVP_PKEY* key, long serial, X509* issuer) {
  X509* cert = X509_new();
  Check(cert != nullptr, "X509_new");
  // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  // Points into `cert`, so the entries added below change the certificate itself, and the name
  // must not be freed.
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("installer tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

// Writes the certificate when `cert` is set, otherwise the private key; callers pass null for the
// other one.
void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* out = std::fopen(path.c_str(), "wb");
  Check(out != nullptr, "opening a PEM file");
  bool ok = cert ? PEM_write_X509(out, cert) == 1
                 : PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose comes first in the condition so that the file is closed even after a failed write, and
  // so that an error while flushing counts too.
  Check(std::fclose(out) == 0 && ok, "writing a PEM file");
}

}  // namespace

TestCertificates MakeTestCertificates(const std::string& dir, const std::string& alt_names) {
  EVP_PKEY* ca_key = NewKey();
  X509* ca = NewCertificate("installer test CA", ca_key, 1, nullptr);
  AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  // The server's "keyid:always" below copies this identifier, so the CA needs it first.
  AddExtension(ca, ca, NID_subject_key_identifier, "hash");
  Check(X509_sign(ca, ca_key, EVP_sha256()) > 0, "signing the CA");

  EVP_PKEY* server_key = NewKey();
  X509* server = NewCertificate("installer test server", server_key, 2, ca);
  AddExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(server, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExtension(server, ca, NID_ext_key_usage, "serverAuth");
  AddExtension(server, ca, NID_authority_key_identifier, "keyid:always");
  AddExtension(server, ca, NID_subject_alt_name, alt_names.c_str());
  // Signed with the CA's key, not the server's own: this is what links the chain.
  Check(X509_sign(server, ca_key, EVP_sha256()) > 0, "signing the server certificate");

  TestCertificates files{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
  WritePem(files.ca_file, ca, nullptr);
  WritePem(files.cert_file, server, nullptr);
  WritePem(files.key_file, nullptr, server_key);

  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(server_key);
  EVP_PKEY_free(ca_key);
  return files;
}

}  // namespace testsupport
