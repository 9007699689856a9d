#include "package/package_extract.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "package/zip_archive.h"
#include "package/zip_entry_name.h"
#include "platform/extract_output.h"
#include "platform/native_path.h"
#include "platform/sync.h"
#include "util/folder_utils.h"

namespace {

// Each worker holds an archive with its read block and write buffers (well
// under 1 MiB); more workers than this gain nothing on a package.
constexpr int kMaxWorkers = 8;

bool ExtractInPlace(ZipArchive* archive, int64_t count, const ExtractOptions& options) {
  if (options.before_placing && !options.before_placing()) return false;
  for (int64_t index = 0; index < count; ++index) {
    std::string name;
    if (!archive->ReadEntry(index, &name) || !archive->ExtractEntry(index, name)) return false;
  }
  return true;
}

// Entries inflated by several workers into a folder aside, then placed in
// the package's order by the calling thread.
class AsideExtraction {
 public:
  AsideExtraction(ZipArchive* archive, std::string parts_folder, PreparedEntries* prepared)
      : archive_(archive), parts_folder_(std::move(parts_folder)), prepared_(prepared) {}

  // Reads the directory: every entry up to the first that cannot be read or
  // that leaves the base folder (nothing after it is ever placed).
  void Plan(int64_t count) {
    for (int64_t index = 0; index < count; ++index) {
      ZipEntryFacts facts;
      if (!archive_->ReadEntryFacts(index, &facts)) {
        directory_complete_ = false;
        return;
      }
      entries_.push_back(facts);
      if (EntryNameLeavesBase(facts.name)) return;
    }
  }

  // Opens the workers' archives, at most `workers`; false when none opens.
  bool OpenWorkers(const std::string& package, int workers) {
    for (int i = 0; i < workers; ++i) {
      auto archive = std::make_unique<ZipArchive>();
      if (!archive->Open(platform::FromNativePath(package))) break;
      worker_archives_.push_back(std::move(archive));
    }
    return !worker_archives_.empty();
  }

  bool Run(const ExtractOptions& options) {
    results_.assign(entries_.size(), kPending);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].is_folder) jobs_.push_back(i);
    }
    // The largest first, so that a large entry is not left to one worker at
    // the end while the others have nothing to do.
    std::stable_sort(jobs_.begin(), jobs_.end(), [this](std::size_t a, std::size_t b) {
      return entries_[a].size > entries_[b].size;
    });
    std::vector<std::thread> threads;
    for (auto& archive : worker_archives_) {
      ZipArchive* own = archive.get();
      try {
        threads.emplace_back([this, own] { Work(own); });
      } catch (const std::system_error&) {
        break;  // the threads already started do the work
      }
    }
    // Without a thread of its own, the calling thread inflates everything
    // first.
    if (threads.empty()) Work(worker_archives_.front().get());
    bool ok = PlaceInOrder(options);
    stop_.store(true);
    for (std::thread& thread : threads) thread.join();
    return ok;
  }

 private:
  static constexpr int kPending = -1;

  std::string PartPath(std::size_t entry) const {
    return parts_folder_ + "/" + std::to_string(entries_[entry].index);
  }

  void Work(ZipArchive* archive) {
    for (;;) {
      const std::size_t job = next_job_.fetch_add(1);
      if (job >= jobs_.size() || stop_.load()) return;
      const std::size_t entry = jobs_[job];
      const ZipContentResult result =
          archive->WriteEntryContent(entries_[entry], PartPath(entry), prepared_);
      {
        std::lock_guard<platform::Mutex> lock(mutex_);
        results_[entry] = static_cast<int>(result);
      }
      done_.notify_all();
    }
  }

  bool PlaceInOrder(const ExtractOptions& options) {
    if (options.before_placing && !options.before_placing()) return false;
    for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
      int result = static_cast<int>(ZipContentResult::kWritten);
      if (!entries_[entry].is_folder) {
        std::unique_lock<platform::Mutex> lock(mutex_);
        done_.wait(lock, [&] { return results_[entry] != kPending; });
        result = results_[entry];
      }
      if (!archive_->PlaceWrittenEntry(entries_[entry], static_cast<ZipContentResult>(result),
                                       PartPath(entry))) {
        return false;
      }
    }
    return directory_complete_;
  }

  ZipArchive* archive_;
  const std::string parts_folder_;
  PreparedEntries* const prepared_;
  std::vector<ZipEntryFacts> entries_;
  bool directory_complete_ = true;
  std::vector<std::unique_ptr<ZipArchive>> worker_archives_;
  std::vector<std::size_t> jobs_;  // entries to inflate, largest first
  std::atomic<std::size_t> next_job_{0};
  std::atomic<bool> stop_{false};
  platform::Mutex mutex_;
  platform::ConditionVariable done_;
  std::vector<int> results_;  // a ZipContentResult or kPending; guarded by mutex_
};

}  // namespace

int ExtractionWorkerCount(int asked) {
  int count = asked;
  if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, std::min(count, kMaxWorkers));
}

bool ExtractPackageOnce(const std::wstring& package, const std::wstring& folder,
                        const ExtractOptions& options) {
  ZipArchive archive;
  if (!archive.Open(package)) return false;
  int64_t count = 0;
  if (!archive.SetBaseFolder(folder) || !archive.CountEntries(&count) || count <= 0) return false;
  const int workers = ExtractionWorkerCount(options.workers);
  const std::string package_path = platform::ToNativePath(package);
  const std::string parts_folder = package_path + ".parts";
  // Entries are moved from beside the package into their places, which
  // takes one volume; a folder of parts left by an earlier run is not reused.
  if (workers == 1 || !platform::OnSameVolume(package_path, platform::ToNativePath(folder)) ||
      !platform::MakeNewFolder(parts_folder)) {
    return ExtractInPlace(&archive, count, options);
  }
  bool ok = false;
  {
    AsideExtraction extraction(&archive, parts_folder, options.prepared);
    extraction.Plan(count);
    ok = extraction.OpenWorkers(package_path, workers) ? extraction.Run(options)
                                                       : ExtractInPlace(&archive, count, options);
  }
  RemoveFolder(platform::FromNativePath(parts_folder), true);
  return ok;
}
