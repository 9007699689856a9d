// The server end to end over loopback: package-info replies, byte ranges,
// refused paths, compression, TLS and the request log.
#include "package_server/package_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/reader.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/temp_home.h"

namespace package_server {
namespace {

// sha256("abc"), a published test vector.
const char kAbcSha256[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// The `i / 256` term makes 256-byte blocks differ: byte 0 is 0, and byte 256 is (1792 + 1) & 0xff
// = 1. Without it the data would repeat every 256 bytes, and a reply shifted by a whole block
// would pass.
std::string Pattern(size_t size) {
  std::string data;
  for (size_t i = 0; i < size; ++i) data.push_back(static_cast<char>((i * 7 + i / 256) & 0xff));
  return data;
}

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
  // caller goes on with whatever was parsed.
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
  return value;
}

std::string Gunzip(const std::string& data) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
  // format.
  EXPECT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
  std::string out(64 * 1024, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  // The whole text has to fit into the 64 KiB of `out` in this single call; a longer one would not
  // reach Z_STREAM_END and the check would fail.
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
bool WriteSelfSignedCertificate(const std::string& cert_path, const std::string& key_path) {
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(EVP_RSA_gen(2048), &EVP_PKEY_free);
  std::unique_ptr<X509, void (*)(X509*)> cert(X509_new(), &X509_free);
  if (!key || !cert) return false;
  // The version field counts from zero: 2 means X.509 version 3, which the extension added below
  // needs.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from a minute ago for an hour, so that a start rounded to whole seconds cannot lie in
  // the future.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same and the certificate's own key signs it, so a client can take
  // this file as its CA file.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  // The client connects to an IP address, which a certificate names in an IP entry of the subject
  // alternative name.
  X509_EXTENSION* san =
      X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
  if (san == nullptr) return false;
  // X509_add_ext stores a copy, so `san` still has to be freed here.
  X509_add_ext(cert.get(), san, -1);
  X509_EXTENSION_free(san);
  // Signing comes last because the signature covers all the fields set above. The function returns
  // the signature's size, so 0 means failure.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> cert_file(std::fopen(cert_path.c_str(), "w"), &std::fclose);
  std::unique_ptr<FILE, int (*)(FILE*)> key_file(std::fopen(key_path.c_str(), "w"), &std::fclose);
  // The PEM text may still be buffered at this point; the two pointers close the files on return,
  // before a caller can start a server with them.
  return cert_file && key_file && PEM_write_X509(cert_file.get(), cert.get()) == 1 &&
         PEM_write_PrivateKey(key_file.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ==
             1;
}

// Gives a test its own folder with two packages, a catalogue that offers them as the main branch
// and branch "7" of one game, and a file outside the package folder. The server is not started
// here, so that a test can first change the files or the options, which Start reads.
class PackageServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::MakeTempDir("served");
    packages_ = root_ + "/packages";
    ASSERT_TRUE(testsupport::WriteFile(packages_ + "/abc.zip", "abc"));
    ASSERT_TRUE(testsupport::WriteFile(packages_ + "/beta/game-1.1.zip", Pattern(1000)));
    // Lies one level above the package folder, where a name that climbs out would find it.
    ASSERT_TRUE(testsupport::WriteFile(root_ + "/secret.txt", "not for clients"));
    ASSERT_TRUE(testsupport::WriteFile(packages_ + "/catalogue.json", R"({"packages": [
      {"op_id": "3501", "game_id": "2011502", "version": "1.0.0", "ver": 100,
       "file": "abc.zip", "ad_id": "ad-9", "source_type_new": 1, "source_value": "mail"},
      {"op_id": "3501", "game_id": "2011502", "branch_id": "7", "version": "1.1.0",
       "file": "beta/game-1.1.zip"}]})"));
  }

  void TearDown() override {
    // Stop comes before the join, which would otherwise wait for Serve without end. A test may
    // have done both itself: a second Stop does no harm, and a joined thread is no longer
    // joinable.
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
  }

