/*
 * Drives CHttpRequest, mostly against local test servers, and checks the result code together with
 * what became of the caller's string, the memory buffer or the target file. A typical test gives a
 * server a canned reply, runs one or more blocking requests and may then read the server's log to
 * see what was really asked for. Strings start with a marker text where a test has to tell an
 * untouched string from an emptied one. Requests run without a time limit except in the timeout
 * and TLS tests.
 */
#include "net/http_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "net/transfer_security.h"
#include "platform/native_path.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_http_server.h"
#include "tests/support/tls_test_site.h"

namespace {

using testsupport::Encoding;
using testsupport::Reply;
using testsupport::TestHttpServer;

Reply Body(std::string body, int status = 200) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// 1000 bytes announced, `after` sent, then nothing until the server stops.
Reply Stalling(int64_t after) {
  Reply reply = Body(std::string(1000, 'a'));
  reply.stall_after = after;
  return reply;
}

// The steady clock keeps a change of the system time during a test from distorting the measured
// span.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// libcurl reports a 404 as success unless CURLOPT_FAILONERROR is set, so the error page passes
// through the buffer like any other body and replaces "old".
TEST(HttpRequestTest, ErrorStatusIsDeliveredAsBodyWithResultZero) {
  TestHttpServer server;
  server.Route("/missing", Body("<h1>not here</h1>", 404));
  CHttpRequest request;
  std::string body = "old";
  EXPECT_EQ(request.Request(server.Url("/missing"), body, L"", "", -1), CHttpRequest::kOk);
  EXPECT_EQ(body, "<h1>not here</h1>");
}

TEST(HttpRequestTest, CompressedRepliesArriveDecoded) {
  const std::string text = "{\"code\":0,\"data\":\"" + std::string(5000, 'x') + "\"}";
  for (Encoding encoding : {Encoding::kGzip, Encoding::kDeflate}) {
    TestHttpServer server;
    Reply reply = Body(text);
    reply.encoding = encoding;
    server.Route("/info", reply);
    CHttpRequest request;
    std::string body;
    EXPECT_EQ(request.Request(server.Url("/info"), body, L"", "", -1), CHttpRequest::kOk);
    EXPECT_EQ(body, text) << static_cast<int>(encoding);
    // The decoded text alone would not show that the client offered compression, so the logged
    // request header is checked too.
    EXPECT_NE(server.Requests().at(0).Header("Accept-Encoding").find("deflate"), std::string::npos);
  }
}

// Two different paths keep the string: an empty URL returns before any state changes, while an
// empty reply succeeds with buffer_length_ at 0, which skips the assignment to body.
TEST(HttpRequestTest, EmptyUrlAndEmptyReplyLeaveTheBodyUntouched) {
  CHttpRequest request;
  std::string body = "keep me";
  EXPECT_EQ(request.Request("", body, L"", "", -1), CHttpRequest::kOtherFailure);
  EXPECT_EQ(body, "keep me");

  TestHttpServer server;
  server.Route("/empty", Body(""));
  EXPECT_EQ(request.Request(server.Url("/empty"), body, L"", "", -1), CHttpRequest::kOk);
  EXPECT_EQ(body, "keep me");
  EXPECT_FALSE(request.busy());
}

TEST(HttpRequestTest, BufferGrowsInWholeStepsAndKeepsEveryChunk) {
  TestHttpServer server;
  Reply reply = Body(testsupport::PatternBody(25000));
  reply.piece_bytes = 16384;  // 16384 + 8616
  reply.piece_delay_ms = 30;
  server.Route("/big", reply);
  CHttpRequest request;
  std::string body;
  EXPECT_EQ(request.Request(server.Url("/big"), body, L"", "", -1), CHttpRequest::kOk);
  EXPECT_TRUE(testsupport::SameBytes(body, reply.body));
  // 25000 bytes need three steps of 10240. With the pieces as sent, the first chunk lifts the
  // capacity from 10240 to 20480 and the second, needing 25000, to 30720. The storage behind it
  // has doubled to 40960 by then, but only the capacity is reported.
  EXPECT_EQ(request.buffer_capacity(), 30720u);
  EXPECT_EQ(request.buffer_length(), 25000u);
}

TEST(HttpRequestTest, BodyBeyondTheBufferLimitEndsShortButSucceeds) {
  const std::string dir = testsupport::MakeTempDir();
  const std::string file = dir + "/huge.bin";
  testsupport::WriteFile(file, "");
  std::filesystem::resize_file(file, CHttpRequest::kMaxBuffer + 100000);  // sparse: zeros
  TestHttpServer server;
  Reply reply;
  reply.file = file;
  server.Route("/huge", reply);
  CHttpRequest request;
  std::string body;
  EXPECT_EQ(request.Request(server.Url("/huge"), body, L"", "", -1), CHttpRequest::kOk);
  // Where the growth stops depends on how the body was cut into chunks: a
  // chunk that would need a step past the limit is dropped.
  EXPECT_LE(request.buffer_capacity(), CHttpRequest::kMaxBuffer);
  // kMaxBuffer is exactly 10000 steps of 10240, so whole steps can reach the limit without passing
  // it.
  EXPECT_EQ(request.buffer_capacity() % 10240, 0u);
  EXPECT_LE(request.buffer_length(), request.buffer_capacity());
  // A chunk is dropped only when the held length plus the chunk exceeds kMaxBuffer. libcurl hands
  // over at most 16384 body bytes at a time by default, so the length must already be within 16384
  // of the limit.
  EXPECT_GT(request.buffer_length(), CHttpRequest::kMaxBuffer - 16384);  // one chunk at most lost
  EXPECT_EQ(body.size(), request.buffer_length());
}

TEST(HttpRequestTest, BodyLimitRefusesALargerDecodedBodyWhileItArrives) {
  // 2 MB that gzip squeezes to a few KiB on the wire: the limit counts the
  // decoded bytes.
  TestHttpServer server;
  Reply reply = Body(std::string(2 * 1024 * 1024, ' '));
  reply.encoding = Encoding::kGzip;
  server.Route("/big", reply);
  // Exactly the limit, 1048576 bytes: only a larger total is refused, so this body must pass in
  // full.
  server.Route("/fits", Body(std::string(1024 * 1024, 'a')));
  CHttpRequest request;
  request.SetBodyLimit(1024 * 1024);
  std::string body = "before";
  EXPECT_EQ(request.Request(server.Url("/big"), body, L"", "", -1), CHttpRequest::kOtherFailure);
  EXPECT_EQ(body, "before");
  // The refusal releases what had been collected, and with a length of 0 Request() has nothing to
  // assign, which is why "before" survives.
  EXPECT_EQ(request.buffer_length(), 0u);
  // The same object serves again after a refusal, and the limit set above still applies to it.
  EXPECT_EQ(request.Request(server.Url("/fits"), body, L"", "", -1), CHttpRequest::kOk);
  EXPECT_EQ(body.size(), 1024u * 1024u);
}

TEST(HttpRequestTest, RedirectLoopEndsAfterThirtyRedirects) {
  TestHttpServer server;
  int served = 0;
  // Redirects to itself; after 100 rounds it lets a client out with a body.
  server.Handle("/loop", [&served](const httplib::Request&, httplib::Response& response) {
    // Without this way out, a client that follows redirects endlessly would hang the test instead
    // of failing it.
    if (++served > 100) {
      response.set_content("escaped", "text/plain");
      return;
    }
    response.status = 302;
    response.set_header("Location", "/loop");
  });
  CHttpRequest request;
  std::string body;
  EXPECT_EQ(request.Request(server.Url("/loop"), body, L"", "", -1), CHttpRequest::kOtherFailure);
  EXPECT_EQ(body, "");
  EXPECT_EQ(server.RequestsFor("/loop").size(), 31u);  // the first and 30 redirects
}

TEST(HttpRequestTest, FileModeWritesTheBodyAndLeavesTheStringAlone) {
  TestHttpServer server;
  const std::string data = testsupport::PatternBody(70000);
  server.Route("/file", Body(data));
  // A folder name beyond ASCII: the file is opened by its wide name.
  const std::string dir = testsupport::MakeTempDir(
      "\xC3\x9C"
      "bung \xE4\xB8\xAD");
  // The old content is longer than the new body, so a missing truncation would show up as leftover
  // bytes in the comparison below.
  testsupport::WriteFile(dir + "/out.bin", "an older, longer file than the new one" + data);
  CHttpRequest request;
  std::string body = "untouched";
  std::wstring target = platform::FromNativePath(dir + "/out.bin");
  EXPECT_EQ(request.Request(server.Url("/file"), body, target, "", -1), CHttpRequest::kOk);
  EXPECT_TRUE(testsupport::SameBytes(testsupport::ReadFile(dir + "/out.bin"), data));
  EXPECT_EQ(body, "untouched");
}

TEST(HttpRequestTest, FileInMissingFolderFailsOnFirstDataAndBodylessReplyMakesNoFile) {
  TestHttpServer server;
  server.Route("/data", Body("payload"));
  server.Route("/nothing", Body(""));
  const std::string dir = testsupport::MakeTempDir();
  CHttpRequest request;
  std::string body;
  // The file is opened only when the first chunk arrives. The failed open makes the write hook
  // return 0, which libcurl treats as a write error, and that maps to result 6.
  EXPECT_EQ(request.Request(server.Url("/data"), body,
                            platform::FromNativePath(dir + "/no/such/folder/out.bin"), "", -1),
            CHttpRequest::kOtherFailure);
  EXPECT_EQ(request.Request(server.Url("/nothing"), body,
                            platform::FromNativePath(dir + "/never.bin"), "", -1),
            CHttpRequest::kOk);
  EXPECT_FALSE(std::filesystem::exists(dir + "/never.bin"));
}

TEST(HttpRequestTest, UnresolvableHostGivesTwoAndLogsTheLibraryCode) {
  CHttpRequest request;
  std::string body;
  // Capturing has to start before the request, since the transfer writes its error line before
  // Request() returns. The line carries libcurl's own code 6, whereas the caller gets the
  // translated 2.
  testing::internal::CaptureStderr();
  // An empty label: the resolver refuses it without asking any name server.
  int result = request.Request("http://host..invalid/", body, L"", "", -1);
  std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, CHttpRequest::kHostNotResolved);
  EXPECT_EQ(logged, "curl error: 6 \n");
}

