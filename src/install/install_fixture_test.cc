/*
 * Runs whole installations against loopback servers and records what the controller reports.
 * PackageService writes a zip and routes it at /package.zip, ServeInfo names that address in the
 * package-info reply, MakeConfig builds a configuration pointing at the service, and
 * RunInstallation drives a controller to its end. RecordingDelegate appends reports to one list
 * under a mutex and wakes waiters, so a test can block on a stage while another thread reports.
 * RawFileHost answers on its own thread until its destructor stops it.
 */
#include "install/install_fixture_test.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/digest.h"
#include "platform/settings_store.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace installtest {

namespace sockets = testsupport::sockets;

void RecordingDelegate::OnProgress(int progress, int64_t, int64_t, double) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stage -1 marks a progress report; WaitForProgress waits for it and Stages leaves it out.
  events_.push_back(Event{-1, L"", progress});
  changed_.notify_all();
}

void RecordingDelegate::OnStatus(int stage, const std::wstring& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(Event{stage, text, 0});
  changed_.notify_all();
}

void RecordingDelegate::OnInsufficientSpace() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Nobody is notified here, because the waits look only at events_.
  ++insufficient_space_reports_;
}

int RecordingDelegate::insufficient_space_reports() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return insufficient_space_reports_;
}

bool RecordingDelegate::WaitForEnd(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate scans the whole list before sleeping, so an end reported before this call
  // returns at once.
  return changed_.wait_for(lock, timeout, [&] {
    for (const Event& e : events_) {
      if (e.stage == Completed || e.stage == Failed) return true;
    }
    return false;
  });
}

bool RecordingDelegate::WaitForStage(int stage, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    for (const Event& e : events_) {
      if (e.stage == stage) return true;
    }
    return false;
  });
}

bool RecordingDelegate::WaitForProgress(std::chrono::milliseconds timeout) {
  return WaitForStage(-1, timeout);
}

std::vector<Event> RecordingDelegate::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::string RecordingDelegate::Stages() const {
  std::string stages;
  // events() hands out a copy made under the lock, so the text is built without holding it.
  // Reports of stage 0, then progress, then stage 4 with text "102" give "0,4:102".
  for (const Event& e : events()) {
    if (e.stage < 0) continue;
    if (!stages.empty()) stages += ",";
    stages += std::to_string(e.stage);
    if (!e.text.empty()) stages += ":" + Narrow(e.text);
  }
  return stages;
}

PackageService::PackageService()
    : package_path_(testsupport::MakeTempDir("served") + "/package.zip") {}

void PackageService::ServeInfo(const std::string& extra_members, const std::string& url_query) {
  // The query goes into the JSON string unescaped, so it must hold no quote or backslash.
  std::string data = "\"url\":\"" + server.Url("/package.zip") + url_query + "\"";
  if (!extra_members.empty()) data += "," + extra_members;
  ServeInfoBody("{\"code\":0,\"msg\":\"ok\",\"data\":{" + data + "}}");
}

void PackageService::ServeInfoBody(const std::string& body) {
  Reply reply;
  reply.body = body;
  reply.content_type = "application/json";
  server.Route("/package/package-info", reply);
}

// The caller's reply keeps its other settings; only the body is replaced. If the zip cannot be
// written, the assertion leaves this function before a route is set.
void PackageService::ServePackage(const std::vector<ZipEntrySpec>& entries, Reply reply) {
  ASSERT_TRUE(WriteZip(package_path_, entries));
  // Served from memory: trickles and stalls apply to bodies.
  reply.body = testsupport::ReadFile(package_path_);
  server.Route("/package.zip", reply);
}

InstallConfig MakeConfig(const PackageService& service) {
  std::filesystem::create_directories(testsupport::TempHome() + "/Desktop");
  InstallConfig config;
  config.info_url = service.server.Url("/package/package-info") + "?code=qx_dl_installer";
  config.op_id = "7";
  config.game_id = "42";
  config.game_name = L"Iron Harbor";
  config.launcher_exe = L"IHStarter.run";
  config.sdk_flodername = L"Iron Harbor";
  // The trailing separator is needed: tests append file names directly to InstallDir.
  config.install_dir = Utf8ToWide(testsupport::MakeTempDir("games")) + L"/Iron Harbor/";
  return config;
}

std::vector<ZipEntrySpec> GamePackage() {
  return {
      {"IHStarter.run", "#!/bin/sh\necho starting\n"},
      {"uninstall.exe", "uninstaller"},
      {"data/", ""},
      {"data/level1.pak", std::string(200000, 'L')},
  };
}

void RunInstallation(const InstallConfig& config, RecordingDelegate* delegate) {
  auto control = std::make_shared<DownLoadControl>(delegate, config);
  control->Start();
  // A time-out is recorded without returning, so Stop still runs.
  EXPECT_TRUE(delegate->WaitForEnd());
  control->Stop();
}

RawFileHost::RawFileHost(std::string body) : body_(std::move(body)) {
  listener_ = sockets::ListenLoopback(&port_);
  if (listener_ == sockets::kNoSocket) {
    ADD_FAILURE() << "no loopback listener";
    return;
  }
  // Started last, once port_ and listener_ are set; without a listener no thread exists, hence the
  // joinable() check in the destructor.
  thread_ = std::thread([this] { Serve(); });
}

RawFileHost::~RawFileHost() {
  // The flag comes first, then the join, and the listener closes last because Serve still uses it
  // until its loop ends.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ != sockets::kNoSocket) sockets::Close(listener_);
}

std::string RawFileHost::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> RawFileHost::RequestLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void RawFileHost::Serve() {
  while (!stopping_) {
    // Looks every 50 ms whether the host stops.
    const int ready = sockets::WaitReadable(listener_, sockets::kNoSocket, 50);
    // 2 only leads back to the stop check, 0 goes on to accept, and other results end the thread.
    if (ready == 2) continue;
    if (ready != 0) return;
    const sockets::Socket connection = sockets::Accept(listener_);
    if (connection == sockets::kNoSocket) continue;
    std::string request;
    char chunk[4096];
    // The blank line may be split between two reads, so the search covers all text received so
    // far.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const long got = sockets::Receive(connection, chunk, sizeof(chunk));
      if (got <= 0) break;
      request.append(chunk, static_cast<std::size_t>(got));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Without a line end, find gives npos and the whole text is recorded.
      lines_.push_back(request.substr(0, request.find("\r\n")));
    }
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                              "\r\nConnection: close\r\n\r\n" + body_;
    sockets::SendAll(connection, reply.data(), reply.size());
    sockets::Close(connection);
  }
}

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

std::wstring SettingValue(const std::wstring& key_path, const std::wstring& name) {
  platform::SettingsKey key;
  std::wstring text = L"<missing>";
  // If the key cannot be opened, the "<missing>" marker is returned.
  if (key.Open(key_path)) key.ReadString(name, &text);
  return text;
}

std::string InstallDir(const InstallConfig& config) { return Narrow(config.install_dir); }

bool Exists(const std::string& path) {
  std::error_code error;
  // With the error argument a failed lookup gives false instead of throwing.
  return std::filesystem::exists(
      std::filesystem::symlink_status(std::filesystem::u8path(path), error));
}

std::string Sha256Hex(const std::string& data) {
  return platform::HexDigestOf(platform::DigestKind::kSha256, data.data(), data.size());
}

}  // namespace installtest
