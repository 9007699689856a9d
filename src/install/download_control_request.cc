// The package-info request.
#include "install/download_control.h"
#include "install/package_info.h"
#include "net/http_request.h"
#include "util/text_convert.h"

namespace {

// A package-info reply is a few hundred bytes; one beyond this is refused
// while it arrives, before it can take the memory of a whole large body.
constexpr uint32_t kMaxPackageInfoBytes = 1024 * 1024;

}  // namespace

bool DownLoadControl::RequestPackageInfo() {
  std::string body;
  bool parsed = false;
  PackageInfo info;
  {
    CHttpRequest request;
    request.SetBodyLimit(kMaxPackageInfoBytes);
    {
      std::lock_guard<std::mutex> lock(transfer_mutex_);
      request_ = &request;
    }
    // A stop that came before the request was registered ends it here; one
    // that comes later aborts it (the abort is sticky).
    int result = stopping_.load() ? CHttpRequest::kOtherFailure
                                  : request.Request(config_.info_url, body, L"", "", -1);
    {
      std::lock_guard<std::mutex> lock(transfer_mutex_);
      request_ = nullptr;
    }
    if (result == CHttpRequest::kOk) parsed = ParsePackageInfo(body, &info);
  }
  if (parsed) {
    config_.version = info.version;
    config_.ver = info.ver;
    config_.url = info.url;
    package_trust_.SetReply(info);
  }

  if (info.source_type == "1" && !info.ad_id.empty()) {
    platform::SettingsKey key;
    if (key.Create(L"Software\\Microsoft\\" + config_.sdk_flodername + L"\\adsdata")) {
      WriteRegString(key, L"ad_id", Utf8ToWide(info.ad_id).c_str());
      WriteRegString(key, L"source_type", Utf8ToWide(info.source_type).c_str());
      WriteRegString(key, L"source_value", Utf8ToWide(info.source_value).c_str());
      WriteRegString(key, L"game_id", Utf8ToWide(config_.game_id).c_str());
    }
  }
  return !config_.url.empty();
}
