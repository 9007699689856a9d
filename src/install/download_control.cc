/*
 * Carries one installation from the window thread to a pool worker and hands its course back as
 * delegate calls. The worker takes the steps in a fixed order and gives up at the first that
 * fails, with step_code_ naming the failure should a step throw. Stop() reaches the run through
 * the stopping_ flag and the transfer objects shared under transfer_mutex_.
 */
#include "install/download_control.h"

#include "install/registration.h"
#include "net/http_request.h"
#include "net/thread_pool.h"
#include "platform/message_box.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"

DownLoadControl::DownLoadControl(Delegate* delegate, const InstallConfig& config)
    : config_(config), delegate_(delegate), package_trust_(config.package_key) {
  if (!IsDirectory(config_.install_dir)) CreateDirectoryPath(config_.install_dir);
}

DownLoadControl::~DownLoadControl() = default;

bool DownLoadControl::Start() {
  RunInPool(&DownLoadControl::Run, shared_from_this());
  return true;
}

void DownLoadControl::Stop() {
  // Set before the lock is taken: a worker about to pause either sees the flag in its wait
  // condition or is already waiting when the notification comes.
  stopping_.store(true);
  {
    std::lock_guard<std::mutex> lock(transfer_mutex_);
    if (request_) request_->Abort();
    if (downloader_) downloader_->Cancel();
  }
  // A pause before reconnecting ends at once.
  stop_signal_.notify_all();
  // A running-game box waiting for the window thread would keep the run,
  // and so this thread, waiting for ever.
  platform::AnswerPendingMessageBoxes();
  // Last, because it waits for the run, which the calls above must first have unblocked.
  DestroyProcessPool();
}

int DownLoadControl::Run() {
  try {
    step_code_ = kFailurePackageInfo;
    if (!RequestPackageInfo()) {
      Report(Failed, kFailurePackageInfo);
      return 0;
    }
    step_code_ = kFailureGameRunning;
    if (!CheckGameNotRunning()) {
      Report(Failed, kFailureGameRunning);
      return 0;
    }
    step_code_ = kFailureDownload;
    auto downloader = std::make_shared<UrlDownloader>();
    {
      // Held only to publish the pointer: PauseUnlessStopped() locks the same non-recursive mutex
      // later on this thread.
      std::lock_guard<std::mutex> lock(transfer_mutex_);
      downloader_ = downloader;
    }
    DownloadAndInstall(config_, downloader);
  } catch (...) {
    // Nothing may escape unreported; a run that has already sent its last
    // report stays as it ended.
    if (step_code_ != nullptr) Report(Failed, step_code_);
  }
  return 0;
}

void DownLoadControl::OnProgress(int value, int64_t received, int64_t total, double speed,
                                 const int* /*forced*/) {
  if (delegate_) delegate_->OnProgress(value, received, total, speed);
}

void DownLoadControl::Report(int stage, const std::wstring& text) {
  // Cleared before the delegate is called, so an exception from its last OnStatus() brings no
  // second final report from Run().
  if (stage == Failed || stage == Completed) step_code_ = nullptr;
  if (delegate_) delegate_->OnStatus(stage, text);
}

std::shared_ptr<UrlDownloader> DownLoadControl::CurrentDownloader() {
  std::lock_guard<std::mutex> lock(transfer_mutex_);
  return downloader_;
}

// The registration steps and the settings writer under their controller's
// names (install/registration.h).
bool DownLoadControl::WriteRunKey(const std::wstring& name, const std::wstring& target,
                                  const std::wstring& arguments) {
  // DownloadAndInstall ignores this result and the next three: a false still ends in Completed,
  // while an exception ends in Failed with kFailureVerify.
  return registration::WriteRunKey(name, target, arguments);
}

bool DownLoadControl::WriteUninstallKey(const InstallConfig& config) {
  return registration::WriteUninstallKey(config);
}

bool DownLoadControl::CreateShortcuts(const InstallConfig& config) {
  return registration::CreateShortcuts(config);
}

bool DownLoadControl::WriteGameConfig(const InstallConfig& config) {
  return registration::WriteGameConfig(config);
}

bool DownLoadControl::WriteRegString(platform::SettingsKey& key, const wchar_t* name,
                                     const wchar_t* text) {
  return registration::WriteSettingString(key, name, text);
}
