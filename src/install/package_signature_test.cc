// Whole installations of a package signed by the operator: with a key in
// the configuration, nothing of a package without a valid signature is
// placed or registered; without one, the signature is not looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/download_control.h"
#include "install/install_fixture_test.h"
#include "install/package_trust.h"
#include "platform/settings_store.h"
#include "tests/support/signing_vectors.h"

namespace installtest {
namespace {

using namespace testsupport;

TEST(PackageSignatureTest, WithAKeyOnlyAValidSignatureInstalls) {
  const std::string matching_sha256 = std::string("\"sha256\":\"") + kSignedPackageSha256 + "\"";
  const std::string valid = std::string("\"signature\":\"") + kPackageSignatureBase64 + "\"";
  const struct {
    const char* name;
    std::string key;      // config.ini's package_key
    std::string members;  // of the reply's "data", beside "url"
    bool installs;
  } cases[] = {
      {"valid", kSigningKeyBase64, valid, true},
      {"valid, with the matching digest", kSigningKeyBase64, valid + "," + matching_sha256, true},
      {"valid, but the digest does not match", kSigningKeyBase64,
       valid + ",\"sha256\":\"" + std::string(64, '0') + "\"", false},
      {"missing", kSigningKeyBase64, matching_sha256, false},
      {"empty", kSigningKeyBase64, "\"signature\":\"\"", false},
      {"not a string", kSigningKeyBase64, "\"signature\":12", false},
      {"not base64", kSigningKeyBase64, "\"signature\":\"MEUCIHpTs2LGb57Z!\"", false},
      {"no signature inside", kSigningKeyBase64, "\"signature\":\"bm90IGEgc2lnbmF0dXJl\"", false},
      {"made with another key", kSigningKeyBase64,
       std::string("\"signature\":\"") + kOtherKeySignatureBase64 + "\"", false},
      {"of another package", kSigningKeyBase64,
       std::string("\"signature\":\"") + kOtherPackageSignatureBase64 + "\"", false},
      {"valid, checked with another key", kOtherKeyBase64, valid, false},
      {"valid, but the configured key is no key", "bm90IGEga2V5", valid, false},
      // Without a key nothing changes: the member is not looked at.
      {"no key, none sent", "", "", true},
      {"no key, garbage sent", "", "\"signature\":\"!!\"", true},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackageService service;
    Reply package;
    package.body = FromHex(kSignedPackageHex);
    service.server.Route("/package.zip", package);
    service.ServeInfo(c.members);
    InstallConfig config = MakeConfig(service);
    config.package_key = c.key;
    // A product of its own per case, for the registration check.
    config.sdk_flodername = L"Iron Harbor " + std::to_wstring(++index);
    RecordingDelegate delegate;
    RunInstallation(config, &delegate);
    EXPECT_EQ(delegate.Stages(), c.installs ? "0,1,2,3" : "0,1,2,4:102");
    const std::string dir = InstallDir(config);
    EXPECT_EQ(Exists(dir + "IHStarter.run"), c.installs);
    EXPECT_EQ(Exists(dir + "data"), c.installs);
    platform::SettingsKey uninstall;
    EXPECT_EQ(uninstall.Open(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                             config.sdk_flodername),
              c.installs);
    // A refused package is not kept for the next start, and nothing
    // inflated beside it is left.
    if (!c.installs) EXPECT_FALSE(Exists(dir + "Tmpdown"));
  }
}

}  // namespace
}  // namespace installtest
