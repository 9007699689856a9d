// Download, digest check, extraction and the launcher check.
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "install/download_control.h"
#include "install/package_digest.h"
#include "install/package_extract.h"
#include "install/streamed_entries.h"
#include "platform/extract_output.h"
#include "platform/native_path.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

constexpr double kProgressWeight = 0.8;
constexpr int kProgressBase = 2;
constexpr int kExtractAttempts = 2;
constexpr auto kPauseAfterFailedAttempt = std::chrono::milliseconds(500);

// Hands what the downloader reports to each observer that is there.
class BothObservers : public UrlDownloader::ContentObserver {
 public:
  BothObservers(UrlDownloader::ContentObserver* first, UrlDownloader::ContentObserver* second)
      : first_(first), second_(second) {}
  void OnRestart() override {
    if (first_ != nullptr) first_->OnRestart();
    if (second_ != nullptr) second_->OnRestart();
  }
  void OnContent(const char* data, size_t size) override {
    if (first_ != nullptr) first_->OnContent(data, size);
    if (second_ != nullptr) second_->OnContent(data, size);
  }

 private:
  UrlDownloader::ContentObserver* const first_;
  UrlDownloader::ContentObserver* const second_;
};

}  // namespace

bool DownLoadControl::ExtractPackage(const std::wstring& package, const std::wstring& folder,
                                     FileFollowingDigest* digest, PreparedEntries* prepared) {
  // The entries inflate beside the package while the digest's last pieces
  // are read back; none takes its place in the install folder before the
  // digest has matched.
  ExtractOptions options;
  options.prepared = prepared;
  if (digest != nullptr) {
    options.before_placing = [this, digest] { return package_trust_.Accepts(digest); };
  }
  for (int attempt = 0; attempt < kExtractAttempts; ++attempt) {
    if (ExtractPackageOnce(package, folder, options)) return true;
    if (digest != nullptr && !package_trust_.Accepts(digest)) return false;
    std::this_thread::sleep_for(kPauseAfterFailedAttempt);
  }
  return false;
}

void DownLoadControl::DownloadAndInstall(const InstallConfig& config,
                                         std::shared_ptr<UrlDownloader> downloader) {
  step_code_ = kFailureDownload;
  Report(Initializing, L"");
  downloader->Prepare(this, kProgressWeight, kProgressBase);

  const std::wstring stamp = std::to_wstring(static_cast<int64_t>(std::time(nullptr)));
  const std::wstring stem = Utf8ToWide(config.op_id + "_" + config.game_id);
  const std::wstring url = Utf8ToWide(config.url) + L"?t=" + stamp;
  const std::wstring temp_folder = config.install_dir + L"Tmpdown";
  const std::wstring temp_file =
      temp_folder + platform::kPathSeparator + L"game_" + stem + L"_" + stamp + L".tmp";
  const std::wstring launcher = config.install_dir + config.launcher_exe;

  // Every run downloads to a name of its own, so nothing left by an earlier
  // run is ever resumed: clear it out before it piles up. A link planted
  // where the folder belongs goes as a link, so the download never lands in
  // (and the clean-up never empties) a folder elsewhere.
  RemoveFolder(temp_folder, true);
  downloader->SetResumeInfo(url, temp_file, 0);
  // The package is digested while it is written, read back by a thread of
  // its own: no pass over it after the download, no hashing on the
  // transfer's thread.
  std::unique_ptr<FileFollowingDigest> digest;
  if (package_trust_.NeedsDigest()) {
    digest = std::make_unique<FileFollowingDigest>(platform::ToNativePath(temp_file));
  }
  // With more than one hardware thread, the entries are inflated as their
  // bytes arrive, beside the transfer and the digest.
  std::unique_ptr<StreamedEntries> streamed;
  if (ExtractionWorkerCount(0) > 1) {
    streamed = std::make_unique<StreamedEntries>(platform::ToNativePath(temp_file));
  }
  BothObservers observers(digest.get(), streamed.get());
  downloader->SetContentObserver(&observers);
  Report(Downloading, L"");
  // Prepare() cleared any earlier cancel: a stop that came before it is
  // seen here, one that comes later cancels the transfer itself.
  const bool downloaded = !stopping_.load() && downloader->Download(url, temp_file);
  downloader->SetContentObserver(nullptr);
  if (streamed) streamed->EndOfInput();
  if (!downloaded) {
    Report(Failed, kFailureDownload);
    return;
  }
  Report(Installing, L"");

  // The installer runs what it downloaded: nothing of a package that does
  // not match the service's digest or lacks the operator's signature is
  // placed (see PackageTrust).
  const bool extracted =
      ExtractPackage(temp_file, config.install_dir, digest.get(), streamed.get());
  // The package file is closed before its folder goes.
  digest.reset();
  streamed.reset();
  if (!extracted) {
    Report(Failed, kFailureDownload);
    return;
  }

  step_code_ = kFailureVerify;
  if (!FileExists(launcher)) {
    Report(Failed, kFailureVerify);
    return;
  }
  // The installer starts the launcher, which a package made without Unix
  // modes stores as a plain file.
  platform::MakeOwnerExecutable(platform::ToNativePath(launcher));
  RemoveFolder(temp_folder, true);

  WriteRunKey(config.sdk_flodername, launcher, L" /auto_start=1 ");
  WriteUninstallKey(config);
  CreateShortcuts(config);
  WriteGameConfig(config);
  Report(Completed, L"");
}