TEST(HttpRequestTest, RefusedConnectionGivesThree) {
  // Borrows a port from a server that is gone again when the inner block ends, so that nothing
  // should be listening there.
  int port;
  {
    TestHttpServer closed;
    port = closed.port();
  }
  CHttpRequest request;
  std::string body;
  EXPECT_EQ(request.Request("http://127.0.0.1:" + std::to_string(port) + "/", body, L"", "", -1),
            CHttpRequest::kConnectFailed);
}

TEST(HttpRequestTest, TimeoutBoundsTheWholeTransferToTimeoutPlusTwo) {
  TestHttpServer server;
  server.Route("/stall", Stalling(10));
  CHttpRequest request;
  std::string body;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(request.Request(server.Url("/stall"), body, L"", "", 1), CHttpRequest::kTimedOut);
  double seconds = SecondsSince(start);
  // A timeout of 1 allows 1 second for connecting and 3 for the whole transfer. The connection
  // succeeds, so an end before 2.5 seconds would mean the shorter bound had been applied to
  // everything. The upper bound is loose to tolerate a slow machine.
  EXPECT_GE(seconds, 2.5);
  EXPECT_LT(seconds, 15.0);
}

TEST(HttpRequestTest, CookieIsSentAndRedirectsAreFollowed) {
  TestHttpServer server;
  server.Route("/old", testsupport::RedirectReply("/new?x=1", 301));
  server.Route("/new", Body("moved here"));
  CHttpRequest request;
  std::string body;
  EXPECT_EQ(request.Request(server.Url("/old"), body, L"", "session=abc", -1), CHttpRequest::kOk);
  EXPECT_EQ(body, "moved here");
  auto requests = server.Requests();
  // One request for /old and one for the redirect's target; the log keeps them in that order, so
  // index 1 shows that the query string survived.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/new?x=1");
  EXPECT_EQ(requests[0].Header("Cookie"), "session=abc");
}

