// Download, digest check, extraction and the launcher check.
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "install/download_control.h"
#include "install/package_digest.h"
#include "package/package_extract.h"
#include "package/streamed_entries.h"
#include "package/zip_archive.h"
#include "platform/extract_output.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

constexpr double kProgressWeight = 0.8;
constexpr int kProgressBase = 2;
constexpr int kExtractAttempts = 2;
constexpr auto kPauseAfterFailedAttempt = std::chrono::milliseconds(500);
// Reconnections after a transfer broke off; each pause doubles the one
// before (1, 2, 4, 8, 16 s by default).
constexpr int kReconnections = 5;

// Empties `folder` but for the partial package `keep_file` and its record
// `keep_record`, when both are regular files (never links); false, with
// the folder gone entirely, when there is nothing to keep.
bool KeepOnlyPartialDownload(const std::wstring& folder, const std::wstring& keep_file,
                             const std::wstring& keep_record) {
  const std::wstring file_name = keep_file.substr(folder.size() + 1);
  const std::wstring record_name = keep_record.substr(folder.size() + 1);
  bool file_kept = false, record_kept = false;
  std::vector<std::wstring> remove;
  const bool listed = platform::ListDirectory(
      folder, [&](const std::wstring& name, bool is_directory, bool is_link) {
        const bool plain_file = !is_directory && !is_link;
        if (plain_file && name == file_name) {
          file_kept = true;
        } else if (plain_file && name == record_name) {
          record_kept = true;
        } else {
          remove.push_back(name);
        }
      });
  if (!listed || !file_kept || !record_kept) {
    RemoveFolder(folder, true);
    return false;
  }
  for (const std::wstring& name : remove) {
    const std::wstring path = folder + platform::kPathSeparator + name;
    if (!platform::RemoveIfLink(path) && !platform::RemoveFile(path)) RemoveFolder(path, true);
  }
  return true;
}

// Hands what the downloader reports to each observer that is there.
class BothObservers : public ContentObserver {
 public:
  BothObservers(ContentObserver* first, ContentObserver* second) : first_(first), second_(second) {}
  void OnRestart() override {
    if (first_ != nullptr) first_->OnRestart();
    if (second_ != nullptr) second_->OnRestart();
  }
  void OnContent(const char* data, size_t size) override {
    if (first_ != nullptr) first_->OnContent(data, size);
    if (second_ != nullptr) second_->OnContent(data, size);
  }

