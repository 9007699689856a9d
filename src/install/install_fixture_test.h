// Test helpers for whole installations: a delegate that records every
// report, a loopback package-info service with a package, and a
// configuration whose install folder lies in the temporary HOME.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "install/download_control.h"
#include "package/zip_fixture_test.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_sockets.h"

namespace installtest {

using testsupport::Reply;

// One delegate call: a stage report, or a progress report (stage -1).
struct Event {
  int stage;
  std::wstring text;
  int progress;
};

class RecordingDelegate : public DownLoadControl::Delegate {
 public:
  void OnProgress(int progress, int64_t received, int64_t total, double speed) override;
  void OnStatus(int stage, const std::wstring& text) override;
  void OnInsufficientSpace() override;
  // Times the disk-space warning was asked for.
  int insufficient_space_reports() const;

  // Waits until Completed or Failed has been reported; false on time-out.
  bool WaitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits until `stage` has been reported; false on time-out.
  bool WaitForStage(int stage, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits for the first progress report; false on time-out.
  bool WaitForProgress(std::chrono::milliseconds timeout = std::chrono::seconds(30));

  std::vector<Event> events() const;
  // The stage reports only, as "0,1,2,3" or "4:102".
  std::string Stages() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  int insufficient_space_reports_ = 0;
};

// A package-info service and a package host on loopback.
class PackageService {
 public:
  PackageService();
  // The reply's "data" members beyond "url" (JSON text of members, may be
  // empty), e.g. "\"version\":\"1.0\",\"ver\":7".
  void ServeInfo(const std::string& extra_members, const std::string& url_query = "");
  void ServeInfoBody(const std::string& body);
  // Builds the package from `entries` and serves it.
  void ServePackage(const std::vector<ZipEntrySpec>& entries, Reply reply = Reply());
  std::string PackagePath() const { return package_path_; }

  testsupport::TestHttpServer server;

 private:
  std::string package_path_;
};

// A minimal loopback HTTP host for one file, for request targets the shared
// test server refuses (it answers 400 to a target with a second "?"). Every
// request line is recorded; each connection gets the whole file.
class RawFileHost {
 public:
  explicit RawFileHost(std::string body);
  ~RawFileHost();
  std::string Url(const std::string& path) const;
  std::vector<std::string> RequestLines() const;

 private:
  void Serve();

  std::string body_;
  testsupport::sockets::Socket listener_ = testsupport::sockets::kNoSocket;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A configuration for the service: a fresh install folder ".../Iron Harbor/",
// op id 7, game id 42, launcher IHStarter.run. Creates ~/Desktop.
InstallConfig MakeConfig(const PackageService& service);

// The default package: the launcher, an uninstaller and a data file.
std::vector<ZipEntrySpec> GamePackage();

// Starts a controller for `config`, waits for its last report and stops it.
void RunInstallation(const InstallConfig& config, RecordingDelegate* delegate);

std::string Narrow(const std::wstring& text);

// The registration's keys, and a value of the settings store ("<missing>"
// when it is not there).
inline constexpr wchar_t kUninstallKeyPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
std::wstring SettingValue(const std::wstring& key_path, const std::wstring& name);

// The install folder of `config` as a narrow (UTF-8) path.
std::string InstallDir(const InstallConfig& config);

// True when an entry of any kind (a dangling link too) stands at `path`.
bool Exists(const std::string& path);

// True when `path` is a file this system would start as a program (on POSIX
// it must carry the owner's execute bit).
bool IsStartableProgram(const std::string& path);

// Lower-case hexadecimal SHA-256 of `data`.
std::string Sha256Hex(const std::string& data);

}  // namespace installtest