TEST(HttpRequestTest, RedirectToAnotherSchemeIsRefused) {
  const std::string dir = testsupport::MakeTempDir();
  testsupport::WriteFile(dir + "/secret", "local file content");
  // libcurl by default refuses redirects to file but follows those to ftp, so the second location
  // checks the request's own restriction. An ftp connection that was tried and refused would give
  // 3 instead of 6.
  for (std::string location : {"file://" + dir + "/secret", std::string("ftp://127.0.0.1/x")}) {
    TestHttpServer server;
    server.Route("/go", testsupport::RedirectReply(location));
    CHttpRequest request;
    std::string body;
    EXPECT_EQ(request.Request(server.Url("/go"), body, L"", "", -1), CHttpRequest::kOtherFailure)
        << location;
    EXPECT_EQ(body.find("local file content"), std::string::npos);
  }
}

TEST(HttpRequestTest, AbortFromAnotherThreadEndsAStalledRequestPromptly) {
  TestHttpServer server;
  server.Route("/stall", Stalling(100));
  CHttpRequest request;
  std::thread aborter([&] {
    // Waiting for the server to log the request makes the abort hit a running transfer; the extra
    // 100 ms let it reach the stall.
    while (server.RequestsFor("/stall").empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    request.Abort();
  });
  std::string body;
  auto start = std::chrono::steady_clock::now();
  // No timeout is set, so only the abort can end this call. The checks before join() are EXPECT,
  // not ASSERT: returning early would destroy a joinable thread and terminate the process.
  EXPECT_EQ(request.Request(server.Url("/stall"), body, L"", "", -1), CHttpRequest::kOtherFailure);
  EXPECT_LT(SecondsSince(start), 5.0);
  aborter.join();
  // Sticky: a request after the abort fails without reaching the server.
  server.ClearLog();
  // Transfer() asks the canceller before it starts libcurl, so no connection is opened and the
  // cleared log stays empty.
  EXPECT_EQ(request.Request(server.Url("/stall"), body, L"", "", -1), CHttpRequest::kOtherFailure);
  EXPECT_TRUE(server.Requests().empty());
}

class HttpRequestTlsTest : public testing::Test {
 protected:
  // The CA setting is not tied to a request object and would carry over into later tests.
  // TearDown() runs even when an ASSERT ends the test body early.
  void TearDown() override { net::SetTrustedCaFileForTesting(""); }
};

TEST_F(HttpRequestTlsTest, ServerIsTrustedOnlyThroughItsCaAndForItsOwnName) {
  const testsupport::TlsTestSites& sites = testsupport::GetTlsTestSites();
  ASSERT_TRUE(sites.ok);
  CHttpRequest request;
  std::string body;
  // Signed by a CA this client does not trust.
  net::SetTrustedCaFileForTesting(sites.wrong_name.ca_file);
  EXPECT_EQ(request.Request(sites.trusted.url + "/info", body, L"", "", 5),
            CHttpRequest::kOtherFailure);
  EXPECT_EQ(body, "");

  net::SetTrustedCaFileForTesting(sites.trusted.ca_file);
  // The same object can succeed after the refusal because every transfer creates a new curl handle
  // and applies the trust settings to it afresh.
  EXPECT_EQ(request.Request(sites.trusted.url + "/info", body, L"", "", 5), CHttpRequest::kOk);
  EXPECT_EQ(body, "secure");

  // Signed by the trusted CA, but for another name.
  net::SetTrustedCaFileForTesting(sites.wrong_name.ca_file);
  // A failed request leaves the string as it was, so "secure" from the previous step would
  // otherwise still be there.
  body.clear();
  EXPECT_EQ(request.Request(sites.wrong_name.url + "/info", body, L"", "", 5),
            CHttpRequest::kOtherFailure);
  EXPECT_EQ(body, "");
}

}  // namespace
