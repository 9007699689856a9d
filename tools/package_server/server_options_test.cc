/*
 * Checks ParseServerOptions from outside: one test reads the options that accepted command lines
 * fill in, the other expects false and a reason for refused ones.
 */
#include "package_server/server_options.h"

#include <gtest/gtest.h>

namespace package_server {
namespace {

TEST(ServerOptionsTest, FillsDefaultsFromTheGivenOptions) {
  ServerOptions options;
  std::string error;
  ASSERT_TRUE(ParseServerOptions(
      {"--packages", "/srv/pk", "--port=0", "--base-url", "https://cdn.example/x//"}, &options,
      &error))
      << error;
  EXPECT_EQ(options.catalogue_path, "/srv/pk/catalogue.json");
  EXPECT_EQ(options.host, "127.0.0.1");
  EXPECT_EQ(options.port, 0);
  // Both trailing slashes are dropped, not just one.
  EXPECT_EQ(options.base_url, "https://cdn.example/x");

  // Parses into the same struct again, so port 8080 below also shows that the earlier 0 does not
  // carry over.
  ASSERT_TRUE(
      ParseServerOptions({"--catalogue=/srv/c.json", "--throttle", "4000"}, &options, &error))
      << error;
  EXPECT_EQ(options.package_folder, "/srv");
  EXPECT_EQ(options.port, 8080);
  EXPECT_EQ(options.throttle, 4000u);
  EXPECT_TRUE(options.send_sha256);
  ASSERT_TRUE(ParseServerOptions({"--no-sha256", "--packages", "p"}, &options, &error)) << error;
  EXPECT_FALSE(options.send_sha256);
  EXPECT_FALSE(options.help);

  ServerOptions help;
  ASSERT_TRUE(ParseServerOptions({"--help"}, &help, &error));
  EXPECT_TRUE(help.help);
}

TEST(ServerOptionsTest, RefusesBadCommandLines) {
  // The second case fails for want of a catalogue or folder, not for its port; 65536 is one past
  // the highest port.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--port", "80"},
      {"--packages", "p", "--port", "65536"},
      {"--packages", "p", "--port", "-1"},
      {"--packages", "p", "--port"},
      {"--packages", "p", "--cert", "c.pem"},
      {"--packages", "p", "--bogus"},
      {"--packages="},
      {"--packages", "p", "--throttle", "fast"},
      {"--packages", "p", "--no-sha256=1"},
  };
  for (const auto& arguments : cases) {
    // Fresh for each case, so a reason left by an earlier one cannot satisfy the last check.
    ServerOptions options;
    std::string error;
    EXPECT_FALSE(ParseServerOptions(arguments, &options, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace package_server