 private:
  ContentObserver* const first_;
  ContentObserver* const second_;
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

bool DownLoadControl::PauseUnlessStopped(std::chrono::milliseconds pause) {
  std::unique_lock<std::mutex> lock(transfer_mutex_);
  return !stop_signal_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

bool DownLoadControl::DownloadWithRetries(UrlDownloader* downloader, const std::wstring& url,
                                          const std::wstring& file, int64_t expected_total) {
  int reconnections = 0;
  for (;;) {
    // Prepare() cleared any earlier cancel: a stop that came before it is
    // seen here, one that comes later cancels the transfer itself.
    if (stopping_.load()) return false;
    if (downloader->Download(url, file)) return true;
    const UrlDownloader::Outcome outcome = downloader->last_outcome();
    // A package kept whole by an earlier run: nothing after its last byte.
    if (outcome == UrlDownloader::Outcome::kRangeNotSatisfiable && expected_total > 0 &&
        downloader->resume_point() == expected_total) {
      return true;
    }
    if (!UrlDownloader::MayContinueLater(outcome) || stopping_.load()) return false;
    if (downloader->last_transfer_bytes() > 0) reconnections = 0;
    if (reconnections == kReconnections) return false;
    reconnecting_ = true;
    Report(Reconnecting, std::to_wstring(reconnections + 1));
    if (!PauseUnlessStopped(patience_.first_reconnect_pause * (1 << reconnections))) return false;
    ++reconnections;
    // The next request continues from the bytes in the file, and asks for
    // them only if the server's file is still the one they came from.
    downloader->SetIfRange(resume_record_.Validator());
    downloader->Prepare(this, kProgressWeight, kProgressBase);
  }
}

bool DownLoadControl::OnResponse(const DownloadResponse& response) {
  if (reconnecting_) {
    reconnecting_ = false;
    Report(Downloading, L"");
  }
  DownloadResumeRecord record;
  record.url = config_.url;
  record.total = response.total;
  record.sha256 = package_trust_.sha256();
  record.etag = response.etag;
  record.last_modified = response.last_modified;
  const std::string text = SerializeResumeRecord(record);
  if (text != SerializeResumeRecord(resume_record_) || !IsFile(resume_record_path_)) {
    WriteResumeRecord(resume_record_path_, record);
  }
  resume_record_ = record;
  // The rest of the package must fit: failing now beats failing hours later.
  if (response.total > response.offset &&
      platform::FreeBytes(download_folder_) <
          static_cast<uint64_t>(response.total - response.offset)) {
    short_of_space_ = true;
    return false;
  }
  return true;
}

bool DownLoadControl::HasRoomToUnpack(const std::wstring& package, uint64_t already_written) {
  ZipArchive archive;
  int64_t count = 0;
  // An unreadable package fails in the extraction itself.
  if (!archive.Open(package) || !archive.CountEntries(&count)) return true;
  uint64_t needed = 0;
  for (int64_t index = 0; index < count; ++index) {
    ZipEntryFacts facts;
    if (!archive.ReadEntryFacts(index, &facts)) return true;
    if (facts.is_folder) continue;
    // An old file in the entry's place gives its room back.
    const int64_t old_size = GetFileSizeBytes(config_.install_dir + Utf8ToWide(facts.name));
    const uint64_t freed = old_size > 0 ? static_cast<uint64_t>(old_size) : 0;
    if (facts.size > freed) needed += facts.size - freed;
  }
  needed = needed > already_written ? needed - already_written : 0;
  return platform::FreeBytes(config_.install_dir) >= needed;
}

void DownLoadControl::FailForSpace() {
  if (delegate_) delegate_->OnInsufficientSpace();
  Report(Failed, kFailureDownload);
}

void DownLoadControl::DownloadAndInstall(const InstallConfig& config,
                                         std::shared_ptr<UrlDownloader> downloader) {
  step_code_ = kFailureDownload;
  Report(Initializing, L"");
  downloader->Prepare(this, kProgressWeight, kProgressBase);
  downloader->SetLowSpeedLimit(patience_.low_speed_bytes_per_second, patience_.low_speed_seconds);

  const std::wstring stamp = std::to_wstring(static_cast<int64_t>(std::time(nullptr)));
  const std::wstring stem = Utf8ToWide(config.op_id + "_" + config.game_id);
  const std::wstring url = Utf8ToWide(config.url) + L"?t=" + stamp;
  const std::wstring temp_folder = config.install_dir + L"Tmpdown";
  // One name per game, so that the next run finds what this one leaves.
  const std::wstring temp_file = temp_folder + platform::kPathSeparator + L"game_" + stem + L".tmp";
  const std::wstring launcher = config.install_dir + config.launcher_exe;
  download_folder_ = temp_folder;
  resume_record_path_ = temp_folder + platform::kPathSeparator + L"game_" + stem + L".resume";

  // A partial package of an earlier run is continued when its record says
  // it is this package; everything else in the folder goes. A link planted
  // where the folder belongs goes as a link, so the download never lands in
  // (and the clean-up never empties) a folder elsewhere.
  DownloadResumeRecord kept;
  const bool resuming = KeepOnlyPartialDownload(temp_folder, temp_file, resume_record_path_) &&
                        ReadResumeRecord(resume_record_path_, &kept) &&
                        ResumeRecordFits(kept, config.url, package_trust_.sha256());
  if (resuming) {
    resume_record_ = kept;
    downloader->SetResumeInfo(url, temp_file, kept.total);
    downloader->SetIfRange(kept.Validator());
  } else {
    RemoveFolder(temp_folder, true);
  }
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
  const bool downloaded =
      DownloadWithRetries(downloader.get(), url, temp_file, resuming ? kept.total : -1);
  downloader->SetContentObserver(nullptr);
  if (streamed) streamed->EndOfInput();
  if (!downloaded) {
    // The partial package stays for the next start.
    if (short_of_space_) {
      FailForSpace();
    } else {
      Report(Failed, kFailureDownload);
    }
    return;
  }
  if (!HasRoomToUnpack(temp_file, streamed ? streamed->written_bytes() : 0)) {
    FailForSpace();
    return;
  }
  Report(Installing, L"");

  // The installer runs what it downloaded: nothing of a package that does
  // not match the service's digest or lacks the operator's signature is
  // placed (see PackageTrust).
  const bool extracted =
      ExtractPackage(temp_file, config.install_dir, digest.get(), streamed.get());
  // A package that passed its checks is right, and stays for the next
  // start when it could not be extracted (the disk failed, not the
  // download); any other is not kept.
  const bool keep_package = !extracted && digest != nullptr && package_trust_.Accepts(digest.get());
  // The package file is closed before its folder goes.
  digest.reset();
  streamed.reset();
  if (!extracted) {
    if (!keep_package) RemoveFolder(temp_folder, true);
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
