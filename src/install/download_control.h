// DownLoadControl runs one installation on a worker thread of the
// process-wide thread pool and reports to its Delegate: the package-info
// request, the running-game check, the package download into "Tmpdown"
// inside the install folder, the SHA-256 check when the service sent one,
// the operator's signature check when config.ini has a package key, the
// extraction, the launcher check and the registration (autostart value
// and entry, uninstall entry, shortcuts, "gamecfg").
//
// Ownership: always owned through std::shared_ptr (create with
// std::make_shared); the running job holds a reference until it ends, so the
// window may drop its pointer at any time. The delegate is not owned and must
// outlive the run (Stop() waits for the run, so the window may call Stop()
// and then go away).
//
// Threads: construct, Start() and Stop() on the window thread. Run() and
// every step run on one pool worker, and every Delegate call is made on that
// worker: a window hands the values over to its own thread. Stop() may come
// in any state and returns once the run has ended; it ends an outstanding
// package-info request ("100"), a download that has not yet finished
// ("102", whether or not its connection is open yet), and answers an open
// running-game message box ("101"); extraction and registration are allowed
// to finish.
//
// A dropped, stalled or refused (5xx) transfer is not a failure while the
// server may continue: the download goes on from the bytes in the file, up
// to five times with pauses of 1, 2, 4, 8 and 16 s (reported as stage
// Reconnecting), the count starting again whenever bytes arrived. The
// partial package stays in "Tmpdown" with a record beside it, so that the
// next start continues it (see download_resume.h).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "install/download_resume.h"
#include "install/install_config.h"
#include "install/install_status.h"
#include "install/package_trust.h"
#include "net/url_downloader.h"
#include "platform/settings_store.h"

class CHttpRequest;
class FileFollowingDigest;
class PreparedEntries;

class DownLoadControl : public UrlDownloader::Delegate,
                        public std::enable_shared_from_this<DownLoadControl> {
 public:
  // The window's side. Both calls come on the worker thread.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // `progress` is the overall percentage (2 to 82 during the transfer);
    // bytes of the package file received so far and in all; average speed
    // in bytes per second.
    virtual void OnProgress(int /*progress*/, int64_t /*received*/, int64_t /*total*/,
                            double /*speed*/) {}
    // A stage (InstallStage) and, for Failed, the failure code.
    virtual void OnStatus(int /*stage*/, const std::wstring& /*text*/) {}
    // The install folder's volume has no room for the package, or for what
    // it unpacks to; Failed "102" follows.
    virtual void OnInsufficientSpace() {}
  };

  // Copies `config` and creates its install folder (with missing parents)
  // when it does not exist; a failure there is not reported.
  DownLoadControl(Delegate* delegate, const InstallConfig& config);
  ~DownLoadControl() override;

  // Queues Run() on the process-wide pool and returns at once; always true.
  // The controller must already be owned by a std::shared_ptr.
  bool Start();

  // Ends the run as described above and destroys the process-wide pool,
  // returning after the run has ended. Never call it from a pool worker.
  void Stop();

  // How long a transfer may crawl before it counts as broken off, and the
  // first pause before it is continued (each further pause doubles it).
  struct TransferPatience {
    long low_speed_bytes_per_second = 50;
    long low_speed_seconds = 1000;
    std::chrono::milliseconds first_reconnect_pause{1000};
  };
  // Before Start(); the defaults otherwise.
  void SetTransferPatience(const TransferPatience& patience) { patience_ = patience; }

  // The worker routine; always 0. An exception escaping a step ends the run
  // with Failed and the code of that step.
  int Run();

  // The steps, called by Run() in this order (public for tests).
  // True when the reply named a package URL; stores the attribution values.
  bool RequestPackageInfo();
  // True when the launcher is not running from the install folder; false
  // after a warning box was shown and answered.
  bool CheckGameNotRunning();
  void DownloadAndInstall(const InstallConfig& config, std::shared_ptr<UrlDownloader> downloader);

  // Registration, called by DownloadAndInstall; results are only for tests.
  bool WriteRunKey(const std::wstring& name, const std::wstring& target,
                   const std::wstring& arguments);
  bool WriteUninstallKey(const InstallConfig& config);
  bool CreateShortcuts(const InstallConfig& config);
  bool WriteGameConfig(const InstallConfig& config);

  // Sets value `name` of the open `key` to `text`. False when the store
  // refuses it, and for a text longer than 511 characters, which is never
  // cut (a cut path would name another place).
  bool WriteRegString(platform::SettingsKey& key, const wchar_t* name, const wchar_t* text);

  // The controller's configuration, with what the package-info reply added.
  const InstallConfig& config() const { return config_; }

  // UrlDownloader::Delegate: progress goes on to the window; the rest is not
  // used.
  void OnProgress(int value, int64_t received, int64_t total, double speed,
                  const int* forced) override;
  void OnSpeed(const double* /*speed*/) override {}
  // The server has begun to send the package: the record for a later run is
  // written, and the volume is checked for room for the rest.
  bool OnResponse(const DownloadResponse& response) override;

 private:
  void Report(int stage, const std::wstring& text);
  // The extraction's attempts. With `digest`, entries are placed only once
  // package_trust_ accepts the package, and a package it refuses fails at
  // once. `prepared`, when given, holds entries inflated during the
  // download.
  bool ExtractPackage(const std::wstring& package, const std::wstring& folder,
                      FileFollowingDigest* digest, PreparedEntries* prepared);
  std::shared_ptr<UrlDownloader> CurrentDownloader();
  // The transfer with its reconnections; true once the whole package is in
  // the file. `expected_total`: the size of the package a kept partial file
  // belongs to (-1 when none was kept).
  bool DownloadWithRetries(UrlDownloader* downloader, const std::wstring& url,
                           const std::wstring& file, int64_t expected_total);
  // Sleeps `pause` unless Stop() comes first; false when it did.
  bool PauseUnlessStopped(std::chrono::milliseconds pause);
  // Room on the install folder's volume for what the package unpacks to,
  // beyond what the old files in its places and the entries already
  // inflated take.
  bool HasRoomToUnpack(const std::wstring& package, uint64_t already_written);
  void FailForSpace();

  InstallConfig config_;
  std::shared_ptr<UrlDownloader> downloader_;  // guarded by transfer_mutex_
  Delegate* delegate_;

  // What Stop() reaches from the window thread: the flag, and the transfer
  // objects of the worker, registered while they may be running.
  std::atomic<bool> stopping_{false};
  std::mutex transfer_mutex_;
  std::condition_variable stop_signal_;  // with transfer_mutex_
  CHttpRequest* request_ = nullptr;      // guarded by transfer_mutex_
  // What the package must show: the reply's digest and, with the key of
  // config.ini, its signature.
  PackageTrust package_trust_;
  // The download's side of the worker: the record it keeps for a later run,
  // where that record goes, and whether a reconnection is under way.
  TransferPatience patience_;
  DownloadResumeRecord resume_record_;
  std::wstring resume_record_path_;
  std::wstring download_folder_;
  bool reconnecting_ = false;
  bool short_of_space_ = false;
  // The failure code of the step in progress, for an escaping exception;
  // cleared once the run has sent its last report.
  const wchar_t* step_code_ = kFailurePackageInfo;
};