  void StartServer(ServerOptions options = ServerOptions()) {
    if (options.catalogue_path.empty()) options.catalogue_path = packages_ + "/catalogue.json";
    if (options.package_folder.empty()) options.package_folder = packages_;
    // With port 0 the kernel picks a free port, so tests running side by side do not collide;
    // clients ask port() for it.
    options.port = 0;
    server_ = std::make_unique<PackageServer>(options, [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(log_mutex_);
      log_.push_back(line);
    });
    std::string error;
    // Start runs on the test's thread, so the socket is already listening when this function
    // returns. A client that connects before Serve polls is queued and not refused.
    ASSERT_TRUE(server_->Start(&error)) << error;
    thread_ = std::thread([this] { server_->Serve(); });
  }

  httplib::Client Client() { return httplib::Client("127.0.0.1", server_->port()); }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }

  Json::Value Info(const std::string& query) {
    auto reply = Client().Get("/package/package-info?" + query);
    EXPECT_TRUE(reply);
    if (!reply) return Json::Value();
    // Refusals come with HTTP status 200 too; what went wrong is told by "code" in the JSON.
    EXPECT_EQ(reply->status, 200);
    return ParseJson(reply->body);
  }

  std::string root_;
  std::string packages_;
  std::unique_ptr<PackageServer> server_;
  std::thread thread_;
  // Guards `log_`, which the server's worker threads fill while the test's thread reads it.
  std::mutex log_mutex_;
  std::vector<std::string> log_;
};

TEST_F(PackageServerTest, KnownGameGetsItsPackageWhoseUrlServesTheFile) {
  StartServer();
  // The query carries more than the server looks at: only op_id, game_id and branch_id choose the
  // package, and the other parameters must not disturb that.
  const Json::Value reply = Info(
      "code=qx_dl_installer&op_id=3501&game_id=2011502&os=Linux_64"
      "&client_id=0123456789abcdef0123456789abcdef&c_version=1.1.0.1");
  ASSERT_EQ(reply["code"].asInt(), 0) << reply.toStyledString();
  const Json::Value& data = reply["data"];
  EXPECT_EQ(data["version"].asString(), "1.0.0");
  ASSERT_TRUE(data["ver"].isInt());
  EXPECT_EQ(data["ver"].asInt(), 100);
  EXPECT_EQ(data["url"].asString(), base() + "/packages/abc.zip");
  // The catalogue of this fixture gives no digest, so a right value here was worked out from the
  // bytes of the file.
  EXPECT_EQ(data["sha256"].asString(), kAbcSha256);
  EXPECT_EQ(data["ad_id"].asString(), "ad-9");
  EXPECT_TRUE(data["source_type_new"].isInt());
  EXPECT_EQ(data["source_value"].asString(), "mail");

  // The installer appends "?t=<time>" to the URL.
  auto file = Client().Get("/packages/abc.zip?t=1765800000");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
  EXPECT_EQ(file->body, "abc");
  EXPECT_EQ(file->get_header_value("Content-Type"), "application/zip");
}

TEST_F(PackageServerTest, WithoutSha256TheInfoNamesNoDigest) {
  ServerOptions options;
  // The member is taken out of the finished reply, so the rest of "data" has to stay as it was,
  // which the URL below stands for.
  options.send_sha256 = false;
  StartServer(options);
  const Json::Value reply = Info("op_id=3501&game_id=2011502");
  ASSERT_EQ(reply["code"].asInt(), 0) << reply.toStyledString();
  EXPECT_FALSE(reply["data"].isMember("sha256"));
  EXPECT_EQ(reply["data"]["url"].asString(), base() + "/packages/abc.zip");
  // A refusal keeps its shape: no "data" is added to it.
  const Json::Value refusal = Info("op_id=3501&game_id=999");
  EXPECT_NE(refusal["code"].asInt(), 0);
  EXPECT_FALSE(refusal.isMember("data")) << refusal.toStyledString();
}

// Writes a fresh EC private key on `curve` ("P-256", "P-384") as PEM.
std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> WriteEcKey(const std::string& path,
                                                          const char* curve) {
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(EVP_EC_gen(curve), &EVP_PKEY_free);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "w"), &std::fclose);
  // `file` is closed when this function returns, which writes out the PEM text; the server may
  // load the key only after that. The key itself goes back to the caller to check signatures with.
  EXPECT_TRUE(key && file &&
              PEM_write_PrivateKey(file.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ==
                  1);
  return key;
}

