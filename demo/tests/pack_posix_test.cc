// demo/pack end to end: the package it makes keeps the launcher executable,
// and the package server accepts its catalogue and serves the package.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/support/temp_home.h"

// Handed to posix_spawn below so that the package server inherits this process's environment.
extern char** environ;

namespace {

// Runs `command` through the shell and returns what it wrote to standard output. `status` receives
// the raw wait status from pclose, which is 0 only for a normal exit with code 0; when popen fails
// it is left untouched.
std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  *status = pclose(pipe);
  return output;
}

// Inside single quotes the shell takes spaces and dollar signs literally. `text` must not contain
// a single quote itself, since that would end the quoting.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

TEST(DemoPackTest, PackageKeepsModesAndIsServedWithItsDigest) {
  const std::string out = testsupport::MakeTempDir("packages");
  // Starts non-zero so that a failed popen, which never sets it, also fails the assertion below.
  int status = -1;
  // The trailing 2>&1 brings the script's error messages into `packed`, where the assertion prints
  // them.
  const std::string packed = RunCommand(
      Quote(DEMO_PACK_SCRIPT) + " --config " + Quote(DEMO_CONFIG_INI) + " --bin " +
          Quote(DEMO_GAME_DIR) + " --out " + Quote(out) + " --version 2.0.1 --ver 201 2>&1",
      &status);
  ASSERT_EQ(status, 0) << packed;

  Json::Value catalogue;
  std::string errors;
  std::istringstream text(testsupport::ReadFile(out + "/catalogue.json"));
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &catalogue, &errors));
  const Json::Value entry = catalogue["packages"][0];
  const std::string package = out + "/" + entry["file"].asString();
  EXPECT_EQ(entry["version"].asString(), "2.0.1");
  EXPECT_EQ(entry["ver"].asInt(), 201);

  const std::string listing = RunCommand("unzip -Z " + Quote(package), &status);
  ASSERT_EQ(status, 0) << listing;
  // In this listing a file with mode 0755 shows as -rwxr-xr-x, and unx marks an entry stored with
  // Unix attributes.
  EXPECT_NE(listing.find("-rwxr-xr-x  3.0 unx"), std::string::npos) << listing;
  // The leading space and the line end pin the whole name: an entry such as sub/uninstall.exe
  // would not match uninstall.exe.
  for (const char* name : {DEMO_LAUNCHER_EXE, "uninstall.exe", "uninstall.list"}) {
    EXPECT_NE(listing.find(std::string(" ") + name + "\n"), std::string::npos) << name;
  }
  const std::string manifest =
      RunCommand("unzip -p " + Quote(package) + " uninstall.list", &status);
  EXPECT_NE(manifest.find(std::string(DEMO_LAUNCHER_EXE) + "\n"), std::string::npos) << manifest;

  // The server refuses a catalogue whose digest does not match its package.
  const std::string port_file = out + "/port";
  // Port 0 lets the system pick a free port, so parallel runs do not collide; the number comes
  // back through the port file.
  std::vector<std::string> texts = {DEMO_PACKAGE_SERVER, "--packages", out, "--port", "0",
                                    "--port-file",       port_file};
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(&t[0]);
  argv.push_back(nullptr);
  pid_t server = 0;
  ASSERT_EQ(posix_spawn(&server, DEMO_PACKAGE_SERVER, nullptr, nullptr, argv.data(), environ), 0);
  // A shared_ptr calls its deleter even for a null pointer, so this stops and reaps the server at
  // the end of the test and also when a failing ASSERT returns early.
  std::shared_ptr<void> stop(nullptr, [server](void*) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  });
  std::string port;
  // Polls for at most 200 × 25 ms, about 5 seconds of sleep, and ends as soon as the port file has
  // content.
  for (int i = 0; i < 200 && port.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    port = testsupport::ReadFile(port_file);
  }
  ASSERT_FALSE(port.empty()) << "the server did not start";

  httplib::Client client("127.0.0.1", std::stoi(port));
  auto info = client.Get("/package/package-info?op_id=" + entry["op_id"].asString() +
                         "&game_id=" + entry["game_id"].asString() +
                         "&branch_id=" + entry["branch_id"].asString());
  // The result is false when no HTTP response arrived, so this has to come before info->body is
  // read.
  ASSERT_TRUE(info);
  Json::Value reply;
  std::istringstream body(info->body);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), body, &reply, &errors));
  ASSERT_EQ(reply["code"].asInt(), 0) << info->body;
  EXPECT_EQ(reply["data"]["sha256"].asString(), entry["sha256"].asString());
  const std::string url = reply["data"]["url"].asString();
  // Going through stoi drops a line end that may follow the number in the port file.
  const std::string prefix = "http://127.0.0.1:" + std::to_string(std::stoi(port));
  ASSERT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
  // The client wants only the path, so the scheme, host and port are cut off. The added query must
  // not change which file is served.
  auto file = client.Get(url.substr(prefix.size()) + "?t=1");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->body, testsupport::ReadFile(package));
}

}  // namespace
