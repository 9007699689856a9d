/*
 * Sends DownLoadControl's package-info request to a test PackageService and checks what is taken
 * from the reply: the version values, the attribution written to the settings store, and the size
 * limit on the body. The first three tests call RequestPackageInfo directly, while the last runs a
 * whole installation and reads the result from the recorded stages. The attribution key outlives a
 * case, so a case that wrote it removes it again.
 */
#include <gtest/gtest.h>

#include "install/download_control.h"
#include "install/install_fixture_test.h"
#include "platform/settings_store.h"
#include "tests/support/settings_cleanup.h"

namespace installtest {
namespace {

const wchar_t kAdsKey[] = L"Software\\Microsoft\\Iron Harbor\\adsdata";

// A reply can parse and still fail the request: an empty or numeric "url" passes ParsePackageInfo
// but leaves no address to download from.
TEST(RequestPackageInfoTest, ReadsTheReplyMemberByMember) {
  // "code" may be 0 or 0.0, but not "0" or 0.5. A "ver" that is not taken leaves the field empty
  // without failing the request: 12.0 has the right value but the wrong spelling, and 2147483648
  // is one more than a 32-bit integer holds.
  const struct {
    const char* body;
    bool ok;
    const char* version;
    const char* ver;
  } cases[] = {
      {R"({"code":0,"data":{"url":"http://x/p.zip"}})", true, "", ""},
      {R"({"code":0.0,"data":{"url":"http://x/p.zip","ver":12,"version":"2.1"}})", true, "2.1",
       "12"},
      {R"({"code":"0","data":{"url":"http://x/p.zip"}})", false, "", ""},
      {R"({"code":1,"data":{"url":"http://x/p.zip"}})", false, "", ""},
      {R"({"code":0.5,"data":{"url":"http://x/p.zip"}})", false, "", ""},
      {R"({"data":{"url":"http://x/p.zip"}})", false, "", ""},
      {R"({"code":0,"data":"url"})", false, "", ""},
      {R"([{"code":0}])", false, "", ""},
      {R"({"code":0,"data":{"url":""}})", false, "", ""},
      {R"({"code":0,"data":{"url":7}})", false, "", ""},
      {R"({"code":0,"data":{"url":"http://x/p.zip","ver":12.0}})", true, "", ""},
      {R"({"code":0,"data":{"url":"http://x/p.zip","ver":12.5}})", true, "", ""},
      {R"({"code":0,"data":{"url":"http://x/p.zip","ver":"12"}})", true, "", ""},
      {R"({"code":0,"data":{"url":"http://x/p.zip","ver":1.2e1}})", true, "", ""},
      {R"({"code":0,"data":{"url":"http://x/p.zip","ver":2147483648}})", true, "", ""},
      {"// the service may comment\n{\"code\":0, /* here too */ \"data\":{\"url\":\"u\"}}", true,
       "", ""},
      {"not json at all", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    PackageService service;
    service.ServeInfoBody(c.body);
    RecordingDelegate delegate;
    auto control = std::make_shared<DownLoadControl>(&delegate, MakeConfig(service));
    EXPECT_EQ(control->RequestPackageInfo(), c.ok);
    // Compared for failed requests too, where both values must still be empty.
    EXPECT_EQ(control->config().version, c.version);
    EXPECT_EQ(control->config().ver, c.ver);
  }
}

// The number 1 and the string "1" both lead to a write, while "01" and 2 do not. An "ad_id" that
// is empty or absent prevents it as well.
TEST(RequestPackageInfoTest, StoresAttributionOnlyForSourceTypeOneWithAnAdId) {
  const struct {
    const char* members;
    bool written;
    // Compared only when the key was written; a reply without "source_value" stores an empty
    // string rather than leaving the value out.
    const wchar_t* source_value;
  } cases[] = {
      {R"("ad_id":"ad-9","source_type_new":1,"source_value":"sv")", true, L"sv"},
      {R"("ad_id":"ad-9","source_type_new":"1")", true, L""},
      {R"("ad_id":"ad-9","source_type_new":"01","source_value":"sv")", false, L""},
      {R"("ad_id":"ad-9","source_type_new":2)", false, L""},
      {R"("ad_id":"","source_type_new":1)", false, L""},
      {R"("source_type_new":1)", false, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    PackageService service;
    service.ServeInfo(c.members);
    RecordingDelegate delegate;
    auto control = std::make_shared<DownLoadControl>(&delegate, MakeConfig(service));
    // The request succeeds in every case: attribution affects only what is stored.
    EXPECT_TRUE(control->RequestPackageInfo());
    platform::SettingsKey key;
    ASSERT_EQ(key.Open(kAdsKey), c.written);
    if (!c.written) continue;
    std::wstring text;
    ASSERT_TRUE(key.ReadString(L"ad_id", &text));
    EXPECT_EQ(text, L"ad-9");
    ASSERT_TRUE(key.ReadString(L"source_type", &text));
    EXPECT_EQ(text, L"1");
    ASSERT_TRUE(key.ReadString(L"source_value", &text));
    EXPECT_EQ(text, c.source_value);
    ASSERT_TRUE(key.ReadString(L"game_id", &text));
    // PackageInfo has no such field, so this value does not come from the parsed reply.
    EXPECT_EQ(text, L"42");
    // Each case starts from an empty store.
    ASSERT_TRUE(testsupport::RemoveSettingsKey(kAdsKey));
  }
}

TEST(RequestPackageInfoTest, UnreachableServiceAndEmptyAddressFail) {
  PackageService service;
  InstallConfig config = MakeConfig(service);
  // The configuration still points to the server stopped here, so the first request gets no
  // answer; the second has no address at all. Neither may leave attribution behind.
  service.server.Stop();
  RecordingDelegate delegate;
  auto control = std::make_shared<DownLoadControl>(&delegate, config);
  EXPECT_FALSE(control->RequestPackageInfo());
  config.info_url.clear();
  auto empty = std::make_shared<DownLoadControl>(&delegate, config);
  EXPECT_FALSE(empty->RequestPackageInfo());
  platform::SettingsKey key;
  EXPECT_FALSE(key.Open(kAdsKey));
}

TEST(RequestPackageInfoTest, ReplyDecodingToMoreThanOneMebibyteIsRefused) {
  // Valid replies padded with white space, sent gzip-compressed: 2 MB of
  // body take a few KiB on the wire.
  const struct {
    // The limit of 1048576 bytes lies between the two cases: 2000000 spaces exceed it, while
    // 1000000 and the short JSON around them stay below.
    size_t padding;
    // "4:100" is Failed with the package-info code and nothing before it; "0,1,2,3" runs through
    // to Completed.
    const char* stages;
  } cases[] = {
      {2 * 1000 * 1000, "4:100"},
      {1000 * 1000, "0,1,2,3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.padding);
    PackageService service;
    service.ServePackage(GamePackage());
    testsupport::Reply reply;
    // The spaces stand before the root's closing brace, so the reply is valid JSON only when it is
    // read to its last byte.
    reply.body = R"({"code":0,"data":{"url":")" + service.server.Url("/package.zip") + "\"}" +
                 std::string(c.padding, ' ') + "}";
    reply.encoding = testsupport::Encoding::kGzip;
    service.server.Route("/package/package-info", reply);
    RecordingDelegate delegate;
    RunInstallation(MakeConfig(service), &delegate);
    EXPECT_EQ(delegate.Stages(), c.stages);
  }
}

}  // namespace
}  // namespace installtest