// True when `signature_base64` is `key`'s ECDSA-with-SHA-256 signature of
// `data`.
bool SignatureVerifies(EVP_PKEY* key, const std::string& data,
                       const std::string& signature_base64) {
  // Base64 decodes to three quarters of its length, so a buffer as long as the text is large
  // enough.
  std::vector<unsigned char> signature(signature_base64.size());
  // The result counts padding: a 71-byte signature is 96 characters long and decodes to 72. The
  // true size is therefore taken from the second DER byte, 69 here, plus 2 for the tag and the
  // length byte. A P-256 signature has at most 72 bytes, so its length fits one byte.
  const int decoded = EVP_DecodeBlock(
      signature.data(), reinterpret_cast<const unsigned char*>(signature_base64.data()),
      static_cast<int>(signature_base64.size()));
  if (decoded < 0) return false;
  // EVP_DecodeBlock counts the padding as zero bytes; DER says how long it is.
  const std::size_t size = signature.size() > 1 ? 2u + signature[1] : 0u;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // The size comes from the decoded data itself, so it is compared with the decoded count before
  // that many bytes are used.
  return context && size <= static_cast<std::size_t>(decoded) &&
         EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
         EVP_DigestVerify(context.get(), signature.data(), size,
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

TEST_F(PackageServerTest, WithASigningKeyEveryPackageIsSigned) {
  ServerOptions options;
  options.sign_key_path = root_ + "/operator.pem";
  // The key file has to exist before StartServer, because Start loads it and signs all entries at
  // once.
  auto key = WriteEcKey(options.sign_key_path, "P-256");
  StartServer(options);
  const struct {
    const char* query;
    std::string package;
  } cases[] = {{"op_id=3501&game_id=2011502", "abc"},
               {"op_id=3501&game_id=2011502&branch_id=7", Pattern(1000)}};
  for (const auto& c : cases) {
    // A copy, since the reply that "data" is taken from is a temporary and gone after this line.
    const Json::Value data = Info(c.query)["data"];
    ASSERT_TRUE(data["signature"].isString()) << data.toStyledString();
    EXPECT_TRUE(SignatureVerifies(key.get(), c.package, data["signature"].asString())) << c.query;
    // One added byte has to break the signature. This also shows that SignatureVerifies can fail,
    // without which the check above would prove little.
    EXPECT_FALSE(SignatureVerifies(key.get(), c.package + "x", data["signature"].asString()));
  }
}

TEST_F(PackageServerTest, SignaturesComeFromTheCatalogueOrNotAtAll) {
  // Without a key, a signature the operator made offline is passed on as
  // written, and an entry without one gets none.
  ASSERT_TRUE(testsupport::WriteFile(packages_ + "/catalogue.json", R"({"packages": [
      {"op_id": "3501", "game_id": "2011502", "file": "abc.zip", "signature": "c2lnbmVk"},
      {"op_id": "3501", "game_id": "2011502", "branch_id": "7", "file": "beta/game-1.1.zip"}]})"));
  // Started only now, because Start reads the catalogue and would otherwise have loaded the one
  // from SetUp.
  StartServer();
  EXPECT_EQ(Info("op_id=3501&game_id=2011502")["data"]["signature"].asString(), "c2lnbmVk");
  EXPECT_FALSE(Info("op_id=3501&game_id=2011502&branch_id=7")["data"].isMember("signature"));
}

TEST_F(PackageServerTest, ASigningKeyThatIsNoP256KeyStopsTheStart) {
  const std::string p384 = root_ + "/p384.pem";
  WriteEcKey(p384, "P-384");
  ASSERT_TRUE(testsupport::WriteFile(root_ + "/garbage.pem", "not a key"));
  // An EC key on another curve, a file that is no PEM and a missing file have to fail alike, with
  // a message that names the path.
  for (const std::string& path : {p384, root_ + "/garbage.pem", root_ + "/missing.pem"}) {
    ServerOptions options;
    options.catalogue_path = packages_ + "/catalogue.json";
    options.package_folder = packages_;
    options.port = 0;
    options.sign_key_path = path;
    // A server of its own, since StartServer asserts success. Serve is not called, so the
    // destructor alone has to clear up after the failed Start.
    PackageServer server(options, [](const std::string&) {});
    std::string error;
    EXPECT_FALSE(server.Start(&error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

TEST_F(PackageServerTest, GamesAndBranchesAreChosenByTheQuery) {
  StartServer();
  // An empty branch_id counts as none, because the lookup of the parameter gives "" for both. A
  // known game_id under another op_id is an unknown game (2), not an unknown branch (3), as the
  // two identify the game together.
  struct Case {
    const char* query;
    int code;
    const char* url_suffix;  // of data.url when code is 0
  } cases[] = {
      {"op_id=3501&game_id=2011502", 0, "/packages/abc.zip"},
      {"op_id=3501&game_id=2011502&branch_id=", 0, "/packages/abc.zip"},
      {"op_id=3501&game_id=2011502&branch_id=7", 0, "/packages/beta/game-1.1.zip"},
      {"op_id=3501&game_id=2011502&branch_id=8", 3, nullptr},
      {"op_id=3501&game_id=999", 2, nullptr},
      {"op_id=9&game_id=2011502", 2, nullptr},
      {"op_id=3501", 1, nullptr},
      {"game_id=2011502", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Json::Value reply = Info(c.query);
    ASSERT_TRUE(reply["code"].isInt());
    EXPECT_EQ(reply["code"].asInt(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(reply["data"]["url"].asString(), base() + c.url_suffix);
    } else {
      EXPECT_FALSE(reply.isMember("data"));
      // The code alone would not tell a person reading the reply what is wrong, so a refusal must
      // have a text as well.
      EXPECT_FALSE(reply["msg"].asString().empty());
    }
  }
  // The branch package has neither "ver" nor attribution members.
  const Json::Value branch = Info("op_id=3501&game_id=2011502&branch_id=7")["data"];
  EXPECT_FALSE(branch.isMember("ver"));
  EXPECT_FALSE(branch.isMember("ad_id"));
  EXPECT_EQ(branch["size"].asUInt64(), 1000u);
}

TEST_F(PackageServerTest, RangesAnswerWithTheRightBytes) {
  StartServer();
  const std::string data = Pattern(1000);
  // The file's last byte is number 999. So "990-5000" is cut to 10 bytes, "-5" counts from the end
  // and gives 995 to 999, and "1000-" starts past the end and gets 416 with just the size. Two
  // ranges in one header are answered with the whole file.
  struct Case {
    const char* range;  // "" for none
    int status;
    const char* content_range;
    size_t first, length;
  } cases[] = {
      {"", 200, "", 0, 1000},
      {"bytes=10-19", 206, "bytes 10-19/1000", 10, 10},
      {"bytes=600-", 206, "bytes 600-999/1000", 600, 400},
      {"bytes=990-5000", 206, "bytes 990-999/1000", 990, 10},
      {"bytes=-5", 206, "bytes 995-999/1000", 995, 5},
      {"bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
      {"bytes=1000-", 416, "bytes */1000", 0, 0},
      {"bytes=5000-6000", 416, "bytes */1000", 0, 0},
      {"bytes=0-1,5-6", 200, "", 0, 1000},
      // Ignored or cut as HTTP says, where the library alone answered 416.
      {"items=0-5", 200, "", 0, 1000},
      {"bytes=20-10", 200, "", 0, 1000},
      {"BYTES=10-19", 206, "bytes 10-19/1000", 10, 10},
      {"bytes=0-99999999999999999999999", 206, "bytes 0-999/1000", 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    httplib::Headers headers;
    // A case without a range sends no Range header at all, which is not the same as an empty one.
    if (*c.range) headers.emplace("Range", c.range);
    auto reply = Client().Get("/packages/beta/game-1.1.zip?t=5", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(reply->get_header_value("Content-Range"), c.content_range);
    // For 416 there are no file bytes to compare, so the body is left out of the check.
    if (c.status != 416) {
      EXPECT_EQ(reply->body, data.substr(c.first, c.length));
    }
  }
  // If-Range: the range when it names the file's ETag or date, else the
  // whole file.
  auto plain = Client().Get("/packages/beta/game-1.1.zip");
  ASSERT_TRUE(plain);
  const std::string etag = plain->get_header_value("ETag");
  const std::string date = plain->get_header_value("Last-Modified");
  // A strong ETag starts with the quote; a weak one starts with W/ and could not be used in
  // If-Range.
  EXPECT_EQ(etag.front(), '"');
  EXPECT_NE(date.find(" GMT"), std::string::npos);
  for (const std::string& validator : {etag, date, std::string("\"old\"")}) {
    auto reply = Client().Get("/packages/beta/game-1.1.zip",
                              {{"Range", "bytes=10-19"}, {"If-Range", validator}});
    ASSERT_TRUE(reply);
    // The file does not change during the test, so its own ETag and date still match, and the
    // made-up tag stands for a copy from an older file.
    const bool same = validator != "\"old\"";
    EXPECT_EQ(reply->status, same ? 206 : 200) << validator;
    EXPECT_EQ(reply->body, same ? data.substr(10, 10) : data) << validator;
  }
}

// A raw connection to the server, for clients the library's client cannot
// play.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // After a failed connect `fd_` is -1, which connected() reports and the destructor skips.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return fd_ >= 0; }
  // False once the server no longer takes what is sent.
  bool Send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a connection the server has ended into an error; without it
    // SIGPIPE would end the whole test program. Bytes taken only in part count as failure too.
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Everything the server sends until it ends the connection (waiting at
  // most `timeout_ms` for each piece); `*ended` tells whether it did.
  std::string ReadToEnd(bool* ended = nullptr, int timeout_ms = 20000) {
    std::string got;
    char buffer[4096];
    if (ended) *ended = false;
    for (;;) {
      pollfd readable{fd_, POLLIN, 0};
      // A wait that runs out leaves `*ended` false, so a connection that merely went silent is not
      // taken for one that was ended.
      if (poll(&readable, 1, timeout_ms) <= 0) break;
      const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
      // Zero is an orderly end and a negative value an error such as a reset. Both count as ended,
      // since a server that closes with unread bytes resets the connection.
      if (n <= 0) {
        if (ended) *ended = true;
        break;
      }
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int fd_ = -1;
};

// Has no blank line at its end, so the head stays open and tests can add header lines to it, or
// leave it unfinished.
const char kInfoRequestLine[] =
    "GET /package/package-info?op_id=3501&game_id=2011502 HTTP/1.1\r\nHost: 127.0.0.1\r\n";

// With 10 value bytes the first line is "X-Extra-0: ", the value and the line end: 11 + 10 + 2 =
// 23 bytes. The number in the name keeps the headers distinct.
std::string HeaderLines(size_t count, size_t value_bytes) {
  std::string lines;
  for (size_t i = 0; i < count; ++i) {
    lines += "X-Extra-" + std::to_string(i) + ": " + std::string(value_bytes, 'v') + "\r\n";
  }
  return lines;
}

TEST_F(PackageServerTest, RequestHeadsBeyondTheLimitsAreRefused) {
  StartServer();
  // The request line is not counted: 98 extra lines with Host and Connection make 100, which is
  // still accepted, and 99 make 101. The last case has just 22 lines, but 20 of them carry 4000
  // value bytes each, over 80000 in all against 65536, so the size alone refuses it.
  const struct {
    const char* name;
    std::string head;
    const char* status_line;
  } cases[] = {
      // With Host and Connection.
      {"100 header lines", kInfoRequestLine + HeaderLines(98, 10), "HTTP/1.1 200 OK"},
      {"101 header lines", kInfoRequestLine + HeaderLines(99, 10),
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"over 64 KiB", kInfoRequestLine + HeaderLines(20, 4000),
       "HTTP/1.1 431 Request Header Fields Too Large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server_->port());
    ASSERT_TRUE(client.connected());
    // The result of Send is not checked, because the server may refuse the head before it has all
    // been sent. "Connection: close" makes the accepted case end too, so that ReadToEnd need not
    // wait for its timeout.
    client.Send(std::string(c.head) + "Connection: close\r\n\r\n");
    const std::string reply = client.ReadToEnd();
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), c.status_line);
  }
}

TEST_F(PackageServerTest, HeaderFloodIsCutOffEarly) {
  // Header lines without end on one connection: the server stops taking
  // them once the head is too large, long before the 200 MB the client
  // would send, and keeps nothing of them.
  StartServer();
  RawClient client(server_->port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.Send(kInfoRequestLine));
  const std::string lines = HeaderLines(1000, 1000);  // about 1 MB
  size_t sent = 0;
  while (sent < 200u * 1000 * 1000 && client.Send(lines)) sent += lines.size();
  // Send fails once the server has closed the connection, which Refuse puts off by half a second
  // at most while it drops what still comes.
  EXPECT_LT(sent, 200u * 1000 * 1000) << "the server took every header line";
  bool ended = false;
  // Any answer is ignored here: the client went on sending, so a reset may have taken the answer
  // with it. What counts is that the connection ended.
  client.ReadToEnd(&ended);
  EXPECT_TRUE(ended);
  {
    // Refuse writes the log line before it ends its side of the connection, so the line is already
    // there when the client has seen the end. The block releases the lock before the next request
    // has to be logged.
    std::lock_guard<std::mutex> lock(log_mutex_);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(" 431 "), std::string::npos) << log_[0];
  }
  // And it still serves others.
  EXPECT_EQ(Info("op_id=3501&game_id=2011502")["code"].asInt(), 0);
}

TEST_F(PackageServerTest, SlowClientsNeitherStarveOthersNorStayForever) {
  ServerOptions options;
  // Short enough to keep the test quick, yet well above the 300 ms pause below.
  options.head_limits.timeout = std::chrono::milliseconds(1500);
  StartServer(options);
  // More clients than the library's 8 workers, each sending its head a
  // byte at a time, without end.
  constexpr int kSlowClients = 16;
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < kSlowClients; ++i) {
    slow.push_back(std::make_unique<RawClient>(server_->port()));
    ASSERT_TRUE(slow.back()->connected());
  }
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {
    // The head has about 35000 bytes, and at 20 bytes a second it would take nearly half an hour.
    // So the time limit is what ends these connections, not the end of the head or its size.
    const std::string head = std::string(kInfoRequestLine) + HeaderLines(1000, 20);
    for (size_t at = 0; trickling && at < head.size(); ++at) {
      // Sends to connections the server has already ended just fail, and the result is ignored so
      // that the others keep getting their bytes.
      for (auto& client : slow) client->Send(head.substr(at, 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // Lets the slow clients reach their workers first. They are well within their 1500 ms then, so
  // the next request really meets 16 busy connections.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // A normal request meanwhile gets its answer.
  httplib::Client client = Client();
  // A long wait, so that a slow machine does not fail the test; a starved request would fail it
  // through its missing reply.
  client.set_read_timeout(std::chrono::seconds(20));
  auto reply = client.Get("/package/package-info?op_id=3501&game_id=2011502");
  EXPECT_TRUE(reply && reply->status == 200);

  // And the slow ones are let go: their heads time out (408; they go on
  // sending, so the answer itself may not reach them).
  for (auto& connection : slow) {
    bool ended = false;
    // The clients are read one after the other, but their time limits run side by side, so the
    // later ones have usually ended by the time they are read.
    connection->ReadToEnd(&ended);
    EXPECT_TRUE(ended);
  }
  // Cleared only after all connections have ended, so that the clients were still sending when
  // they were cut off. The join keeps the thread from using `slow` after it is gone.
  trickling = false;
  trickle.join();
  std::lock_guard<std::mutex> lock(log_mutex_);
  // Refuse logs "-" for method and path, so this pattern counts the timed-out heads and leaves out
  // the normal request's line. The lines precede the ends seen above, so all 16 are there.
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& line) {
                            return line.find(" - - 408 ") != std::string::npos;
                          }),
            kSlowClients);
}

TEST_F(PackageServerTest, ThrottledDownloadsArePacedAndComplete) {
  ServerOptions options;
  options.throttle = 4000;
  StartServer(options);
  const auto start = std::chrono::steady_clock::now();
  // The last 999 of 1000 bytes are bytes 1 to 999, hence substr(1) below. They go out as 400, 400
  // and 199 bytes, and 400 bytes at this rate take 0.1 s, so the third piece is due after 0.2 s.
  auto reply = Client().Get("/packages/beta/game-1.1.zip", {{"Range", "bytes=-999"}});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 206);
  EXPECT_EQ(reply->body, Pattern(1000).substr(1));
  // 999 bytes at 4000 bytes a second: the last of the 400-byte chunks leaves
  // 0.2 s after the first. (Only a lower bound: a slow machine takes longer.)
  EXPECT_GE(elapsed, std::chrono::milliseconds(190));
}

TEST_F(PackageServerTest, PathsOutsideThePackageFolderAreRefused) {
  // The three links have plain names, so the check of the text lets them pass and the resolved
  // target decides: "escape.zip" and "up" lead outside the folder, while "alias.zip" stays inside
  // and has to work.
  ASSERT_EQ(symlink((root_ + "/secret.txt").c_str(), (packages_ + "/escape.zip").c_str()), 0);
  ASSERT_EQ(symlink(root_.c_str(), (packages_ + "/up").c_str()), 0);
  ASSERT_EQ(symlink("abc.zip", (packages_ + "/alias.zip").c_str()), 0);
  StartServer();
  // A malformed name or one that leads outside gets 403, and a missing file or a folder gets 404.
  // In "/packages//etc/passwd" the name after the prefix is "/etc/passwd", which is refused as
  // absolute.
  struct Case {
    const char* path;
    int status;
  } cases[] = {
      {"/packages/../secret.txt", 403},
      {"/packages/%2e%2e/secret.txt", 403},
      {"/packages/beta/../../secret.txt", 403},
      {"/packages/beta/..%2f..%2fsecret.txt", 403},
      {"/packages/escape.zip", 403},
      {"/packages/up/secret.txt", 403},
      {"/packages/./abc.zip", 403},
      {"/packages//etc/passwd", 403},
      {"/packages/missing.zip", 404},
      {"/packages/beta", 404},
      {"/packages/alias.zip", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto reply = Client().Get(c.path);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    // Checked for all cases, so that the text does not appear in the body of a refusal either.
    EXPECT_EQ(reply->body.find("not for clients"), std::string::npos);
  }
}

TEST_F(PackageServerTest, JsonIsGzippedOnlyForClientsThatAcceptIt) {
  StartServer();
  httplib::Client raw = Client();
  // Otherwise the client would unpack the body itself, and the test could not see what went over
  // the wire.
  raw.set_decompress(false);
  const std::string query = "/package/package-info?op_id=3501&game_id=2011502";

  auto plain = raw.Get(query);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(ParseJson(plain->body)["code"].asInt(), 0);

  auto zipped = raw.Get(query, {{"Accept-Encoding", "gzip, deflate"}});
  ASSERT_TRUE(zipped);
  EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
  // Both replies answer the same query, so compression must be the one difference between their
  // bodies.
  EXPECT_EQ(Gunzip(zipped->body), plain->body);

  // Package files are ZIP archives already: never encoded again.
  auto file = raw.Get("/packages/abc.zip", {{"Accept-Encoding", "gzip, deflate"}});
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->has_header("Content-Encoding"));
  EXPECT_EQ(file->body, "abc");
}

TEST_F(PackageServerTest, LogsOneLinePerRequestWithoutTheClientId) {
  StartServer();
  Info("op_id=3501&game_id=2011502&branch_id=7&client_id=feedface0123");
  Client().Get("/packages/missing.zip");
  // A client has its reply before the line is logged, so reading the log straight away could miss
  // one. Stop and join wait for the workers, after which both lines are there.
  server_->Stop();
  thread_.join();
  std::lock_guard<std::mutex> lock(log_mutex_);
  ASSERT_EQ(log_.size(), 2u);
  // A line is written once its reply has gone out, by the connection's own
  // thread: the second request's line may come first.
  const bool info_first = log_[0].find("package-info") != std::string::npos;
  const std::string& info = log_[info_first ? 0 : 1];
  const std::string& file = log_[info_first ? 1 : 0];
  EXPECT_NE(info.find(" 127.0.0.1 GET /package/package-info 200 "), std::string::npos) << info;
  EXPECT_NE(info.find("op_id=3501 game_id=2011502 branch_id=7"), std::string::npos) << info;
  // The client_id was part of the query, so this shows that the line is made from chosen
  // parameters and not from the whole query.
  EXPECT_EQ(info.find("feedface"), std::string::npos) << info;
  EXPECT_NE(file.find("GET /packages/missing.zip 404"), std::string::npos) << file;
}

TEST_F(PackageServerTest, BaseUrlOptionPrefixesPackageUrls) {
  ServerOptions options;
  // The base URL has a path of its own, which has to stay in front of "/packages/". The option
  // also takes precedence over the address the client connected to.
  options.base_url = "https://cdn.example.com/games";
  StartServer(options);
  EXPECT_EQ(Info("op_id=3501&game_id=2011502&branch_id=7")["data"]["url"].asString(),
            "https://cdn.example.com/games/packages/beta/game-1.1.zip");
}

TEST_F(PackageServerTest, ServesHttpsWithTheGivenCertificate) {
  const std::string key = root_ + "/key.pem";
  const std::string cert = root_ + "/cert.pem";
  // Written before StartServer, because Start loads both files and fails without them.
  ASSERT_TRUE(WriteSelfSignedCertificate(cert, key));
  ServerOptions options;
  options.cert_path = cert;
  options.key_path = key;
  StartServer(options);

  httplib::SSLClient client("127.0.0.1", server_->port());
  // The certificate signs itself, so naming it as the CA is enough for the verification switched
  // on below to succeed without the system's own certificates.
  client.set_ca_cert_path(cert.c_str());
  client.enable_server_certificate_verification(true);
  auto reply = client.Get("/package/package-info?op_id=3501&game_id=2011502");
  ASSERT_TRUE(reply) << httplib::to_string(reply.error());
  const Json::Value json = ParseJson(reply->body);
  // The scheme follows from the certificate option, so a client that came by HTTPS is not sent to
  // a plain HTTP address.
  EXPECT_EQ(json["data"]["url"].asString(),
            "https://127.0.0.1:" + std::to_string(server_->port()) + "/packages/abc.zip");

  // Plain HTTP to the TLS port gets no reply.
  EXPECT_FALSE(Client().Get("/package/package-info?op_id=3501&game_id=2011502"));
}

TEST(PackageServerStartTest, StopEndsServeWheneverItComes) {
  const std::string folder = testsupport::MakeTempDir("empty");
  ASSERT_TRUE(testsupport::WriteFile(folder + "/catalogue.json", R"({"packages": []})"));
  ServerOptions options;
  options.package_folder = folder;
  options.catalogue_path = folder + "/catalogue.json";
  options.port = 0;
  // The three rounds stop the server before Serve is called, at about the moment it starts, and
  // while it waits in poll. In the first round Stop runs twice.
  for (int delay_ms : {-1, 0, 20}) {
    SCOPED_TRACE(delay_ms);
    // No log sink is given, so this also builds the server with the default one; no request is
    // made, so nothing is printed.
    PackageServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    if (delay_ms < 0) server.Stop();  // before Serve is even called
    std::thread serving([&server] { server.Serve(); });
    if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    server.Stop();
    // A Serve that missed the stop would keep the test hanging here.
    serving.join();
  }
}

TEST(PackageServerStartTest, BadCatalogueOrCertificateFailsToStart) {
  const std::string folder = testsupport::MakeTempDir("bad");
  ASSERT_TRUE(testsupport::WriteFile(folder + "/catalogue.json", R"({"packages": []})"));
  ASSERT_TRUE(testsupport::WriteFile(folder + "/cert.pem", "not a certificate"));
  // Fails on the catalogue, the first thing Start loads.
  ServerOptions missing;
  missing.catalogue_path = folder + "/none.json";
  missing.package_folder = folder;
  // Gets past the catalogue and fails on the certificate. Neither case sets a port, since both
  // fail before a socket is bound.
  ServerOptions bad_cert;
  bad_cert.catalogue_path = folder + "/catalogue.json";
  bad_cert.package_folder = folder;
  bad_cert.cert_path = bad_cert.key_path = folder + "/cert.pem";
  for (const ServerOptions& options : {missing, bad_cert}) {
    PackageServer server(options);
    std::string error;
    EXPECT_FALSE(server.Start(&error));
    // The reason has to be filled in on both paths, as it is all the caller learns about the
    // failure.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace package_server
